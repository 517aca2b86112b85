#include "Money.h"

#include "DataModules.h"
#include "Failure.h"

#include <cmath>

namespace money {

const QStringList& evrakTipleri()
{
    static const QStringList types{QStringLiteral("NAKİT"), QStringLiteral("ÇEK"),   QStringLiteral("SENET"),
                                   QStringLiteral("KREDİ KARTI"), QStringLiteral("HAVALE"), QStringLiteral("EFT"),
                                   QStringLiteral("DİĞER")};
    return types;
}

const QStringList& planIslemleri()
{
    static const QStringList types{QStringLiteral("SENET"), QStringLiteral("ÇEK"), QStringLiteral("KREDİ KARTI"),
                                   QStringLiteral("DİĞER")};
    return types;
}

long double roundCents(long double value)
{
    const long double cents = value * 100.0L;
    long double whole = std::floor(cents);
    const long double rest = cents - whole;
    // Spelled out rather than left to rint(): the result must not hang on the FPU's rounding mode.
    if (rest > 0.5L || (rest == 0.5L && std::fmod(whole, 2.0L) != 0))
        whole += 1.0L;
    return whole * 0.01L;
}

Plan plan(const PlanParams& p)
{
    Plan out;
    if (p.adet <= 0) {
        out.outcome = PlanOutcome::NoCount;
        return out;
    }
    if (!(p.tutar > 0)) {
        out.outcome = PlanOutcome::NoAmount;
        return out;
    }
    if (!p.ilkTarih.isValid())
        throw err::ValidationError(QStringLiteral("İlk taksit tarihi geçerli bir tarih değil."));
    if (p.herAyin && *p.herAyin < 1)
        throw err::ValidationError(QStringLiteral("'%1' ayın geçerli bir günü değil.").arg(*p.herAyin));

    const int n = p.adet;
    const long double rest = static_cast<long double>(p.tutar) - static_cast<long double>(p.pesinat);
    const long double each = roundCents(rest / n);
    // Whatever the cents do not divide evenly goes onto the last instalment, up or down.
    const long double difference = rest - n * each;

    int year = p.ilkTarih.year();
    int month = p.ilkTarih.month();
    QDate due = p.ilkTarih;
    out.rows.reserve(n);
    for (int i = 1; i <= n; ++i) {
        out.rows.append({due, static_cast<double>(i == n ? each + difference : each)});
        if (p.herAyin) {
            if (++month > 12) {
                month = 1;
                ++year;
            }
            const int last = QDate(year, month, 1).daysInMonth();
            due = QDate(year, month, last >= *p.herAyin ? *p.herAyin : last);
        } else {
            due = due.addDays(p.vadeAraligi);
        }
    }
    return out;
}

namespace {

// A row of a reservation's detail is inserted bare and then updated with its values, both in the
// editor's open transaction. It is read back in between, so that the update carries the
// defaults the database gave the new row (an instalment's ODENDIMI) instead of empty values.
template <class Fill>
void insertThenUpdate(Dataset& ds, const QVariant& reservation, Fill fill)
{
    ds.append();
    ds.setField(QStringLiteral("REZERVASYON_ID"), reservation);
    ds.post();
    ds.refresh();
    ds.edit();
    fill(ds);
    ds.post();
}

}  // namespace

void writePlan(TFrm_DataModule& dm, const QDate& islemTarihi, double pesinat, const QString& aciklama,
               const QString& islem, const QList<Taksit>& rows)
{
    const QVariant reservation = dm.Tbl_Rezervasyon.field(QStringLiteral("ID"));
    const QVariant date = islemTarihi.isValid() ? QVariant(islemTarihi) : QVariant();
    if (pesinat > 0) {
        Dataset& tahsilat = dm.Tbl_Rezervasyon_Tahsilat;
        insertThenUpdate(tahsilat, reservation, [&](Dataset& ds) {
            ds.setField(QStringLiteral("TARIH"), date);
            ds.setField(QStringLiteral("ACIKLAMA"), pesinatAciklama());
            ds.setField(QStringLiteral("EVRAK_TIPI"), pesinatEvrakTipi());
            ds.setField(QStringLiteral("TUTAR"), pesinat);
        });
        tahsilat.refresh();
    }
    Dataset& taksit = dm.Tbl_Taksit;
    for (const Taksit& row : rows) {
        insertThenUpdate(taksit, reservation, [&](Dataset& ds) {
            ds.setField(QStringLiteral("TARIH"), date);
            ds.setField(QStringLiteral("EVRAK_TIPI"), islem.isEmpty() ? QVariant() : QVariant(islem));
            ds.setField(QStringLiteral("ACIKLAMA"), aciklama.isEmpty() ? QVariant() : QVariant(aciklama));
            ds.setField(QStringLiteral("VADE_TARIHI"), row.vade);
            ds.setField(QStringLiteral("TUTAR"), row.tutar);
        });
    }
    taksit.refresh();
}

void addCollection(TFrm_DataModule& dm)
{
    Dataset& tahsilat = dm.Tbl_Rezervasyon_Tahsilat;
    tahsilat.last();
    tahsilat.append();
    tahsilat.setField(QStringLiteral("REZERVASYON_ID"), dm.Tbl_Rezervasyon.field(QStringLiteral("ID")));
    tahsilat.setField(QStringLiteral("TARIH"), QDate::currentDate());
    tahsilat.post();
}

}  // namespace money
