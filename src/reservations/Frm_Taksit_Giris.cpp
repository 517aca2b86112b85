/*
 * Dialog that splits the reservation's balance into instalments. Ac refuses to open when planCover
 * leaves nothing to plan. The constructor builds the heading, the fields, the commands and the
 * plan table in tab order, and the fields start from today's date and the uncovered balance. Date
 * and amount fields store their last accepted text in a dynamic property and put it back when a
 * later edit fails its checks. build() reads the fields into PlanParams, has money::plan compute
 * the rows, and on a refusal focuses the field at fault. Kaydet rebuilds the plan before writing;
 * Vazgec closes without writing.
 */
#include "Frm_Taksit_Giris.h"

#include "Command.h"
#include "DataModules.h"
#include "Formats.h"
#include "MessageService.h"
#include "WindowChrome.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kUyari = QStringLiteral("Uyarı");
// Name of the dynamic property where date and amount fields keep their last accepted text, which
// is restored when an edit is refused.
const char* const kLastGood = "nivoraLastGood";

// Runs `onFocusIn` whenever its widget takes the focus.
class FocusIn : public QObject {
public:
    FocusIn(QObject* parent, std::function<void()> onFocusIn) : QObject(parent), onFocusIn_(std::move(onFocusIn)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn)
            onFocusIn_();
        // Returning false passes the event on to the widget, so the filter only observes focus
        // changes and never swallows them.
        return false;
    }

private:
    std::function<void()> onFocusIn_;
};

double amountOf(const QLineEdit* field)
{
    // Never empty: nothing typed counts as 0.
    return fmt::parseAmount(field->text()).value_or(0.0);
}

QString amountText(double value) { return fmt::number(value, QStringLiteral(",0.00")); }

// Text that does not parse gives a null QDate, and money::plan receives it unchanged.
QDate dateOf(const QLineEdit* field) { return fmt::parseDate(field->text()).value_or(QDate()); }

}  // namespace

void TFrm_Taksit_Giris::Ac(TFrm_DataModule& dm, QWidget* parent)
{
    // The amount is in cents, since fillStartingValues converts it with fromCents. Zero means the
    // instalments already cover the whole balance, so the window is never built.
    if (money::planCover(dm).toPlan() == 0) {
        ui::message(parent, QStringLiteral("Kalan bakiyenin tamamı taksitlendirilmiş."), QStringLiteral("Bilgi"),
                    MessageService::Icon::Information);
        return;
    }
    TFrm_Taksit_Giris window(dm, parent);
    window.exec();
}

TFrm_Taksit_Giris::TFrm_Taksit_Giris(TFrm_DataModule& dm, QWidget* parent) : DecidingDialog(parent), dm_(dm)
{
    setObjectName(QStringLiteral("Frm_Taksit_Giris"));
    setWindowTitle(QStringLiteral("Taksit Girişi"));
    setAccessibleName(windowTitle());
    setModal(true);

    // Built in tab order: the fields, the commands, the plan.
    QLabel* heading = buildHeading();
    QFormLayout* form = buildFields();
    QHBoxLayout* commands = buildCommands();
    QHBoxLayout* footer = buildPlan();
    // Runs before any plan exists, so the count and sum footers carry text from the first showing.
    showPlan();

    auto* root = new QVBoxLayout(this);
    root->addWidget(heading);
    root->addLayout(form);
    root->addLayout(commands);
    // The stretch factor of 1 gives the plan table all the spare height of the fixed 400x600
    // window.
    root->addWidget(plan_, 1);
    root->addLayout(footer);

    setFixedSize(400, 600);
    ui::centreOnMainWindow(this, parent);
}

QLabel* TFrm_Taksit_Giris::buildHeading()
{
    auto* heading = new QLabel(QStringLiteral("TAKSİT İŞLEMİ"), this);
    heading->setAccessibleName(heading->text());
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    heading->setFont(bold);
    return heading;
}

