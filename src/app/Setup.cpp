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

struct Options {
    QString dataFolder;
    QString company = QStringLiteral("DEMO");
    QString user = QStringLiteral("yonetici");
    QString password;
    QString dbUser = QLatin1String(kDefaultDbUser);
    QString dbPassword = QLatin1String(kDefaultDbPassword);
    bool samples = false;
};

bool parse(const QStringList& args, Options& o, QString& error)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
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

    struct Booking {
        int inDays;
        const char* name;
        QVariant salon, zaman, banket;
        int onay;
    };
    const Booking bookings[] = {
        {0, "Yılmaz Ailesi", salonA, aksam, dugun, 1},
        {0, "Kaya - Demir", salonB, gunduz, nisan, 0},
        {2, "Öztürk Ailesi", salonA, aksam, dugun, 1},
        {5, "Şahin Lojistik A.Ş.", salonB, gunduz, nisan, 0},
    };
    m.Tbl_Tanimlar.open();
    for (const Booking& b : bookings) {
        const QString no = m.Rez_No();
        const QString soz = m.Soz_No();
        add(m.Tbl_Rezervasyon,
            {{"REZERVASYON_NO", no}, {"SOZLESME_NO", soz}, {"ISLEM_TARIHI", QDate::currentDate()},
             {"REZERVASYON_TARIHI", QDate::currentDate().addDays(b.inDays)}, {"ZAMAN_ID", b.zaman},
             {"SALON_ID", b.salon}, {"BANKET_ID", b.banket}, {"SALON_DUZENI_ID", duzen},
             {"AD_UNVAN", QString::fromUtf8(b.name)}, {"TOPLAM_KISI", 250}, {"SALON_TUTAR", 40000.0},
             {"REZERVASYON_ONAY", b.onay}, {"SIL", 0},
             {"BASLAMA_SAATI", b.zaman == aksam ? QTime(19, 0) : QTime(12, 0)},
             {"BITIS_SAATI", b.zaman == aksam ? QTime(23, 30) : QTime(17, 0)}});
        m.Tbl_Tanimlar.edit();
        m.Tbl_Tanimlar.setField(QStringLiteral("REZERVASYON_NO"), no);
        m.Tbl_Tanimlar.setField(QStringLiteral("SOZLESME_NO"), soz);
        m.Tbl_Tanimlar.post();
    }
    m.Database.close();
}

}  // namespace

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
    const QString folder = QDir(o.dataFolder).absolutePath();
    const QString registry = datafolder::findFile(folder, QLatin1String(datafolder::kRegistryFile));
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
        if (!QFileInfo::exists(templatePath))
            datafolder::createCompanyTemplate(templatePath, login);
        datafolder::createRegistry(registry, login);

        const QString name = datafolder::freeCompanyDatabaseName(folder, QDateTime::currentDateTime());
        const QString companyPath = QDir(folder).filePath(name + QStringLiteral(".FDB"));
        if (!QFile::copy(templatePath, companyPath))
            throw db::Error(QStringLiteral("Şirket veri tabanı kopyalanamadı: %1").arg(companyPath));

        const bool generated = o.password.isEmpty();
        const QString password = generated ? generatePassword() : o.password;
        addCompanyAndUser(registry, login, o, name, password);
        if (o.samples)
            addSamples(companyPath, login);

        const DbSettings settings{folder, login};
        if (!settings.write())
            throw db::Error(QStringLiteral("Ayar dosyası yazılamadı: %1").arg(settingsFile(QStringLiteral("Db_Ayar.ini"))));

        out << QStringLiteral("Kurulum tamamlandı: %1").arg(folder) << Qt::endl
            << QStringLiteral("Firma kodu : %1").arg(o.company) << Qt::endl
            << QStringLiteral("Kullanıcı  : %1").arg(o.user) << Qt::endl;
        if (generated)
            out << QStringLiteral("Şifre      : %1   (yalnızca bu kez gösterilir; not alınız)").arg(password)
                << Qt::endl;
        return 0;
    } catch (const db::Error& e) {
        err << QStringLiteral("Kurulum yapılamadı: %1").arg(e.message()) << Qt::endl;
        return 1;
    }
}
