#include "Setup.h"

#include "DataModules.h"
#include "DefaultTemplates.h"
#include "Password.h"
#include "Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>

namespace {

// The mark a setup keeps in a local data folder while it works: what the run makes there, each
// noted before it is made, one path a line relative to the folder. It goes last, once the
// installation is whole, so a setup that finds it knows the run before was cut off (killed, the
// power gone) and first takes away what that run made: a half-made template or registry would
// otherwise be refused as an installation or copied into a company database that cannot work.
const QString kMarkFile = QStringLiteral("Kurulum_Suruyor.txt");
const QByteArray kMarkHeader = "Nivora kurulumu sürüyor ya da yarıda kaldı; aynı kurulum komutu yeniden "
                               "çalıştırıldığında aşağıdakiler silinip kurulum baştan yapılır.\n";

// The files and folders this run has made, so that a failed setup leaves the disk as it found
// it: the same command then runs again, and no registry is left holding a first administrator
// whose generated password nobody has seen.
class MadeHere {
public:
    MadeHere() = default;
    MadeHere(const MadeHere&) = delete;
    MadeHere& operator=(const MadeHere&) = delete;
    ~MadeHere() { undo(); }  // whatever way the run leaves, unless it kept its work

    // Makes `path` and every missing folder above it; false when it cannot be a folder.
    bool folder(const QString& path);
    // A file this run is about to make; noted before, so a half-made database goes too.
    void file(const QString& path)
    {
        mark(path);
        made_.append(path);
    }
    // From now on what is made inside `dataFolder` (which exists) is noted in its mark as well.
    void markIn(const QString& dataFolder);
    bool isEmpty() const { return made_.isEmpty(); }
    // The run has succeeded: its work stays, and the mark goes last.
    void keep()
    {
        made_.clear();
        if (!markFile_.isEmpty())
            QFile::remove(markFile_);
        markFile_.clear();
    }
    // Removes what was noted, newest first; returns what could not be removed. The mark goes
    // with the rest, unless something stays that a rerun must still take away.
    QStringList undo();

private:
    void mark(const QString& path);

    QStringList made_;
    QString markFolder_;
    QString markFile_;
};

void MadeHere::markIn(const QString& dataFolder)
{
    markFolder_ = QDir(dataFolder).absolutePath();
    const QString path = QDir(markFolder_).filePath(kMarkFile);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(kMarkHeader) != kMarkHeader.size())
        throw err::FileError(QStringLiteral("Veri klasörüne yazılamadı: %1").arg(QDir::toNativeSeparators(path)));
    markFile_ = path;
}

void MadeHere::mark(const QString& path)
{
    if (markFile_.isEmpty())
        return;
    const QString relative = QDir(markFolder_).relativeFilePath(path);
    if (relative.startsWith(QLatin1String("..")) || QDir::isAbsolutePath(relative))
        return;  // outside the data folder (the program folder's Ayarlar): nothing a rerun must remove
    QFile f(markFile_);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append) || f.write(relative.toUtf8() + '\n') < 0 || !f.flush())
        throw err::FileError(QStringLiteral("Veri klasörüne yazılamadı: %1").arg(QDir::toNativeSeparators(markFile_)));
}

bool MadeHere::folder(const QString& path)
{
    QStringList missing;
    for (QFileInfo at(QDir(path).absolutePath()); !at.exists(); at = QFileInfo(at.absolutePath()))
        missing.prepend(at.absoluteFilePath());
    for (const QString& dir : missing) {
        mark(dir);
        if (!QDir().mkdir(dir))
            return false;
        made_.append(dir);
    }
    return QFileInfo(path).isDir();
}

QStringList MadeHere::undo()
{
    QStringList left;
    const auto dropMark = [&] {
        if (!markFile_.isEmpty() && left.isEmpty())
            QFile::remove(markFile_);
        markFile_.clear();
    };
    for (auto it = made_.crbegin(); it != made_.crend(); ++it) {
        if (*it == markFolder_)
            dropMark();  // the folder itself goes next, and only when it is empty
        const QFileInfo info(*it);
        const bool gone = !info.exists() || (info.isDir() ? QDir().rmdir(*it) : QFile::remove(*it));
        if (!gone)
            left.append(QDir::toNativeSeparators(*it));
    }
    dropMark();
    made_.clear();
    return left;
}

