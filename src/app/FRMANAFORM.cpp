/*
 * Builds and runs the main window. It holds a left column (calendar, date range, period box, hall
 * list) and a read-only reservation board over Tbl_Rezervasyon_Liste, with a details panel bound
 * to the same dataset and a splitter between them. A command bar with two menus and a status bar
 * with a clock complete it. Every board query goes through Liste_Sorgula, which remembers its mode
 * for F5 and hands dates and hall to booking::Liste_Sorgula. Commands check the signed-in user's
 * rights in registry_.Tbl_Kullanicilar before opening editors or deleting. Column widths and the
 * splitter are restored on the first show and saved at close, unless Shift is held.
 */
#include "FRMANAFORM.h"

#include "Availability.h"
#include "Frm_Degisiklik.h"
#include "Booking.h"

#include "Command.h"
#include "DataGrid.h"
#include "DataModules.h"
#include "ExcelExport.h"
#include "Formats.h"
#include "CapsLock.h"
#include "Catalogues.h"
#include "Frm_DataModule_Rapor.h"
#include "Frm_Tanimlar.h"
#include "Frm_Firma_Tanimlari.h"
#include "Frm_Yedek.h"
#include "Frm_Kullanici.h"
#include "Frm_Bos_Salon.h"
#include "Frm_Doluluk_Takvimi.h"
#include "Frm_Alacak_Sorgu.h"
#include "Frm_Gelir_Gider.h"
#include "Frm_Grafikler.h"
#include "Frm_Genel_Durum.h"
#include "Frm_Toplamlar.h"
#include "Frm_Gider_Liste.h"
#include "Frm_Hatirlatmalar.h"
#include "Frm_Rehber_Liste.h"
#include "Frm_Rezervasyon.h"
#include "Icons.h"
#include "MessageService.h"
#include "ProgressLine.h"
#include "PropertyGrid.h"
#include "Reminders.h"
#include "ReservationStatus.h"
#include "Rights.h"
#include "Settings.h"
#include "Vendor.h"
#include "WindowChrome.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString kBilgi = QStringLiteral("Bilgi");
const QString kYetkiYok = QStringLiteral("Yetkiniz Yok !");
// The layout file's entry for the splitter beside the board, next to the board's own columns.
const QString kSplitterKey = QStringLiteral("splitter");

}  // namespace

TFRMANAFORM::TFRMANAFORM(TFrm_DataModule_Firma& registry, TFrm_DataModule& company, TFrm_DataModule_Rapor& reports,
                         QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint),
      registry_(registry), company_(company), reports_(reports),
      shiftHeld_([] { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier); }),
      restart_([] { QProcess::startDetached(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1)); })
{
    setObjectName(QStringLiteral("FRMANAFORM"));
    setWindowTitle(QStringLiteral("Tavlo Yazılım - Nivora Programı Sürüm: ") + version::number());
    setAccessibleName(windowTitle());

    auto* central = new QWidget(this);
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(4, 4, 4, 4);
    row->addWidget(buildLeftColumn());
    // The user may give the details more or less room; where the splitter stands is kept with
    // the board's layout.
    splitter_ = new QSplitter(Qt::Horizontal, central);
    splitter_->setObjectName(QStringLiteral("boardSplitter"));
    splitter_->setChildrenCollapsible(false);
    splitter_->addWidget(buildBoard());
    splitter_->addWidget(buildDetails());
    // Only the board grows with the window; the details keep the width showEvent gives them.
    splitter_->setStretchFactor(0, 1);
    splitter_->setStretchFactor(1, 0);
    row->addWidget(splitter_, 1);
    setCentralWidget(central);
    buildCommandBar();
    buildStatusBar();
    buildKeys();
    // Runs last because the tab chain needs every widget, including the board's filter editors, to
    // exist already.
    setReadingOrder();

    // The window covers the desktop's work area with a fixed border.
    const QRect area = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry() : QRect(0, 0, 1366, 768);
    setGeometry(area);
    // A fixed size means the user can't resize the window away from the work area.
    setFixedSize(area.size());
    if (KeyboardSettings::read().capsLockOn)
        platform::switchCapsLockOn();
}

TFRMANAFORM::~TFRMANAFORM() = default;

QWidget* TFRMANAFORM::buildLeftColumn()
{
    auto* column = new QWidget(this);
    column->setFixedWidth(240);
    auto* v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);

    calendar_ = new QCalendarWidget(column);
    calendar_->setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    calendar_->setGridVisible(true);
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar_->setAccessibleName(QStringLiteral("Takvim"));
    calendar_->setFixedHeight(190);
    // A click and an activation both re-query the board for the selected day.
    ui::onCommand(calendar_, &QCalendarWidget::clicked, this, [this] { takvimSecildi(calendar_->selectedDate()); });
    ui::onCommand(calendar_, &QCalendarWidget::activated, this, [this] { takvimSecildi(calendar_->selectedDate()); });

    auto* range = new QGroupBox(QStringLiteral(" Rezervasyon Tarihi Gösterim Aralığı "), column);
    auto* grid = new QVBoxLayout(range);
    auto dateField = [&](const QString& name) {
        auto* e = new QLineEdit(range);
        // The mask only shapes the input. Liste_Sorgula rejects any text that fmt::parseDate can't
        // read.
        e->setInputMask(QStringLiteral("99.99.9999;_"));
        e->setAccessibleName(name);
        e->setFixedWidth(96);
        return e;
    };
    start_ = dateField(QStringLiteral("Başlangıç Tarihi"));
    end_ = dateField(QStringLiteral("Bitiş Tarihi"));
    auto* line1 = new QHBoxLayout;
    line1->addWidget(start_);
    line1->addWidget(new QLabel(QStringLiteral("ile"), range));
    line1->addStretch();
    auto* line2 = new QHBoxLayout;
    line2->addWidget(end_);
    line2->addWidget(new QLabel(QStringLiteral("arasında"), range));
    line2->addStretch();
    period_ = new QComboBox(range);
    // Item data is the number of days added to the start date to get the end date: 0 gives a range
    // of one day (start equals end), and 1 ends on the next day.
    period_->addItem(QStringLiteral("Seçili Gün"), 0);
    period_->addItem(QStringLiteral("1 Gün "), 1);
    for (int n = 2; n <= 31; ++n)
        period_->addItem(QStringLiteral("%1 Gün").arg(n), n);
    // Index 1 is the one-day item, so a fresh window shows a start day and the day after.
    period_->setCurrentIndex(1);
    auto* periodLabel = new QLabel(QStringLiteral("Gösterilecek gün sayısı :"), range);
    periodLabel->setBuddy(period_);
    period_->setAccessibleName(periodLabel->text());
    query_ = ui::commandButton(ui::icon(ui::Icon::Sorgula), QStringLiteral("Rezervasyon S&orgula"), range);
    all_ = ui::commandButton(ui::icon(ui::Icon::Tumu), QStringLiteral("Tü&m Rezervasyonlar"), range);
    grid->addLayout(line1);
    grid->addLayout(line2);
    grid->addWidget(periodLabel);
    grid->addWidget(period_);
    grid->addWidget(query_);
    grid->addWidget(all_);
    // Typing a start date moves the calendar and recomputes the end without querying.
    connect(start_, &QLineEdit::textChanged, this, &TFRMANAFORM::startDateChanged);
    // QComboBox::activated fires only on a user's choice, so setCurrentIndex calls elsewhere don't
    // trigger a query.
    ui::onCommand(period_, &QComboBox::activated, this, [this] { donemDegisti(periodDays()); });
    ui::onCommand(query_, &QPushButton::clicked, this, [this] { Liste_Sorgula(ListeMode::DateRange); });
    ui::onCommand(all_, &QPushButton::clicked, this, [this] { Liste_Sorgula(ListeMode::All); });

    auto* hallCaption = new QLabel(QStringLiteral("Salon Seçiniz :"), column);
    halls_ = new QListView(column);
    halls_->setAccessibleName(hallCaption->text());
    hallCaption->setBuddy(halls_);
    halls_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    halls_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    halls_->setIconSize(QSize(ui::iconSize::Small, ui::iconSize::Small));
    GridColumn salon{QStringLiteral("SALON"), QStringLiteral("Salon Seçiniz :")};
    // Every hall shows the same icon, which is made once and captured.
    salon.icon = [home = ui::icon(ui::Icon::Salon)](const QVariant&) { return home; };
    auto* model = new DatasetModel(company_.Tbl_Salon_Tanim, {salon}, halls_);
    // A read-only model over Tbl_Salon_Tanim. The dataset itself is opened in showEvent.
    model->setReadOnly(true);
    halls_->setModel(model);
    // The clicked row index moves the hall dataset, so the list's row order must match the
    // dataset's.
    ui::onCommand(halls_, &QListView::clicked, this, [this] { salonSecildi(halls_->currentIndex().row()); });

    v->addWidget(calendar_);
    v->addWidget(range);
    v->addWidget(hallCaption);
    v->addWidget(halls_, 1);
    return column;
}