QFormLayout* TFrm_Taksit_Giris::buildFields()
{
    islemTarihi_ = dateField(QStringLiteral("İşlem Tarihi"));
    taksitTutari_ = amountField(QStringLiteral("Taksit Tutarı"));
    pesinat_ = amountField(QStringLiteral("Peşinat"));
    aciklama_ = new QLineEdit(QStringLiteral("TAKSİTLENDİRME"), this);
    aciklama_->setAccessibleName(QStringLiteral("Açıklama"));
    islem_ = new QComboBox(this);
    islem_->setView(new QListView(islem_));
    islem_->addItems(money::planIslemleri());
    islem_->setCurrentIndex(0);
    islem_->setAccessibleName(QStringLiteral("İşlem"));
    islem_->setFocusPolicy(Qt::StrongFocus);
    ui::refuseWheel(islem_);
    ilkTaksitTarihi_ = dateField(QStringLiteral("İlk Taksit Tarihi"));
    // Only "Her Ayın" may stay empty; build then leaves p.herAyin at its PlanParams default. The
    // other two whole-number fields turn an empty entry into "0" when the user leaves them.
    herAyin_ = wholeField(QStringLiteral("Her Ayın"), true);
    vadeAraligi_ = wholeField(QStringLiteral("Vade Aralığı"), false);
    taksitAdedi_ = wholeField(QStringLiteral("Taksit Adedi"), false);
    // Needs every field created above it, because it writes their starting texts.
    fillStartingValues();

    auto* form = new QFormLayout;
    const auto add = [&](const QString& caption, QWidget* editor) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(editor);
        form->addRow(label, editor);
    };
    add(QStringLiteral("İşlem Tarihi"), islemTarihi_);
    add(QStringLiteral("Taksit Tutarı"), taksitTutari_);
    add(QStringLiteral("Peşinat"), pesinat_);
    add(QStringLiteral("Açıklama"), aciklama_);
    add(QStringLiteral("İşlem"), islem_);
    add(QStringLiteral("İlk Taksit Tarihi"), ilkTaksitTarihi_);
    add(QStringLiteral("Her Ayın"), herAyin_);
    add(QStringLiteral("Vade Aralığı"), vadeAraligi_);
    add(QStringLiteral("Taksit Adedi"), taksitAdedi_);
    return form;
}

void TFrm_Taksit_Giris::fillStartingValues()
{
    // What the unpaid instalments already cover is not offered again: it would be planned twice.
    const double balance = money::fromCents(money::planCover(dm_).toPlan());
    const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    islemTarihi_->setText(today);
    ilkTaksitTarihi_->setText(today);
    taksitTutari_->setText(amountText(balance));
    pesinat_->setText(amountText(0));
    vadeAraligi_->setText(QStringLiteral("30"));
    taksitAdedi_->setText(QStringLiteral("0"));
    // Seeds the last good value, so even the first refused edit has something to restore. Only the
    // date and amount fields restore; the whole-number fields and the description do not use the
    // property.
    for (QLineEdit* field : {islemTarihi_, ilkTaksitTarihi_, taksitTutari_, pesinat_})
        field->setProperty(kLastGood, field->text());
}

QHBoxLayout* TFrm_Taksit_Giris::buildCommands()
{
    auto* taksitlendir = ui::commandButton(QStringLiteral("Taksitlendir"), this);
    auto* vazgec = ui::commandButton(QStringLiteral("Vazgeç"), this);
    auto* kaydet = ui::commandButton(QStringLiteral("Kaydet"), this);
    connect(taksitlendir, &QPushButton::clicked, this, &TFrm_Taksit_Giris::Taksitlendir);
    connect(vazgec, &QPushButton::clicked, this, &TFrm_Taksit_Giris::Vazgec);
    connect(kaydet, &QPushButton::clicked, this, &TFrm_Taksit_Giris::Kaydet);
    auto* commands = new QHBoxLayout;
    commands->addWidget(taksitlendir);
    commands->addStretch();
    commands->addWidget(vazgec);
    commands->addWidget(kaydet);
    return commands;
}