// Takes away what a setup cut off in `folder` had made, as its mark lists it, newest first, and
// then the mark. Only what lies inside the folder is touched. Returns what could not be removed.
QStringList removeCutOffRun(const QString& folder)
{
    const QDir dir(folder);
    QFile f(dir.filePath(kMarkFile));
    if (!f.open(QIODevice::ReadOnly))
        return {QDir::toNativeSeparators(f.fileName())};
    QStringList listed = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    f.close();
    if (!listed.isEmpty())
        listed.removeFirst();  // the header
    QStringList left;
    for (auto it = listed.crbegin(); it != listed.crend(); ++it) {
        const QString relative = QDir::cleanPath(*it);
        if (relative.isEmpty() || relative == QLatin1String(".") || relative.startsWith(QLatin1String(".."))
            || QDir::isAbsolutePath(relative))
            continue;
        const QString path = dir.filePath(relative);
        const QFileInfo info(path);
        if (!info.exists() && !info.isSymLink())
            continue;
        // A folder that holds something the run did not make stays, with that in it.
        const bool gone = info.isDir() && !info.isSymLink() ? (QDir().rmdir(path) || !QDir(path).isEmpty())
                                                           : QFile::remove(path);
        if (!gone)
            left.append(QDir::toNativeSeparators(path));
    }
    if (left.isEmpty() && !QFile::remove(f.fileName()))
        left.append(QDir::toNativeSeparators(f.fileName()));
    return left;
}

int characters(const QString& s) { return int(s.toUcs4().size()); }

// A value longer than its column would be refused by the engine only once the databases exist.
void checkFits(const QString& value, const QString& what, const char* tableName, const char* columnName)
{
    for (const schema::Column& c : schema::table(QLatin1String(tableName)).columns) {
        if (c.name == QLatin1String(columnName) && characters(value) > c.length)
            throw err::ValidationError(QStringLiteral("%1 en fazla %2 karakter olabilir (verilen: %3 karakter)")
                                           .arg(what)
                                           .arg(c.length)
                                           .arg(characters(value)));
    }
}

void validate(const SetupOptions& o)
{
    if (o.dataFolder.trimmed().isEmpty())
        throw err::ValidationError(QStringLiteral("Veri klasörü boş olamaz"));
    if (o.company.trimmed().isEmpty() || o.user.trimmed().isEmpty())
        throw err::ValidationError(QStringLiteral("Firma kodu ve kullanıcı adı boş olamaz"));
    // The code is the company's title too until its own window gives it one.
    checkFits(o.company, QStringLiteral("Firma kodu"), "FIRMA_TANIM", "FIRMA_KODU");
    checkFits(o.company, QStringLiteral("Firma kodu"), "FIRMA_TANIM", "UNVANI");
    checkFits(o.user, QStringLiteral("Kullanıcı adı"), "KULLANICI", "KULLANICI_ADI");
    // The name goes into the server's user statements, which take no parameters: only a plain
    // identifier is accepted, and never the administrator itself.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,30}$"));
    if (datafolder::isServerPath(o.dataFolder)
        && (!identifier.match(o.programDbUser).hasMatch()
            || o.programDbUser.compare(QStringLiteral("SYSDBA"), Qt::CaseInsensitive) == 0
            || o.programDbUser.compare(o.dbUser, Qt::CaseInsensitive) == 0))
        throw err::ValidationError(QStringLiteral("Programın veri tabanı kullanıcısı harfle başlayan, en fazla 31 harf, "
                                                  "rakam ya da _ olmalı ve yönetici kullanıcıdan farklı olmalı: %1")
                                       .arg(o.programDbUser));
}

err::FileError settingsNotWritten(const QString& path)
{
    return err::FileError(QStringLiteral("Ayar dosyası yazılamadı: %1").arg(QDir::toNativeSeparators(path)));
}

// Db_Ayar.ini is written last, once the databases exist; a program folder that cannot take it
// has to be found before anything is made.
void checkSettingsWritable(const QString& path, MadeHere& made)
{
    const QFileInfo info(path);
    if (!made.folder(info.absolutePath()) || (info.exists() && !info.isFile()))
        throw settingsNotWritten(path);
    QSaveFile probe(path);  // the way the file is written: a new file beside it, renamed over it
    if (!probe.open(QIODevice::WriteOnly))
        throw settingsNotWritten(path);
    probe.cancelWriting();
}