QWidget* TFRMANAFORM::buildBoard()
{
    auto* box = new QWidget(this);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    QWidget* title = buildBoardTitle(box);
    board_ = new DataGrid(box);
    board_->setAccessibleName(QStringLiteral("REZERVASYON LİSTESİ"));
    board_->setDataset(company_.Tbl_Rezervasyon_Liste, boardColumns());
    setUpBoard();
    sizeBoardColumns();
    // Hidden until a load is stopped early, when Liste_Sorgula fills and shows it.
    boardNote_ = new QLabel(box);
    boardNote_->setObjectName(QStringLiteral("boardNote"));
    boardNote_->setContentsMargins(6, 2, 6, 2);
    boardNote_->setStyleSheet(QStringLiteral("color: #9c2500; font-weight: bold;"));
    boardNote_->hide();
    v->addWidget(title);
    v->addWidget(board_, 1);
    v->addWidget(boardNote_);
    return box;
}

// The board's title bar with its own commands.
QWidget* TFRMANAFORM::buildBoardTitle(QWidget* box)
{
    auto* title = new QWidget(box);
    title->setStyleSheet(QStringLiteral("background: #1f4e79;"));
    auto* h = new QHBoxLayout(title);
    h->setContentsMargins(8, 2, 4, 2);
    auto* caption = new QLabel(QStringLiteral("REZERVASYON LİSTESİ"), title);
    caption->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    h->addWidget(caption);
    h->addStretch();
    QPushButton* freeHall = ui::commandButton(ui::icon(ui::Icon::BosSalon), QStringLiteral("&Boş Salon Ara"), title);
    QPushButton* excel = ui::commandButton(ui::icon(ui::Icon::Excel), QStringLiteral("E&xcel'e Aktar"), title);
    QPushButton* print = ui::commandButton(ui::icon(ui::Icon::Yazdir), QStringLiteral("&Listeyi Yazdır"), title);
    freeHall->setObjectName(QStringLiteral("bosSalonAra"));
    ui::onCommand(freeHall, &QPushButton::clicked, this, [this] { bosSalonAra(); });
    ui::onCommand(excel, &QPushButton::clicked, this, [this] { excelAktar(); });
    ui::onCommand(print, &QPushButton::clicked, this, [this] { listeyiYazdir(); });
    titleButtons_ = {freeHall, excel, print};
    for (QPushButton* b : titleButtons_)
        h->addWidget(b);
    return title;
}

QList<GridColumn> TFRMANAFORM::boardColumns() const
{
    using K = GridColumn::Kind;
    using B = GridColumn::Band;
    // Icons are made once: an icon made for each painted cell reads its pictures again.
    GridColumn icon{QString(), QString(), K::Icon, B::Left, ui::iconSize::Small + 8};
    icon.filterable = false;
    icon.icon = [file = ui::icon(ui::Icon::Rezervasyon)](const QVariant&) { return file; };
    GridColumn date{QStringLiteral("REZERVASYON_TARIHI"), QStringLiteral("Rezervasyon Tarihi"), K::Date, B::Left, 110};
    // The date column's footer counts the board's rows.
    date.footer = GridColumn::Footer::Count;
    date.footerFormat = QStringLiteral("Kayıt : ,0");
    GridColumn sil{QStringLiteral("SIL"), QStringLiteral("SIL"), K::Number, B::Left, 30};
    // Hidden but kept in the model, so the row painter can read each row's SIL value.
    sil.hidden = true;
    GridColumn onay{QStringLiteral("REZERVASYON_ONAY"), QStringLiteral("Rezervasyon Durum"), K::Text, B::Middle, 130};
    onay.text = status::word;
    // The status icons are built once and looked up by the status's code. A value that
    // rezervasyonOnay can't read gets no icon.
    onay.icon = [icons = std::array{status::icon(code(RezervasyonOnay::Awaiting)), status::icon(code(RezervasyonOnay::Confirmed)),
                                    status::icon(code(RezervasyonOnay::Cancelled))}](const QVariant& v) {
        const auto s = rezervasyonOnay(v);
        return s ? icons[size_t(code(*s))] : QIcon();
    };
    // A hold whose option date has passed is marked, not cancelled: the office decides.
    const auto lapsed = [&list = company_.Tbl_Rezervasyon_Liste](int row) {
        // If the list has no OPSIYON_TARIHI field, no row is marked.
        const int option = list.fieldIndex(QStringLiteral("OPSIYON_TARIHI"));
        return option >= 0 && reminders::optionLapsed(list.value(row, list.fieldIndex(QStringLiteral("REZERVASYON_ONAY"))),
                                                      list.value(row, option), QDate::currentDate());
    };
    // A lapsed option's mark takes precedence over the icon of the row's status.
    onay.rowIcon = [lapsed, byStatus = onay.icon, mark = ui::icon(ui::Icon::OpsiyonDoldu),
                    &list = company_.Tbl_Rezervasyon_Liste](int row) {
        return lapsed(row) ? mark : byStatus(list.value(row, list.fieldIndex(QStringLiteral("REZERVASYON_ONAY"))));
    };
    // Only lapsed rows get a tooltip; every other row gets an empty one.
    onay.toolTip = [lapsed](int row) { return lapsed(row) ? QStringLiteral("Opsiyon süresi doldu") : QString(); };
    GridColumn balance{QStringLiteral("BAKIYE_TUTAR"), QStringLiteral("Bakiye Tutar"), K::Amount, B::Middle, 110};
    balance.footer = GridColumn::Footer::Sum;
    balance.footerFormat = QStringLiteral(",0.00");
    auto col = [](const char* field, const char* caption, K kind, int width) {
        return GridColumn{QLatin1String(field), QString::fromUtf8(caption), kind, B::Middle, width};
    };
    GridColumn zaman{QStringLiteral("ZAMAN"), QStringLiteral("Zaman"), K::Text, B::Left, 80};
    // The time-slot icon appears only on rows that have a slot value.
    zaman.icon = [](const QVariant& slot) { return slot.isNull() || !slot.isValid() ? QIcon() : ui::icon(ui::Icon::Zaman); };
    // The list's order is the board's column order.
    return {icon, date, zaman, sil, col("SALON", "Salon Adı", K::Text, 130),
            col("BASLAMA_SAATI", "Başlama Saati", K::Time, 90), col("BITIS_SAATI", "Bitiş Saati", K::Time, 80), onay,
            col("BANKET", "Rezervasyon Türü", K::Text, 120), col("AD_UNVAN", "Kiralayan Ad/Ünvan", K::Text, 180),
            col("TELEFON", "Kiralayan Telefon No", K::Text, 130), col("GSM", "Kiralayan Gsm", K::Text, 110),
            col("ISLEM_TARIHI", "İşlem Tarihi", K::Date, 90), col("REZERVASYON_NO", "Rezervasyon No", K::Text, 100),
            col("SALON_DUZENI", "Salon Düzeni", K::Text, 110), col("SOZLESME_NO", "Sözleşme No", K::Text, 90),
            col("SOZLESME_TARIHI", "Sözleşme Tarihi", K::Date, 100), col("TOPLAM_KISI", "Toplam Kişi Sayısı", K::Count, 110),
            col("NOTLAR", "Notlar", K::Memo, 150), col("ADRES", "Adres", K::Text, 180),
            col("TOPLAM_TUTAR", "Toplam Tutar", K::Amount, 110), col("TAHSILAT_TUTAR", "Tahsilat Tutar", K::Amount, 110),
            balance};
}

