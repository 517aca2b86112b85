// Collections and instalment plans: the split of an amount into instalments and the rows it writes.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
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
    NoCount,   // "Taksit Adedi" not above 0: the window asks for it
    NoAmount,  // "Taksit Tutarı" not above 0: nothing happens, without a word
};

struct Plan {
    PlanOutcome outcome = PlanOutcome::Planned;
    QList<Taksit> rows;
};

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
void writePlan(TFrm_DataModule& dm, const QDate& islemTarihi, double pesinat, const QString& aciklama,
               const QString& islem, const QList<Taksit>& rows);

// "Tahsilat Ekle": a new collection of the current reservation dated today, stored at once.
void addCollection(TFrm_DataModule& dm);

}  // namespace money
