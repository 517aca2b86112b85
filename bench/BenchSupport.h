// What every benchmark shares: the engine login, medians of timed rounds, a company database made
// and attached, and the last line "oran: X" that the run's reader (and scripts/setup.sh bench) looks for.
#pragma once

#include "DataFolder.h"
#include "DataModules.h"

#include <firebird/Interface.h>

#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace bench {

inline const DbLogin kLogin{QStringLiteral("SYSDBA"), QStringLiteral("bench")};

// The board's statement as it read with its names joined in: the floor the board's load and the
// grid's actions are held against, as their targets were set.
inline const char* const kJoinedBoardStatement =
    "select salon_tanim.salon, banket_tanim.banket, zaman_tanim.zaman, salon_duzeni_tanim.salon_duzeni,"
    " rezervasyon.id, rezervasyon.rezervasyon_no, rezervasyon.islem_tarihi, rezervasyon.rezervasyon_tarihi,"
    " rezervasyon.baslama_saati, rezervasyon.bitis_saati, rezervasyon.rezervasyon_onay, rezervasyon.sozlesme_tarihi,"
    " rezervasyon.sozlesme_no, rezervasyon.ad_unvan, rezervasyon.telefon, rezervasyon.gsm, rezervasyon.toplam_kisi,"
    " rezervasyon.bakiye_tutar, rezervasyon.toplam_tutar, rezervasyon.tahsilat_tutar, rezervasyon.NOTLAR,"
    " rezervasyon.ADRES, rezervasyon.OPSIYON_TARIHI, rezervasyon.sil"
    " from rezervasyon"
    " left outer join salon_tanim on (rezervasyon.salon_id = salon_tanim.id)"
    " left outer join banket_tanim on (rezervasyon.banket_id = banket_tanim.id)"
    " left outer join zaman_tanim on (rezervasyon.zaman_id = zaman_tanim.id)"
    " left outer join salon_duzeni_tanim on (rezervasyon.salon_duzeni_id = salon_duzeni_tanim.id)";

// The middle value of the rounds: one slow round on a shared machine does not move it.
template <typename T>
T median(std::vector<T> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Runs `round` `rounds` times and returns the median time of one run, in milliseconds.
inline double medianMs(int rounds, const std::function<void()>& round)
{
    std::vector<qint64> times;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        round();
        times.push_back(t.nsecsElapsed());
    }
    return median(times) / 1e6;
}

// A new company database at `path`, made by the program's own schema.
inline void makeCompany(const QString& path) { datafolder::createCompanyTemplate(path, kLogin); }

// Attaches the company module to the database at `path`.
inline void attachCompany(TFrm_DataModule& dm, const QString& path)
{
    dm.setLogin(kLogin);
    dm.Database.setDatabase(path);
    dm.Database.open();
}

// Both: a new company database at `path` with the company module attached to it.
inline void openNewCompany(TFrm_DataModule& dm, const QString& path)
{
    makeCompany(path);
    attachCompany(dm, path);
}

