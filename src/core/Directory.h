// The phone directory's rules: the directory list's statement, the entries, and handing an entry
// over to the reservation being edited.
#pragma once

#include "RecordSet.h"
#include "Search.h"

#include <QString>

class Dataset;
class TFrm_DataModule;

// How the directory list opens (its opening mark Rehber_Mod).
enum class RehberMod : int {
    Normal = 0,
    Picking = 2,  // for the reservation being edited: it offers "Rezervasyona Aktar"
};

namespace directory {

// The directory list's search boxes; an empty text is an empty box.
struct Search {
    QString adi;
    QString gelinAdi;
    QString damatAdi;
};

// "SELECT * from TELEFON_REHBERI " with the name, bride and groom conditions of the filled boxes,
// sorted by name.
search::Statement statement(const Search& s);

// "Sorgula": the list closed, its statement composed anew and opened.
void Sorgula(Dataset& liste, const Search& s);

// The directory entries: Tbl_Rehber written in Transaction1, and the list's deletes committed in
// Transaction1 too. That transaction holds the directory's own work only: a delete made while
// a reservation is being edited never commits the reservation's pending changes.
records::RecordSet recordSet(TFrm_DataModule& dm);

// The reservation columns an entry fills, beside the entry's own: AD_UNVANI goes to AD_UNVAN,
// the others to the columns of the same name. Never the notes. Both directions read this list.
QList<QPair<QString, QString>> reservationFields();

// "Rehbere Aktar" of the reservation editor: a new entry made from the reservation where
// Tbl_Rezervasyon stands, and committed in Transaction1 at once; the reservation's own pending
// work stays pending.
void fromReservation(TFrm_DataModule& dm);

// "Rezervasyona Aktar": the list's current entry is copied, as text, into the reservation where
// Tbl_Rezervasyon stands (an empty value empties the field) and the row is stored in Transaction,
// where the reservation editor's own "Kaydet" or "Vazgeç" decides about it. False, with nothing
// done, when the list was never queried or holds no entry.
bool Rezervasyona_Aktar(TFrm_DataModule& dm);

}  // namespace directory
