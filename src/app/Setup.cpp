/*
 * Carries out the "--kur" installation from the command line. The arguments after "--kur" are
 * parsed into an Options record, and a folder that already has a registry is refused. The
 * databases are then built in a fixed order: the registry and the company template first, then the
 * template copied into the first company's database. The registry gets that company and an
 * administrator, and sample data goes in only with "--ornek". The settings are written last; an
 * err::Failure thrown on the way becomes exit code 1, and parse errors or an occupied folder give
 * 2.
 */
#include "Setup.h"

#include "DataModules.h"
#include "Password.h"
#include "Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QTime>

namespace {

// The database login a new installation writes into Db_Ayar.ini unless told otherwise.
const char* kDefaultDbUser = "SYSDBA";
const char* kDefaultDbPassword = "tulipbark";

// Defaults for each value the command line may override; an empty password means one is generated
// later.
struct Options {
    QString dataFolder;
    QString company = QStringLiteral("DEMO");
    QString user = QStringLiteral("yonetici");
    QString password;
    QString dbUser = QLatin1String(kDefaultDbUser);
    QString dbPassword = QLatin1String(kDefaultDbPassword);
    bool samples = false;
};

// Walks the arguments once, left to right. A value option takes the following argument whatever it
// looks like, so "--firma --ornek" makes the company code "--ornek". The first argument without
// "--" becomes the data folder, and a second such argument falls into the unknown-option branch.
// The folder and blank-name checks run only after every argument was accepted, and the result is
// true exactly when no error text was set.
bool parse(const QStringList& args, Options& o, QString& error)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Captures i by reference, so a successful call also skips the consumed value in the outer
        // loop; ("/veri", "--firma") gives "--firma için değer eksik".
        auto next = [&](QString& into) {
            if (i + 1 >= args.size()) {
                error = QStringLiteral("%1 için değer eksik").arg(a);
                return false;
            }
            into = args[++i];
            return true;
        };
        bool ok = true;
        if (a == QLatin1String("--firma"))
            ok = next(o.company);
        else if (a == QLatin1String("--kullanici"))
            ok = next(o.user);
        else if (a == QLatin1String("--sifre"))
            ok = next(o.password);
        else if (a == QLatin1String("--db-kullanici"))
            ok = next(o.dbUser);
        else if (a == QLatin1String("--db-sifre"))
            ok = next(o.dbPassword);
        else if (a == QLatin1String("--ornek"))
            o.samples = true;
        else if (!a.startsWith(QLatin1String("--")) && o.dataFolder.isEmpty())
            o.dataFolder = a;
        else {
            error = QStringLiteral("Bilinmeyen seçenek: %1").arg(a);
            return false;
        }
        if (!ok)
            return false;
    }
    if (o.dataFolder.isEmpty())
        error = QStringLiteral("Kullanım: nivora --kur <veri klasörü> [--firma KOD] [--kullanici AD] [--sifre ŞİFRE]");
    else if (o.company.trimmed().isEmpty() || o.user.trimmed().isEmpty())
        error = QStringLiteral("Firma kodu ve kullanıcı adı boş olamaz");
    return error.isEmpty();
}