// A bench database without forced writes: filling it and committing cost the engine's work, not
// the virtual disk's flush of every page (about 10 ms a commit, the same at any size).
inline void writeAsynchronously(const QString& path)
{
    using namespace Firebird;
    IMaster* master = fb_get_master_interface();
    ThrowStatusWrapper st(master->getStatus());
    IXpbBuilder* dpb = master->getUtilInterface()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(&st, isc_dpb_user_name, kLogin.user.toUtf8().constData());
    dpb->insertString(&st, isc_dpb_password, kLogin.password.toUtf8().constData());
    dpb->insertInt(&st, isc_dpb_force_write, 0);
    IProvider* provider = master->getDispatcher();
    IAttachment* att = provider->attachDatabase(&st, path.toUtf8().constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
    att->detach(&st);
    provider->release();
    dpb->dispose();
    st.dispose();
}

// A statement straight on the object API, the floor the program's own reading is held against:
// prepare, open, fetch every row into one buffer, close. Returns nanoseconds; `rows` the count.
inline qint64 bareFetchNs(db::Attachment& attachment, db::Transaction& transaction, const QByteArray& sql, int& rows)
{
    using namespace Firebird;
    IMaster* master = fb_get_master_interface();
    ThrowStatusWrapper st(master->getStatus());
    IAttachment* att = attachment.handle();
    ITransaction* tra = transaction.handle();
    QElapsedTimer timer;
    timer.start();
    IStatement* stmt = att->prepare(&st, tra, 0, sql.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA);
    IMessageMetadata* meta = stmt->getOutputMetadata(&st);
    std::vector<unsigned char> buffer(meta->getMessageLength(&st));
    IResultSet* cursor = stmt->openCursor(&st, tra, nullptr, nullptr, meta, 0);
    rows = 0;
    while (cursor->fetchNext(&st, buffer.data()) == IStatus::RESULT_OK)
        ++rows;
    cursor->close(&st);
    const qint64 ns = timer.nsecsElapsed();
    meta->release();
    stmt->free(&st);
    st.dispose();
    return ns;
}

// Runs the generator and says how many rows it made and how long that took.
inline void generateTimed(int count, const std::function<void()>& generate)
{
    QElapsedTimer gen;
    gen.start();
    generate();
    std::printf("%d rezervasyon üretildi (%.1f s)\n", count, gen.elapsed() / 1000.0);
    std::fflush(stdout);
}

// The last line of every benchmark: the measured figure over what it is held against.
// Reservations of six halls, types, time slots and layouts, one a day for every thirty, with a
// note on every fifth: the board the board, grid and export benchmarks read.
inline void generateBookings(TFrm_DataModule& dm, int reservations)
{
    db::Transaction& tr = dm.Transaction;
    for (int i = 1; i <= 6; ++i) {
        dm.Database.executeImmediate(QStringLiteral("insert into SALON_TANIM (ID, SALON, FIYAT) values (%1, 'Salon %1', 1000)").arg(i), tr);
        dm.Database.executeImmediate(QStringLiteral("insert into BANKET_TANIM (ID, BANKET) values (%1, 'Tür %1')").arg(i), tr);
        dm.Database.executeImmediate(QStringLiteral("insert into ZAMAN_TANIM (ID, ZAMAN) values (%1, 'Zaman %1')").arg(i), tr);
        dm.Database.executeImmediate(QStringLiteral("insert into SALON_DUZENI_TANIM (ID, SALON_DUZENI) values (%1, 'Düzen %1')").arg(i), tr);
    }
    db::Statement ins(dm.Database, tr);
    ins.prepare(QStringLiteral(
        "insert into REZERVASYON (ID, REZERVASYON_NO, ISLEM_TARIHI, REZERVASYON_TARIHI, ZAMAN_ID, BASLAMA_SAATI,"
        " BITIS_SAATI, REZERVASYON_ONAY, SOZLESME_TARIHI, SOZLESME_NO, AD_UNVAN, TELEFON, GSM, ADRES, TOPLAM_KISI,"
        " SALON_ID, BANKET_ID, SALON_DUZENI_ID, NOTLAR, SALON_TUTAR, SIL)"
        " values (:id, :no, :islem, :tarih, :zaman, :bas, :bit, :onay, :islem, :no, :ad, :tel, :gsm, :adres, :kisi,"
        " :salon, :banket, :duzen, :notlar, :tutar, 0)"));
    const QDate start(2020, 1, 1);
    for (int i = 1; i <= reservations; ++i) {
        const QString no = QString::asprintf("%06d", i);
        ins.setParameter(QStringLiteral("id"), i);
        ins.setParameter(QStringLiteral("no"), no);
        ins.setParameter(QStringLiteral("islem"), start.addDays(i / 40));
        ins.setParameter(QStringLiteral("tarih"), start.addDays(i / 30));
        ins.setParameter(QStringLiteral("zaman"), 1 + i % 6);
        ins.setParameter(QStringLiteral("bas"), QTime(12 + i % 8, 0));
        ins.setParameter(QStringLiteral("bit"), QTime(16 + i % 8, 30));
        ins.setParameter(QStringLiteral("onay"), i % 3);
        ins.setParameter(QStringLiteral("ad"), QStringLiteral("Müşteri %1 Ailesi - Düğün Organizasyonu").arg(i));
        ins.setParameter(QStringLiteral("tel"), QStringLiteral("(0212) 555-%1").arg(i % 10000, 4, 10, QLatin1Char('0')));
        ins.setParameter(QStringLiteral("gsm"), QStringLiteral("(0532) 444-%1").arg(i % 10000, 4, 10, QLatin1Char('0')));
        ins.setParameter(QStringLiteral("adres"), QStringLiteral("Atatürk Cad. No:%1 Kadıköy İstanbul").arg(i % 500));
        ins.setParameter(QStringLiteral("kisi"), 100 + i % 400);
        ins.setParameter(QStringLiteral("salon"), 1 + i % 6);
        ins.setParameter(QStringLiteral("banket"), 1 + i % 6);
        ins.setParameter(QStringLiteral("duzen"), 1 + i % 6);
        ins.setParameter(QStringLiteral("notlar"),
                         i % 5 == 0 ? QVariant(QStringLiteral("Gelin arabası süslemesi istendi; masa %1.").arg(i % 40)) : QVariant());
        ins.setParameter(QStringLiteral("tutar"), 25000.0 + i % 1000);
        ins.execute();
    }
    tr.commit();
}

// The registry with company DEMO and one user with every right, opened as a signed-in office has it.
inline void makeRegistry(TFrm_DataModule_Firma& registry, const QString& path)
{
    datafolder::createRegistry(path, kLogin);
    registry.setLogin(kLogin);
    registry.IBDatabase.setDatabase(path);
    registry.IBDatabase.open();
    registry.IBDatabase.executeImmediate(QStringLiteral("insert into FIRMA_TANIM (ID, FIRMA_KODU) values (1, 'DEMO')"), registry.IBTransaction);
    registry.IBDatabase.executeImmediate(QStringLiteral("insert into KULLANICI (ID, KULLANICI_ADI, EKLE, SIL, DEGISTIR, YONETICI)"
                                                        " values (1, 'olcum', 'True', 'True', 'True', 'True')"),
                                         registry.IBTransaction);
    registry.IBTransaction.commitRetaining();
    registry.Tbl_Firmalar.open();
    registry.Tbl_Kullanicilar.open();
}

// A line of /proc/self/status in kB ("VmRSS:", "VmHWM:"); 0 when it cannot be read.
inline qint64 statusKb(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toLongLong();
    return 0;
}

// Starts the peak of the resident set ("VmHWM:") afresh from what is resident now.
inline void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

inline void printRatio(double ratio) { std::printf("oran: %.2f\n", ratio); }

}  // namespace bench
