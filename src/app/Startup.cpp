/*
 * Parses the nivora command line into one of three results: an error sentence, a request for help
 * or version, or the options of a setup run. The constructor registers every option, parses, and
 * keeps the first problem in error_, which callers check before using setupOptions. Passwords
 * given as "-" are read afterwards by readPasswordsFromInput, without echo on a terminal.
 * useUtf8FileNames stands apart: it switches only the character-type locale to UTF-8 where it can.
 */
#include "Startup.h"

#include <QDir>
#include <QSet>
#include <clocale>
#include <cstdio>
#ifdef Q_OS_UNIX
#include <langinfo.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace {

QCommandLineOption valueOption(const char* name, const QString& description, const QString& valueName)
{
    return QCommandLineOption(QLatin1String(name), description, valueName);
}

// One-letter names take one dash and longer ones two: "h" gives "-h", "firma" gives "--firma".
QString dashed(const QString& name) { return (name.size() > 1 ? QStringLiteral("--") : QStringLiteral("-")) + name; }

// One line of standard input without its line end; false when the input ended before any of it.
// A person at a terminal is asked for it and does not see it typed.
bool readSecretLine(const QString& prompt, QString& line)
{
#ifdef Q_OS_UNIX
    // Echo is turned off only when standard input is a terminal whose settings could be read.
    // Piped input is read as it comes, with no prompt printed.
    termios before{};
    const bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &before) == 0;
    if (terminal) {
        std::fputs(prompt.toUtf8().constData(), stderr);
        std::fflush(stderr);
        termios quiet = before;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        // TCSAFLUSH also drops anything typed before the prompt appeared.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
#else
    Q_UNUSED(prompt);
#endif
    QByteArray bytes;
    int c = 0;
    bool any = false;
    while ((c = std::fgetc(stdin)) != EOF) {
        // Set on any character, newline included: an empty line returns true with an empty string,
        // and only input that ends at once returns false.
        any = true;
        if (c == '\n')
            break;
        bytes.append(char(c));
    }
#ifdef Q_OS_UNIX
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &before);
        // The Enter that ended the line was not echoed, so a line end is printed to keep later
        // output off the prompt's line.
        std::fputs("\n", stderr);
    }
#endif
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    line = QString::fromUtf8(bytes);
    return any;
}

}  // namespace

// Members are initialised in their declared order, parser_ first, which the help and version
// options need. The defaults quoted in the help come from a default-built SetupOptions, so they
// match what setupOptions returns when an option is absent.
CommandLine::CommandLine(const QStringList& arguments)
    : help_(parser_.addHelpOption()),
      version_(parser_.addVersionOption()),
      kur_(valueOption("kur",
                       QStringLiteral("Yeni kurulum: veri klasöründe FIRMA.FDB, Bos_Data/DATA.FDB ve ilk firmanın "
                                      "veri tabanını, ilk yöneticiyi ve Ayarlar/Db_Ayar.ini dosyasını oluşturur."),
                       QStringLiteral("veri klasörü"))),
      firma_(valueOption("firma", QStringLiteral("İlk firmanın kodu (öntanımlı: %1).").arg(SetupOptions().company),
                         QStringLiteral("KOD"))),
      kullanici_(valueOption("kullanici",
                             QStringLiteral("İlk yöneticinin kullanıcı adı (öntanımlı: %1).").arg(SetupOptions().user),
                             QStringLiteral("AD"))),
      sifre_(valueOption("sifre",
                         QStringLiteral("İlk yöneticinin şifresi; verilmezse üretilir ve kurulum bitince bir kez "
                                        "gösterilir. - verilirse standart girdiden okunur."),
                         QStringLiteral("ŞİFRE"))),
      dbKullanici_(valueOption("db-kullanici",
                               QStringLiteral("Veri tabanı kullanıcısı (öntanımlı: %1).").arg(SetupOptions().dbUser),
                               QStringLiteral("KULLANICI"))),
      dbSifre_(valueOption("db-sifre", QStringLiteral("Veri tabanı şifresi; - verilirse standart girdiden okunur."),
                           QStringLiteral("ŞİFRE"))),
      sunucuKullanici_(valueOption("sunucu-kullanici",
                                   QStringLiteral("Sunucudaki kurulumda programın kendi veri tabanı kullanıcısı (öntanımlı: %1); "
                                                  "--db-kullanici ve --db-sifre yalnızca onu oluşturmak için kullanılır.")
                                       .arg(SetupOptions().programDbUser),
                                   QStringLiteral("KULLANICI"))),
      ornek_(QStringLiteral("ornek"), QStringLiteral("Örnek salonlar, kataloglar ve bir aylık rezervasyon ekler.")),
      klasor_(valueOption("klasor",
                          QStringLiteral("Program klasörü (Ayarlar/ ve Rapor/); NIVORA_KLASOR ortam değişkeni gibi."),
                          QStringLiteral("KLASÖR")))
{
    parser_.setApplicationDescription(QStringLiteral("Düğün ve toplantı salonları için rezervasyon programı."));
    parser_.addOptions({kur_, firma_, kullanici_, sifre_, dbKullanici_, dbSifre_, sunucuKullanici_, ornek_, klasor_});
    // Only the first problem is kept: a parse error, then leftover positional arguments, then
    // setup-only options without --kur. In that last case the first set option in this list is the
    // one named.
    if (!parser_.parse(arguments))
        error_ = findError(arguments);
    else if (!parser_.positionalArguments().isEmpty()) {
        // An empty argument ("") is shown as written, never as nothing after the colon.
        QStringList shown;
        for (const QString& a : parser_.positionalArguments())
            shown << (a.isEmpty() ? QStringLiteral("\"\"") : a);
        error_ = QStringLiteral("Fazla argüman: %1").arg(shown.join(QLatin1Char(' ')));
    } else if (!setupAsked()) {
        for (const QCommandLineOption* option : {&firma_, &kullanici_, &sifre_, &dbKullanici_, &dbSifre_, &sunucuKullanici_, &ornek_}) {
            if (parser_.isSet(*option)) {
                error_ = QStringLiteral("%1 yalnızca --kur ile kullanılır").arg(dashed(option->names().constFirst()));
                break;
            }
        }
    }
}