void addCompanyAndUser(const QString& registryPath, const DbLogin& login, const SetupOptions& o,
                       const QString& databaseName, const QString& password)
{
    TFrm_DataModule_Firma m;
    m.setLogin(login);
    m.IBDatabase.setDatabase(registryPath);
    m.IBDatabase.open();
    m.Tbl_Firma_Tanim.open();
    m.Tbl_Firma_Tanim.append();
    m.Tbl_Firma_Tanim.setField(QStringLiteral("FIRMA_KODU"), o.company);
    m.Tbl_Firma_Tanim.setField(QStringLiteral("UNVANI"), o.company);
    m.Tbl_Firma_Tanim.setField(QStringLiteral("DATA_YOL"), databaseName);
    m.Tbl_Firma_Tanim.post();
    m.Tbl_Kullanici.open();
    m.Tbl_Kullanici.append();
    m.Tbl_Kullanici.setField(QStringLiteral("KULLANICI_ADI"), o.user);
    m.Tbl_Kullanici.setField(QStringLiteral("SIFRE"), hashPassword(password));
    for (const char* right : {"EKLE", "SIL", "DEGISTIR", "INCELE", "YONETICI"})
        m.Tbl_Kullanici.setField(QLatin1String(right), QStringLiteral("True"));
    m.Tbl_Kullanici.setField(QStringLiteral("ADI_SOYADI"), QStringLiteral("Yönetici"));
    m.Tbl_Kullanici.post();
    m.IBTransaction.commit();
    m.IBDatabase.close();
}

