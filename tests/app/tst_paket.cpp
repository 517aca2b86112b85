// The Debian package as a user gets it: built from this build tree, checked with Debian's own
// tools, unpacked into a scratch root and its program started there as an installed one.
#include "DataModules.h"
#include "Frm_Giris.h"
#include "ScriptedMessages.h"
#include "Settings.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// exitCode stays -1 and both outputs stay empty when the program did not finish normally.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// `environment` entries "NAME=value" are set, "NAME" alone is removed from the test's own.
Run run(const QString& program, const QStringList& args, const QStringList& environment = {},
        const QByteArray& input = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& variable : environment) {
        if (variable.contains(QLatin1Char('=')))
            env.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
        else
            env.remove(variable);
    }
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    // Input is written only if the program started; closing the write channel ends its standard
    // input, so a program reading it gets end of input instead of waiting.
    if (p.waitForStarted(30000)) {
        p.write(input);
        p.closeWriteChannel();
    }
    Run r;
    // Waits without a time limit; a crash or failed start returns the -1 result.
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QStringList files(const QString& folder)
{
    // Names are sorted, and hidden entries are left out because the filter does not include them,
    // so two folders can be compared as lists.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

class TstPaket : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void checks_data();
    void checks();
    void contents_data();
    void contents();
    void version();
    void setupAndSignIn_data();
    void setupAndSignIn();

private:
    // Scratch directory holding the unpacked root; deb_ is the built package and root_ the folder
    // it is unpacked into.
    QTemporaryDir work_;
    QString deb_;
    QString root_;
};

void TstPaket::initTestCase()
{
    QVERIFY(work_.isValid());
    const Run built = run(QStringLiteral("bash"), {QStringLiteral(NIVORA_SOURCE_DIR "/scripts/paket.sh"),
                                                   QStringLiteral(NIVORA_BUILD_DIR)});
    QVERIFY2(built.exitCode == 0, qPrintable(built.err));
    // The build script's last output line is taken as the package path.
    deb_ = built.out.trimmed().section(QLatin1Char('\n'), -1);
    QVERIFY2(deb_.endsWith(QStringLiteral("/paket/nivora_" NIVORA_VERSION "-1_amd64.deb")), qPrintable(deb_));
    root_ = work_.filePath(QStringLiteral("kok"));
    // dpkg -x unpacks the files without installing the package.
    const Run unpacked = run(QStringLiteral("dpkg"), {QStringLiteral("-x"), deb_, root_});
    QVERIFY2(unpacked.exitCode == 0, qPrintable(unpacked.err));
    // The package's engine folder links into the machine's Firebird, which its dependencies
    // install: the scratch root gets it the same way.
    const QString firebird = QStringLiteral(NIVORA_FIREBIRD_ROOT);
    // Recreates, under the scratch root, the Firebird path as a link to the machine's own.
    QVERIFY(QDir().mkpath(QFileInfo(root_ + firebird).path()));
    QVERIFY(QFile::link(firebird, root_ + firebird));
    // Signing in below runs the installed engine folder, as the installed program does.
    qputenv("FIREBIRD", QFile::encodeName(root_ + QStringLiteral("/usr/lib/nivora/firebird")));
}

void TstPaket::checks_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("args");
    // "<deb>" and "<root>" are filled in by checks, because the paths exist only after
    // initTestCase.
    QTest::newRow("lintian") << "lintian" << QStringList{QStringLiteral("--fail-on"), QStringLiteral("error"), QStringLiteral("<deb>")};
    QTest::newRow("appstream")
        << "appstreamcli"
        << QStringList{QStringLiteral("validate"), QStringLiteral("--no-net"),
                       QStringLiteral("<root>/usr/share/metainfo/tr.nivora.Nivora.metainfo.xml")};
    QTest::newRow("desktop entry") << "desktop-file-validate"
                                   << QStringList{QStringLiteral("<root>/usr/share/applications/nivora.desktop")};
}

void TstPaket::checks()
{
    QFETCH(QString, program);
    QFETCH(QStringList, args);
    args.replaceInStrings(QStringLiteral("<deb>"), deb_).replaceInStrings(QStringLiteral("<root>"), root_);
    const Run r = run(program, args);
    QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
    // Besides its exit status, desktop-file-validate must also print no "error".
    QVERIFY2(!r.out.contains(QLatin1String("error")) || program != QLatin1String("desktop-file-validate"), qPrintable(r.out));
}

