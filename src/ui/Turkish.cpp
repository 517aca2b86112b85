#include "Turkish.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace ui {

void installTurkish(QApplication& app)
{
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    // The documents' face (metrically Arial) on every machine, so screens and prints agree.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(9);
    QApplication::setFont(font);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char* name : {"qtbase_tr", "qt_tr"}) {
        auto* translator = new QTranslator(&app);
        if (translator->load(QLatin1String(name), folder))
            QApplication::installTranslator(translator);
        else
            delete translator;
    }
}

}  // namespace ui