// A few catalogue rows and bookings around today, so a demo installation shows a live board.
void addSamples(const QString& companyPath, const DbLogin& login)
{
    TFrm_DataModule m;
    m.setLogin(login);
    m.Database.setDatabase(companyPath);
    m.Database.open();
    auto add = [](Dataset& ds, std::initializer_list<std::pair<const char*, QVariant>> values) {
        ds.open();
        ds.append();
        for (const auto& [field, value] : values)
            ds.setField(QLatin1String(field), value);
        ds.post();
        return ds.field(QStringLiteral("ID"));
    };
    const QVariant salonA = add(m.Tbl_Salon_Tanim, {{"SALON", QStringLiteral("Kristal Salon")}, {"FIYAT", 45000.0}});
    const QVariant salonB = add(m.Tbl_Salon_Tanim, {{"SALON", QStringLiteral("Bahçe Salonu")}, {"FIYAT", 30000.0}});
    const QVariant salonC = add(m.Tbl_Salon_Tanim, {{"SALON", QStringLiteral("Toplantı Salonu")}, {"FIYAT", 8000.0}});
    const QVariant aksam = add(m.Tbl_Zaman, {{"ZAMAN", QStringLiteral("Akşam")},
                                             {"BASLAMA_SAAT", QTime(19, 0)}, {"BITIS_SAAT", QTime(23, 30)}});
    const QVariant gunduz = add(m.Tbl_Zaman, {{"ZAMAN", QStringLiteral("Gündüz")},
                                              {"BASLAMA_SAAT", QTime(12, 0)}, {"BITIS_SAAT", QTime(17, 0)}});
    const QVariant dugun = add(m.Tbl_Banket, {{"BANKET", QStringLiteral("Düğün")}});
    const QVariant nisan = add(m.Tbl_Banket, {{"BANKET", QStringLiteral("Nişan")}});
    const QVariant toplanti = add(m.Tbl_Banket, {{"BANKET", QStringLiteral("Toplantı")}});
    const QVariant duzen = add(m.Tbl_Salon_Duzeni, {{"SALON_DUZENI", QStringLiteral("Yuvarlak Masa")}});
    add(m.Tbl_Salon_Duzeni, {{"SALON_DUZENI", QStringLiteral("Tiyatro Düzeni")}});
    add(m.Tbl_Menu_Tanim, {{"MENU", QStringLiteral("Klasik Menü")}, {"KISI_FIYAT", 950.0},
                           {"ICINDEKILER", QStringLiteral("Mercimek çorbası\nIzgara köfte\nPilav\nBaklava")}});
    add(m.Tbl_Servis_Hizmet, {{"SERVIS_HIZMET", QStringLiteral("Garson Hizmeti")}, {"UCRET_KISI", 120.0}});
    add(m.Tbl_Ekipman, {{"EKIPMAN", QStringLiteral("Ses Sistemi")}, {"FIYAT", 6000.0}});
    add(m.Tbl_Ozel_Susleme, {{"SUSLEME", QStringLiteral("Masa Süslemesi")}, {"BIRIM_FIYAT", 350.0}});
    add(m.Tbl_Ozel_Istek, {{"OZEL_ISTEK", QStringLiteral("Havai Fişek")}, {"FIYAT", 9000.0}});

    // A month of fictional bookings around today, in every status, some partly paid, one retired.
    const QStringList families{QStringLiteral("Yılmaz"), QStringLiteral("Kaya"), QStringLiteral("Demir"), QStringLiteral("Şahin"),
                               QStringLiteral("Çelik"), QStringLiteral("Yıldız"), QStringLiteral("Öztürk"), QStringLiteral("Aydın"),
                               QStringLiteral("Arslan"), QStringLiteral("Doğan"), QStringLiteral("Koç"), QStringLiteral("Kurt")};
    const QVariant halls[] = {salonA, salonB};
    const QVariant types[] = {dugun, nisan};
    m.Tbl_Tanimlar.open();
    for (int i = 0; i < 30; ++i) {
        const QString no = m.Rez_No();
        const QString soz = m.Soz_No();
        const bool evening = i % 2 == 0;
        const QVariant id = add(
            m.Tbl_Rezervasyon,
            {{"REZERVASYON_NO", no}, {"SOZLESME_NO", soz}, {"ISLEM_TARIHI", QDate::currentDate().addDays(-20 + i / 3)},
             {"REZERVASYON_TARIHI", QDate::currentDate().addDays(-8 + i)}, {"ZAMAN_ID", evening ? aksam : gunduz},
             {"SALON_ID", halls[i % 2]}, {"BANKET_ID", types[(i / 2) % 2]}, {"SALON_DUZENI_ID", duzen},
             {"AD_UNVAN", QStringLiteral("%1 Ailesi (örnek)").arg(families[i % families.size()])},
             {"TELEFON", QStringLiteral("(212)555-%1").arg(100 + i, 4, 10, QLatin1Char('0'))},
             {"GSM", QStringLiteral("(532)000-%1").arg(1000 + i)}, {"TOPLAM_KISI", 150 + 10 * (i % 12)},
             {"SALON_TUTAR", 20000.0 + 2500.0 * (i % 5)}, {"REZERVASYON_ONAY", i % 7 == 3 ? 2 : i % 3 == 0 ? 0 : 1},
             {"SIL", i == 11 ? 1 : 0}, {"BASLAMA_SAATI", evening ? QTime(19, 0) : QTime(12, 0)},
             {"BITIS_SAATI", evening ? QTime(23, 30) : QTime(17, 0)}});
        if (i % 3 != 0)
            add(m.Tbl_Rezervasyon_Tahsilat, {{"REZERVASYON_ID", id}, {"TARIH", QDate::currentDate().addDays(-15 + i / 3)},
                                             {"ACIKLAMA", QStringLiteral("PEŞİNAT")}, {"EVRAK_TIPI", QStringLiteral("NAKİT")},
                                             {"TUTAR", i % 4 == 0 ? 20000.0 + 2500.0 * (i % 5) : 10000.0}});
        m.Tbl_Tanimlar.edit();
        m.Tbl_Tanimlar.setField(QStringLiteral("REZERVASYON_NO"), no);
        m.Tbl_Tanimlar.setField(QStringLiteral("SOZLESME_NO"), soz);
        m.Tbl_Tanimlar.post();
    }

    // The rest of a year around today, six months back and six ahead, so that "Grafikler" has a
    // year to show: weekends and summers busy, meetings on weekdays, money collected up to today,
    // instalments still open after it, and the month's expenses. The month of the board above is
    // left as it is, so no hall is booked twice.
    const QDate today = QDate::currentDate();
    const QVariant personel = add(m.Tbl_Gider_Turu, {{"GIDER_TURU", QStringLiteral("Personel")}});
    const QVariant elektrik = add(m.Tbl_Gider_Turu, {{"GIDER_TURU", QStringLiteral("Elektrik")}});
    const QVariant gida = add(m.Tbl_Gider_Turu, {{"GIDER_TURU", QStringLiteral("Gıda Malzemesi")}});
    struct Hall {
        QVariant id;
        double price;
    };
    const Hall yearHalls[] = {{salonA, 45000.0}, {salonB, 30000.0}, {salonC, 8000.0}};
    int made = 0;
    for (QDate day = today.addMonths(-6); day < today.addMonths(6); day = day.addDays(1)) {
        if (day >= today.addDays(-8) && day <= today.addDays(21))
            continue;
        const qint64 j = day.toJulianDay();
        const bool weekend = day.dayOfWeek() >= 5;
        const bool summer = day.month() >= 5 && day.month() <= 9;
        const bool booked[] = {weekend ? summer || j % 3 != 0 : j % 6 == 0, summer ? weekend || j % 4 == 0 : weekend && j % 2 == 0,
                               !weekend && j % 3 == 0};
        for (int h = 0; h < 3; ++h) {
            if (!booked[h])
                continue;
            const bool meeting = h == 2;
            const bool past = day < today;
            const int onay = j % 11 == h ? 2 : !past && j % 3 == 0 ? 0 : 1;
            const double price = yearHalls[h].price + 2500.0 * double(j % 4);
            const QString no = m.Rez_No();
            const QString soz = m.Soz_No();
            const QDate entered = std::min(day.addDays(-75 - j % 40), today);
            const QVariant id = add(
                m.Tbl_Rezervasyon,
                {{"REZERVASYON_NO", no}, {"SOZLESME_NO", soz}, {"ISLEM_TARIHI", entered}, {"REZERVASYON_TARIHI", day},
                 {"ZAMAN_ID", meeting ? gunduz : aksam}, {"SALON_ID", yearHalls[h].id},
                 {"BANKET_ID", meeting ? toplanti : types[j % 2]}, {"SALON_DUZENI_ID", duzen},
                 {"AD_UNVAN", QStringLiteral("%1 Ailesi (örnek)").arg(families[(made + h) % families.size()])},
                 {"TELEFON", QStringLiteral("(212)555-%1").arg(2000 + made % 8000, 4, 10, QLatin1Char('0'))},
                 {"TOPLAM_KISI", meeting ? 40 + 5 * int(j % 6) : 150 + 25 * int(j % 8)}, {"SALON_TUTAR", price},
                 {"REZERVASYON_ONAY", onay}, {"SIL", j % 37 == 0 ? 1 : 0},
                 {"BASLAMA_SAATI", meeting ? QTime(12, 0) : QTime(19, 0)},
                 {"BITIS_SAATI", meeting ? QTime(17, 0) : QTime(23, 30)}});
            ++made;
            m.Tbl_Tanimlar.edit();
            m.Tbl_Tanimlar.setField(QStringLiteral("REZERVASYON_NO"), no);
            m.Tbl_Tanimlar.setField(QStringLiteral("SOZLESME_NO"), soz);
            m.Tbl_Tanimlar.post();
            if (onay == 2)
                continue;
            // A third down when it was booked, the rest in two instalments before the day.
            const double down = std::round(price / 3.0);
            add(m.Tbl_Rezervasyon_Tahsilat, {{"REZERVASYON_ID", id}, {"TARIH", entered}, {"ACIKLAMA", QStringLiteral("PEŞİNAT")},
                                             {"EVRAK_TIPI", QStringLiteral("NAKİT")}, {"TUTAR", down}});
            const double part = (price - down) / 2.0;
            for (const QDate& due : {day.addDays(-30), day.addDays(-3)}) {
                const bool paid = due < today;
                add(m.Tbl_Taksit, {{"REZERVASYON_ID", id}, {"TARIH", entered}, {"VADE_TARIHI", due},
                                   {"EVRAK_TIPI", QStringLiteral("SENET")}, {"TUTAR", part}, {"ODENDIMI", paid ? 2 : 1}});
                if (paid)
                    add(m.Tbl_Rezervasyon_Tahsilat, {{"REZERVASYON_ID", id}, {"TARIH", due}, {"ACIKLAMA", QStringLiteral("TAKSİT")},
                                                     {"EVRAK_TIPI", QStringLiteral("HAVALE")}, {"TUTAR", part}});
            }
        }
    }
    for (QDate month = QDate(today.year(), today.month(), 1).addMonths(-6); month <= today; month = month.addMonths(1)) {
        const bool summer = month.month() >= 5 && month.month() <= 9;
        const std::tuple<int, QVariant, const char*, double> bills[] = {
            {5, personel, "Maaşlar", 180000.0}, {12, elektrik, "Elektrik faturası", summer ? 26500.0 : 18750.0},
            {20, gida, "Mutfak alımı", summer ? 145000.0 : 82500.0}};
        for (const auto& [dayOfMonth, type, text, amount] : bills) {
            const QDate day = month.addDays(dayOfMonth - 1);
            if (day <= today)
                add(m.Tbl_Gider, {{"GIDER_TURU", type}, {"TARIH", day}, {"ACIKLAMA", QString::fromUtf8(text)},
                                  {"MIKTAR", 1.0}, {"BIRIM_FIYAT", amount}});
        }
    }
    m.Transaction.commit();
    m.Transaction1.commit();
    m.TR_TANIM.commit();
    m.Database.close();
}

