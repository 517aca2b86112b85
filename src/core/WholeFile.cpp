/*
 * Writes through QSaveFile, which replaces the target only on commit, and turns any failed step
 * into a FileError.
 */
#include "WholeFile.h"

#include "Failure.h"

#include <QDir>
#include <QSaveFile>

namespace files {

void writeWhole(const QString& path, const QByteArray& bytes, const QString& failure)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw err::FileError(failure.arg(QDir::toNativeSeparators(path)));
}

}  // namespace files