// How the board reads and looks: read-only, filtered by its filter row, retired rows underlined.
void TFRMANAFORM::setUpBoard()
{
    using B = GridColumn::Band;
    board_->setReadOnly(true);
    board_->setFilterRowVisible(true);
    board_->setFilterAppliesToDataset(true);
    // Alternating rows get a light blue background; the first colour is left as the default.
    board_->setRowColors(QColor(), QColor(240, 251, 255));
    // The SIL column is looked up once, and the painter reuses that index for every row.
    const int silColumn = board_->columnOf(QStringLiteral("SIL"));
    board_->setRowPainter([this, silColumn](QStyleOptionViewItem& option, int sourceRow) {
        // Retired rows are underlined; in the selected row only the focused cell is.
        if (board_->model()->rawValue(sourceRow, silColumn).toInt() <= 0)
            return;
        if (!(option.state & QStyle::State_Selected) || (option.state & QStyle::State_HasFocus))
            option.font.setUnderline(true);
    });
    // Activating a row (double-click or the grid's own activation) opens the change command
    // through runCommand.
    connect(board_, &DataGrid::rowActivated, this, [this] { ui::runCommand(this, [this] { rezervasyonDegistir(); }); });
    // Captions wrap onto two lines, so a column is as wide as what it shows rather than its caption.
    for (auto band : {B::Left, B::Middle, B::Right}) {
        QHeaderView* header = board_->view(band)->horizontalHeader();
        header->setDefaultAlignment(Qt::Alignment(int(Qt::AlignCenter) | Qt::TextWordWrap));
        header->setTextElideMode(Qt::ElideNone);
    }
}

QWidget* TFRMANAFORM::buildDetails()
{
    details_ = new PropertyGrid(this);
    details_->setObjectName(QStringLiteral("details"));
    using E = PropertyGrid::Editor;
    PropertyGrid& g = *details_;
    g.addGroup(QStringLiteral("REZERVASYON BİLGİLERİ "));
    // Each tuple holds the row name, caption, field and editor; every row is read-only, since the
    // panel only mirrors the board's current row.
    const std::tuple<const char*, const char*, const char*, E> rows[] = {
        {"vg_islem_tarihi", "İşlem Tarihi", "ISLEM_TARIHI", E::Date},
        {"vg_rezervasyon_no", "Rezervasyon No", "REZERVASYON_NO", E::Text},
        {"vg_rezervasyon_tarihi", "Rezervasyon Tarihi", "REZERVASYON_TARIHI", E::Date},
        {"vg_opsiyon_tarihi", "Opsiyon Tarihi", "OPSIYON_TARIHI", E::Date},
        {"vg_banket", "Rezervasyon Türü", "BANKET", E::Text},
        {"vg_zaman", "Zaman", "ZAMAN", E::Text},
        {"vg_baslama_saati", "Başlama Saati", "BASLAMA_SAATI", E::Time},
        {"vg_bitis_saati", "Bitiş Saati", "BITIS_SAATI", E::Time},
        {"vg_sozlesme_no", "Sözleşme No", "SOZLESME_NO", E::Text},
        {"vg_sozlesme_tarihi", "Sözleşme Tarihi", "SOZLESME_TARIHI", E::Date},
        {"vg_salon", "Salon", "SALON", E::Text},
        {"vg_salon_duzeni", "Salon Düzeni", "SALON_DUZENI", E::Text},
        {"vg_toplam_kisi", "Toplam Kişi Sayısı", "TOPLAM_KISI", E::Integer},
        {"vg_ad_unvan", "Ad/Ünvan", "AD_UNVAN", E::Text},
        {"vg_adres", "Adres", "ADRES", E::Text},
    };
    for (auto [name, caption, field, editor] : rows) {
        g.addRow(QLatin1String(name), QString::fromUtf8(caption), QLatin1String(field), editor);
        g.setRowReadOnly(QLatin1String(name), true);
    }
    // One row shows TELEFON and GSM side by side with the second caption between them, which
    // detailsWidth measures as a pair.
    g.addPairRow(QStringLiteral("vg_telefon"), QStringLiteral("Telefon"), QStringLiteral("TELEFON"), QStringLiteral("Gsm  No"),
                 QStringLiteral("GSM"));
    g.setRowReadOnly(QStringLiteral("vg_telefon"), true);
    g.addGroup(QStringLiteral("TUTAR BİLGİLERİ"));
    for (auto [name, caption, field] : {std::tuple{"vg_toplam_tutar", "Toplam Tutar", "TOPLAM_TUTAR"},
                                        {"vg_tahsilat_tutar", "Tahsilat", "TAHSILAT_TUTAR"},
                                        {"vg_bakiye_tutar", "Kalan Bakiye", "BAKIYE_TUTAR"}}) {
        g.addRow(QLatin1String(name), QString::fromUtf8(caption), QLatin1String(field), E::Amount);
        g.setRowReadOnly(QLatin1String(name), true);
    }
    // Bound to the board's own dataset, so moving on the board moves the panel.
    g.setDataset(&company_.Tbl_Rezervasyon_Liste);
    // The panel takes no focus, so Tab skips it.
    g.setFocusPolicy(Qt::NoFocus);
    for (const QString& name : g.rowNames())
        g.captionLabel(name)->setMinimumWidth(0);  // the captions take what they need, the values the rest
    return details_;
}