// Appends the first company to the registry database, with its code also as its title and the
// company database's name without extension as its data path. It then appends the administrator,
// with the hashed password and each of the five rights set. One commit after both posts writes the
// two rows together.
void addCompanyAndUser(const QString& registryPath, const DbLogin& login, const Options& o,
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
    // Each call opens the dataset, appends and posts one row, then returns its ID, which later
    // rows use as a foreign key; only the rows whose IDs are needed keep the result.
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
    add(m.Tbl_Salon_Tanim, {{"SALON", QStringLiteral("Toplantı Salonu")}, {"FIYAT", 8000.0}});
    const QVariant aksam = add(m.Tbl_Zaman, {{"ZAMAN", QStringLiteral("Akşam")},
                                             {"BASLAMA_SAAT", QTime(19, 0)}, {"BITIS_SAAT", QTime(23, 30)}});
    const QVariant gunduz = add(m.Tbl_Zaman, {{"ZAMAN", QStringLiteral("Gündüz")},
                                              {"BASLAMA_SAAT", QTime(12, 0)}, {"BITIS_SAAT", QTime(17, 0)}});
    const QVariant dugun = add(m.Tbl_Banket, {{"BANKET", QStringLiteral("Düğün")}});
    const QVariant nisan = add(m.Tbl_Banket, {{"BANKET", QStringLiteral("Nişan")}});
    add(m.Tbl_Banket, {{"BANKET", QStringLiteral("Toplantı")}});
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
    // Opened once before the loop; each booking edits its current row to hold the reservation and
    // contract numbers just used.
    m.Tbl_Tanimlar.open();
    // Bookings run from eight days ago (i = 0) to twenty-one days ahead (i = 29). Even i are
    // evening slots, the hall alternates on each booking, and the type changes every two (0 and 1
    // Düğün, 2 and 3 Nişan). The status is 2 at i = 3, 10, 17 and 24, otherwise 0 for multiples of
    // 3 and 1 for the rest; only i = 11 is marked deleted.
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
        // Two bookings in three get a cash deposit. It is the full hall price when i is also a
        // multiple of 4 (i = 4 pays 20000 + 2500 × 4 = 30000), otherwise 10000.
        if (i % 3 != 0)
            add(m.Tbl_Rezervasyon_Tahsilat, {{"REZERVASYON_ID", id}, {"TARIH", QDate::currentDate().addDays(-15 + i / 3)},
                                             {"ACIKLAMA", QStringLiteral("PEŞİNAT")}, {"EVRAK_TIPI", QStringLiteral("NAKİT")},
                                             {"TUTAR", i % 4 == 0 ? 20000.0 + 2500.0 * (i % 5) : 10000.0}});
        m.Tbl_Tanimlar.edit();
        m.Tbl_Tanimlar.setField(QStringLiteral("REZERVASYON_NO"), no);
        m.Tbl_Tanimlar.setField(QStringLiteral("SOZLESME_NO"), soz);
        m.Tbl_Tanimlar.post();
    }
    m.Database.close();
}

}  // namespace

// Returns 2 for a bad call or an occupied folder before anything is created, 1 when a step of the
// installation throws, and 0 after printing the summary.
int runSetup(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    Options o;
    QString error;
    if (!parse(arguments, o, error)) {
        err << error << Qt::endl;
        return 2;
    }
    // Made absolute against the current directory, so the folder written into the settings keeps
    // pointing to the same place whatever directory the program starts in later.
    const QString folder = QDir(o.dataFolder).absolutePath();
    const QString registry = datafolder::findFile(folder, QLatin1String(datafolder::kRegistryFile));
    // An existing registry means an installation is already there; nothing is overwritten or
    // added.
    if (QFileInfo::exists(registry)) {
        err << QStringLiteral("Bu veri klasöründe zaten bir kurulum var (%1). Var olan veriler korunur; "
                              "kurulum yapılmadı.")
                   .arg(registry)
            << Qt::endl;
        return 2;
    }
    const DbLogin login{o.dbUser, o.dbPassword};
    try {
        QDir().mkpath(QDir(folder).filePath(QStringLiteral("Bos_Data")));
        const QString templatePath = datafolder::findFile(folder, QLatin1String(datafolder::kTemplateFile));
        // A template already present is reused as it is; only a missing one is created.
        if (!QFileInfo::exists(templatePath))
            datafolder::createCompanyTemplate(templatePath, login);
        datafolder::createRegistry(registry, login);

        // The company database is a copy of the template named after the current time. The
        // returned name has no extension: it is added here for the full path and left off in the
        // registry row.
        const QString name = datafolder::copyTemplateForCompany(folder, QDateTime::currentDateTime());
        const QString companyPath = QDir(folder).filePath(name + QStringLiteral(".FDB"));

        // A password is generated only when none was given, and only then is it printed, since
        // nothing else shows it.
        const bool generated = o.password.isEmpty();
        const QString password = generated ? generatePassword() : o.password;
        addCompanyAndUser(registry, login, o, name, password);
        if (o.samples)
            addSamples(companyPath, login);

        const DbSettings settings{folder, login};
        // Written after every database exists, so Db_Ayar.ini names the folder only once the
        // earlier steps succeeded; a failed write is thrown and reported like them.
        if (!settings.write())
            throw err::FileError(QStringLiteral("Ayar dosyası yazılamadı: %1").arg(settingsFile(QStringLiteral("Db_Ayar.ini"))));

        out << QStringLiteral("Kurulum tamamlandı: %1").arg(folder) << Qt::endl
            << QStringLiteral("Firma kodu : %1").arg(o.company) << Qt::endl
            << QStringLiteral("Kullanıcı  : %1").arg(o.user) << Qt::endl;
        if (generated)
            out << QStringLiteral("Şifre      : %1   (yalnızca bu kez gösterilir; not alınız)").arg(password)
                << Qt::endl;
        return 0;
    } catch (const err::Failure& e) {
        err << QStringLiteral("Kurulum yapılamadı: %1").arg(e.message()) << Qt::endl;
        return 1;
    }
}
