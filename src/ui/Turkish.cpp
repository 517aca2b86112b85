/*
 * Sets the process's default locale to Turkish (Turkey) and one 9-point application font, then
 * loads Qt's own Turkish translations. A property on the application object marks the translations
 * as loaded, so a second call returns at once; with no application object nothing is loaded or
 * marked.
 */
#include "Turkish.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace ui {

void loadQtTexts()
{
    auto* app = QCoreApplication::instance();
    if (!app || app->property("nivoraQtTexts").toBool())
        return;
    app->setProperty("nivoraQtTexts", true);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Parented to the application so it lives as long as the process; when the file is not found
    // it is deleted and nothing is installed.
    auto* translator = new QTranslator(app);
    if (translator->load(QStringLiteral("qtbase_tr"), folder))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

void installTurkish(QApplication& app)
{
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    // The documents' face (metrically Arial) on every machine, so screens and prints agree.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(9);
    QApplication::setFont(font);
    Q_UNUSED(app);
    loadQtTexts();
}

}  // namespace ui