// The first company and administrator in the new registry, the samples, and last Db_Ayar.ini,
// once every database exists. Returns the administrator's password.
QString addFirstCompany(const SetupOptions& o, const QString& folder, const DbLogin& login, const QString& registry,
                        const QString& companyName)
{
    const QString password = o.password.isEmpty() ? generatePassword() : o.password;
    addCompanyAndUser(registry, login, o, companyName, password);
    if (o.samples)
        addSamples(datafolder::companyFile(folder, companyName), login);
    if (!DbSettings{folder, login}.write())
        throw settingsNotWritten(settingsFile(QStringLiteral("Db_Ayar.ini")));
    return password;
}

// Makes the data folder's databases, the first company and administrator and Db_Ayar.ini,
// noting in `made` what it makes. Returns the administrator's password.
QString install(const SetupOptions& o, const QString& folder, const QString& registry, MadeHere& made)
{
    checkSettingsWritable(settingsFile(QStringLiteral("Db_Ayar.ini")), made);
    if (!made.folder(folder))
        throw err::FileError(QStringLiteral("Veri klasörü oluşturulamadı: %1").arg(QDir::toNativeSeparators(folder)));
    made.markIn(folder);
    if (!made.folder(QDir(folder).filePath(QStringLiteral("Bos_Data"))))
        throw err::FileError(QStringLiteral("Veri klasörü oluşturulamadı: %1").arg(QDir::toNativeSeparators(folder)));

    const DbLogin login{o.dbUser, o.dbPassword};
    const QString templatePath = datafolder::findFile(folder, QLatin1String(datafolder::kTemplateFile));
    if (!QFileInfo::exists(templatePath)) {
        made.file(templatePath);
        datafolder::createCompanyTemplate(templatePath, login);
    } else {
        datafolder::checkCompanyTemplate(templatePath, login);
    }
    made.file(registry);
    datafolder::createRegistry(registry, login);
    const QDateTime now = QDateTime::currentDateTime();
    made.file(QDir(folder).filePath(datafolder::freeCompanyDatabaseName(folder, now) + QStringLiteral(".FDB")));
    const QString name = datafolder::copyTemplateForCompany(folder, now);

    return addFirstCompany(o, folder, login, registry, name);
}


