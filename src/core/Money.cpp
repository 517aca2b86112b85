#include "Money.h"

#include "Codes.h"
#include "DataModules.h"
#include "Failure.h"

#include <cmath>
#include <initializer_list>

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

qint64 cents(double amount) { return qRound64(amount * 100.0); }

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
    if (cents(p.pesinat) >= cents(p.tutar)) {
        out.outcome = PlanOutcome::DownPaymentAll;
        return out;
    }
    if (!p.ilkTarih.isValid())
        throw err::ValidationError(QStringLiteral("İlk taksit tarihi geçerli bir tarih değil."));
    if (p.herAyin && *p.herAyin < 1)
        throw err::ValidationError(QStringLiteral("'%1' ayın geçerli bir günü değil.").arg(*p.herAyin));
    if (p.herAyin && *p.herAyin > 31)
        throw err::ValidationError(QStringLiteral("Her Ayın 1 ile 31 arasında olmalıdır."));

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

bool isPaid(const QVariant& odendimi) { return !odendimi.isNull() && odendimi.toInt() == code(Odendimi::Odendi); }

// A command of several writes was refused part-way: what it wrote is undone, and the lists and
// the header read again, so that no row the database no longer holds stays on screen, nor is
// stored later by a navigation. The refusal itself is what the user is shown.
void undoCommand(db::Savepoint& scope, TFrm_DataModule& dm, std::initializer_list<Dataset*> lists)
{
    try {
        for (Dataset* ds : lists)
            ds->discardPending();
        scope.rollback();
        for (Dataset* ds : lists)
            if (ds->isOpen())
                ds->fullRefresh();
        Dataset& r = dm.Tbl_Rezervasyon;
        if (r.isOpen() && r.currentRow() >= 0)
            r.refresh();
    } catch (const err::Failure&) {
        // Only a connection that is gone fails here, and the refusal being raised tells it.
    }
}

}  // namespace

void writePlan(TFrm_DataModule& dm, const QDate& islemTarihi, double pesinat, const QString& aciklama,
               const QString& islem, const QList<Taksit>& rows)
{
    const QVariant reservation = dm.Tbl_Rezervasyon.field(QStringLiteral("ID"));
    const QVariant date = islemTarihi.isValid() ? QVariant(islemTarihi) : QVariant();
    Dataset& tahsilat = dm.Tbl_Rezervasyon_Tahsilat;
    Dataset& taksit = dm.Tbl_Taksit;
    db::Savepoint scope(taksit.updateTransaction());
    try {
        if (pesinat > 0) {
            insertThenUpdate(tahsilat, reservation, [&](Dataset& ds) {
                ds.setField(QStringLiteral("TARIH"), date);
                ds.setField(QStringLiteral("ACIKLAMA"), pesinatAciklama());
                ds.setField(QStringLiteral("EVRAK_TIPI"), pesinatEvrakTipi());
                ds.setField(QStringLiteral("TUTAR"), pesinat);
            });
            tahsilat.refresh();
        }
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
    } catch (...) {
        undoCommand(scope, dm, {&tahsilat, &taksit});
        throw;
    }
}

PlanCover planCover(TFrm_DataModule& dm)
{
    PlanCover out;
    Dataset& r = dm.Tbl_Rezervasyon;
    if (!r.isOpen() || r.currentRow() < 0)
        return out;
    out.balance = cents(r.field(QStringLiteral("BAKIYE_TUTAR")).toDouble());
    Dataset& t = dm.Tbl_Taksit;
    if (!t.isOpen())
        t.open();
    const int amount = t.fieldIndex(QStringLiteral("TUTAR"));
    const int paid = t.fieldIndex(QStringLiteral("ODENDIMI"));
    for (int row = 0; row < t.recordCount(); ++row)
        if (!isPaid(t.value(row, paid)))
            out.unpaid += cents(t.value(row, amount).toDouble());
    return out;
}

InstalmentChoice chooseInstalments(TFrm_DataModule& dm, const QList<int>& rows)
{
    InstalmentChoice out;
    Dataset& t = dm.Tbl_Taksit;
    if (!t.isOpen())
        return out;
    QList<int> sorted = rows;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    const int id = t.fieldIndex(QStringLiteral("ID"));
    const int paid = t.fieldIndex(QStringLiteral("ODENDIMI"));
    for (int row : sorted) {
        if (row < 0 || row >= t.recordCount())
            continue;
        if (isPaid(t.value(row, paid)))
            ++out.paid;
        else
            out.unpaid << t.value(row, id);
    }
    return out;
}

void removeInstalments(TFrm_DataModule& dm, const QList<QVariant>& keys)
{
    Dataset& t = dm.Tbl_Taksit;
    db::Savepoint scope(t.updateTransaction());
    try {
        for (const QVariant& key : keys)
            if (t.locate(QStringLiteral("ID"), key))
                t.remove();
    } catch (...) {
        undoCommand(scope, dm, {&t});
        throw;
    }
}

std::optional<qint64> overdrawnBalance(qint64 balance, qint64 stored, qint64 typed)
{
    const qint64 after = balance + stored - typed;
    if (after < 0 && typed > stored)
        return after;
    return std::nullopt;
}

std::optional<qint64> overdrawnBalance(TFrm_DataModule& dm)
{
    Dataset& c = dm.Tbl_Rezervasyon_Tahsilat;
    Dataset& r = dm.Tbl_Rezervasyon;
    if (!c.isOpen() || !c.isEditing() || !r.isOpen() || r.currentRow() < 0)
        return std::nullopt;
    // The balance and the collection's amount as the database holds them in this transaction: the
    // balance already counts the collection's stored amount, which the typed one replaces.
    db::Statement s(c.attachment(), c.updateTransaction());
    s.prepare(QStringLiteral("select r.BAKIYE_TUTAR, (select t.TUTAR from REZERVASYON_TAHSILAT t where t.ID = :TID)"
                             " from REZERVASYON r where r.ID = :RID"));
    s.setParameter(QStringLiteral("TID"), c.state() == Dataset::State::Insert ? QVariant() : c.field(QStringLiteral("ID")));
    s.setParameter(QStringLiteral("RID"), r.field(QStringLiteral("ID")));
    s.open();
    if (!s.fetch())
        return std::nullopt;
    const qint64 balance = cents(s.value(0).toDouble());
    const qint64 stored = cents(s.value(1).toDouble());
    s.closeCursor();
    return overdrawnBalance(balance, stored, cents(c.field(QStringLiteral("TUTAR")).toDouble()));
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