// Called only after the parse failed. An unknown option is named first; otherwise "nivora --kur"
// gives "--kur için değer eksik".
QString CommandLine::findError(const QStringList& arguments) const
{
    if (!parser_.unknownOptionNames().isEmpty())
        return QStringLiteral("Bilinmeyen seçenek: %1").arg(dashed(parser_.unknownOptionNames().constFirst()));
    // An option takes the next argument whatever it is, so only the last one can lack its value.
    return QStringLiteral("%1 için değer eksik").arg(arguments.constLast());
}

QString CommandLine::programFolder() const
{
    return parser_.isSet(klasor_) ? QDir(parser_.value(klasor_)).absolutePath() : QString();
}

SetupOptions CommandLine::setupOptions() const
{
    SetupOptions o;
    o.dataFolder = parser_.value(kur_);
    // Only options actually given replace the SetupOptions defaults.
    const auto take = [this](const QCommandLineOption& option, QString& into) {
        if (parser_.isSet(option))
            into = parser_.value(option);
    };
    take(firma_, o.company);
    take(kullanici_, o.user);
    take(sifre_, o.password);
    take(dbKullanici_, o.dbUser);
    take(dbSifre_, o.dbPassword);
    take(sunucuKullanici_, o.programDbUser);
    o.samples = parser_.isSet(ornek_);
    return o;
}

QString CommandLine::readPasswordsFromInput(SetupOptions& o) const
{
    QSet<QString> read;
    // optionNames lists names in command-line order and repeats a name given twice, so the set
    // makes each option prompt once. value() gives the last value, so "--sifre - --sifre x" reads
    // nothing.
    for (const QString& name : parser_.optionNames()) {
        const bool admin = sifre_.names().contains(name);
        const bool engine = dbSifre_.names().contains(name);
        if ((!admin && !engine) || read.contains(name) || parser_.value(name) != QLatin1String("-"))
            continue;
        read.insert(name);
        QString password;
        // An empty line or ended input is refused, naming the option.
        if (!readSecretLine(admin ? QStringLiteral("İlk yöneticinin şifresi: ") : QStringLiteral("Veri tabanı şifresi: "),
                            password)
            || password.isEmpty())
            return QStringLiteral("%1 için şifre standart girdiden okunamadı").arg(dashed(name));
        (admin ? o.password : o.dbPassword) = password;
    }
    return {};
}

bool useUtf8FileNames()
{
#ifdef Q_OS_UNIX
    const auto utf8 = [] {
        const char* set = nl_langinfo(CODESET);
        return qstricmp(set, "UTF-8") == 0 || qstricmp(set, "utf8") == 0;
    };
    // Nothing changes when the locale already uses UTF-8. Otherwise the listed locales are tried
    // in turn for the character type alone, and the first accepted one that reports UTF-8 ends the
    // search.
    if (utf8())
        return true;
    // Only the character type changes: numbers, dates and messages keep the user's locale.
    for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"})
        if (std::setlocale(LC_CTYPE, name) && utf8())
            return true;
    return false;
#else
    // Elsewhere it reports success without changing anything.
    return true;
#endif
}
