// Program entry: the setup command, or the login window and then the main window.
#include "Command.h"
#include "DataModules.h"
#include "FRMANAFORM.h"
#include "Frm_DataModule_Rapor.h"
#include "Frm_Giris.h"
#include "Vendor.h"
#include "Settings.h"
#include "Setup.h"
#include "Turkish.h"

#include <QCoreApplication>
#include <QDir>
#include <memory>

namespace {

// "--klasor DIR" points the program folder elsewhere, as NIVORA_KLASOR does.
void takeProgramFolderOption(QStringList& args)
{
    const int at = int(args.indexOf(QStringLiteral("--klasor")));
    if (at > 0 && at + 1 < args.size()) {
        qputenv("NIVORA_KLASOR", QDir(args[at + 1]).absolutePath().toUtf8());
        args.remove(at, 2);
    }
}

}  // namespace

int main(int argc, char* argv[])
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    takeProgramFolderOption(args);
    if (args.size() > 1 && args[1] == QLatin1String("--kur")) {
        QCoreApplication app(argc, argv);
        return runSetup(args.mid(2));
    }

    ui::Application app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Nivora"));
    QGuiApplication::setApplicationDisplayName(vendor::productTitle());
    ui::installTurkish(app);

    TFrm_DataModule_Firma Frm_DataModule_Firma;
    TFrm_DataModule Frm_DataModule;
    TFrm_DataModule_Rapor Frm_DataModule_Rapor;
    std::unique_ptr<TFRMANAFORM> FRMANAFORM;
    {
        TFrm_Giris Frm_Giris(Frm_DataModule_Firma, Frm_DataModule);
        QObject::connect(&Frm_Giris, &TFrm_Giris::signedIn, [&] {
            FRMANAFORM = std::make_unique<TFRMANAFORM>(Frm_DataModule_Firma, Frm_DataModule, Frm_DataModule_Rapor);
            FRMANAFORM->show();
        });
        Frm_Giris.exec();
    }
    if (!FRMANAFORM)
        return 0;
    return app.exec();
}