// The panel shows its captions and the values people read off it whole: phone and mobile side by
// side, dates, amounts. Longer texts (a name, an address) are cut short with their whole text in
// a tooltip.
int TFRMANAFORM::detailsWidth() const
{
    details_->ensurePolished();
    const QFontMetrics fm(details_->font());
    constexpr int kPadding = 13;  // the cells' own padding and line
    int caption = 0;
    for (const QString& name : details_->rowNames()) {
        QLabel* label = details_->captionLabel(name);
        label->ensurePolished();
        // The caption column is the widest of each label's minimum width and its text width plus
        // padding.
        caption = std::max({caption, label->minimumWidth(), fm.horizontalAdvance(label->text()) + kPadding});
    }
    // Runs of eights stand in for the widest phone and amount values.
    const int phone = fm.horizontalAdvance(QStringLiteral("(888)888-8888")) + kPadding;
    const int pair = 2 * phone + fm.horizontalAdvance(QStringLiteral("Gsm  No")) + kPadding;
    const int amount = fm.horizontalAdvance(fmt::amount(88888888.88)) + kPadding;
    // With captions of 120 px, a pair of 260 px, an amount of 140 px and a frame of 1 px, the
    // panel asks for 120 + 260 + 2 = 382 px.
    return caption + std::max(pair, amount) + 2 * details_->frameWidth();
}

void TFRMANAFORM::sizeBoardColumns()
{
    const QFontMetrics fm(board_->font());
    constexpr int kPadding = 12;
    const int icon = ui::iconSize::Small + 6;
    DatasetModel* model = board_->model();
    for (int c = 0; c < model->columnCount(); ++c) {
        const GridColumn& col = model->column(c);
        // Hidden columns and icon columns are skipped; icon columns keep the width given in
        // boardColumns.
        if (col.hidden || col.kind == GridColumn::Kind::Icon)
            continue;
        QString widest;
        switch (col.kind) {
        // Each kind gets a sample wide value. Text columns keep an empty sample, so their header
        // alone decides.
        case GridColumn::Kind::Date: widest = fmt::date(QDate(2088, 8, 28)); break;
        case GridColumn::Kind::Time: widest = fmt::time(QTime(8, 48)); break;
        case GridColumn::Kind::Amount: widest = fmt::amount(8888888.88); break;
        case GridColumn::Kind::Count: widest = fmt::count(88888); break;
        default: break;
        }
        int content = fm.horizontalAdvance(widest);
        // The status column must fit its widest word of the three codes plus the icon beside it.
        if (col.field == QLatin1String("REZERVASYON_ONAY"))
            for (int code : {0, 1, 2})
                content = std::max(content, icon + fm.horizontalAdvance(status::word(code)));
        const int caption = board_->viewOf(c)->horizontalHeader()->sectionSizeHint(c);
        // The width is the larger of the header's hint and the content plus 12 px. For example, a
        // date 70 px wide under a 90 px header gets 90.
        board_->setColumnWidth(c, std::max(caption, content + kPadding));
    }
}

// Text columns take their longest text on the board, up to a limit, so the renter's name stays
// within the first screen.
void TFRMANAFORM::fitBoardColumnsToRows()
{
    const QFontMetrics fm(board_->font());
    constexpr int kPadding = 12;
    DatasetModel* model = board_->model();
    for (int c = 0; c < model->columnCount(); ++c) {
        const GridColumn& col = model->column(c);
        // Only plain text and memo columns are fitted; a column with its own text function is left
        // as it is.
        if (col.hidden || (col.kind != GridColumn::Kind::Text && col.kind != GridColumn::Kind::Memo) || col.text)
            continue;
        // The limits are 24 average characters for the renter's name, 30 for the address and
        // memos, and 16 for other text.
        const int limit = col.field == QLatin1String("AD_UNVAN") ? 24 * fm.averageCharWidth()
                        : col.field == QLatin1String("ADRES") || col.kind == GridColumn::Kind::Memo ? 30 * fm.averageCharWidth()
                                                                                                       : 16 * fm.averageCharWidth();
        int widest = 0;
        // Every loaded row is measured, so the cost grows with the board's row count.
        for (int r = 0; r < model->rowCount(); ++r)
            widest = std::max(widest, fm.horizontalAdvance(model->displayText(r, c)));
        if (col.icon)
            widest += ui::iconSize::Small + 6;
        const int width = std::min(widest + kPadding, limit);
        // Columns only widen here. For example, text 300 px wide against a 192 px limit gives 192,
        // which replaces a 130 px width but never a wider one.
        if (width > board_->columnWidth(c))
            board_->setColumnWidth(c, width);
    }
}