// What this run has made on a server: databases, dropped again by their owner, and the program's
// database user, dropped again by the administrator; so a failed setup can simply run again.
class MadeOnServer {
public:
    MadeOnServer(QString folder, DbLogin admin) : folder_(std::move(folder)), admin_(std::move(admin)) {}
    MadeOnServer(const MadeOnServer&) = delete;
    MadeOnServer& operator=(const MadeOnServer&) = delete;
    ~MadeOnServer() { undo(); }

    void user(const QString& name) { user_ = name; }
    void database(const QString& path, const DbLogin& owner) { databases_.append({path, owner}); }
    bool isEmpty() const { return user_.isEmpty() && databases_.isEmpty(); }
    void keep()
    {
        user_.clear();
        databases_.clear();
    }
    QStringList undo();

private:
    struct Database {
        QString path;
        DbLogin owner;
    };
    QString folder_;
    DbLogin admin_;
    QString user_;
    QList<Database> databases_;
};

// Runs the administrator's statements on the server. The engine takes user statements only
// inside an attachment, and none of the program's databases may be the administrator's: a
// scratch database of the data folder carries them and is dropped afterwards.
void asAdministrator(const QString& folder, const DbLogin& admin,
                     const std::function<void(db::Attachment&, db::Transaction&)>& work)
{
    db::Attachment a;
    a.setDatabase(QStringLiteral("%1/nivora_kurulum_%2.tmp").arg(folder).arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
    a.setCredentials(admin.user, admin.password);
    a.create(4096);
    try {
        db::Transaction tr(a);
        work(a, tr);
        tr.commit();
    } catch (...) {
        a.drop();
        throw;
    }
    a.drop();
}

bool serverHasUser(db::Attachment& a, db::Transaction& tr, const QString& name)
{
    db::Statement s(a, tr);
    s.prepare(QStringLiteral("select count(*) from SEC$USERS where upper(SEC$USER_NAME) = upper(:AD)"));
    s.setParameter(QStringLiteral("AD"), name);
    s.execute();
    return s.value(0).toInt() > 0;
}

// The program's own database user: may create databases (the company registry adds companies)
// and owns every database it creates, so it needs no other right on the server.
DbLogin createProgramUser(const SetupOptions& o, const QString& folder, MadeOnServer& made)
{
    const DbLogin program{o.programDbUser.toUpper(), generatePassword(16)};
    asAdministrator(folder, {o.dbUser, o.dbPassword}, [&](db::Attachment& a, db::Transaction& tr) {
        if (serverHasUser(a, tr, program.user))
            throw err::ValidationError(QStringLiteral("Sunucuda %1 adlı veri tabanı kullanıcısı zaten var; "
                                                      "--sunucu-kullanici ile başka bir ad verin")
                                           .arg(program.user));
        // Name and password are checked identifiers and generated letters and digits: the user
        // statements take no parameters.
        a.executeImmediate(QStringLiteral("create user %1 password '%2' using plugin Srp").arg(program.user, program.password), tr);
        a.executeImmediate(QStringLiteral("grant create database to user %1").arg(program.user), tr);
    });
    made.user(program.user);
    return program;
}

QStringList MadeOnServer::undo()
{
    QStringList left;
    for (auto it = databases_.crbegin(); it != databases_.crend(); ++it) {
        try {
            db::Attachment a;
            a.setDatabase(it->path);
            a.setCredentials(it->owner.user, it->owner.password);
            a.open();
            a.drop();
        } catch (const err::Failure&) {
            left.append(it->path);
        }
    }
    if (!user_.isEmpty()) {
        try {
            asAdministrator(folder_, admin_, [this](db::Attachment& a, db::Transaction& tr) {
                a.executeImmediate(QStringLiteral("drop user %1 using plugin Srp").arg(user_), tr);
            });
        } catch (const err::Failure&) {
            left.append(QStringLiteral("veri tabanı kullanıcısı %1").arg(user_));
        }
    }
    keep();
    return left;
}

// The same installation made through a server: nothing is made on this machine but Db_Ayar.ini,
// and that keeps the program's own login, never the administrator's.
QString installOnServer(const SetupOptions& o, const QString& folder, MadeHere& made, MadeOnServer& onServer)
{
    checkSettingsWritable(settingsFile(QStringLiteral("Db_Ayar.ini")), made);
    const DbLogin login = createProgramUser(o, folder, onServer);
    const QString registry = folder + QStringLiteral("/") + QLatin1String(datafolder::kRegistryFile);
    onServer.database(registry, login);
    datafolder::createRegistry(registry, login);
    const QString name = datafolder::createCompanyOnServer(folder, login, QDateTime::currentDateTime());
    onServer.database(datafolder::companyFile(folder, name), login);

    return addFirstCompany(o, folder, login, registry, name);
}

// The default templates go into the program folder's Rapor/, beside Ayarlar/. A template already
// there may be the office's own, edited in the designer: it stays as it is.
void placeTemplates(MadeHere& made)
{
    const QString folder = QDir(programFolder()).filePath(QStringLiteral("Rapor"));
    if (!made.folder(folder))
        throw err::FileError(QStringLiteral("Şablon klasörü oluşturulamadı: %1").arg(QDir::toNativeSeparators(folder)));
    for (const QString& name : report::defaultTemplates()) {
        const QString path = QDir(folder).filePath(name);
        if (QFileInfo::exists(path))
            continue;
        made.file(path);
        const QByteArray bytes = report::defaultTemplate(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            throw err::FileError(QStringLiteral("Şablon yazılamadı: %1").arg(QDir::toNativeSeparators(path)));
    }
}

bool alreadyInstalled(const SetupOptions& o, const QString& folder, QString& registry)
{
    if (datafolder::isServerPath(folder)) {
        registry = folder + QStringLiteral("/") + QLatin1String(datafolder::kRegistryFile);
        return datafolder::serverHasDatabase(registry, {o.dbUser, o.dbPassword});
    }
    registry = datafolder::findFile(folder, QLatin1String(datafolder::kRegistryFile));
    return QFileInfo::exists(registry);
}

}  // namespace

int runSetup(const SetupOptions& o)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    return runSetup(o, out, err);
}

