// Program entry: the setup command, or the login window and then the main window.
#include "Command.h"
#include "DataModules.h"
#include "FRMANAFORM.h"
#include "Firebird.h"
#include "Frm_DataModule_Rapor.h"
#include "Frm_Giris.h"
#include "Frm_Ilk_Kurulum.h"
#include "Look.h"
#include "Settings.h"
#include "Shutdown.h"
#include "Startup.h"
#include "Turkish.h"
#include "Version.h"

#include <QCoreApplication>
#include <QTextStream>
#include <QTimer>
#include <memory>

namespace {

// Both kinds of application object: the name and version the parser's --version and --help show,
// and the locale the engine needs before it opens the first database.
void prepareProcess()
{
    QCoreApplication::setApplicationName(QStringLiteral("Nivora"));
    QCoreApplication::setApplicationVersion(version::number());
    useUtf8FileNames();
    db::useProgramEngine(QCoreApplication::applicationDirPath());
}

void applyProgramFolder(const CommandLine& line)
{
    if (!line.programFolder().isEmpty())
        qputenv("NIVORA_KLASOR", line.programFolder().toUtf8());
}

// Everything but signing in: a wrong line, the help, the version and the setup.
int runWithoutWindows(const CommandLine& line)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (!line.error().isEmpty()) {
        err << line.error() << Qt::endl << QStringLiteral("Seçenekler: nivora --help") << Qt::endl;
        return 2;
    }
    if (line.helpAsked()) {
        out << line.helpText();
        return 0;
    }
    if (line.versionAsked()) {
        out << QCoreApplication::applicationName() << ' ' << QCoreApplication::applicationVersion() << Qt::endl;
        return 0;
    }
    applyProgramFolder(line);
    SetupOptions options = line.setupOptions();
    if (const QString failure = line.readPasswordsFromInput(options); !failure.isEmpty()) {
        err << QStringLiteral("Kurulum yapılamadı: %1").arg(failure) << Qt::endl;
        return 2;
    }
    return runSetup(options);
}

}  // namespace

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (!CommandLine(arguments).needsWindows()) {
        QCoreApplication app(argc, argv);
        prepareProcess();
        ui::loadQtTexts();
        return runWithoutWindows(CommandLine(app.arguments()));
    }

    ui::Application app(argc, argv);
    prepareProcess();
    ui::loadQtTexts();
    // Read again from the application: Qt has taken its own options (-platform, -style) out by now.
    const CommandLine line(app.arguments());
    if (!line.error().isEmpty())
        return runWithoutWindows(line);
    applyProgramFolder(line);
    ui::installTurkish(app);
    ui::installLook(app);

    if (!settleDataFolder())
        return 0;

    TFrm_DataModule_Firma Frm_DataModule_Firma;
    TFrm_DataModule Frm_DataModule;
    TFrm_DataModule_Rapor Frm_DataModule_Rapor;
    std::unique_ptr<TFRMANAFORM> FRMANAFORM;
    {
        TFrm_Giris Frm_Giris(Frm_DataModule_Firma, Frm_DataModule);
        QObject::connect(&Frm_Giris, &TFrm_Giris::signedIn, [&] {
            FRMANAFORM = std::make_unique<TFRMANAFORM>(Frm_DataModule_Firma, Frm_DataModule, Frm_DataModule_Rapor);
            FRMANAFORM->show();
            ui::closeOnTermination(FRMANAFORM.get());
        });
        Frm_Giris.exec();
    }
    if (!FRMANAFORM)
        return 0;
    QTimer::singleShot(0, FRMANAFORM.get(), [&] { FRMANAFORM->girisHatirlatmalari(); });
    return app.exec();
}