void TFRMANAFORM::buildCommandBar()
{
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("commandBar"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setIconSize(QSize(ui::iconSize::CommandBar, ui::iconSize::CommandBar));
    bar->setContextMenuPolicy(Qt::PreventContextMenu);
    addToolBar(Qt::TopToolBarArea, bar);
    // The caption stays the command's name; the button shows it with its access letter ("&").
    auto action = [&](const QString& marked, ui::Icon icon, std::function<void()> command) {
        // The caption and tooltip drop the '&'; the icon text keeps it, so the letter under the
        // button still works.
        const QString text = QString(marked).remove(QLatin1Char('&'));
        QAction* a = bar->addAction(ui::icon(icon), text);
        a->setIconText(marked);
        a->setToolTip(text);
        if (auto* button = bar->widgetForAction(a))
            button->setAccessibleName(text);
        // A null command leaves the action without a handler.
        if (command)
            ui::onCommand(a, &QAction::triggered, this, command);
        return a;
    };
    // buildKeys and eventFilter find these actions through findChild by object name, so these
    // names tie the keys to the commands.
    action(QStringLiteral("Rezervasyon &Ekle"), ui::Icon::Ekle, [this] { rezervasyonEkle(); })
        ->setObjectName(QStringLiteral("rezervasyonEkle"));
    action(QStringLiteral("Rezervasyon &Değiştir"), ui::Icon::Degistir, [this] { rezervasyonDegistir(); })
        ->setObjectName(QStringLiteral("rezervasyonDegistir"));
    action(QStringLiteral("Rezervasyon &Sil"), ui::Icon::Sil, [this] { rezervasyonSil(); })
        ->setObjectName(QStringLiteral("rezervasyonSil"));
    bar->addSeparator();
    action(QStringLiteral("&Fihrist"), ui::Icon::Fihrist, [this] { fihrist(); })->setObjectName(QStringLiteral("fihrist"));
    action(QStringLiteral("&Gider"), ui::Icon::Gider, [this] { gider(); })->setObjectName(QStringLiteral("gider"));
    action(QStringLiteral("H&atırlatmalar"), ui::Icon::Hatirlatma, [this] { hatirlatmalar(); })
        ->setObjectName(QStringLiteral("hatirlatmalar"));
    action(QStringLiteral("&Uyarı Listesi"), ui::Icon::Uyari, [this] { uyariListesi(); });
    QAction* calendar = action(QStringLiteral("Ta&kvim"), ui::Icon::Rezervasyon, [this] { takvim(); });
    calendar->setObjectName(QStringLiteral("takvim"));
    // F3 is a real shortcut of the action, unlike F2 and Delete, which only the board's event
    // filter handles.
    calendar->setShortcut(QKeySequence(Qt::Key_F3));
    calendar->setToolTip(QStringLiteral("Takvim (F3)"));
    buildReportsMenu();
    addMenuButton(bar, QStringLiteral("&Raporlar"), ui::Icon::Raporlar, raporlar_);
    bar->addSeparator();
    buildDefinitionsMenu();
    addMenuButton(bar, QStringLiteral("&Tanımlar"), ui::Icon::Tanimlar, tanimlar_);
    // The expanding spacer pushes Hakkında and the exit command to the bar's right end.
    auto* spacer = new QWidget(bar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spacer);
    action(QStringLiteral("&Hakkında"), ui::Icon::Hakkinda, [this] { hakkinda(); });
    bar->addSeparator();
    action(QStringLiteral("&Programdan Çıkış"), ui::Icon::Cikis, [this] { programdanCikis(); });
}

// A command of the bar that opens a menu.
void TFRMANAFORM::addMenuButton(QToolBar* bar, const QString& marked, ui::Icon icon, QMenu* menu)
{
    auto* b = new QToolButton(bar);
    b->setText(marked);
    b->setAccessibleName(QString(marked).remove(QLatin1Char('&')));
    b->setIcon(ui::icon(icon));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // In MenuButtonPopup mode the arrow opens the menu itself; a press on the main part emits
    // clicked, which is handled below.
    b->setPopupMode(QToolButton::MenuButtonPopup);
    b->setFocusPolicy(Qt::NoFocus);  // as the bar's other buttons: reached by its letter
    b->setMenu(menu);
    // Pressing the button itself pops the menu up at the mouse; its letter drops it below.
    connect(b, &QToolButton::clicked, menu, [b, menu] {
        // Read at click time: a mouse press puts the menu at the cursor, while the access letter
        // places it under the button.
        const bool byMouse = b->underMouse();
        menu->popup(byMouse ? QCursor::pos() : b->mapToGlobal(QPoint(0, b->height())));
    });
    bar->addWidget(b);
}

// "Raporlar": the query and report windows.
void TFRMANAFORM::buildReportsMenu()
{
    raporlar_ = new QMenu(this);
    const auto report = [this](const char* entry, std::function<void()> open) {
        ui::onCommand(raporlar_->addAction(QString::fromUtf8(entry)), &QAction::triggered, this, open);
    };
    // The finance lists get this callback to open the reservation they positioned, through
    // rezervasyonIncele.
    const auto inspect = [this](QWidget* list) { rezervasyonIncele(list); };
    using receivables::Liste;
    report("Taksit Sorgula", [this, inspect] { TFrm_Alacak_Sorgu::Ac(company_, Liste::Taksit, inspect, this); });
    report("Tahsilat Sorgulama", [this, inspect] { TFrm_Alacak_Sorgu::Ac(company_, Liste::Tahsilat, inspect, this); });
    report("Bakiyesi Olanlar", [this, inspect] { TFrm_Alacak_Sorgu::Ac(company_, Liste::Bakiye, inspect, this); });
    report("Genel Toplam Raporu", [this, inspect] { TFrm_Toplamlar::Ac(company_, inspect, this); });
    report("Genel Durum Raporu", [this] { TFrm_Genel_Durum::Ac(company_, this); });
    report("Kar/Zarar Raporu", [this] { TFrm_Gelir_Gider::Ac(company_, this); });
    report("Grafikler", [this] { TFrm_Grafikler::Ac(company_, this); });
}

// "Tanımlar": the catalogues, the settings, the users, the company and the backups.
void TFRMANAFORM::buildDefinitionsMenu()
{
    tanimlar_ = new QMenu(this);
    // The hall editor leaves the hall dataset as this window keeps it (open, for the hall list);
    // the others open and close their own.
    for (const auto& [entry, kind] : catalogue::menuEntries()) {
        // Halls are opened with 0 and every other catalogue with 1.
        const int tabloAc = kind == catalogue::Kind::Salon ? 0 : 1;
        ui::onCommand(tanimlar_->addAction(entry), &QAction::triggered, this,
                      [this, kind = kind, tabloAc] { catalogue::Ac(kind, tabloAc, company_, this); });
    }
    tanimlar_->addSeparator();
    ui::onCommand(tanimlar_->addAction(QStringLiteral("Genel Tanımlar")), &QAction::triggered, this,
                  [this] { TFrm_Tanimlar::Ac(company_, this); });
    tanimlar_->addSeparator();
    ui::onCommand(tanimlar_->addAction(QStringLiteral("Kullanıcı Tanımları")), &QAction::triggered, this, [this] { kullaniciTanimlari(); });
    ui::onCommand(tanimlar_->addAction(QStringLiteral("Değişiklik Kayıtları")), &QAction::triggered, this, [this] {
        // The change log opens only for administrators; yonetici shows the refusal itself.
        if (yonetici())
            TFrm_Degisiklik_Kayitlari::Ac(company_, [this](QWidget* list) { rezervasyonIncele(list); }, this);
    });
    ui::onCommand(tanimlar_->addAction(QStringLiteral("Şirketim")), &QAction::triggered, this, [this] { sirketim(); });
    ui::onCommand(tanimlar_->addAction(QStringLiteral("Yedekle")), &QAction::triggered, this, [this] { yedekle(); });
    ui::onCommand(tanimlar_->addAction(QStringLiteral("Geri Yükle")), &QAction::triggered, this, [this] { geriYukle(); });
}

// Keys run the commands as their buttons do, with the same questions and rights: Insert adds,
// Ctrl+P prints the board, F5 asks the board again; on a board row Enter and F2 change it and
// Delete deletes it (the board's own keys never add or delete rows).
void TFRMANAFORM::buildKeys()
{
    // Looks actions up by the object names set in buildCommandBar.
    const auto command = [this](const char* name) { return findChild<QAction*>(QLatin1String(name)); };
    const auto withKey = [](QAction* a, const QKeySequence& key) {
        a->setToolTip(QStringLiteral("%1 (%2)").arg(a->text(), key.toString(QKeySequence::NativeText)));
    };
    QAction* ekle = command("rezervasyonEkle");
    // Insert is the only real shortcut set here. F2 and Delete are only named in tooltips, because
    // eventFilter handles them on the board.
    ekle->setShortcut(QKeySequence(Qt::Key_Insert));
    withKey(ekle, ekle->shortcut());
    withKey(command("rezervasyonDegistir"), QKeySequence(Qt::Key_F2));
    withKey(command("rezervasyonSil"), QKeySequence(Qt::Key_Delete));
    auto* print = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_P), this);
    // Index 2 is the print button, by the order buildBoardTitle fills titleButtons_.
    QPushButton* printButton = titleButtons_.at(2);
    // Ctrl+P clicks the button, so printing runs through the same onCommand path as a mouse click.
    connect(print, &QShortcut::activated, printButton, &QPushButton::click);
    printButton->setToolTip(QStringLiteral("%1 (%2)").arg(printButton->accessibleName(), print->key().toString(QKeySequence::NativeText)));
    auto* again = new QShortcut(QKeySequence(Qt::Key_F5), this);
    ui::onCommand(again, &QShortcut::activated, this, [this] { listeyiYenile(); });
    // The filter goes on all three bands, so the keys work whichever band has focus.
    for (auto band : {GridColumn::Band::Left, GridColumn::Band::Middle, GridColumn::Band::Right})
        board_->view(band)->installEventFilter(this);
}