void TstPaket::contents_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("holds");
    // An empty "holds" is contained in any content, so such rows only check that the file exists
    // and opens.
    QTest::newRow("program") << "usr/bin/nivora" << "";
    QTest::newRow("template") << "usr/share/nivora/Rapor/Sozlesme.fr3" << "";
    QTest::newRow("engine settings") << "usr/lib/nivora/firebird/firebird.conf" << "ServerMode = SuperClassic";
    QTest::newRow("engine messages") << "usr/lib/nivora/firebird/firebird.msg" << "";
    QTest::newRow("menu entry") << "usr/share/applications/nivora.desktop"
                                << "Comment=Düğün ve banket salonu rezervasyon programı";
    QTest::newRow("menu category") << "usr/share/applications/nivora.desktop" << "Categories=Office;";
    QTest::newRow("scalable icon") << "usr/share/icons/hicolor/scalable/apps/nivora.svg" << "<svg";
    // Each icon size gets its own row, named e.g. "icon 16", and its file must contain the bytes
    // "PNG".
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        QTest::addRow("icon %d", size) << QStringLiteral("usr/share/icons/hicolor/%1x%1/apps/nivora.png").arg(size) << "PNG";
    QTest::newRow("man page") << "usr/share/man/man1/nivora.1.gz" << "";
    QTest::newRow("licences") << "usr/share/doc/nivora/copyright" << "License: public-domain";
}

void TstPaket::contents()
{
    QFETCH(QString, path);
    QFETCH(QString, holds);
    QFile f(QDir(root_).filePath(path));
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(path));
    QVERIFY2(f.readAll().contains(holds.toUtf8()), qPrintable(holds));
}

void TstPaket::version()
{
    // The bare name FIREBIRD removes the variable that initTestCase set, so this run starts
    // without it.
    const Run r = run(root_ + QStringLiteral("/usr/bin/nivora"), {QStringLiteral("--version")},
                      {QStringLiteral("FIREBIRD")});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QStringLiteral("Nivora " NIVORA_VERSION "\n"));
}

// The installed program keeps its settings and templates in the user's folder unless told
// another; its own folder stays as the package left it.
void TstPaket::setupAndSignIn_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("programFolder");
    QTest::newRow("the user's folder") << QStringList{QStringLiteral("XDG_DATA_HOME")} << "ev/.local/share/nivora";
    QTest::newRow("an own data home") << QStringList{QStringLiteral("XDG_DATA_HOME=<work>/xdg")} << "xdg/nivora";
    QTest::newRow("NIVORA_KLASOR wins") << QStringList{QStringLiteral("NIVORA_KLASOR=<work>/ofis")} << "ofis";
}

void TstPaket::setupAndSignIn()
{
    QFETCH(QStringList, environment);
    QFETCH(QString, programFolder);
    QTemporaryDir case_;
    const QString folder = case_.filePath(programFolder);
    // "<work>" becomes this row's own temporary directory, so rows share no folders.
    environment.replaceInStrings(QStringLiteral("<work>"), case_.path());
    // HOME is moved into the case folder, and NIVORA_KLASOR is removed unless the row sets it,
    // since a previous row's qputenv below would otherwise reach this run.
    environment << QStringLiteral("HOME=") + case_.filePath(QStringLiteral("ev")) << QStringLiteral("FIREBIRD");
    if (!environment.join(QLatin1Char(' ')).contains(QLatin1String("NIVORA_KLASOR=")))
        environment << QStringLiteral("NIVORA_KLASOR");
    // Snapshot of the program folder, compared after setup to show setup wrote nothing there.
    const QStringList before = files(root_ + QStringLiteral("/usr/bin"));

    // Runs setup for company PAKET and user yonetici, with "-" as the password argument and the
    // password given on standard input.
    const Run setup = run(root_ + QStringLiteral("/usr/bin/nivora"),
                          {QStringLiteral("--kur"), case_.filePath(QStringLiteral("Veri")), QStringLiteral("--firma"),
                           QStringLiteral("PAKET"), QStringLiteral("--kullanici"), QStringLiteral("yonetici"),
                           QStringLiteral("--sifre"), QStringLiteral("-")},
                          environment, "Paket123\n");
    QVERIFY2(setup.exitCode == 0, qPrintable(setup.out + setup.err));
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/Ayarlar/Db_Ayar.ini")));
    // The user's template folder must hold the same file names as the package's.
    QCOMPARE(files(folder + QStringLiteral("/Rapor")), files(root_ + QStringLiteral("/usr/share/nivora/Rapor")));
    QCOMPARE(files(root_ + QStringLiteral("/usr/bin")), before);

    // Signing in with what the setup wrote, typed into the login window.
    qputenv("NIVORA_KLASOR", folder.toUtf8());
    ScriptedMessages messages;
    TFrm_DataModule_Firma registry;
    TFrm_DataModule company;
    TFrm_Giris w(registry, company);
    w.show();
    QTest::keyClicks(w.companyCode(), QStringLiteral("PAKET"));
    QTest::keyClicks(w.userName(), QStringLiteral("yonetici"));
    QTest::keyClicks(w.password(), QStringLiteral("Paket123"));
    w.okButton()->click();
    // On failure, every message the login window showed is printed, joined by '|'.
    QVERIFY2(w.isSignedIn(), qPrintable(messages.texts().join(QLatin1Char('|'))));
    QVERIFY(company.Database.isOpen());
}

QTEST_MAIN(TstPaket)
#include "tst_paket.moc"
