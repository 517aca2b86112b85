// What the change record costs a save. Two copies of one company, the record on in one and its
// triggers inactive in the other, saved in turns in one run: each booking saved as the editor's
// "Kaydet" saves it (numbers drawn, the hall's day locked, the clash checked, committed), with
// two menu lines, a service and an equipment line, a collection and a three-instalment plan.
// Prints the times and "oran: X", time on / time off.
#include "Booking.h"
#include "ChangeLog.h"
#include "ChangeLogSchema.h"
#include "BenchSupport.h"
#include "TestDb.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <cstdio>

namespace {

constexpr int kBookings = 1000;  // half with the record, half without
constexpr int kRounds = 10;      // on and off take turns, so a database that grows, or a busy disk, favours neither
const QDate kFirstDay(2027, 1, 1);

void prepare(const QString& database, bool recording)
{
    db::Attachment a;
    testdb::attach(a, database);
    db::Transaction tr(a);
    testdb::addBookingCatalogues(a, tr, {QStringLiteral("Kristal")});
    for (const char* sql : {"insert into MENU_TANIM (ID, MENU, KISI_FIYAT) values (1, 'Akşam Menüsü', 950)",
                            "insert into SERVIS_HIZMET_TANIM (ID, SERVIS_HIZMET, UCRET_KISI) values (1, 'Vale', 40)",
                            "insert into EKIPMAN_TANIM (ID, EKIPMAN, FIYAT) values (1, 'Projeksiyon', 750)"})
        testdb::run(a, tr, QString::fromUtf8(sql));
    tr.commit();
    if (!recording)
        for (const QString& trigger : schema::changelog::triggerNames()) {
            db::Transaction ddl(a);
            a.executeImmediate(QStringLiteral("ALTER TRIGGER %1 INACTIVE").arg(trigger), ddl);
            ddl.commit();
        }
    a.close();
}

void line(TFrm_DataModule& dm, const char* sql, const QVariantMap& params)
{
    testdb::run(dm.Database, dm.Transaction, QString::fromUtf8(sql), params);
}

// One booking, from "Rezervasyon Ekle" to "Kaydet".
void saveOne(TFrm_DataModule& dm, int day)
{
    booking::beginNew(dm);
    testdb::fillBooking(dm, kFirstDay.addDays(day), 1, QTime(19, 0), QTime(23, 30));
    Dataset& r = dm.Tbl_Rezervasyon;
    r.setField(QStringLiteral("AD_UNVAN"), QStringLiteral("Müşteri %1 Ailesi").arg(day));
    r.setField(QStringLiteral("TOPLAM_KISI"), 250);
    r.setField(QStringLiteral("SALON_TUTAR"), 45000);
    const QVariantMap id{{QStringLiteral("r"), r.field(QStringLiteral("ID"))}};
    for (double price : {950.0, 120.0}) {
        QVariantMap p = id;
        p.insert(QStringLiteral("fiyat"), price);
        line(dm, "insert into REZERVASYON_MENU (ID, REZERVASYON_ID, MENU_ID, KISI_SAYISI, BIRIM_FIYAT)"
                 " values (next value for GEN_REZERVASYON_MENU_ID, :r, 1, 250, :fiyat)", p);
    }
    line(dm, "insert into REZERVASYON_SERVIS_HIZMET (ID, REZERVASYON_ID, SERVIS_HIZMET_ID, KISI_SAYISI, BIRIM_FIYAT)"
             " values (next value for GEN_REZERVASYON_S_H_ID, :r, 1, 250, 40)", id);
    line(dm, "insert into REZERVASYON_EKIPMAN (ID, REZERVASYON_ID, EKIPMAN_ID, MIKTAR, TUTAR)"
             " values (next value for GEN_REZERVASYON_EKIPMAN_ID, :r, 1, 2, 1500)", id);
    line(dm, "insert into REZERVASYON_TAHSILAT (ID, REZERVASYON_ID, TARIH, EVRAK_TIPI, TUTAR)"
             " values (next value for GEN_REZERVASYON_TAHSILAT_ID, :r, current_date, 'NAKİT', 20000)", id);
    for (int month = 1; month <= 3; ++month) {
        QVariantMap p = id;
        p.insert(QStringLiteral("vade"), kFirstDay.addMonths(month));
        line(dm, "insert into TAKSIT (ID, REZERVASYON_ID, VADE_TARIHI, TUTAR)"
                 " values (next value for GEN_TAKSIT_ID, :r, :vade, 100000)", p);
    }
    if (booking::save(dm, RezMod::Add).outcome != booking::SaveOutcome::Saved)
        throw err::Failure(QStringLiteral("kaydedilemedi: %1. gün").arg(day));
}

qint64 saveMany(TFrm_DataModule& dm, int firstDay, int count)
{
    QElapsedTimer timer;
    timer.start();
    for (int day = firstDay; day < firstDay + count; ++day)
        saveOne(dm, day);
    return timer.nsecsElapsed();
}

int recordRows(TFrm_DataModule& dm)
{
    return testdb::committed(dm.Database, QStringLiteral("select count(*) from DEGISIKLIK_KAYIT")).toInt();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        testdb::Folder folder;
        const QString withRecord = folder.company(QStringLiteral("KAYITLI"));
        const QString without = folder.company(QStringLiteral("KAYITSIZ"));
        prepare(withRecord, true);
        prepare(without, false);
        TFrm_DataModule on, off;
        for (TFrm_DataModule* dm : {&on, &off}) {
            changelog::identify(dm->Database, QStringLiteral("yonetici"), changelog::thisWorkstation());
            testdb::attach(*dm, dm == &on ? withRecord : without);
            for (Dataset* ds : {&dm->Tbl_Tanimlar, &dm->Tbl_Rezervasyon, &dm->Tbl_Salon_Tanim})
                ds->open();
            saveMany(*dm, 5000, 10);  // warms the engine's caches and the prepared statements
        }
        const int before = recordRows(on);
        qint64 timeOn = 0, timeOff = 0;
        const int perRound = kBookings / 2 / kRounds;
        for (int round = 0; round < kRounds; ++round) {
            const int firstDay = round * perRound;
            timeOn += saveMany(on, firstDay, perRound);
            timeOff += saveMany(off, firstDay, perRound);
        }
        std::printf("Değişiklik kaydı: %d rezervasyon kayıtlı %.0f ms, %d kayıtsız %.0f ms (kayıt başına %.1f kayıt satırı)\n",
                    kBookings / 2, timeOn / 1e6, kBookings / 2, timeOff / 1e6,
                    double(recordRows(on) - before) / (kBookings / 2));
        bench::printRatio(double(timeOn) / double(timeOff));
    } catch (const err::Failure& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
