// The report templates the program carries inside itself (the resource folder :/Rapor, linked in
// with the printing library): what a setup puts into Rapor/ and what a missing template falls back to.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace report {
// The default templates ("Sozlesme.fr3", ...), and one of them; empty when the program carries no
// template of that name.
QStringList defaultTemplates();
QByteArray defaultTemplate(const QString& file);
}  // namespace report
