// The program's icons: one icon set (Tango), carried inside the executable, so the look is the
// same on every desktop. Every window takes its icons from here, at the size of its place.
#pragma once

#include <QIcon>
#include <QList>
#include <QString>

namespace ui {

enum class Icon {
    // The main window's command bar
    Ekle, Degistir, Sil, Fihrist, Gider, Uyari, Raporlar, Tanimlar, Hakkinda, Cikis,
    // The board's title bar and the range column
    BosSalon, Excel, Yazdir, Sorgula, Tumu,
    // Rows: a hall, a time slot, a reservation, the three reservation statuses
    Salon, Zaman, Rezervasyon, OnayBekliyor, Onaylandi, IptalEdildi,
    // Saving and giving up
    Kaydet, Vazgec,
    // The print preview
    IlkSayfa, OncekiSayfa, SonrakiSayfa, SonSayfa, SayfaYapisi, DisaAktar,
    // A hold whose option date has passed; the reminders
    OpsiyonDoldu, Hatirlatma,
};

// The sizes of the places, one each: list and table cells and plain buttons, tool bars of the
// smaller windows, the main window's command bar.
namespace iconSize {
constexpr int Small = 16;
constexpr int Toolbar = 22;
constexpr int CommandBar = 32;
}  // namespace iconSize

QIcon icon(Icon which);
// The picture of one size as the program carries it (a resource path), for checks.
QString iconFile(Icon which, int size);
QList<Icon> allIcons();

}  // namespace ui
