/*
 * The reservation editor dialog: a property-grid header and an option row bound to
 * Tbl_Rezervasyon, tab pages for notes, lines, payments and the contract, a status strip and a
 * command bar. Ac builds it and applies the access rights; prepare then picks the row (new, the
 * board's current one, or one already positioned) and reads the values that saving compares
 * against, and exec runs only if prepare succeeded. Header edits go through onHeaderChanged, while
 * the status text and the end-day caption follow the dataset's signals. Saving goes through
 * booking::save, repeating while other workstations' changes need answers. Both saving and
 * cancelling end in finish, which closes the datasets and sets finished_ so the destructor does
 * not close them again.
 */
#include "Frm_Rezervasyon.h"

#include "Frm_Degisiklik.h"
#include "Booking.h"
#include "Catalogues.h"
#include "Command.h"
#include "EditorPages.h"
#include "Frm_Bos_Salon.h"
#include "Frm_Rehber_Liste.h"
#include "DataGrid.h"
#include "DataModules.h"
#include "Directory.h"
#include "FieldBinding.h"
#include "Firebird.h"
#include "Formats.h"
#include "Icons.h"
#include "Lines.h"
#include "MessageService.h"
#include "Money.h"
#include "PropertyGrid.h"
#include "ReservationStatus.h"
#include "WindowChrome.h"

#include <QApplication>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The caption shared by the editor's warning messages.
const QString kUyari = QStringLiteral("Uyarı");

// The editor's buttons keep the dialog's Enter key: the focused button is the one Enter presses.
QPushButton* button(const QString& text, QWidget* parent)
{
    QPushButton* b = ui::commandButton(text, parent);
    b->setAutoDefault(true);
    return b;
}

}  // namespace

void TFrm_Rezervasyon::Ac(RezMod Rez_Mod, TFrm_DataModule& dm, TFrm_DataModule_Rapor& rapor, Dataset* firma,
                          QWidget* parent, Access access)
{
    // setAccess runs before prepare, so the rows are already read-only when the first values are
    // read. If prepare fails, exec is skipped, and the destructor finds finished_ already set.
    TFrm_Rezervasyon editor(dm, rapor, firma, parent);
    editor.setAccess(access);
    if (editor.prepare(Rez_Mod))
        editor.exec();
}

TFrm_Rezervasyon::TFrm_Rezervasyon(TFrm_DataModule& dm, TFrm_DataModule_Rapor& rapor, Dataset* firma, QWidget* parent)
    : DecidingDialog(parent), dm_(dm), rapor_(rapor), firma_(firma)
{
    setObjectName(QStringLiteral("Frm_Rezervasyon"));
    setWindowTitle(QStringLiteral("Rezervasyon İşlemleri"));
    setAccessibleName(windowTitle());

    // The reservation datasets are opened before any widget is bound to them.
    for (Dataset* ds : dm.reservationDatasets(TFrm_DataModule::ReservationUse::Opening))
        ds->open();

    auto [heading, subheading] = buildHeadings();
    // header_ must exist before buildDirectoryRow, which connects to its buttonClicked signal.
    setUpHeader();
    QHBoxLayout* directoryRow = buildDirectoryRow();
    buildPages();

    auto* right = new QVBoxLayout;
    right->addLayout(directoryRow);
    right->addWidget(buildStatusStrip());
    // The day until which a booking waiting for confirmation is held for its customer.
    option_ = new PropertyGrid(this);
    option_->setStartsRows(false);
    // Like the header, the option row never begins a row of its own.
    option_->addRow(QStringLiteral("vg_opsiyon_tarihi"), QStringLiteral("Opsiyon Tarihi"), QStringLiteral("OPSIYON_TARIHI"),
                    PropertyGrid::Editor::Date);
    option_->setDataset(&dm.Tbl_Rezervasyon);
    option_->setFixedSize(300, 26);
    right->addWidget(option_);
    right->addWidget(pages_, 1);

    auto* body = new QHBoxLayout;
    body->addWidget(header_);
    body->addLayout(right, 1);

    auto* root = new QVBoxLayout(this);
    root->addWidget(heading);
    root->addWidget(subheading);
    root->addLayout(body, 1);
    root->addWidget(buildCommandBar());

    // These run only once every widget exists, because showStatus and showEndDay write to
    // statusText_ and header_.
    addPageTurns();
    followReservation();
    showStatus();
    showEndDay();
    setFixedSize(1340, 720);
    ui::centreOnMainWindow(this, parent);
}