bool TFRMANAFORM::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QMainWindow::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Any modifier other than the keypad one passes the key on, so only a bare Enter, F2 or Delete
    // is taken.
    if (key->modifiers() & ~Qt::KeypadModifier)
        return QMainWindow::eventFilter(watched, event);
    const char* command = nullptr;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F2:
        command = "rezervasyonDegistir";
        break;
    case Qt::Key_Delete:
        command = "rezervasyonSil";
        break;
    default:
        return QMainWindow::eventFilter(watched, event);
    }
    // The key runs the bar's action, with the same rights checks and questions as its button.
    if (QAction* a = findChild<QAction*>(QLatin1String(command)))
        a->trigger();
    // A handled key is consumed, so the grid never sees it.
    return true;
}

// Tab goes as the window reads: the range column top to bottom, the hall list, the board's
// buttons, the board's filter row left to right, the board. The board's fixed bands are the same
// rows as its scrolling part and are reached by a click; the command bar by its letters.
void TFRMANAFORM::setReadingOrder()
{
    // The fixed bands take focus only by click, so Tab reaches only the middle band.
    board_->view(GridColumn::Band::Left)->setFocusPolicy(Qt::ClickFocus);
    board_->view(GridColumn::Band::Right)->setFocusPolicy(Qt::ClickFocus);
    QList<QWidget*> order{calendar_, start_, end_, period_, query_, all_, halls_};
    for (QPushButton* b : titleButtons_)
        order << b;
    // Filter editors join the chain in the order of the board's shown columns.
    for (int c : board_->shownColumns())
        if (QLineEdit* filter = board_->filterEditor(c))
            order << filter;
    order << board_->view(GridColumn::Band::Middle);
    // Each widget in the list is chained to the next, pair by pair.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void TFRMANAFORM::buildStatusBar()
{
    // There are eight panels. The first three show the vendor's texts, setUserPanels fills 4 and
    // 5, and 7 shows the clock.
    const QStringList texts{vendor::productTitle(), vendor::web(), vendor::email(), {}, {}, {}, {}, {}};
    for (int i = 0; i < 8; ++i) {
        auto* panel = new QLabel(texts[i], this);
        panel->setObjectName(QStringLiteral("panel%1").arg(i));
        panel->setContentsMargins(6, 0, 6, 0);
        panels_[size_t(i)] = panel;
        // The last panel is permanent and right-aligned, so status messages never cover the clock.
        if (i == 7) {
            panel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            statusBar()->addPermanentWidget(panel);
        } else {
            statusBar()->addWidget(panel);
        }
    }
    clock_ = new QTimer(this);
    clock_->setInterval(1000);
    connect(clock_, &QTimer::timeout, this, &TFRMANAFORM::tick);
    clock_->start();
    // Called once at once, so the clock doesn't stay empty for the first second.
    tick();
}

void TFRMANAFORM::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Only the first show restores the layout and runs the first query.
    if (shown_)
        return;
    shown_ = true;
    const QString layoutFile = settingsFile(QStringLiteral("Grd1"));
    // Shift is read once; while it is held, the built-in layout is kept and nothing stored is
    // restored.
    const bool builtIn = shiftHeld_();
    bool restored = false;
    // The layout restore, user panels, hall list and first query run together as one command.
    ui::runCommand(this, [&] {
        if (!builtIn)
            restored = board_->restoreLayout(layoutFile);
        setUserPanels();
        // Opening the halls fills the hall list's model.
        company_.Tbl_Salon_Tanim.open();
        // Sets the range from today and runs the board's first query.
        uyariListesi();
    });
    // A stored layout keeps the widths the user gave the columns.
    if (!restored)
        fitBoardColumnsToRows();
    const int details = detailsWidth();
    // The board gets what is left but never less than the details. For example, a width of 1100
    // with 380 for the details gives {720, 380}, and a width of 600 gives {380, 380}.
    splitter_->setSizes({std::max(splitter_->width() - details, details), details});
    if (!builtIn)
        restoreSplitter(layoutFile);
    // Focus starts on the board's scrolling band.
    board_->view(GridColumn::Band::Middle)->setFocus();
}

void TFRMANAFORM::closeEvent(QCloseEvent* event)
{
    // The filter row filters the dataset itself, so the filters are lifted before the window
    // closes.
    board_->clearFilters();
    if (!shiftHeld_()) {
        const QString layoutFile = settingsFile(QStringLiteral("Grd1"));
        // The splitter's sizes are saved in the same file as the board's layout, under
        // kSplitterKey.
        board_->saveLayout(layoutFile, splitterEntry());
    }
    QMainWindow::closeEvent(event);
}

void TFRMANAFORM::restoreSplitter(const QString& layoutFile)
{
    const auto layout = DataGrid::readLayout(layoutFile);
    if (!layout)
        return;
    QList<int> sizes;
    for (const QJsonValue& v : layout->value(kSplitterKey).toArray())
        sizes << v.toInt();
    // Stored sizes are used only if there is one per pane and each is positive. For example, [900,
    // 0] is ignored.
    if (sizes.size() == splitter_->count() && std::all_of(sizes.begin(), sizes.end(), [](int w) { return w > 0; }))
        splitter_->setSizes(sizes);
}

// The splitter's entry of the board's layout file.
QJsonObject TFRMANAFORM::splitterEntry() const
{
    QJsonArray sizes;
    for (int w : splitter_->sizes())
        sizes.append(w);
    return {{kSplitterKey, sizes}};
}

void TFRMANAFORM::setUserPanels()
{
    auto panel = [this](int index, const QString& prefix, const QString& value) {
        panels_[size_t(index)]->setText(prefix + value);
        // The panel width is 10 px per character plus 100. An 8-character value, for example, gets
        // 180 px.
        panels_[size_t(index)]->setFixedWidth(10 * int(value.size()) + 100);
    };
    const auto field = [](Dataset& ds, const char* name) {
        // A closed dataset or one with no current row gives an empty value.
        return ds.isOpen() && ds.currentRow() >= 0 ? ds.field(QLatin1String(name)).toString() : QString();
    };
    panel(4, QStringLiteral("Aktif Firma: "), field(registry_.Tbl_Firmalar, "FIRMA_KODU"));
    panel(5, QStringLiteral("Kullanıcı: "), field(registry_.Tbl_Kullanicilar, "KULLANICI_ADI"));
}

void TFRMANAFORM::tick()
{
    // A default-constructed QLocale is the application's default locale.
    const QLocale turkish;
    const QDateTime now = QDateTime::currentDateTime();
    panels_[7]->setText(turkish.toString(now.date(), QLocale::ShortFormat) + QStringLiteral("  ") +
                        turkish.toString(now.time(), QLocale::LongFormat));
}

// ---------------------------------------------------------------- board and range

int TFRMANAFORM::periodDays() const { return period_->currentData().toInt(); }

void TFRMANAFORM::startDateChanged()
{
    const auto day = fmt::parseDate(start_->text());
    if (!day)
        return;
    // Blocking the calendar's signals keeps setSelectedDate from reaching takvimSecildi.
    QSignalBlocker block(calendar_);  // moving the calendar here is no selection
    calendar_->setSelectedDate(*day);
    // The end is the start plus the period. For example, start day 10 with 7 days ends on day 17.
    end_->setText(fmt::date(day->addDays(periodDays())));
}

