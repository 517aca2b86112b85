// Saving bookings with the change record on, against the same saves with the record's triggers
// inactive, in one run on one database: each booking with its menu, service and equipment lines,
// a collection and a three-instalment plan, committed one by one as the editor commits them.
// Prints the times and "oran: X", time on / time off.
#include "BenchSupport.h"
#include "ChangeLog.h"
#include "ChangeLogSchema.h"
#include "DataFolder.h"
#include "Firebird.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

namespace {

using bench::kLogin;
constexpr int kBookings = 1000;  // half with the record, half without
constexpr int kRounds = 10;     // on and off take turns, so a database that grows, or a busy disk, favours neither

void execute(db::Attachment& a, const QString& sql)
{
    db::Transaction tr(a);
    a.executeImmediate(sql, tr);
    tr.commit();
}

void setRecord(db::Attachment& a, bool on)
{
    for (const QString& trigger : schema::changelog::triggerNames())
        execute(a, QStringLiteral("ALTER TRIGGER %1 %2").arg(trigger, on ? QStringLiteral("ACTIVE") : QStringLiteral("INACTIVE")));
}

// Saves `count` bookings from key `first` on; the statements are prepared anew, after the
// triggers were switched.
qint64 save(db::Attachment& a, int first, int count)
{
    db::Transaction tr(a);
    const auto prepared = [&](const QString& sql) {
        auto s = std::make_unique<db::Statement>(a, tr);
        s->prepare(sql);
        return s;
    };
    auto booking = prepared(QStringLiteral(
        "insert into REZERVASYON (ID, REZERVASYON_NO, ISLEM_TARIHI, REZERVASYON_TARIHI, ZAMAN_ID, SALON_ID, BANKET_ID,"
        " AD_UNVAN, TOPLAM_KISI, SALON_TUTAR) values (:ID, :NO, current_date, :GUN, 1, 1 + mod(:ID, 6), 1, :AD, 250, 45000)"));
    auto menu = prepared(QStringLiteral("insert into REZERVASYON_MENU (ID, REZERVASYON_ID, MENU_ID, KISI_SAYISI, BIRIM_FIYAT)"
                                        " values (next value for GEN_REZERVASYON_MENU_ID, :R, 1, 250, :FIYAT)"));
    auto service = prepared(QStringLiteral(
        "insert into REZERVASYON_SERVIS_HIZMET (ID, REZERVASYON_ID, SERVIS_HIZMET_ID, KISI_SAYISI, BIRIM_FIYAT)"
        " values (next value for GEN_REZERVASYON_S_H_ID, :R, 1, 250, 40)"));
    auto equipment = prepared(QStringLiteral("insert into REZERVASYON_EKIPMAN (ID, REZERVASYON_ID, EKIPMAN_ID, MIKTAR, TUTAR)"
                                             " values (next value for GEN_REZERVASYON_EKIPMAN_ID, :R, 1, 2, 1500)"));
    auto collection = prepared(QStringLiteral("insert into REZERVASYON_TAHSILAT (ID, REZERVASYON_ID, TARIH, EVRAK_TIPI, TUTAR)"
                                              " values (next value for GEN_REZERVASYON_TAHSILAT_ID, :R, current_date, 'NAKİT', 20000)"));
    auto instalment = prepared(QStringLiteral("insert into TAKSIT (ID, REZERVASYON_ID, VADE_TARIHI, TUTAR)"
                                              " values (next value for GEN_TAKSIT_ID, :R, :VADE, 100000)"));
    QElapsedTimer timer;
    timer.start();
    for (int id = first; id < first + count; ++id) {
        booking->setParameter(QStringLiteral("ID"), id);
        booking->setParameter(QStringLiteral("NO"), QString::asprintf("%06d", id));
        booking->setParameter(QStringLiteral("GUN"), QDate(2027, 1, 1).addDays(id / 6));
        booking->setParameter(QStringLiteral("AD"), QStringLiteral("Müşteri %1 Ailesi").arg(id));
        booking->execute();
        for (double price : {950.0, 120.0}) {
            menu->setParameter(QStringLiteral("R"), id);
            menu->setParameter(QStringLiteral("FIYAT"), price);
            menu->execute();
        }
        for (auto* line : {service.get(), equipment.get(), collection.get()}) {
            line->setParameter(QStringLiteral("R"), id);
            line->execute();
        }
        for (int month = 1; month <= 3; ++month) {
            instalment->setParameter(QStringLiteral("R"), id);
            instalment->setParameter(QStringLiteral("VADE"), QDate(2027, 1, 1).addMonths(month));
            instalment->execute();
        }
        tr.commit();
    }
    return timer.nsecsElapsed();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    db::useProgramEngine(QCoreApplication::applicationDirPath());
    QTemporaryDir dir;
    try {
    const QString path = dir.filePath(QStringLiteral("DEMO.FDB"));
    datafolder::createCompanyTemplate(path, kLogin);
    db::Attachment a;
    a.setDatabase(path);
    a.setCredentials(kLogin.user, kLogin.password);
    changelog::identify(a, QStringLiteral("yonetici"), changelog::thisWorkstation());
    a.open();
    for (const char* sql : {"insert into SALON_TANIM (ID, SALON, FIYAT) values (1, 'Kristal', 45000)",
                            "insert into ZAMAN_TANIM (ID, ZAMAN) values (1, 'Akşam')",
                            "insert into BANKET_TANIM (ID, BANKET) values (1, 'Düğün')",
                            "insert into MENU_TANIM (ID, MENU, KISI_FIYAT) values (1, 'Akşam Menüsü', 950)",
                            "insert into SERVIS_HIZMET_TANIM (ID, SERVIS_HIZMET, UCRET_KISI) values (1, 'Vale', 40)",
                            "insert into EKIPMAN_TANIM (ID, EKIPMAN, FIYAT) values (1, 'Projeksiyon', 750)"})
        execute(a, QString::fromUtf8(sql));
    save(a, 1000000, 20);  // warms the engine's caches for both

    qint64 on = 0, off = 0;
    const int perRound = kBookings / 2 / kRounds;
    int next = 1;
    for (int round = 0; round < kRounds; ++round) {
        for (bool recording : {true, false}) {
            setRecord(a, recording);
            (recording ? on : off) += save(a, next, perRound);
            next += perRound;
        }
    }
    setRecord(a, true);
    db::Transaction tr(a);
    db::Statement rows(a, tr);
    rows.prepare(QStringLiteral("select count(*) from DEGISIKLIK_KAYIT"));
    rows.execute();
    std::printf("Değişiklik kaydı: %d rezervasyon kayıtlı %.0f ms, %d kayıtsız %.0f ms (%d kayıt satırı)\n", kBookings / 2,
                on / 1e6, kBookings / 2, off / 1e6, rows.value(0).toInt());
    bench::printRatio(double(on) / double(off));
    tr.commit();
    a.close();
    } catch (const err::Failure& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
