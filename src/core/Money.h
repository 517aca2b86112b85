// Collections and instalment plans: the split of an amount into instalments and the rows it writes.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <optional>

class Dataset;
class TFrm_DataModule;

namespace money {

// EVRAK_TIPI of collections and instalments; the stored value is the text shown.
const QStringList& evrakTipleri();
// What the plan window offers as "İşlem" for its instalments; the first is the default.
const QStringList& planIslemleri();
// Description and document type of a down payment written by a plan.
inline QString pesinatAciklama() { return QStringLiteral("PEŞİNAT"); }
inline QString pesinatEvrakTipi() { return QStringLiteral("NAKİT"); }

// To whole cents, a tie going to the even cent, worked in extended precision: the plan must
// give the same cents for the same typed values on every machine, and 0.125 must give 0.12.
long double roundCents(long double value);

// What the plan window holds when "Taksitlendir" runs.
struct PlanParams {
    double tutar = 0;            // "Taksit Tutarı"
    double pesinat = 0;          // "Peşinat"
    int adet = 0;                // "Taksit Adedi"
    QDate ilkTarih;              // "İlk Taksit Tarihi"; invalid when nothing usable was typed
    std::optional<int> herAyin;  // "Her Ayın": the day of the month, or every "Vade Aralığı" days
    int vadeAraligi = 30;        // "Vade Aralığı"
};

struct Taksit {
    QDate vade;
    double tutar = 0;
};

enum class PlanOutcome {
    Planned,
    NoCount,         // "Taksit Adedi" not above 0: the window asks for it
    NoAmount,        // "Taksit Tutarı" not above 0: the window says so
    DownPaymentAll,  // "Peşinat" not below "Taksit Tutarı": nothing would be left to instal
};

struct Plan {
    PlanOutcome outcome = PlanOutcome::Planned;
    QList<Taksit> rows;
};

// Money compared and summed in whole cents: amounts are NUMERIC(18,2) in the database, and a sum
// of doubles must not decide whether a plan fits by a stray thousandth.
qint64 cents(double amount);
inline double fromCents(qint64 c) { return double(c) / 100.0; }

// "Taksitlendir": (Taksit Tutarı − Peşinat) in equal instalments of whole cents, the rounding
// difference on the last one. The first falls on "İlk Taksit Tarihi"; each next one on the day
// "Her Ayın" of the following month (its last day when the month is shorter), or "Vade
// Aralığı" days after the previous one when no day is given. An invalid first date or a day
// below 1 raises err::ValidationError, as a date that cannot be made.
Plan plan(const PlanParams& p);

// The plan window's "Kaydet", into the editor's open transaction for the current reservation of
// Tbl_Rezervasyon: the down payment (when above 0) as a collection "PEŞİNAT"/"NAKİT" dated
// islemTarihi, then one instalment per plan row with that date, the document type `islem` and
// the description `aciklama`. Instalments already there stay: a second plan adds to the first.
// The plan is one command: when any row is refused, none of them stays (a down payment
// included), and both lists and the header show what the database holds again.
void writePlan(TFrm_DataModule& dm, const QDate& islemTarihi, double pesinat, const QString& aciklama,
               const QString& islem, const QList<Taksit>& rows);

// The current reservation's balance against its instalments still to be paid (every row of
// Tbl_Taksit not marked paid, pending ones included). A price that falls or a collection taken
// outside the plan leaves instalments asking for more than is owed.
struct PlanCover {
    qint64 balance = 0;  // BAKIYE_TUTAR, in cents; below zero when more was collected than is owed
    qint64 unpaid = 0;   // in cents
    // What is owed and no unpaid instalment asks for; negative when they ask for more than is
    // owed. An overpaid reservation owes nothing, and without instalments nothing is over-planned.
    qint64 uncovered() const { return std::max<qint64>(0, balance) - unpaid; }
    // What a new plan may cover without planning money twice.
    qint64 toPlan() const { return std::max<qint64>(0, uncovered()); }
    bool overPlanned() const { return uncovered() < 0; }
};
PlanCover planCover(TFrm_DataModule& dm);

// "Taksit Sil" on the rows of Tbl_Taksit the user selected: only unpaid instalments may go.
struct InstalmentChoice {
    QList<QVariant> unpaid;  // keys (ID) of the selected unpaid instalments, in the list's order
    int paid = 0;            // selected instalments marked paid, which stay
};
InstalmentChoice chooseInstalments(TFrm_DataModule& dm, const QList<int>& rows);
// Deletes these instalments as one command: a failure leaves every one of them.
void removeInstalments(TFrm_DataModule& dm, const QList<QVariant>& keys);

// The balance a collection leaves when its amount goes from `stored` to `typed`, when that takes
// the balance below zero: storing it is asked first. None when the balance stays at zero or
// above, or does not fall (a refund, a smaller amount).
std::optional<qint64> overdrawnBalance(qint64 balance, qint64 stored, qint64 typed);
// The same for the collection being edited in Tbl_Rezervasyon_Tahsilat, its amount as typed
// against the one the database holds for it.
std::optional<qint64> overdrawnBalance(TFrm_DataModule& dm);

// "Tahsilat Ekle": a new collection of the current reservation dated today, stored at once.
void addCollection(TFrm_DataModule& dm);

}  // namespace money
