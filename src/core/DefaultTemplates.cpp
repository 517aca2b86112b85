/*
 * Lists and reads the report templates built into the :/Rapor resource folder, with names sorted.
 */
#include "DefaultTemplates.h"

#include <QDir>
#include <QFile>

namespace report {

QStringList defaultTemplates() { return QDir(QStringLiteral(":/Rapor")).entryList(QDir::Files, QDir::Name); }

QByteArray defaultTemplate(const QString& file)
{
    // Empty names and names containing '/' are refused, so only files directly inside :/Rapor can
    // be read.
    if (file.isEmpty() || file.contains(QLatin1Char('/')))
        return {};
    QFile f(QStringLiteral(":/Rapor/") + file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace report
