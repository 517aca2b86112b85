// The vendor's name and contact details, shown on the login window, the status bar and the About box.
#pragma once

#include "Version.h"

#include <QString>

namespace vendor {
inline QString name() { return QStringLiteral("Tavlo Yazılım"); }
inline QString phone() { return QStringLiteral("+90 (555) 000 00 00"); }
inline QString web() { return QStringLiteral("www.tavlo.example"); }
inline QString email() { return QStringLiteral("destek@tavlo.example"); }
inline QString productTitle() { return QStringLiteral("Tavlo Nivora ") + version::number(); }
}  // namespace vendor