// The plan's list and, under it, its count and sum.
QHBoxLayout* TFrm_Taksit_Giris::buildPlan()
{
    plan_ = new QTableWidget(0, 2, this);
    plan_->setObjectName(QStringLiteral("taksitPlani"));
    plan_->setAccessibleName(QStringLiteral("Taksitler"));
    plan_->setHorizontalHeaderLabels({QStringLiteral("Vade Tarihi"), QStringLiteral("Taksit Tutarı")});
    plan_->setSortingEnabled(false);
    plan_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    plan_->setSelectionBehavior(QAbstractItemView::SelectRows);
    plan_->verticalHeader()->hide();
    plan_->horizontalHeader()->setSectionsClickable(false);
    plan_->horizontalHeader()->setStretchLastSection(true);
    plan_->setColumnWidth(0, 150);

    countFooter_ = new QLabel(this);
    sumFooter_ = new QLabel(this);
    countFooter_->setAccessibleName(QStringLiteral("Taksit Sayısı"));
    sumFooter_->setAccessibleName(QStringLiteral("Toplam"));
    sumFooter_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(4, 0, 4, 0);
    footer->addWidget(countFooter_);
    footer->addStretch();
    footer->addWidget(sumFooter_);
    return footer;
}

QLineEdit* TFrm_Taksit_Giris::dateField(const QString& caption)
{
    auto* field = new QLineEdit(this);
    field->setAccessibleName(caption);
    // Digits the mask leaves optional, so that leaving a half-typed date always reaches the check
    // below: a date that does not parse is refused and the field shows its last good value again.
    field->setInputMask(QStringLiteral("00.00.0000;_"));
    connect(field, &QLineEdit::editingFinished, this, [this, field] {
        QString problem = fmt::dateProblem(field->text());
        // Bounds are checked only once the text reads as a date, so only one message is shown, for
        // the first problem found.
        if (problem.isEmpty())
            problem = fmt::boundProblem({fmt::Bound::Kind::Date}, field->text());
        if (problem.isEmpty()) {
            field->setProperty(kLastGood, field->text());
            return;
        }
        // Restores first and warns afterwards, so the field never keeps the refused text.
        field->setText(field->property(kLastGood).toString());
        ui::message(this, problem, kUyari, MessageService::Icon::Warning);
    });
    return field;
}

QLineEdit* TFrm_Taksit_Giris::amountField(const QString& caption)
{
    auto* field = new QLineEdit(this);
    field->setAccessibleName(caption);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The validator accepts an optional minus followed by any mix of digits, dots and commas.
    // Whether the text is a real amount is decided by parseAmount when editing ends.
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9.,]*")), field));
    // Shown grouped even while entered: typing replaces the selection, and a grouped or an
    // ungrouped amount reads the same.
    field->installEventFilter(new FocusIn(field, [field] { field->selectAll(); }));
    connect(field, &QLineEdit::editingFinished, this, [this, field] {
        const bool typed = !field->text().trimmed().isEmpty();
        const auto v = fmt::parseAmount(field->text());
        // An empty field skips the parse error and goes to the bound check, then is rewritten as 0
        // in the amount format. Text that is typed but does not parse gets its own message.
        const QString problem = !typed || v ? fmt::boundProblem({fmt::Bound::Kind::Amount}, field->text())
                                            : QStringLiteral("Geçerli bir tutar giriniz.");
        if (!problem.isEmpty()) {
            field->setText(field->property(kLastGood).toString());
            ui::message(this, problem, kUyari, MessageService::Icon::Warning);
            return;
        }
        // The accepted amount is reformatted before it is stored as the last good value, so a
        // later restore shows the formatted text.
        field->setText(amountText(v.value_or(0.0)));
        field->setProperty(kLastGood, field->text());
    });
    return field;
}

QLineEdit* TFrm_Taksit_Giris::wholeField(const QString& caption, bool mayBeEmpty)
{
    auto* field = new QLineEdit(this);
    field->setAccessibleName(caption);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Digits only, at most four, so these fields range from 0 to 9999 and can never be negative.
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), field));
    field->installEventFilter(new FocusIn(field, [field] { field->selectAll(); }));
    if (!mayBeEmpty)
        connect(field, &QLineEdit::editingFinished, this, [field] {
            if (field->text().trimmed().isEmpty())
                field->setText(QStringLiteral("0"));
        });
    return field;
}