QString newSetupProblem(const SetupOptions& o, const QString& passwordAgain)
{
    if (o.dataFolder.trimmed().isEmpty())
        return QStringLiteral("Veri klasörü boş olamaz.");
    if (o.company.trimmed().isEmpty())
        return QStringLiteral("Firma kodu boş olamaz.");
    if (o.user.trimmed().isEmpty())
        return QStringLiteral("Yönetici adı boş olamaz.");
    if (o.password.isEmpty())
        return QStringLiteral("Şifre boş olamaz.");
    if (o.password != passwordAgain)
        return QStringLiteral("Şifreler aynı değil.");
    try {
        validate(o);
    } catch (const err::ValidationError& e) {
        return e.message();
    }
    QString registry;
    if (alreadyInstalled(o, datafolder::isServerPath(o.dataFolder) ? o.dataFolder : QDir(o.dataFolder).absolutePath(), registry))
        return QStringLiteral("Bu klasörde zaten bir kurulum var.");
    return {};
}

QString connectToServer(const QString& server, const QString& folder, const DbLogin& login, QString& details)
{
    if (server.trimmed().isEmpty())
        return QStringLiteral("Sunucu adı boş olamaz.");
    if (folder.trimmed().isEmpty())
        return QStringLiteral("Sunucudaki veri klasörü boş olamaz.");
    const QString dataFolder = server.trimmed() + QLatin1Char(':') + folder.trimmed();
    try {
        db::Attachment a;
        a.setDatabase(dataFolder + QStringLiteral("/") + QLatin1String(datafolder::kRegistryFile));
        a.setCredentials(login.user, login.password);
        a.open();
        a.close();
    } catch (const err::Failure& e) {
        details = e.message();
        return QStringLiteral("Sunucuya bağlanılamadı: %1").arg(dataFolder);
    }
    if (!DbSettings{dataFolder, login}.write())
        return QStringLiteral("Ayar dosyası yazılamadı: %1").arg(QDir::toNativeSeparators(settingsFile(QStringLiteral("Db_Ayar.ini"))));
    return {};
}

