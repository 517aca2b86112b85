// Program entry: the setup command, or the program itself.
#include "Settings.h"
#include "Setup.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>

int main(int argc, char* argv[])
{
    const QStringList args = [&] {
        QStringList list;
        for (int i = 0; i < argc; ++i)
            list << QString::fromLocal8Bit(argv[i]);
        return list;
    }();
    if (args.size() > 1 && args[1] == QLatin1String("--kur")) {
        QCoreApplication app(argc, argv);
        return runSetup(args.mid(2));
    }
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Tavlo Nivora 1.0.2"));
    QMessageBox::information(nullptr, QStringLiteral("Bilgi"), QStringLiteral("Nivora: %1").arg(programFolder()));
    return 0;
}