void TFrm_Taksit_Giris::showEvent(QShowEvent* event)
{
    DecidingDialog::showEvent(event);
    // showEvent runs on every show; the flag gives the amount field focus only the first time, so
    // a later re-show keeps the user's position.
    if (shown_)
        return;
    shown_ = true;
    taksitTutari_->setFocus();
    taksitTutari_->selectAll();
}

bool TFrm_Taksit_Giris::build()
{
    money::PlanParams p;
    p.tutar = amountOf(taksitTutari_);
    p.pesinat = amountOf(pesinat_);
    // The validator allows only digits, and an empty field counts as 0 either way.
    p.adet = taksitAdedi_->text().trimmed().toInt();
    p.ilkTarih = dateOf(ilkTaksitTarihi_);
    if (!herAyin_->text().trimmed().isEmpty())
        p.herAyin = herAyin_->text().trimmed().toInt();
    p.vadeAraligi = vadeAraligi_->text().trimmed().toInt();

    const money::Plan result = money::plan(p);
    // A refusal warns, then focuses and selects the field at fault. rows_ and the table keep the
    // previous plan, because only a Planned outcome reaches the assignment below.
    switch (result.outcome) {
    case money::PlanOutcome::NoCount:
        ui::message(this, QStringLiteral("Taksit adedi giriniz."), kUyari, MessageService::Icon::Warning);
        taksitAdedi_->setFocus();
        taksitAdedi_->selectAll();
        return false;
    case money::PlanOutcome::NoAmount:
        ui::message(this, QStringLiteral("Taksitlendirilecek tutar sıfırdan büyük olmalıdır."), kUyari, MessageService::Icon::Warning);
        taksitTutari_->setFocus();
        taksitTutari_->selectAll();
        return false;
    case money::PlanOutcome::DownPaymentAll:
        ui::message(this, QStringLiteral("Peşinat taksit tutarından küçük olmalıdır."), kUyari, MessageService::Icon::Warning);
        pesinat_->setFocus();
        pesinat_->selectAll();
        return false;
    case money::PlanOutcome::Planned:
        break;
    }
    rows_ = result.rows;
    showPlan();
    return true;
}

void TFrm_Taksit_Giris::showPlan()
{
    // Resizing the row count reuses the table, and setItem replaces any item already in a cell, so
    // a rebuilt plan leaves no stale rows.
    plan_->setRowCount(int(rows_.size()));
    double sum = 0;
    for (int r = 0; r < int(rows_.size()); ++r) {
        const money::Taksit& t = rows_[r];
        auto* due = new QTableWidgetItem(fmt::date(t.vade));
        auto* amount = new QTableWidgetItem(fmt::amount(t.tutar));
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        plan_->setItem(r, 0, due);
        plan_->setItem(r, 1, amount);
        sum += t.tutar;
    }
    // The pattern carries the caption as a literal prefix, so one call yields both the label and
    // the grouped count.
    countFooter_->setText(fmt::number(double(rows_.size()), QStringLiteral("Taksit Sayısı : ,0")));
    sumFooter_->setText(fmt::number(sum, QStringLiteral(",0.00")));
}

QString TFrm_Taksit_Giris::footerText(int column) const
{
    // Column 0 is the count and column 1 is the sum; any other column has no footer and gives an
    // empty string.
    return column == 0 ? countFooter_->text() : column == 1 ? sumFooter_->text() : QString();
}

void TFrm_Taksit_Giris::Taksitlendir()
{
    ui::runCommand(this, [this] { build(); });
}

void TFrm_Taksit_Giris::Kaydet()
{
    ui::runCommand(this, [this] {
        // The plan written is always the one the fields give, never a list left from before.
        if (!build() || rows_.isEmpty())
            return;
        // The plan is written together with the processing date, the down payment, the description
        // and the selected transaction kind.
        money::writePlan(dm_, dateOf(islemTarihi_), amountOf(pesinat_), aciklama_->text(), islem_->currentText(), rows_);
        decide(QDialog::Accepted);
    });
}

// Closes without asking, even when a plan is on screen. Nothing is written, because only Kaydet
// calls writePlan.
void TFrm_Taksit_Giris::Vazgec() { decide(QDialog::Rejected); }