QString useDataFolder(const QString& folder)
{
    if (folder.trimmed().isEmpty())
        return QStringLiteral("Veri klasörü boş olamaz.");
    const QString absolute = QDir(folder.trimmed()).absolutePath();
    if (!QFileInfo(datafolder::findFile(absolute, QLatin1String(datafolder::kRegistryFile))).isFile())
        return QStringLiteral("Bu klasörde FIRMA.FDB bulunamadı.");
    const SetupOptions defaults;
    if (!DbSettings{absolute, {defaults.dbUser, defaults.dbPassword}}.write())
        return QStringLiteral("Ayar dosyası yazılamadı: %1").arg(QDir::toNativeSeparators(settingsFile(QStringLiteral("Db_Ayar.ini"))));
    return {};
}

int runSetup(const SetupOptions& o, QTextStream& out, QTextStream& err)
{
    try {
        validate(o);
    } catch (const err::ValidationError& e) {
        err << QStringLiteral("Kurulum yapılamadı: %1").arg(e.message()) << Qt::endl;
        return 2;
    }
    const bool onServer = datafolder::isServerPath(o.dataFolder);
    const QString folder = onServer ? o.dataFolder : QDir(o.dataFolder).absolutePath();
    if (!onServer && QFileInfo::exists(QDir(folder).filePath(kMarkFile))) {
        const QStringList left = removeCutOffRun(folder);
        if (!left.isEmpty()) {
            err << QStringLiteral("Yarım kalmış kurulumun şu dosya ve klasörleri silinemedi: %1").arg(left.join(QStringLiteral(", ")))
                << Qt::endl;
            return 1;
        }
        out << QStringLiteral("Yarım kalmış kurulum temizlendi.") << Qt::endl;
    }
    QString registry;
    if (alreadyInstalled(o, folder, registry)) {
        err << QStringLiteral("Bu veri klasöründe zaten bir kurulum var (%1). Var olan veriler korunur; "
                              "kurulum yapılmadı.")
                   .arg(registry)
            << Qt::endl;
        return 2;
    }
    MadeHere made;
    MadeOnServer madeOnServer(folder, {o.dbUser, o.dbPassword});
    try {
        const QString password = onServer ? installOnServer(o, folder, made, madeOnServer)
                                          : install(o, folder, registry, made);
        placeTemplates(made);
        made.keep();
        madeOnServer.keep();
        out << QStringLiteral("Kurulum tamamlandı: %1").arg(folder) << Qt::endl
            << QStringLiteral("Firma kodu : %1").arg(o.company) << Qt::endl
            << QStringLiteral("Kullanıcı  : %1").arg(o.user) << Qt::endl;
        if (o.password.isEmpty())
            out << QStringLiteral("Şifre      : %1   (yalnızca bu kez gösterilir; not alınız)").arg(password)
                << Qt::endl;
        if (onServer)
            out << QStringLiteral("Program sunucuya %1 veri tabanı kullanıcısıyla bağlanır; giriş bilgisi %2 "
                                  "dosyasındadır. Bu dosyayı her iş istasyonunun Ayarlar klasörüne kopyalayın.")
                       .arg(o.programDbUser.toUpper(), QDir::toNativeSeparators(settingsFile(QStringLiteral("Db_Ayar.ini"))))
                << Qt::endl;
        return 0;
    } catch (const err::Failure& e) {
        err << QStringLiteral("Kurulum yapılamadı: %1").arg(e.message()) << Qt::endl;
        const bool madeSomething = !made.isEmpty() || !madeOnServer.isEmpty();
        const QStringList left = madeOnServer.undo() + made.undo();
        if (!left.isEmpty())
            err << QStringLiteral("Bu kurulumun oluşturduğu şu dosya ve klasörler silinemedi: %1")
                       .arg(left.join(QStringLiteral(", ")))
                << Qt::endl;
        else if (madeSomething)
            err << QStringLiteral("Bu kurulumun oluşturduğu dosya ve klasörler silindi; komut yeniden çalıştırılabilir.")
                << Qt::endl;
        return 1;
    }
}