void TFRMANAFORM::takvimSecildi(const QDate& day)
{
    // Setting the start text also runs startDateChanged. That sets the same end, and the query
    // below follows.
    start_->setText(fmt::date(day));
    end_->setText(fmt::date(day.addDays(periodDays())));
    Liste_Sorgula(ListeMode::DateRange);
}

void TFRMANAFORM::donemDegisti(int days)
{
    // Keeps the box in step when the days come from a caller rather than from the box.
    const int index = period_->findData(days);
    if (index >= 0 && index != period_->currentIndex())
        period_->setCurrentIndex(index);
    // The end is counted from the calendar's selected day, not from the start field's text.
    end_->setText(fmt::date(calendar_->selectedDate().addDays(days)));
    Liste_Sorgula(ListeMode::DateRange);
}

void TFRMANAFORM::uyariListesi()
{
    Dataset& t = company_.Tbl_Tanimlar;
    // Tbl_Tanimlar is left open or closed as it was found.
    const bool wasOpen = t.isOpen();
    t.open();
    const QDate today = QDate::currentDate();
    // The reminder window of HATIRLATMA_GUN days sets the board's range from today.
    const int days = t.field(QStringLiteral("HATIRLATMA_GUN")).toInt();
    start_->setText(fmt::date(today));
    end_->setText(fmt::date(today.addDays(days)));
    if (!wasOpen)
        t.close();
    // The box says how many days the board shows, so that a calendar click keeps showing as many.
    int index = period_->findData(days);
    // A day count the box lacks, such as 45, is added as a new item, so the box always shows the
    // range in use.
    if (index < 0) {
        period_->addItem(QStringLiteral("%1 Gün").arg(days), days);
        index = period_->count() - 1;
    }
    period_->setCurrentIndex(index);
    Liste_Sorgula(ListeMode::DateRange);
}

// The list read anew stays on the booking the user was on, found by its key, while it is still
// in the list; otherwise it starts at the top as after any query.
void TFRMANAFORM::listeyiYenile()
{
    Dataset& list = company_.Tbl_Rezervasyon_Liste;
    // The key is read before the query replaces the rows; no open list or no current row means no
    // key.
    const QVariant key = list.isOpen() && list.currentRow() >= 0 ? list.field(QStringLiteral("ID")) : QVariant();
    Liste_Sorgula(lastMode_);
    if (!key.isNull() && key.isValid())
        list.locate(QStringLiteral("ID"), key);
}

void TFRMANAFORM::salonSecildi(int row)
{
    // The clicked row moves the hall dataset, and the query then reads that hall's ID.
    company_.Tbl_Salon_Tanim.moveTo(row);
    Liste_Sorgula(ListeMode::HallRange);
}

void TFRMANAFORM::Liste_Sorgula(ListeMode mode)
{
    // The mode is stored before validation, so F5 repeats it even after this attempt threw.
    lastMode_ = mode;
    QDate from, to;
    QVariant hall;
    // The All mode ignores both the dates and the hall.
    if (mode != ListeMode::All) {
        const auto start = fmt::parseDate(start_->text());
        const auto end = fmt::parseDate(end_->text());
        if (!start || !end) {
            company_.Tbl_Rezervasyon_Liste.close();  // no board that looks like the range's answer
            throw err::ValidationError(
                QStringLiteral("Geçerli bir tarih giriniz: \"%1\" - \"%2\"").arg(start_->text(), end_->text()));
        }
        from = *start;
        to = *end;
    }
    if (mode == ListeMode::HallRange) {
        Dataset& halls = company_.Tbl_Salon_Tanim;
        // With no current hall, the hall is a null QVariant.
        hall = halls.currentRow() >= 0 ? halls.field(QStringLiteral("ID")) : QVariant();
    }
    // Any note from a previous stopped load is cleared and hidden.
    boardNote_->clear();
    boardNote_->setAccessibleName(QString());
    boardNote_->hide();
    Dataset& list = company_.Tbl_Rezervasyon_Liste;
    // A long load keeps the window painted, shows its rows so far and can be stopped. The rows
    // are shown again once their count has doubled, and a second apart at the most often, so a
    // list of a million rows is not sorted and summed over and over on its way in.
    ProgressLine line(ProgressLine::statusBarOf(this), QStringLiteral("Yükleniyor: %1 kayıt…"));
    QElapsedTimer clock;
    clock.start();
    qint64 nextShow = 0;
    qint64 shownRows = 0;
    // The callback returns line.step's answer on whether to go on. Rows are shown once their count
    // has at least doubled and a second has passed since the last show. The first visible step
    // always shows, because shownRows and nextShow start at 0.
    const auto going = [&](qint64 rows) {
        const bool on = line.step(rows);
        if (on && line.isVisible() && rows >= 2 * shownRows && clock.nsecsElapsed() >= nextShow) {
            list.showFetched();
            shownRows = rows;
            nextShow = clock.nsecsElapsed() + 1'000'000'000;
        }
        return on;
    };
    // A false result means the load stopped early; the note then gives the count of rows kept.
    if (!booking::Liste_Sorgula(company_, mode, from, to, hall, going)) {
        boardNote_->setText(QStringLiteral("Liste yarıda kesildi: %1 kayıt").arg(ProgressLine::count(list.recordCount())));
        boardNote_->setAccessibleName(boardNote_->text());
        boardNote_->show();
    }
}

// ---------------------------------------------------------------- commands

bool TFRMANAFORM::granted(const char* flag) const { return rights::of(registry_.Tbl_Kullanicilar, QLatin1String(flag)); }

void TFRMANAFORM::rezervasyonEkle()
{
    if (!granted("EKLE")) {
        ui::message(this, kYetkiYok, kBilgi, MessageService::Icon::Information);
        return;
    }
    // The Add mode opens the editor on a new reservation, given the registry's companies.
    TFrm_Rezervasyon::Ac(RezMod::Add, company_, reports_, &registry_.Tbl_Firmalar, this);
}

void TFRMANAFORM::bosSalonAra()
{
    // The search gets two callbacks: a rights check for adding, and an opener for the row it
    // prepared.
    TFrm_Bos_Salon::Ac(BosSalonCagiran::MainWindow, company_,
                       {[this] { return granted("EKLE"); },
                        [this](QWidget* search) {
                            // On the row the search prepared.
                            TFrm_Rezervasyon::Ac(RezMod::Prepared, company_, reports_, &registry_.Tbl_Firmalar, search);
                        }},
                       this);
}

void TFRMANAFORM::rezervasyonDegistir()
{
    // Checked before the right: a board with no visible rows, for example when filters hide every
    // row, has nothing to change.
    if (board_->visibleSourceRows().isEmpty()) {
        ui::message(this, QStringLiteral("Kayıt bulunamadı !"), kBilgi, MessageService::Icon::Information);
        return;
    }
    if (!granted("DEGISTIR")) {
        ui::message(this, kYetkiYok, kBilgi, MessageService::Icon::Information);
        return;
    }
    TFrm_Rezervasyon::Ac(RezMod::BoardCurrent, company_, reports_, &registry_.Tbl_Firmalar, this);
}

