#pragma once

#include <QByteArray>
#include <QString>

namespace files {

// Writes the whole file or nothing: a write that fails on the way leaves whatever was there
// before and raises a FileError with `failure` (e.g. "Dosya yazılamadı: %1", the path's place).
void writeWhole(const QString& path, const QByteArray& bytes, const QString& failure = QStringLiteral("Dosya yazılamadı: %1"));

}  // namespace files
