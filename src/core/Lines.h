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