// "Rezervasyon İncele" of the finance lists, on the reservation the list positioned: everyone may
// look, and only who may change it gets an editor that saves. The right is read now, after the
// list found a row to open.
void TFRMANAFORM::rezervasyonIncele(QWidget* list)
{
    TFrm_Rezervasyon::Ac(RezMod::Prepared, company_, reports_, &registry_.Tbl_Firmalar, list,
                         granted("DEGISTIR") ? TFrm_Rezervasyon::Access::Change : TFrm_Rezervasyon::Access::Inspect);
}

void TFRMANAFORM::rezervasyonSil()
{
    Dataset& list = company_.Tbl_Rezervasyon_Liste;
    if (board_->visibleSourceRows().isEmpty() || !list.isOpen() || list.currentRow() < 0) {
        ui::message(this, QStringLiteral("Silinecek kayıt bulunamadı !"), kBilgi, MessageService::Icon::Information);
        return;
    }
    // The user is asked before the right is checked, so a user without the SIL right sees the
    // question and then the refusal.
    if (!ui::question(this, QStringLiteral("Bu kaydı silmek istiyor musunuz ?"), QStringLiteral("Dikkat"),
                      MessageService::Icon::Warning))
        return;
    if (!granted("SIL")) {
        ui::message(this, kYetkiYok, kBilgi, MessageService::Icon::Information);
        return;
    }
    // The YONETICI right is passed in and decides how booking::removeOrRetire treats the current
    // row.
    booking::removeOrRetire(company_, granted("YONETICI"));
}

// The calendar's commands are the board's: the same rights, questions and editor, on the hall and
// day or the booking the calendar's cursor is on instead of the board's row.
void TFRMANAFORM::takvim()
{
    // The calendar is built only while takvim_ is null; otherwise the existing window is shown and
    // raised.
    if (!takvim_) {
        TFrm_Doluluk_Takvimi::Komutlar komutlar;
        komutlar.ekle = [this](QWidget* parent, const QVariant& hall, const QDate& day) -> QVariant {
            if (!granted("EKLE")) {
                ui::message(parent, kYetkiYok, kBilgi, MessageService::Icon::Information);
                // An empty QVariant tells the calendar that nothing was added.
                return {};
            }
            // Numbered and dated as "Rezervasyon Ekle" does; the time slot is the user's to choose.
            availability::startReservation(company_, hall, {day, {}, {}, {}});
            // The new reservation's ID is read before the editor opens and is returned to the
            // calendar.
            const QVariant id = company_.Tbl_Rezervasyon.field(QStringLiteral("ID"));
            TFrm_Rezervasyon::Ac(RezMod::Prepared, company_, reports_, &registry_.Tbl_Firmalar, parent);
            return id;
        };
        komutlar.degistir = [this](QWidget* parent, const QVariant& id) {
            if (!granted("DEGISTIR")) {
                ui::message(parent, kYetkiYok, kBilgi, MessageService::Icon::Information);
                return;
            }
            company_.positionRezervasyon(id);  // one gone meanwhile: the editor says so
            TFrm_Rezervasyon::Ac(RezMod::Prepared, company_, reports_, &registry_.Tbl_Firmalar, parent);
        };
        komutlar.sil = [this](QWidget* parent, const QVariant& id) {
            // As on the board, the question comes before the SIL right check.
            if (!ui::question(parent, QStringLiteral("Bu kaydı silmek istiyor musunuz ?"), QStringLiteral("Dikkat"),
                              MessageService::Icon::Warning))
                return;
            if (!granted("SIL")) {
                ui::message(parent, kYetkiYok, kBilgi, MessageService::Icon::Information);
                return;
            }
            booking::removeOrRetire(company_, id, granted("YONETICI"));
        };
        takvim_ = new TFrm_Doluluk_Takvimi(company_, reports_, std::move(komutlar), this);
        takvim_->setAttribute(Qt::WA_DeleteOnClose);
    }
    takvim_->show();
    takvim_->raise();
    takvim_->activateWindow();
}

TFrm_Doluluk_Takvimi* TFRMANAFORM::takvimWindow() const { return static_cast<TFrm_Doluluk_Takvimi*>(takvim_.data()); }

void TFRMANAFORM::hatirlatmalar()
{
    TFrm_Hatirlatmalar::Ac(company_, reports_, [this](QWidget* list) { rezervasyonIncele(list); }, this);
}

void TFRMANAFORM::girisHatirlatmalari()
{
    ui::runCommand(this, [this] {
        // Reminders open at sign-in only when shownAtSignIn allows it and the reminder window from
        // today has rows.
        if (reminders::shownAtSignIn(company_) &&
            reminders::anyRows(company_, {QDate::currentDate(), reminders::reminderDays(company_)}))
            hatirlatmalar();
    });
}

// The list opens in its normal mode: it reset its opening mark when it last closed.
void TFRMANAFORM::fihrist() { TFrm_Rehber_Liste::Ac(RehberMod::Normal, company_, this); }

void TFRMANAFORM::gider() { TFrm_Gider_Liste::Ac(company_, this); }

bool TFRMANAFORM::yonetici()
{
    // Each administrator command shows the refusal itself when the right is missing.
    if (granted("YONETICI"))
        return true;
    ui::message(this, QStringLiteral("Giriş Yetkiniz Yok !"), QStringLiteral("Uyarı"), MessageService::Icon::Warning);
    return false;
}

void TFRMANAFORM::kullaniciTanimlari()
{
    if (yonetici())
        TFrm_Kullanici::Ac(registry_, this);
}

void TFRMANAFORM::sirketim()
{
    if (yonetici())
        TFrm_Firma_Tanimlari::Ac(registry_, this);
}

void TFRMANAFORM::yedekle()
{
    if (yonetici())
        yedek::Yedekle(this);
}

void TFRMANAFORM::geriYukle()
{
    if (!yonetici() || !yedek::GeriYukle(this))
        return;
    // Db_Ayar.ini names the restored folder now, while this run still works on the old one.
    company_.Database.close();
    // Closing runs closeEvent, which saves the board's layout before the new process starts.
    close();
    restart_();
}

void TFRMANAFORM::listeyiYazdir()
{
    reports_.Rapor_Yazdir(QStringLiteral("Rezervasyonlar.fr3"), {{QStringLiteral("Fr_Rapor_Ust"), &company_.Tbl_Rezervasyon_Liste}}, this);
    // The report tables are closed after printing; only the list dataset is passed in.
    company_.Tbl_Rapor_Alt.close();
    company_.Tbl_Rapor_Ust.close();
}

void TFRMANAFORM::excelAktar() { Excel_Aktar(this, *board_); }

void TFRMANAFORM::hakkinda()
{
    ui::message(this,
                QStringLiteral("Nivora — salon ve organizasyon yönetimi\nSürüm %5\n\n%1\nTel: %2\n%3\n%4")
                    .arg(vendor::name(), vendor::phone(), vendor::web(), vendor::email(), version::number()),
                QStringLiteral("Hakkında"), MessageService::Icon::Information);
}

void TFRMANAFORM::programdanCikis()
{
    if (!ui::question(this, QStringLiteral("Programdan çıkmak istiyor musunuz?"), QStringLiteral("Uyarı"),
                      MessageService::Icon::Information))
        return;
    // The company database is closed before the automatic backup runs.
    company_.Database.close();
    yedek::otomatikYedek(this);
    // otomatikYedek catches every exception, so the window closes even when the backup fails.
    close();
}
