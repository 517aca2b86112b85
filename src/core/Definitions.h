// Saving and giving up the definitions: a catalogue edited in its editor, the general settings,
// and the contract templates with the clauses they fill.
#pragma once

class Dataset;
class TFrm_DataModule;

namespace definitions {

// A catalogue's changes are written in TR_KATALOG, a transaction of their own (its editor has the
// catalogue write there while it is open), so an editor opened from the reservation editor never
// commits or rolls back the reservation's pending changes.
// "&Kaydet": what is still pending is stored and committed.
void saveCatalogue(TFrm_DataModule& dm, Dataset& catalogue);
// "&Vazgeç": pending work dropped and rolled back. A catalogue its caller keeps using is read again,
// so it shows what the database now has.
void giveUpCatalogue(TFrm_DataModule& dm, Dataset& catalogue, bool callerKeepsIt);

// "Genel Tanımlar": the numbers in TANIMLAR, committed in TR_TANIM, and the Caps Lock choice in
// Genel.ini. A settings file that cannot be written raises after the numbers are saved.
void saveGeneral(TFrm_DataModule& dm, bool capsLockOn);
void giveUpGeneral(TFrm_DataModule& dm);

}  // namespace definitions

// The contract templates live in Transaction1, apart from the reservation being edited; the
// clauses they fill are the reservation's, stored in its Transaction for the editor to decide.
namespace contract {

// Stores and commits the templates; the window stays where it was.
void saveTemplates(TFrm_DataModule& dm);
void giveUpTemplates(TFrm_DataModule& dm);
// Whether the templates hold work that neither "&Kaydet" nor "&Vazgeç" has ended yet.
bool templatesUnsaved(TFrm_DataModule& dm);
// "<< Sözleşmeye Aktar": the template under the cursor replaces the reservation's clauses (with no
// template or no reservation there, the clauses stay), then the templates are saved.
void applyTemplate(TFrm_DataModule& dm);
// "&Maddeleri Sil": the reservation's clauses emptied and stored in its Transaction, so the
// editor's "&Vazgeç" brings them back.
void clearClauses(TFrm_DataModule& dm);

}  // namespace contract
