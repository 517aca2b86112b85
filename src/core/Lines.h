// The reservation's five kinds of priced lines: the catalogue each is chosen from and what a new
// line takes over from its catalogue entry. The database derives every amount from there on.
#pragma once

#include <QString>
#include <vector>

class Dataset;
class TFrm_DataModule;

namespace lines {

enum class Kind { Menu, OzelIstek, Servis, Ekipman, Susleme };

// One value a new line takes from its catalogue entry.
struct Copy {
    QString line;
    QString catalogue;
};

struct Rule {
    Dataset TFrm_DataModule::*catalogue;
    Dataset TFrm_DataModule::*lines;
    QString reference;        // the line's column that names its catalogue entry ("MENU_ID")
    std::vector<Copy> copies; // prices and texts; counts, quantities and fixed prices never
};

const Rule& rule(Kind kind);
Dataset& catalogueOf(TFrm_DataModule& dm, Kind kind);
Dataset& linesOf(TFrm_DataModule& dm, Kind kind);

// "Ekle >>": a new last line for the catalogue entry under the cursor, for the reservation
// Tbl_Rezervasyon stands on, stored at once in the open transaction (its dataset re-reads the
// reservation then) and read back. False, and nothing written, when the catalogue has no entry.
bool add(TFrm_DataModule& dm, Kind kind);

}  // namespace lines

namespace lines {

// The reservation's guest count as the editor now holds it against the count stored before the
// edit, and how many menu and service lines (the ones priced per person) are still at the
// stored count. Nothing to ask about when the count did not change or no line follows it.
struct GuestCountChange {
    qint64 from = 0;
    qint64 to = 0;
    int lines = 0;
};
GuestCountChange guestCountChange(TFrm_DataModule& dm);

// Brings the menu and service lines at the old count to the new one, in the open transaction;
// the database recomputes their amounts and the reservation's totals, which are read back.
void carryGuestCount(TFrm_DataModule& dm, const GuestCountChange& change);

}  // namespace lines
