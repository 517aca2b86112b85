#include "Booking.h"

#include "DataModules.h"
#include "Failure.h"
#include "Numbering.h"

#include <QDateTime>

#include <algorithm>
#include <optional>
#include <chrono>
#include <functional>
#include <memory>

namespace booking {

namespace {

const QString kId = QStringLiteral("ID");

// The datasets whose pending rows saving stores and cancelling discards, in this order.
std::vector<Dataset*> pendingDatasets(TFrm_DataModule& dm)
{
    return dm.reservationDatasets(TFrm_DataModule::ReservationUse::Pending);
}

bool isEmpty(const QVariant& v) { return v.isNull() || !v.isValid(); }

// Stores the reservation row as it stands (an unchanged row is written back as it is).
void store(Dataset& r)
{
    r.edit();
    r.post();
}

QVariant singleValue(TFrm_DataModule& dm, db::Transaction& tr, const QString& sql)
{
    db::Statement s(dm.Database, tr);
    s.prepare(sql);
    s.execute();
    return s.value(0);
}

bool numberTaken(TFrm_DataModule& dm, const QString& column, const QVariant& value)
{
    Dataset& q = dm.Tbl_Srg;
    q.close();
    q.clearSql();
    q.addSql(QStringLiteral("select %1 from REZERVASYON").arg(column));
    q.addSql(QStringLiteral(" where %1=:p1").arg(column));
    q.setParam(QStringLiteral("p1"), value);
    q.open();
    return !q.isEmpty();
}

QVariant singleValue(TFrm_DataModule& dm, const QString& sql) { return singleValue(dm, dm.Transaction, sql); }

// The issued number goes back to TANIMLAR, unless a number issued later is already stored there
// (a workstation that opened its reservation earlier must not move the counter back).
QString laterOf(const QString& issued, const QVariant& stored)
{
    const QString now = stored.toString();
    if (stored.isNull() || issued.isEmpty() || now.size() != issued.size())
        return issued.isEmpty() ? now : issued;
    return now > issued ? now : issued;
}

// How long a save waits for another workstation's save to let go of a row both need before the
// user is told to try again.
constexpr int kLockWaitSeconds = 4;

std::chrono::steady_clock::time_point lockDeadline()
{
    return std::chrono::steady_clock::now() + std::chrono::seconds(kLockWaitSeconds);
}

bool heldByAnother(const db::Error& e) { return e.isConflict() || e.isDuplicateKey(); }

void run(TFrm_DataModule& dm, db::Transaction& tr, const QString& sql, const QVariantMap& params)
{
    db::Statement s(dm.Database, tr);
    s.prepare(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        s.setParameter(it.key(), it.value());
    s.execute();
}

// Writes a row that saves meet at. The transaction that writes cannot wait, so while another save
// holds the row, a transaction of its own reads the row with `waitSql` (same parameters), which
// the engine holds up until that save ends, without taking the row away from whichever save comes
// first; then the write is tried again. Raises the conflict when the other save did not end by
// `deadline`.
void writeWaiting(TFrm_DataModule& dm, const std::function<void()>& write, const QString& waitSql,
                  const QVariantMap& params, std::chrono::steady_clock::time_point deadline)
{
    std::unique_ptr<db::Transaction> waiter;
    for (;;) {
        try {
            write();
            break;
        } catch (const db::Error& e) {
            const auto left = std::chrono::ceil<std::chrono::seconds>(deadline - std::chrono::steady_clock::now()).count();
            if (!heldByAnother(e) || left <= 0)
                throw;
            if (!waiter)
                waiter = std::make_unique<db::Transaction>(dm.Database, int(left));
        }
        try {
            run(dm, *waiter, waitSql, params);
        } catch (const db::Error& e) {
            if (!heldByAnother(e))
                throw;
        }
    }
    if (waiter)
        waiter->rollback();
}

// The days whose bookings of the hall this one can clash with, as far as other saves are
// concerned: its own day, and the next when it runs past midnight. A booking of the day before
// can only reach into this one by running past midnight itself, and then its save takes this
// day's row. Ascending, so that two saves taking two days each never hold each other up in turn.
QList<QDate> lockedDays(Dataset& r)
{
    const QDate day = r.field(QStringLiteral("REZERVASYON_TARIHI")).toDate();
    QList<QDate> days{day};
    const QVariant start = r.field(QStringLiteral("BASLAMA_SAATI"));
    const QVariant end = r.field(QStringLiteral("BITIS_SAATI"));
    if (!isEmpty(start) && !isEmpty(end) && end.toTime() < start.toTime())
        days << day.addDays(1);
    return days;
}

}  // namespace

// Saves of bookings that could clash meet here: the rows of the hall and the booking's days
// (lockedDays), which only saves write and which are made as their days come up, are taken by
// this save's transaction until it commits. A hall open in the catalogue editor holds up no
// save, nor does a save of another day. False, with nothing kept, when another save of these
// days did not end in time.
bool lockHall(TFrm_DataModule& dm)
{
    const QVariant salon = dm.Tbl_Rezervasyon.field(QStringLiteral("SALON_ID"));
    const auto deadline = lockDeadline();
    db::Savepoint taken(dm.Transaction);
    try {
        for (const QDate& day : lockedDays(dm.Tbl_Rezervasyon)) {
            const QVariantMap params{{QStringLiteral("salon"), salon}, {QStringLiteral("tarih"), day}};
            writeWaiting(
                dm,
                [&] {
                    run(dm, dm.Transaction,
                        QStringLiteral("UPDATE OR INSERT INTO SALON_GUN_KILIT (SALON_ID, TARIH) VALUES (:salon, :tarih)"
                                       " MATCHING (SALON_ID, TARIH)"),
                        params);
                },
                QStringLiteral("SELECT 1 FROM SALON_GUN_KILIT WHERE SALON_ID = :salon AND TARIH = :tarih"), params, deadline);
        }
    } catch (const db::Error& e) {
        if (!heldByAnother(e))
            throw;
        taken.rollback();
        return false;
    }
    return true;
}

namespace {

// Holds `number` of `column` for this save until it ends: false when another save under way
// holds it already. Nothing waits here: that save is about to take the number, so this one just
// goes on to the next.
bool holdNumber(TFrm_DataModule& dm, const QString& column, const QString& number)
{
    try {
        run(dm, dm.Transaction,
            QStringLiteral("UPDATE OR INSERT INTO NUMARA_KILIT (ALAN, NUMARA) VALUES (:alan, :numara) MATCHING (ALAN, NUMARA)"),
            {{QStringLiteral("alan"), column}, {QStringLiteral("numara"), number}});
        return true;
    } catch (const db::Error& e) {
        if (!heldByAnother(e))
            throw;
        return false;
    }
}

// Held first and tested after: a save that took the number before has committed it by the time
// the hold is granted, so the test sees it; one that comes later meets the hold.
bool numberFree(TFrm_DataModule& dm, const QString& column, const QString& number)
{
    return holdNumber(dm, column, number) && !numberTaken(dm, column, number);
}

// While stepping over the numbers issued since the counter was read, one a saved reservation
// already carries is passed over before it is held: holding it would write its hold row, where
// every other save stepping over the same numbers would meet this one and have to step again.
bool laterNumberFree(TFrm_DataModule& dm, const QString& column, const QString& number)
{
    return !numberTaken(dm, column, number) && numberFree(dm, column, number);
}

// The reservation's number in `column`, held for this save. One that a saved reservation carries,
// or that another save under way holds (two workstations that opened "Rezervasyon Ekle" together
// drew the same), is replaced by the counter's next free one, which becomes the issued number.
bool takeNumber(TFrm_DataModule& dm, const QString& column, QString& issued)
{
    Dataset& r = dm.Tbl_Rezervasyon;
    if (numberFree(dm, column, r.field(column).toString()))
        return false;
    const QVariant stored = singleValue(dm, QStringLiteral("select %1 from TANIMLAR").arg(column));
    QString candidate = No_Artir(stored.isNull() ? QString::asprintf("%.6d", 0) : stored.toString());
    const QString first = candidate;
    while (!laterNumberFree(dm, column, candidate)) {
        candidate = No_Artir(candidate);
        if (candidate == first)  // every number of this width is taken
            throw err::ValidationError(QStringLiteral("Boş numara kalmadı: %1").arg(column));
    }
    issued = candidate;
    r.edit();
    r.setField(column, candidate);
    r.post();
    r.edit();
    return true;
}

// Writes the issued numbers into the counter, unless it already stands on them or further.
void writeCounter(TFrm_DataModule& dm, db::Transaction& tr)
{
    const QVariant r = singleValue(dm, tr, QStringLiteral("select REZERVASYON_NO from TANIMLAR"));
    const QVariant s = singleValue(dm, tr, QStringLiteral("select SOZLESME_NO from TANIMLAR"));
    const QString laterR = laterOf(dm.Yeni_Rez_No, r), laterS = laterOf(dm.Yeni_Soz_No, s);
    if (!r.isNull() && !s.isNull() && laterR == r.toString() && laterS == s.toString())
        return;
    db::Statement w(dm.Database, tr);
    w.prepare(QStringLiteral("UPDATE TANIMLAR SET REZERVASYON_NO = :r, SOZLESME_NO = :s"));
    w.setParameter(QStringLiteral("r"), laterR);
    w.setParameter(QStringLiteral("s"), laterS);
    w.execute();
}

// The issued numbers become the counter's state with the reservation, so the next reservation
// starts after them. False when another save is writing the counter right now: this save does
// not wait for that here (advanceCounterLater).
bool advanceCounter(TFrm_DataModule& dm)
{
    try {
        writeCounter(dm, dm.Transaction);
        return true;
    } catch (const db::Error& e) {
        if (!heldByAnother(e))
            throw;  // a refused statement leaves nothing behind
        return false;
    }
}

// After the reservation is committed: waits briefly for the save that held the counter and
// writes it then. The reservation is saved whatever happens here; a counter left behind only
// makes the next save step over the numbers issued since.
void advanceCounterLater(TFrm_DataModule& dm)
{
    try {
        writeWaiting(dm, [&] { writeCounter(dm, dm.TR_TANIM); }, QStringLiteral("SELECT 1 FROM TANIMLAR"), {}, lockDeadline());
        dm.TR_TANIM.commitRetaining();
    } catch (const db::Error& e) {
        if (!heldByAnother(e))
            throw;
    }
}

// A new reservation's numbers, held for this save and committed with the reservation or given
// back with it. Saves of new reservations meet only where they drew the same number.
QStringList numberChecks(TFrm_DataModule& dm)
{
    Dataset& t = dm.Tbl_Tanimlar;
    t.storePending();
    dm.TR_TANIM.commitRetaining();  // Rez_No's first "000000" must be there for the others to read
    QStringList replaced;
    if (takeNumber(dm, QStringLiteral("REZERVASYON_NO"), dm.Yeni_Rez_No))
        replaced << QStringLiteral("Rezervasyon numarası %1 olarak değiştirildi.").arg(dm.Yeni_Rez_No);
    if (takeNumber(dm, QStringLiteral("SOZLESME_NO"), dm.Yeni_Soz_No))
        replaced << QStringLiteral("Sözleşme numarası %1 olarak değiştirildi.").arg(dm.Yeni_Soz_No);
    return replaced;
}

QVariant committedValue(TFrm_DataModule& dm, const QString& sql, const QVariantMap& params)
{
    db::Statement s(dm.Database, dm.TR_SORGU);
    s.prepare(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        s.setParameter(it.key(), it.value());
    s.execute();
    return s.value(0);
}

// Whether the reservation was ever committed: one the free hall search started is new, as one
// of "Rezervasyon Ekle" is, though its editor opens on the row the search prepared.
bool savedBefore(TFrm_DataModule& dm, const QVariant& id)
{
    return !isEmpty(id)
           && committedValue(dm, QStringLiteral("select count(*) from REZERVASYON where ID = :id"), {{QStringLiteral("id"), id}})
                      .toInt()
                  > 0;
}

// A number the user typed or changed, not the one proposed (new) or saved before (existing), is
// refused when any other saved reservation carries it: unlike a proposed number it is not
// replaced behind the user's back.
std::optional<MissingField> typedNumberTaken(TFrm_DataModule& dm, bool isNew)
{
    Dataset& r = dm.Tbl_Rezervasyon;
    const QVariant id = r.field(kId);
    struct Number {
        const char* column;
        const QString& proposed;
        MissingField refusal;
    };
    const Number numbers[] = {
        {"REZERVASYON_NO", dm.Yeni_Rez_No,
         {QStringLiteral("Bu rezervasyon numarası başka bir rezervasyonda kullanılıyor."), QStringLiteral("vg_rezervasyon_no")}},
        {"SOZLESME_NO", dm.Yeni_Soz_No,
         {QStringLiteral("Bu sözleşme numarası başka bir rezervasyonda kullanılıyor."), QStringLiteral("vg_sozlesme_no")}},
    };
    for (const Number& n : numbers) {
        const QString column = QLatin1String(n.column);
        const QVariant value = r.field(column);
        if (isEmpty(value))
            continue;
        const QVariant before = isNew ? QVariant(n.proposed)
                                      : committedValue(dm, QStringLiteral("select %1 from REZERVASYON where ID = :id").arg(column),
                                                       {{QStringLiteral("id"), id}});
        if (!isEmpty(before) && value.toString() == before.toString())
            continue;
        const int others = committedValue(dm, QStringLiteral("select count(*) from REZERVASYON where %1 = :v and ID <> :id").arg(column),
                                          {{QStringLiteral("v"), value}, {QStringLiteral("id"), isEmpty(id) ? QVariant(0) : id}})
                               .toInt();
        if (others > 0)
            return n.refusal;
    }
    return std::nullopt;
}

std::optional<MissingField> firstMissing(Dataset& r)
{
    static const MissingField required[] = {
        {QStringLiteral("Rezervasyon No Giriniz."), QStringLiteral("vg_rezervasyon_no")},
        {QStringLiteral("Rezervasyon Tarihi Giriniz."), QStringLiteral("vg_rezervasyon_tarihi")},
        {QStringLiteral("Rezervasyon Türü Seçiniz."), QStringLiteral("vg_banket")},
        {QStringLiteral("Bir Zaman Seçiniz."), QStringLiteral("vg_zaman")},
        {QStringLiteral("Bir Solun Seçiniz."), QStringLiteral("vg_salon")},
    };
    static const char* const fields[] = {"REZERVASYON_NO", "REZERVASYON_TARIHI", "BANKET_ID", "ZAMAN_ID", "SALON_ID"};
    for (size_t i = 0; i < std::size(required); ++i) {
        if (r.currentRow() < 0 || isEmpty(r.field(QLatin1String(fields[i]))))
            return required[i];
    }
    return std::nullopt;
}

// The editor's reservation is read again, and on the board only its row: the board's refresh
// statement is its own query narrowed to one ID, so the row comes in, changes or leaves as the
// board's mode, range and hall say, and the rest of the board, its order, filter and cursor stay.
// Rows other workstations saved meanwhile come with the next range command.
void rereadAfterDecision(TFrm_DataModule& dm, const QVariant& id)
{
    dm.Tbl_Rezervasyon.fullRefresh();
    if (dm.Tbl_Rezervasyon_Liste.isOpen() && !isEmpty(id))
        dm.Tbl_Rezervasyon_Liste.rereadRow(id);
}

QVariant editedId(TFrm_DataModule& dm)
{
    Dataset& r = dm.Tbl_Rezervasyon;
    return r.isOpen() && r.currentRow() >= 0 ? r.field(kId) : QVariant();
}

// A booking as the clash message names it: number, hall, date and times, renter.
QString describeBooking(TFrm_DataModule& dm, const QVariant& id)
{
    db::Statement q(dm.Database, dm.TR_SORGU);
    q.prepare(QStringLiteral("select r.REZERVASYON_NO, s.SALON, r.REZERVASYON_TARIHI, r.BASLAMA_SAATI, r.BITIS_SAATI,"
                             " r.AD_UNVAN from REZERVASYON r left outer join SALON_TANIM s on s.ID = r.SALON_ID"
                             " where r.ID = :id"));
    q.setParameter(QStringLiteral("id"), id);
    q.execute();
    QStringList parts;
    for (int column : {0, 1})
        parts << q.value(column).toString().trimmed();
    QString when = q.value(2).toDate().toString(QStringLiteral("dd.MM.yyyy"));
    if (!q.isNull(3) && !q.isNull(4))
        when += QLatin1Char(' ') + q.value(3).toTime().toString(QStringLiteral("hh:mm")) + QChar(0x2013)
              + q.value(4).toTime().toString(QStringLiteral("hh:mm"));
    parts << when << q.value(5).toString().trimmed();
    parts.removeAll(QString());
    return parts.join(QStringLiteral(" – "));
}

// The reservation's columns the editor's user writes: the header, the notes, the contract clauses
// and the status. The amounts the database derives from the lines follow both workstations'
// lines and are no one's to decide.
const char* const kUserColumns[] = {
    "ISLEM_TARIHI", "REZERVASYON_NO", "SALON_ID", "REZERVASYON_TARIHI", "ZAMAN_ID", "BASLAMA_SAATI",
    "BITIS_SAATI", "BANKET_ID", "SOZLESME_NO", "SOZLESME_TARIHI", "SALON_DUZENI_ID", "TOPLAM_KISI",
    "AD_UNVAN", "ADRES", "TELEFON", "FAKS", "GSM", "E_POSTA", "EK_ILGILI", "EK_ILGILI_TEL",
    "NIKAH_DURUM", "NIKAH_ACIKLAMA", "GELIN_ISIM", "DAMAT_ISIM", "SALON_TUTAR", "NOTLAR", "SOZLESME",
    "REZERVASYON_ONAY"};

bool sameValue(const QVariant& a, const QVariant& b)
{
    if (isEmpty(a) || isEmpty(b))
        return isEmpty(a) && isEmpty(b);
    if (db::isNumeric(a) && db::isNumeric(b))
        return a.toDouble() == b.toDouble();
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return a.toString() == b.toString();
    return a == b;
}

// The user's columns of the reservation as committed now, read past this editor's own pending
// writes; empty when it is no longer there.
QVariantMap committedColumns(TFrm_DataModule& dm, const QVariant& id)
{
    QStringList columns;
    for (const char* c : kUserColumns)
        columns << QLatin1String(c);
    db::Statement s(dm.Database, dm.TR_SORGU);
    s.prepare(QStringLiteral("select %1 from REZERVASYON where ID = :id").arg(columns.join(QLatin1Char(','))));
    s.setParameter(QStringLiteral("id"), id);
    s.open();
    QVariantMap now;
    if (s.fetch())
        for (int i = 0; i < columns.size(); ++i)
            now.insert(columns.at(i), s.value(i));
    s.closeCursor();
    return now;
}

// The editor's row holds every change stored so far. A field that differs from what the editor
// read, as committed now, and from the editor's own value was changed by both; the editor's
// value is stored only when the user says so, otherwise the committed one is put back into the
// row. Until every such field is answered nothing is written.
std::optional<QList<ConcurrentChange>> decideConcurrent(TFrm_DataModule& dm, const ReadValues& read,
                                                        const QList<ConcurrentChange>& answers)
{
    Dataset& r = dm.Tbl_Rezervasyon;
    if (isEmpty(read.id) || !sameValue(r.field(kId), read.id))
        return std::nullopt;
    const QVariantMap now = committedColumns(dm, read.id);
    if (now.isEmpty())
        return std::nullopt;
    QList<ConcurrentChange> changed, unanswered;
    for (auto it = now.begin(); it != now.end(); ++it) {
        if (!read.values.contains(it.key()))
            continue;
        ConcurrentChange c{it.key(), read.values.value(it.key()), it.value(), r.field(it.key())};
        if (sameValue(c.theirs, c.read) || sameValue(c.mine, c.theirs))
            continue;
        const auto answer = std::find_if(answers.begin(), answers.end(), [&](const ConcurrentChange& a) {
            return a.column == c.column && sameValue(a.theirs, c.theirs) && sameValue(a.mine, c.mine);
        });
        if (answer == answers.end()) {
            unanswered << c;
            continue;
        }
        c.keepMine = answer->keepMine;
        changed << c;
    }
    if (!unanswered.isEmpty())
        return unanswered;
    bool theirsKept = false;
    for (const ConcurrentChange& c : changed) {
        if (c.keepMine)
            continue;
        if (!theirsKept)
            r.edit();
        r.setField(c.column, c.theirs);
        theirsKept = true;
    }
    if (theirsKept)
        r.post();
    return std::nullopt;
}

}  // namespace

bool Saat_Kontrol(TFrm_DataModule& dm, QString* clashWith)
{
    Dataset& r = dm.Tbl_Rezervasyon;
    if (!r.isOpen())
        return false;
    store(r);
    r.fullRefresh();
    // A cancelled booking holds no hall, so a note or a refund on it can be saved after its slot
    // was booked again; taking it back from cancelled checks again (setStatus).
    if (rezervasyonOnay(r.field(QStringLiteral("REZERVASYON_ONAY"))) == RezervasyonOnay::Cancelled)
        return false;

    // A booking whose end is before its start runs past midnight: each booking is the span from
    // its date and start to its end on that day or the next. Bookings of the day before and the
    // day after can reach into the edited one's span; the date range keeps the search on the
    // index. A missing date or time leaves the bounds null, and null matches nothing.
    const QDate day = r.field(QStringLiteral("REZERVASYON_TARIHI")).toDate();
    const QVariant start = r.field(QStringLiteral("BASLAMA_SAATI"));
    const QVariant end = r.field(QStringLiteral("BITIS_SAATI"));
    QVariant from, to;
    if (day.isValid() && !isEmpty(start) && !isEmpty(end)) {
        const QTime s = start.toTime(), e = end.toTime();
        from = QDateTime(day, s);
        to = QDateTime(e < s ? day.addDays(1) : day, e);
    }
    Dataset& q = dm.Tbl_Srg;
    q.close();
    q.clearSql();
    q.addSql(QStringLiteral("select ID,REZERVASYON_TARIHI,BASLAMA_SAATI,BITIS_SAATI,REZERVASYON_ONAY,SIL,SALON_ID from REZERVASYON "));
    q.addSql(QStringLiteral(" WHERE REZERVASYON_ONAY<>2 AND SIL<>1"));
    q.addSql(QStringLiteral(" AND REZERVASYON_TARIHI BETWEEN :t0 AND :t2 "));
    q.addSql(QStringLiteral(" AND REZERVASYON_TARIHI + BASLAMA_SAATI <= :bitis "
                            "AND REZERVASYON_TARIHI + IIF(BITIS_SAATI < BASLAMA_SAATI, 1, 0) + BITIS_SAATI >= :baslama"));
    q.setParam(QStringLiteral("t0"), day.isValid() ? QVariant(day.addDays(-1)) : QVariant());
    q.setParam(QStringLiteral("t2"), day.isValid() ? QVariant(day.addDays(1)) : QVariant());
    q.setParam(QStringLiteral("baslama"), from);
    q.setParam(QStringLiteral("bitis"), to);
    const QVariant salon = r.field(QStringLiteral("SALON_ID"));
    if (isEmpty(salon))
        return false;  // no hall chosen yet: every hall's bookings would seem to clash
    q.addSql(QStringLiteral(" AND SALON_ID =:t5 "));
    q.setParam(QStringLiteral("t5"), salon);
    q.open();
    const QVariant own = r.field(kId);
    for (q.first(); !q.eof(); q.next()) {
        if (q.field(kId) != own) {
            if (clashWith)
                *clashWith = describeBooking(dm, q.field(kId));
            return true;
        }
    }
    return false;
}

void beginNew(TFrm_DataModule& dm)
{
    Dataset& r = dm.Tbl_Rezervasyon;
    dm.positionRezervasyon(QVariant());  // nothing but the new row
    r.append();
    const QDate today = QDate::currentDate();
    r.setField(QStringLiteral("ISLEM_TARIHI"), today);
    r.setField(QStringLiteral("REZERVASYON_TARIHI"), today);
    r.setField(QStringLiteral("SOZLESME_TARIHI"), today);
    r.setField(QStringLiteral("REZERVASYON_NO"), dm.Rez_No());
    r.setField(QStringLiteral("SOZLESME_NO"), dm.Soz_No());
    r.post();
    r.edit();
}

bool openBoardCurrent(TFrm_DataModule& dm)
{
    Dataset& list = dm.Tbl_Rezervasyon_Liste;
    const QVariant id = list.isOpen() && list.currentRow() >= 0 ? list.field(kId) : QVariant();
    if (!dm.positionRezervasyon(id))
        return false;
    dm.Tbl_Rezervasyon.edit();
    return true;
}

ReadValues readValues(TFrm_DataModule& dm)
{
    Dataset& r = dm.Tbl_Rezervasyon;
    const QVariant id = editedId(dm);
    if (!savedBefore(dm, id))
        return {};
    ReadValues read{id, {}};
    for (const char* c : kUserColumns)
        read.values.insert(QLatin1String(c), r.field(QLatin1String(c)));
    return read;
}

SaveResult save(TFrm_DataModule& dm, RezMod mode, const ReadValues& read, const QList<ConcurrentChange>& answers)
{
    // The user's pending rows are stored first, as their own work: whatever stops the save
    // below leaves them stored and pending, never undone behind the datasets' backs.
    Dataset& r = dm.Tbl_Rezervasyon;
    r.refresh();
    if (const auto missing = firstMissing(r))
        return {SaveOutcome::Missing, *missing};
    if (auto changed = decideConcurrent(dm, read, answers)) {
        SaveResult asked{SaveOutcome::ChangedElsewhere, {}};
        asked.changed = *changed;
        return asked;
    }
    const bool isNew = mode == RezMod::Add || !savedBefore(dm, r.field(kId));
    if (const auto taken = typedNumberTaken(dm, isNew))
        return {SaveOutcome::NumberTaken, *taken};
    if (QString with; Saat_Kontrol(dm, &with))
        return {SaveOutcome::Clash, {}, {}, with};
    for (Dataset* ds : pendingDatasets(dm))
        ds->storePending();
    // The check above read committed bookings only; another workstation may be saving an
    // overlapping one right now. Under the hall's lock the committed bookings are all there is,
    // so the check is repeated there. The locks and the numbers are undone if anything fails.
    db::Savepoint scope(dm.Transaction);
    if (!lockHall(dm))
        return {SaveOutcome::Busy, {}};
    if (QString with; Saat_Kontrol(dm, &with)) {
        scope.rollback();  // the hall is free for others again
        return {SaveOutcome::Clash, {}, {}, with};
    }
    SaveResult saved;
    if (isNew)
        saved.replaced = numberChecks(dm);
    r.storePending();
    // The counter last: the row every new reservation's save writes is held for the commit only.
    const bool counterWritten = !isNew || advanceCounter(dm);
    dm.Transaction.commitRetaining();
    if (!counterWritten)
        advanceCounterLater(dm);
    if (isNew)
        dm.Tbl_Tanimlar.fullRefresh();
    rereadAfterDecision(dm, editedId(dm));
    return saved;
}

bool hasUnsavedWork(TFrm_DataModule& dm, int writesAtOpen)
{
    if (dm.Transaction.writesSinceEnd() > writesAtOpen)
        return true;
    for (Dataset* ds : pendingDatasets(dm))
        if (ds->isOpen() && ds->hasUnstoredChanges())
            return true;
    return false;
}

void cancel(TFrm_DataModule& dm)
{
    const QVariant id = editedId(dm);  // a new reservation's row is gone once rolled back
    for (Dataset* ds : pendingDatasets(dm))
        ds->discardPending();
    dm.Transaction.rollbackRetaining();
    rereadAfterDecision(dm, id);
}

bool setStatus(TFrm_DataModule& dm, RezervasyonOnay status, QString* clashWith)
{
    Dataset& r = dm.Tbl_Rezervasyon;
    const bool wasCancelled = rezervasyonOnay(r.field(QStringLiteral("REZERVASYON_ONAY"))) == RezervasyonOnay::Cancelled;
    if (wasCancelled)
        store(r);  // the user's own edits stay, whatever the check below decides
    db::Savepoint scope(dm.Transaction);
    r.edit();
    r.setField(QStringLiteral("REZERVASYON_ONAY"), code(status));
    r.post();
    const bool clash = status != RezervasyonOnay::Cancelled && Saat_Kontrol(dm, clashWith);
    if (clash && wasCancelled) {
        // Another booking holds the slot now: the cancelled one stays cancelled, and so can
        // still be saved.
        scope.rollback();
        r.fullRefresh();
    }
    return clash;
}

Removal removeOrRetire(TFrm_DataModule& dm, bool administrator)
{
    db::Savepoint scope(dm.Transaction);
    Dataset& list = dm.Tbl_Rezervasyon_Liste;
    Removal done = Removal::Retired;
    if (administrator) {
        list.remove();
        done = Removal::Deleted;
    } else {
        list.edit();
        list.setField(QStringLiteral("SIL"), 1);
        try {
            list.post();
        } catch (...) {
            // The mark is this command's, not the user's typing: refused, it is given back, so
            // no later navigation of the board stores it after all.
            list.cancel();
            throw;
        }
    }
    dm.Transaction.commitRetaining();
    return done;
}

Removal removeOrRetire(TFrm_DataModule& dm, const QVariant& id, bool administrator)
{
    db::Savepoint scope(dm.Transaction);
    run(dm, dm.Transaction,
        administrator ? QStringLiteral("DELETE FROM REZERVASYON WHERE ID = :id")
                      : QStringLiteral("UPDATE REZERVASYON SET SIL = 1 WHERE ID = :id"),
        {{QStringLiteral("id"), id}});
    dm.Transaction.commitRetaining();
    if (dm.Tbl_Rezervasyon_Liste.isOpen())
        dm.Tbl_Rezervasyon_Liste.rereadRow(id);
    return administrator ? Removal::Deleted : Removal::Retired;
}

bool Liste_Sorgula(TFrm_DataModule& dm, ListeMode mode, const QDate& from, const QDate& to, const QVariant& hall,
                   const std::function<bool(qint64 rows)>& going)
{
    Dataset& list = dm.Tbl_Rezervasyon_Liste;
    list.close();
    list.clearSql();
    for (const QString& line : TFrm_DataModule::listeSelectLines())
        list.addSql(line);
    // One reservation read again, under the same conditions: after the editor's decision the
    // board reads that row alone (rereadAfterDecision).
    const QString byId = QStringLiteral(" (rezervasyon.id=:OLD_ID)");
    if (mode == ListeMode::All) {
        list.setRefreshSql(list.selectSql() + QStringLiteral("\n WHERE") + byId);
        return list.open(going);
    }
    if (!from.isValid() || !to.isValid())
        throw err::ValidationError(QStringLiteral("Geçerli bir tarih giriniz (GG.AA.YYYY)."));
    list.addSql(QStringLiteral(" WHERE"));
    list.addSql(QStringLiteral(" (rezervasyon_tarihi>=:baslangic AND rezervasyon_tarihi<=:bitis)"));
    list.setParam(QStringLiteral("baslangic"), from);
    list.setParam(QStringLiteral("bitis"), to);
    if (mode == ListeMode::HallRange) {
        list.addSql(QStringLiteral(" AND (SALON_ID=:salon) "));
        list.setParam(QStringLiteral("salon"), hall);
    }
    list.setRefreshSql(list.selectSql() + QStringLiteral("\n AND") + byId);
    return list.open(going);
}

}  // namespace booking