std::pair<QLabel*, QLabel*> TFrm_Rezervasyon::buildHeadings()
{
    auto* heading = new QLabel(QStringLiteral("Rezervasyon Bilgi Girişi :"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    // The heading is bold and 20% larger than the dialog font: 10 pt becomes 12 pt.
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    heading->setFont(bold);
    auto* subheading = new QLabel(
        QStringLiteral("Bu ekranda  rezervasyon bilgileri ekleme ve değiştirme işlemlerini yapabilirsiniz."), this);
    return {heading, subheading};
}

void TFrm_Rezervasyon::setUpHeader()
{
    header_ = new PropertyGrid(this);
    // The editor's row is begun or positioned before it opens; a row gone since (deleted by
    // another workstation) must not be replaced by a new one at the next keystroke.
    header_->setStartsRows(false);
    // rowless is where the header reports that its row is gone; the editor answers with the same
    // warning that prepare gives.
    connect(header_, &PropertyGrid::rowless, this, [this] {
        ui::message(this, editorpages::reservationGone(), kUyari, MessageService::Icon::Warning);
    });
    buildHeader();
    header_->setFixedWidth(390);
}

// "Rehbere Aktar >>" and "<< Rehberden Aktar" over the pages, with their hint.
QHBoxLayout* TFrm_Rezervasyon::buildDirectoryRow()
{
    auto* toDirectory = button(QStringLiteral("Rehbere Aktar >>"), this);
    auto* fromDirectory = button(QStringLiteral("<< Rehberden Aktar"), this);
    auto* hint = new QLabel(QStringLiteral("Kiralayan bilgilerini rehberden \naktarmak için  Rehberden Aktar \nbutonuna tıklayınız."), this);
    hint->setStyleSheet(QStringLiteral("color: #555555;"));
    ui::onCommand(toDirectory, &QPushButton::clicked, this, [this] { rehbereAktar(); });
    fromDirectory->setObjectName(QStringLiteral("rehberdenAktar"));
    ui::onCommand(fromDirectory, &QPushButton::clicked, this, [this] { rehberdenAktar(); });
    // The Ad/Ünvan row's button does the same as "<< Rehberden Aktar". Buttons on other rows are
    // ignored here.
    connect(header_, &PropertyGrid::buttonClicked, this, [this](const QString& row) {
        if (row == QLatin1String("vg_ad_unvan"))
            ui::runCommand(this, [this] { rehberdenAktar(); });
    });

    auto* directoryBox = new QVBoxLayout;
    directoryBox->addWidget(toDirectory);
    directoryBox->addWidget(fromDirectory);
    auto* directoryRow = new QHBoxLayout;
    directoryRow->addLayout(directoryBox);
    directoryRow->addWidget(hint, 1);
    return directoryRow;
}

void TFrm_Rezervasyon::buildPages()
{
    pages_ = new QTabWidget(this);
    notes_ = new QPlainTextEdit(pages_);
    notes_->setAccessibleName(QStringLiteral("Notlar"));
    pages_->addTab(notes_, QStringLiteral("Notlar"));
    ui::bindMemo(notes_, dm_.Tbl_Rezervasyon, QStringLiteral("NOTLAR"), editorpages::reservationGone());
    // The tab order is Notlar, then the line pages, the payment pages and the contract page.
    // prepare turns to index 0, the notes.
    editorpages::addLinePages(pages_, dm_, this);
    editorpages::addPaymentPages(pages_, dm_, this);
    editorpages::addContractPage(pages_, dm_, this);
}

void TFrm_Rezervasyon::addPageTurns()
{
    // Ctrl+Tab and Ctrl+PageDown turn the pages from wherever the focus is, a list's cell or
    // the header included, and the focus goes onto the page turned to.
    const std::pair<QKeySequence, int> turns[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
        {QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
        {QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1},
    };
    // Each shortcut belongs to the dialog and so works from any of its children. Ctrl+Shift+Tab is
    // listed both with Tab and with Backtab, because the key may arrive as either.
    for (const auto& [keys, step] : turns) {
        auto* turn = new QShortcut(keys, this);
        connect(turn, &QShortcut::activated, this, [this, step = step] { turnPage(step); });
    }
}

// The header's changes go to the rules; the status and the end day follow the reservation's row.
void TFrm_Rezervasyon::followReservation()
{
    connect(header_, &PropertyGrid::rowChanged, this, [this](const QString& row) {
        ui::runCommand(this, [&] { onHeaderChanged(row); });
    });
    connect(&dm_.Tbl_Rezervasyon, &Dataset::rowChanged, this, &TFrm_Rezervasyon::showStatus);
    connect(&dm_.Tbl_Rezervasyon, &Dataset::rowsReset, this, &TFrm_Rezervasyon::showStatus);
    for (auto changed : {&Dataset::rowChanged, &Dataset::currentChanged})
        connect(&dm_.Tbl_Rezervasyon, changed, this, &TFrm_Rezervasyon::showEndDay);
    connect(&dm_.Tbl_Rezervasyon, &Dataset::rowsReset, this, &TFrm_Rezervasyon::showEndDay);
}

TFrm_Rezervasyon::~TFrm_Rezervasyon()
{
    // An editor that saved, cancelled or failed in prepare has already closed its datasets. Only
    // one that never finished closes them here.
    if (!finished_)
        closeDatasets();
}

void TFrm_Rezervasyon::buildHeader()
{
    using E = PropertyGrid::Editor;
    PropertyGrid& g = *header_;
    // Each row gives its name, caption, field and editor kind, and "(*)" marks a required row. A
    // lookup row shows the named column of its catalogue table for the ID it stores.
    g.addGroup(QStringLiteral("REZERVASYON BİLGİLERİ "));
    g.addRow(QStringLiteral("vg_islem_tarihi"), QStringLiteral("İşlem Tarihi"), QStringLiteral("ISLEM_TARIHI"), E::Date);
    g.addRow(QStringLiteral("vg_rezervasyon_no"), QStringLiteral("Rezervasyon No (*)"), QStringLiteral("REZERVASYON_NO"), E::Text);
    g.addRow(QStringLiteral("vg_salon"), QStringLiteral("Salon (*)"), QStringLiteral("SALON_ID"), E::Lookup);
    g.setLookup(QStringLiteral("vg_salon"), dm_.Tbl_Salon_Tanim, QStringLiteral("SALON"));
    g.addRow(QStringLiteral("vg_rezervasyon_tarihi"), QStringLiteral("Rezervasyon Tarihi (*)"), QStringLiteral("REZERVASYON_TARIHI"), E::Date);
    g.addRow(QStringLiteral("vg_zaman"), QStringLiteral("Zaman (*)"), QStringLiteral("ZAMAN_ID"), E::Lookup);
    g.setLookup(QStringLiteral("vg_zaman"), dm_.Tbl_Zaman, QStringLiteral("ZAMAN"));
    g.addRow(QStringLiteral("vg_basalama_saat"), QStringLiteral("Başlama Saati (*)"), QStringLiteral("BASLAMA_SAATI"), E::Time);
    g.addRow(QStringLiteral("vg_bitis_saat"), QStringLiteral("Bitiş Saati (*)"), QStringLiteral("BITIS_SAATI"), E::Time);
    g.addRow(QStringLiteral("vg_banket"), QStringLiteral("Rezervasyon Türü (*)"), QStringLiteral("BANKET_ID"), E::Lookup);
    g.setLookup(QStringLiteral("vg_banket"), dm_.Tbl_Banket, QStringLiteral("BANKET"));
    g.addRow(QStringLiteral("vg_sozlesme_no"), QStringLiteral("Sözleşme No"), QStringLiteral("SOZLESME_NO"), E::Text);
    g.addRow(QStringLiteral("vg_sozlesme_tarihi"), QStringLiteral("Sözleşme Tarihi"), QStringLiteral("SOZLESME_TARIHI"), E::Date);
    g.addRow(QStringLiteral("vg_salon_duzeni"), QStringLiteral("Salon Düzeni"), QStringLiteral("SALON_DUZENI_ID"), E::Lookup);
    g.setLookup(QStringLiteral("vg_salon_duzeni"), dm_.Tbl_Salon_Duzeni, QStringLiteral("SALON_DUZENI"));
    g.addRow(QStringLiteral("vg_toplam_katilimci"), QStringLiteral("Toplam Kişi Sayısı"), QStringLiteral("TOPLAM_KISI"), E::Integer);

    g.addGroup(QStringLiteral("KİRALAYAN BİLGİLERİ"));
    g.addRow(QStringLiteral("vg_ad_unvan"), QStringLiteral("Ad/Ünvan"), QStringLiteral("AD_UNVAN"), E::Ellipsis);
    g.addRow(QStringLiteral("vg_adres"), QStringLiteral("Adres"), QStringLiteral("ADRES"), E::Text);
    g.addPairRow(QStringLiteral("vg_tel_faks"), QStringLiteral("Telefon"), QStringLiteral("TELEFON"), QStringLiteral("Faks  No"),
                 QStringLiteral("FAKS"));
    g.addRow(QStringLiteral("vg_gsm"), QStringLiteral("Gsm No"), QStringLiteral("GSM"), E::Text);
    g.addRow(QStringLiteral("vg_eposta"), QStringLiteral("E-Posta"), QStringLiteral("E_POSTA"), E::Text);
    g.addRow(QStringLiteral("vg_diger_ilgili"), QStringLiteral("Diğer İlgli"), QStringLiteral("EK_ILGILI"), E::Text);
    g.addRow(QStringLiteral("vg_diger_ilgili_tel"), QStringLiteral("Diğer İlgli Telefon"), QStringLiteral("EK_ILGILI_TEL"), E::Text);

    g.addGroup(QStringLiteral("NİKAH BİLGİLERİ"));
    g.addRow(QStringLiteral("vg_nikah"), QStringLiteral("Nikah Durum"), QStringLiteral("NIKAH_DURUM"), E::Choice);
    g.setChoices(QStringLiteral("vg_nikah"), {{nikahText(code(NikahDurum::Var)), code(NikahDurum::Var)},
                                              {nikahText(code(NikahDurum::Yok)), code(NikahDurum::Yok)}});
    g.addRow(QStringLiteral("vg_nikah_aciklama"), QStringLiteral("Nikah Açıklama"), QStringLiteral("NIKAH_ACIKLAMA"), E::Text);
    g.addRow(QStringLiteral("vg_gelin_adi"), QStringLiteral("Gelin Adı"), QStringLiteral("GELIN_ISIM"), E::Text);
    g.addRow(QStringLiteral("vg_damat_adi"), QStringLiteral("Damat Adı"), QStringLiteral("DAMAT_ISIM"), E::Text);

    g.addGroup(QStringLiteral("TUTAR BİLGİLERİ"));
    g.addRow(QStringLiteral("vg_salon_ucreti"), QStringLiteral("Salon Ücreti"), QStringLiteral("SALON_TUTAR"), E::Amount);
    // Every amount after the hall fee is shown read-only; only Salon Ücreti can be typed into.
    const std::tuple<const char*, const char*, const char*> amounts[] = {
        {"vg_menu_tutar", "Menü", "MENU_TUTAR"},
        {"vg_ozel_istek_tutar", "Özel İstek", "OZEL_ISTEK_TUTAR"},
        {"vg_servis_hizmet_tutar", "Servis/Hizmet", "SERVIS_HIZMET_TUTAR"},
        {"vg_ekipman_tutar", "Ekipman", "EKIPMAN_TUTAR"},
        {"vg_ozel_susleme_tutar", "Özel Süsleme", "OZEL_SUSLEME_TUTAR"},
        {"vg_toplam_tutar", "Toplam Tutar", "TOPLAM_TUTAR"},
        {"vg_tahsilat_tutar", "Tahsilat", "TAHSILAT_TUTAR"},
        {"vg_bakiye_tutar", "Kalan Bakiye", "BAKIYE_TUTAR"},
    };
    for (auto [name, caption, field] : amounts) {
        g.addRow(QLatin1String(name), QString::fromUtf8(caption), QLatin1String(field), E::Amount);
        g.setRowReadOnly(QLatin1String(name), true);
    }
    // vg_tel_faks is the Telefon/Faks pair row, and it gets the same phone mask as Gsm.
    for (const char* phone : {"vg_tel_faks", "vg_gsm"})
        g.setMask(QLatin1String(phone), fmt::phoneMask());
    g.setDataset(&dm_.Tbl_Rezervasyon);
}

QWidget* TFrm_Rezervasyon::buildStatusStrip()
{
    auto* strip = new QWidget(this);
    auto* h = new QHBoxLayout(strip);
    h->setContentsMargins(0, 4, 0, 4);
    statusIcon_ = new QLabel(strip);
    statusText_ = new QLineEdit(strip);
    statusText_->setReadOnly(true);
    // The status can be read but is never a tab stop.
    statusText_->setFocusPolicy(Qt::NoFocus);
    statusText_->setAccessibleName(QStringLiteral("Rezervasyon Durumu"));
    statusText_->setMinimumWidth(230);
    auto* confirm = new QToolButton(strip);
    confirm->setText(QStringLiteral("Rezervasyonu Onay"));
    confirm->setAccessibleName(confirm->text());
    confirm->setPopupMode(QToolButton::InstantPopup);
    confirm->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* menu = new QMenu(confirm);
    // Each status command checks mayWrite first. Confirming and setting to awaiting report a clash
    // through showClash; cancelling does not.
    ui::onCommand(menu->addAction(QStringLiteral("Rezervasyon Onaylandı")), &QAction::triggered, this, [this] { onayla(); });
    ui::onCommand(menu->addAction(QStringLiteral("Rezervasyon Onay Bekliyor")), &QAction::triggered, this, [this] { onayBekliyor(); });
    confirm->setMenu(menu);
    auto* cancelBooking = button(QStringLiteral("Rezervasyon İptal"), strip);
    ui::onCommand(cancelBooking, &QPushButton::clicked, this, [this] { iptalEt(); });
    auto* freeHall = button(QStringLiteral("Boş Salon Ara"), strip);
    freeHall->setObjectName(QStringLiteral("bosSalonAra"));
    // From here the search only shows the free halls; it starts no reservation of its own.
    ui::onCommand(freeHall, &QPushButton::clicked, this, [this] {
        TFrm_Bos_Salon::Ac(BosSalonCagiran::ReservationEditor, dm_, {}, this);
    });
    h->addWidget(statusIcon_);
    h->addWidget(statusText_);
    h->addWidget(confirm);
    h->addWidget(cancelBooking);
    h->addStretch();
    h->addWidget(freeHall);
    return strip;
}

QWidget* TFrm_Rezervasyon::buildCommandBar()
{
    auto* bar = new QWidget(this);
    auto* h = new QHBoxLayout(bar);
    h->setContentsMargins(0, 6, 0, 0);
    auto* save = button(QStringLiteral("&Kaydet"), bar);
    auto* cancelButton = button(QStringLiteral("&Vazgeç"), bar);
    save->setIcon(ui::icon(ui::Icon::Kaydet));
    cancelButton->setIcon(ui::icon(ui::Icon::Vazgec));
    auto* definitions = new QToolButton(bar);
    definitions->setObjectName(QStringLiteral("tanimlar"));
    definitions->setText(QStringLiteral("Tanımlar"));
    definitions->setAccessibleName(definitions->text());
    definitions->setPopupMode(QToolButton::InstantPopup);
    auto* definitionsMenu = new QMenu(definitions);
    // Opened from here the editors leave the catalogues open for this window's look-ups.
    for (const auto& [entry, kind] : catalogue::menuEntries())
        ui::onCommand(definitionsMenu->addAction(entry), &QAction::triggered, this, [this, kind = kind] {
            // Rights are checked when the menu entry is chosen, not when the menu is built.
            if (mayWrite())
                catalogue::Ac(kind, 0, dm_, this);
        });
    definitions->setMenu(definitionsMenu);
    // button() made these two auto-default, and this turns that off again for save and cancel.
    for (QPushButton* b : {save, cancelButton}) {
        b->setMinimumWidth(110);
        b->setAutoDefault(false);
    }
    h->addWidget(save);
    h->addWidget(cancelButton);
    h->addWidget(definitions);
    QPushButton* history = button(QStringLiteral("Değişiklik Geçmişi"), bar);
    history->setObjectName(QStringLiteral("degisiklikGecmisi"));
    history->setAutoDefault(false);
    ui::onCommand(history, &QPushButton::clicked, this,
                  [this] { TFrm_Degisiklik_Gecmisi::Ac(dm_, dm_.Tbl_Rezervasyon.field(QStringLiteral("ID")), this); });
    h->addWidget(history);
    h->addStretch();
    const std::tuple<const char*, Document, bool> documents[] = {
        {"Memorandum Yazdır", Document::Memorandum, false},
        {"Memorandum Çıktı Tasarla", Document::Memorandum, true},
        {"Cari Ekstre Yazdır", Document::Ekstre, false},
        {"Cari Ekstre Çıktı Tasarla", Document::Ekstre, true},
    };
    for (auto [caption, document, design] : documents) {
        QPushButton* b = button(QString::fromUtf8(caption), bar);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this,
                [this, document = document, design = design] { design ? tasarla(document) : yazdir(document); });
        h->addWidget(b);
    }
    // Connected directly rather than through ui::onCommand, because Kaydet and vazgecSorarak run
    // their own checks and runCommand.
    connect(save, &QPushButton::clicked, this, &TFrm_Rezervasyon::Kaydet);
    connect(cancelButton, &QPushButton::clicked, this, &TFrm_Rezervasyon::vazgecSorarak);
    return bar;
}

void TFrm_Rezervasyon::turnPage(int step)
{
    const int count = pages_->count();
    if (count == 0)
        return;
    // Wraps both ways. With 9 pages, stepping back from index 0 gives (0 - 1 + 9) % 9 = 8, the
    // last page.
    pages_->setCurrentIndex((pages_->currentIndex() + step + count) % count);
    QWidget* page = pages_->currentWidget();
    // A page that takes Tab focus itself, such as the notes memo, receives it. Otherwise the first
    // visible, enabled, tab-focusable descendant in the focus chain does.
    if (page->focusPolicy() & Qt::TabFocus) {
        page->setFocus(Qt::TabFocusReason);
        return;
    }
    for (QWidget* w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
        // The search stops at the first widget outside the page. If nothing on the page qualifies,
        // the focus stays where it was.
        if (!page->isAncestorOf(w))
            break;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(page) && w->isEnabled()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

bool TFrm_Rezervasyon::prepare(RezMod Rez_Mod)
{
    Rez_Mod_ = Rez_Mod;
    bool ok = true;
    ui::runCommand(this, [&] {
        // Add begins a new row; BoardCurrent fails if the board's current reservation cannot be
        // opened; Prepared needs Tbl_Rezervasyon open and standing on a row.
        if (Rez_Mod == RezMod::Add) {
            booking::beginNew(dm_);
        } else if ((Rez_Mod == RezMod::BoardCurrent && !booking::openBoardCurrent(dm_))
                   || (Rez_Mod == RezMod::Prepared
                       && (!dm_.Tbl_Rezervasyon.isOpen() || dm_.Tbl_Rezervasyon.currentRow() < 0))) {
            // An editor on no row would start a new reservation at the first keystroke.
            ui::message(this, editorpages::reservationGone(), kUyari, MessageService::Icon::Warning);
            ok = false;
        }
    });
    // Runs even after a failure, so the page and focus are reset whatever the outcome.
    pages_->setCurrentIndex(0);
    header_->focusRow(QStringLiteral("vg_islem_tarihi"));
    showStatus();
    // Records the transaction's write count at opening. vazgecSorarak passes it to
    // booking::hasUnsavedWork.
    writesAtOpen_ = dm_.Transaction.writesSinceEnd();
    if (ok)
        ok = ui::runCommand(this, [this] { read_ = booking::readValues(dm_); });
    if (!ok) {
        // On any failure the datasets close now and finished_ is set, so the destructor does not
        // close them a second time.
        closeDatasets();
        finished_ = true;
    }
    return ok;
}

void TFrm_Rezervasyon::onHeaderChanged(const QString& row)
{
    Dataset& r = dm_.Tbl_Rezervasyon;
    if (!r.isOpen())
        return;
    static const QStringList storeThenCheck{QStringLiteral("vg_salon"), QStringLiteral("vg_zaman"),
                                            QStringLiteral("vg_basalama_saat"), QStringLiteral("vg_bitis_saat"),
                                            QStringLiteral("vg_rezervasyon_tarihi")};
    // Changes to the hall, time slot, start, end or date run the clash check.
    if (storeThenCheck.contains(row)) {
        Saat_Kontrol();
    } else if (row == QLatin1String("vg_banket")) {
        // Editing and posting right away writes the chosen reservation type into the row.
        r.edit();
        r.post();
    } else if (row == QLatin1String("vg_salon_ucreti")) {
        r.refresh();
    } else if (row == QLatin1String("vg_toplam_katilimci")) {
        followGuestCount();
    }
}

// Per-person lines still at the old guest count most likely meant "every guest": the user
// decides whether they follow, so the price never silently stays at the old count.
void TFrm_Rezervasyon::followGuestCount()
{
    // change.lines counts the lines still at the old guest count; with none the user is not asked.
    // Going from 100 to 120 guests asks "Kişi sayısı 100 → 120 oldu..." and carries those lines
    // over on yes.
    const lines::GuestCountChange change = lines::guestCountChange(dm_);
    if (change.lines == 0)
        return;
    const QString question = QStringLiteral("Kişi sayısı %1 → %2 oldu. Kişi sayısı %1 olan menü ve hizmet satırları da %2 olsun mu?")
                                 .arg(change.from)
                                 .arg(change.to);
    if (ui::question(this, question, QStringLiteral("Onay"), MessageService::Icon::Question))
        lines::carryGuestCount(dm_, change);
}

void TFrm_Rezervasyon::Saat_Kontrol()
{
    QString with;
    // When a clash is found, booking::Saat_Kontrol fills `with` with a text naming the booking in
    // the way.
    const bool clash = booking::Saat_Kontrol(dm_, &with);
    showClash(clash, with);
}

// The second line names the booking in the way, so the user can find it without a search.
void TFrm_Rezervasyon::showClash(bool clash, const QString& clashWith)
{
    if (!clash)
        return;
    QString text = QStringLiteral("Aynı Saatte Rezervasyon Var !");
    if (!clashWith.isEmpty())
        text += QLatin1Char('\n') + clashWith;
    ui::message(this, text, kUyari, MessageService::Icon::Warning);
    // The focus goes to the Zaman row, where the clash is most often settled.
    header_->focusRow(QStringLiteral("vg_zaman"));
}

// An editor that inspects stays so: the rows and lists that are read-only either way are not
// handed back to editing.
void TFrm_Rezervasyon::setAccess(Access access)
{
    // Access only moves toward Inspect. If the editor already inspects, or Change is asked for,
    // nothing changes, so setAccess never unlocks anything.
    if (access_ == Access::Inspect || access == Access::Change)
        return;
    access_ = access;
    // Every header row, the option row, each DataGrid and each QPlainTextEdit among the dialog's
    // children turn read-only, which reaches the pages that editorpages added.
    for (const QString& row : header_->rowNames())
        header_->setRowReadOnly(row, true);
    option_->setRowReadOnly(QStringLiteral("vg_opsiyon_tarihi"), true);
    for (DataGrid* list : findChildren<DataGrid*>())
        list->setReadOnly(true);
    for (QPlainTextEdit* text : findChildren<QPlainTextEdit*>())
        text->setReadOnly(true);
}

// Tested when the command runs, so a command reached by its Alt key refuses as its button does.
bool TFrm_Rezervasyon::mayWrite()
{
    if (access_ == Access::Change)
        return true;
    // Refuses with an information message rather than failing silently.
    ui::message(this, QStringLiteral("Yetkiniz Yok !"), QStringLiteral("Bilgi"), MessageService::Icon::Information);
    return false;
}

void TFrm_Rezervasyon::onayla()
{
    if (!mayWrite())
        return;
    ui::runCommand(this, [this] {
        QString with;
        const bool clash = booking::setStatus(dm_, RezervasyonOnay::Confirmed, &with);
        showClash(clash, with);
    });
}

void TFrm_Rezervasyon::onayBekliyor()
{
    if (!mayWrite())
        return;
    ui::runCommand(this, [this] {
        QString with;
        const bool clash = booking::setStatus(dm_, RezervasyonOnay::Awaiting, &with);
        showClash(clash, with);
    });
}

void TFrm_Rezervasyon::iptalEt()
{
    if (!mayWrite())
        return;
    ui::runCommand(this, [this] { booking::setStatus(dm_, RezervasyonOnay::Cancelled); });
}

void TFrm_Rezervasyon::showStatus()
{
    Dataset& r = dm_.Tbl_Rezervasyon;
    // With no open dataset or no current row, an invalid QVariant goes to status::caption and
    // status::icon, and the icon is hidden.
    const QVariant v = r.isOpen() && r.currentRow() >= 0 ? r.field(QStringLiteral("REZERVASYON_ONAY")) : QVariant();
    statusText_->setText(status::caption(v));
    statusIcon_->setPixmap(status::icon(v).pixmap(ui::iconSize::Small, ui::iconSize::Small));
    statusIcon_->setVisible(!v.isNull() && v.isValid());
}

// An end before the start runs past midnight: the row says so, so a mistyped time is noticed.
void TFrm_Rezervasyon::showEndDay()
{
    Dataset& r = dm_.Tbl_Rezervasyon;
    bool nextDay = false;
    if (r.isOpen() && r.currentRow() >= 0) {
        const QVariant start = r.field(QStringLiteral("BASLAMA_SAATI"));
        const QVariant end = r.field(QStringLiteral("BITIS_SAATI"));
        // A 22:00 start with a 02:00 end gives end < start, so the caption reads "(ertesi gün)".
        // Equal times, or a missing one, leave the plain caption.
        nextDay = !start.isNull() && !end.isNull() && end.toTime() < start.toTime();
    }
    header_->setRowCaption(QStringLiteral("vg_bitis_saat"),
                           nextDay ? QStringLiteral("Bitiş Saati (*) (ertesi gün)") : QStringLiteral("Bitiş Saati (*)"));
}

void TFrm_Rezervasyon::Kaydet()
{
    if (!mayWrite())
        return;
    ui::runCommand(this, [this] { save(); });
}

void TFrm_Rezervasyon::save()
{
    // answers_ carries the user's keep-mine choices from earlier rounds into this attempt.
    const booking::SaveResult result = booking::save(dm_, Rez_Mod_, read_, answers_);
    switch (result.outcome) {
    case booking::SaveOutcome::ChangedElsewhere:
        // Each ChangedElsewhere round adds the new answers and saves again. The recursion ends
        // when booking::save reports some other outcome.
        answers_ += askChangedElsewhere(result.changed);
        save();
        return;
    case booking::SaveOutcome::Missing:
    case booking::SaveOutcome::NumberTaken:
        // Missing and NumberTaken both carry a message and the header row to focus.
        ui::message(this, result.missing.message, kUyari, MessageService::Icon::Warning);
        header_->focusRow(result.missing.row);
        return;
    case booking::SaveOutcome::Clash:
        showClash(true, result.clashWith);
        return;
    case booking::SaveOutcome::Busy:
        ui::message(this, QStringLiteral("Bu salon ve tarih için başka bir iş istasyonunda kayıt yapılıyor; biraz sonra tekrar deneyin."),
                    kUyari, MessageService::Icon::Warning);
        return;
    case booking::SaveOutcome::Saved:
        // Each replacement text from the save is shown in turn before the balance check.
        for (const QString& text : result.replaced)
            ui::message(this, text, QStringLiteral("Bilgi"), MessageService::Icon::Information);
        // Saved as it stands; a plan the new balance no longer fits is the user's to mend.
        if (const money::PlanCover cover = money::planCover(dm_); cover.overPlanned())
            ui::message(this,
                        QStringLiteral("Ödenmemiş taksitlerin toplamı (%1) kalan bakiyeden (%2) fazla. Taksitleri gözden geçirin.")
                            .arg(fmt::number(money::fromCents(cover.unpaid), QStringLiteral(",0.00")),
                                 fmt::number(money::fromCents(cover.balance), QStringLiteral(",0.00"))),
                        kUyari, MessageService::Icon::Warning);
        // Closes the datasets and ends the dialog as Accepted.
        finish(QDialog::Accepted);
        return;
    }
}

QList<booking::ConcurrentChange> TFrm_Rezervasyon::askChangedElsewhere(QList<booking::ConcurrentChange> changed)
{
    for (booking::ConcurrentChange& c : changed) {
        const QString question =
            QStringLiteral("Bu rezervasyon siz açtıktan sonra başka bir iş istasyonunda değiştirildi: %1 ('%2' → '%3'). "
                           "Sizin değerinizle kaydedilsin mi?")
                .arg(changeCaption(c.column), changeValue(c.column, c.read), changeValue(c.column, c.theirs));
        // Each changed column is asked about separately. A yes sets keepMine, so the editor's
        // value is kept.
        c.keepMine = ui::question(this, question, QStringLiteral("Onay"), MessageService::Icon::Question);
    }
    return changed;
}

// The field as the editor names it: its header row, or the page or strip that shows it.
QString TFrm_Rezervasyon::changeCaption(const QString& column) const
{
    if (column == QLatin1String("NOTLAR"))
        return notes_->accessibleName();
    if (column == QLatin1String("SOZLESME"))
        return QStringLiteral("Sözleşme Maddeleri");
    if (column == QLatin1String("REZERVASYON_ONAY"))
        return statusText_->accessibleName();
    const QString caption = header_->fieldCaption(column);
    // If the header has no row for the column, the raw column name is used.
    return caption.isEmpty() ? column : caption;
}

// A value as the editor shows it; of a long text its first line, shortened.
QString TFrm_Rezervasyon::changeValue(const QString& column, const QVariant& value) const
{
    if (column == QLatin1String("REZERVASYON_ONAY"))
        return value.isNull() || !value.isValid() ? QString() : status::caption(value);
    if (column == QLatin1String("NOTLAR") || column == QLatin1String("SOZLESME")) {
        const QString text = value.toString();
        const QString line = text.section(QLatin1Char('\n'), 0, 0);
        // A 50-character line becomes its first 40 characters plus "…". "Merhaba\nDünya" becomes
        // "Merhaba…". A single line of at most 40 characters is shown unchanged.
        return line.size() > 40 || line.size() < text.size() ? line.left(40) + QStringLiteral("…") : line;
    }
    return header_->shownValue(column, value);
}

void TFrm_Rezervasyon::vazgecSorarak()
{
    bool unsaved = false;
    // The editor stays open if the unsaved-work check fails, and also if the user declines to
    // leave without saving.
    if (!ui::runCommand(this, [&] { unsaved = booking::hasUnsavedWork(dm_, writesAtOpen_); }))
        return;
    if (unsaved
        && !ui::question(this, QStringLiteral("Kaydedilmemiş değişiklikler var. Kaydetmeden çıkılsın mı?"),
                         QStringLiteral("Onay"), MessageService::Icon::Question))
        return;
    Vazgec();
}

void TFrm_Rezervasyon::Vazgec()
{
    // A server that went away took the pending work with it: there is nothing left to undo, and
    // the editor, which has no close box, must still close.
    bool lost = false;
    // A db::Error records whether the connection was lost, then is rethrown so runCommand handles
    // it, and finish is skipped. It runs again afterwards only for a lost connection; any other
    // error leaves the editor open.
    ui::runCommand(this, [&] {
        try {
            booking::cancel(dm_);
        } catch (const db::Error& e) {
            lost = e.isConnectionLost();
            throw;
        }
        finish(QDialog::Rejected);
    });
    if (lost)
        ui::runCommand(this, [this] { finish(QDialog::Rejected); });
}

void TFrm_Rezervasyon::rehberdenAktar()
{
    if (!mayWrite())
        return;
    // A name still being typed is the reservation's before a chosen contact replaces it (the
    // row's button takes no focus, so the row has not handed it over yet).
    if (auto* line = qobject_cast<QLineEdit*>(focusWidget()); line && header_->isAncestorOf(line))
        emit line->editingFinished();
    // Opens the directory list to pick a contact for this reservation.
    TFrm_Rehber_Liste::Ac(RehberMod::Picking, dm_, this);
}

void TFrm_Rezervasyon::rehbereAktar()
{
    if (!mayWrite())
        return;
    // Copies the renter's fields from the reservation into the directory.
    directory::fromReservation(dm_);
    ui::message(this, QStringLiteral("Kiralayan Bilgileri Rehbere Aktarıldı ."), QStringLiteral("Bilgi"),
                MessageService::Icon::Information);
}

namespace {

QString templateFile(TFrm_Rezervasyon::Document document)
{
    using D = TFrm_Rezervasyon::Document;
    switch (document) {
    case D::Sozlesme1:
        return QStringLiteral("Sozlesme.fr3");
    case D::Sozlesme2:
        return QStringLiteral("Sozlesme2.fr3");
    case D::Memorandum:
        return QStringLiteral("Memorandum.fr3");
    case D::Ekstre:
        return QStringLiteral("Ekstre.fr3");
    }
    // A value outside the four forms gives an empty file name.
    return {};
}

}  // namespace

TFrm_DataModule_Rapor::Bindings TFrm_Rezervasyon::bindings(Document document) const
{
    // The reservation is bound again each time: a list printed in between bound the same name
    // to the board.
    TFrm_DataModule_Rapor::Bindings set{{QStringLiteral("Fr_Rapor_Ust"), &dm_.Tbl_Rezervasyon},
                                        {QStringLiteral("Fr_Firma"), firma_}};
    // The first contract form is laid out from the reservation and the company alone.
    if (document == Document::Sozlesme1)
        return set;
    // All the other forms also get the line, collection and instalment datasets.
    set += {{QStringLiteral("Fr_Menu"), &dm_.Tbl_Rezervasyon_Menu},
            {QStringLiteral("Fr_Ozel_Istek"), &dm_.Tbl_Rezervasyon_Ozel_Istek},
            {QStringLiteral("Fr_Servis"), &dm_.Tbl_Rezervasyon_SHizmet},
            {QStringLiteral("Fr_Ekipman"), &dm_.Tbl_Rezervasyon_Ekipman},
            {QStringLiteral("Fr_Susleme"), &dm_.Tbl_Rezervasyon_Susleme},
            {QStringLiteral("Fr_Tahsilat"), &dm_.Tbl_Rezervasyon_Tahsilat},
            {QStringLiteral("Fr_Taksit"), &dm_.Tbl_Taksit}};
    return set;
}

void TFrm_Rezervasyon::yazdir(Document document)
{
    // The [&] capture takes document by reference, which holds because this function is still
    // running while the lambda runs.
    ui::runCommand(this, [&] { rapor_.Rapor_Yazdir(templateFile(document), bindings(document), this); });
}

void TFrm_Rezervasyon::tasarla(Document document)
{
    ui::runCommand(this, [&] { rapor_.Rapor_Tasarla(templateFile(document), bindings(document), this); });
}

void TFrm_Rezervasyon::finish(int result)
{
    // The datasets close before decide ends the dialog, and finished_ tells the destructor that
    // they are already closed.
    closeDatasets();
    finished_ = true;
    decide(result);
}

void TFrm_Rezervasyon::closeDatasets()
{
    // Closes the datasets of the Closing list, which is asked for separately from the Opening list
    // used in the constructor.
    for (Dataset* ds : dm_.reservationDatasets(TFrm_DataModule::ReservationUse::Closing))
        ds->close();
}
