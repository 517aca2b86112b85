/*
 * Maps each Icon to a PNG inside the resources, one file per size, and builds QIcons that hold all
 * three sizes. iconFile gives the path of one size, icon() gathers the three sizes of that path
 * into one QIcon and caches it per icon for the rest of the program, and allIcons lists every
 * enumerator for checks over the whole set.
 */
#include "Icons.h"

#include <QHash>

namespace ui {

namespace {

// The file name each icon has in the set (the freedesktop names the set uses).
const char* fileName(Icon which)
{
    switch (which) {
    case Icon::Ekle: return "list-add";
    case Icon::Degistir: return "accessories-text-editor";
    case Icon::Sil: return "edit-delete";
    case Icon::Fihrist: return "x-office-address-book";
    case Icon::Gider: return "accessories-calculator";
    case Icon::Uyari: return "dialog-warning";
    case Icon::Raporlar: return "x-office-presentation";
    case Icon::Tanimlar: return "preferences-system";
    case Icon::Hakkinda: return "help-browser";
    case Icon::Cikis: return "system-log-out";
    case Icon::BosSalon: return "system-search";
    case Icon::Excel: return "x-office-spreadsheet";
    case Icon::Yazdir: return "document-print";
    case Icon::Sorgula: return "edit-find";
    case Icon::Tumu: return "edit-select-all";
    case Icon::Salon: return "go-home";
    case Icon::Zaman: return "appointment-new";
    case Icon::Rezervasyon: return "x-office-calendar";
    case Icon::OnayBekliyor: return "emblem-important";
    case Icon::Onaylandi: return "emblem-favorite";
    case Icon::IptalEdildi: return "process-stop";
    case Icon::Kaydet: return "document-save";
    case Icon::Vazgec: return "edit-undo";
    case Icon::IlkSayfa: return "go-first";
    case Icon::OncekiSayfa: return "go-previous";
    case Icon::SonrakiSayfa: return "go-next";
    case Icon::SonSayfa: return "go-last";
    case Icon::SayfaYapisi: return "document-properties";
    case Icon::DisaAktar: return "document-save-as";
    case Icon::OpsiyonDoldu: return "software-update-urgent";
    case Icon::Hatirlatma: return "dialog-information";
    }
    // Reached only for a value outside the enumeration; iconFile then yields a path ending in
    // "/.png".
    return "";
}

}  // namespace

QString iconFile(Icon which, int size)
{
    // For example, Ekle at iconSize::Toolbar gives ":/icons/22/list-add.png".
    return QStringLiteral(":/icons/%1/%2.png").arg(size).arg(QLatin1String(fileName(which)));
}

QIcon icon(Icon which)
{
    // Built once: every grid cell asks for its icon at each paint.
    static QHash<int, QIcon> made;
    const auto found = made.constFind(int(which));
    if (found != made.constEnd())
        return *found;
    QIcon icon;
    // Each size is registered with its own pixel size, so QIcon can choose the matching picture
    // for a cell, a tool bar or the command bar.
    for (int size : {iconSize::Small, iconSize::Toolbar, iconSize::CommandBar})
        icon.addFile(iconFile(which, size), QSize(size, size));
    made.insert(int(which), icon);
    return icon;
}

QList<Icon> allIcons()
{
    QList<Icon> all;
    // Counts on the enumerators running from 0 without gaps and on Hatirlatma being the last one;
    // an icon added after it would be left out of the list.
    for (int i = 0; i <= int(Icon::Hatirlatma); ++i)
        all << Icon(i);
    return all;
}

}  // namespace ui
