// The records a search list opens in its editor (expenses, directory entries): starting, copying,
// opening, deleting, saving and giving up, the same for every kind of record.
#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

class Dataset;

namespace db {
class Transaction;
}

namespace records {

// What differs between the kinds of record.
struct RecordSet {
    Dataset* record = nullptr;             // the editor's record set
    Dataset* list = nullptr;               // the search list's result set
    db::Transaction* editing = nullptr;    // holds the editor's posts until "Kaydet" or the give-up
    db::Transaction* deleting = nullptr;   // the list's deletes are written and committed here
    QString keyedSelect;                   // reads the one record of ":ID"
    QString dateField;                     // dated today when started; empty for none
};

// "Yeni" of the list and of the editor: a pending change of the current record is stored and the
// record read again, then a record with a fresh key is started, dated today where the kind has a
// date, and posted. The record set stands on it, read back as the database stored it.
void begin(const RecordSet& set, const QDate& today);

// "Kopyala": a new record with a fresh key and every other field of the record `sourceId`, posted
// and put back into editing. The source is read by its key, whatever the record set held before.
// False, with nothing written, when the source no longer exists.
bool copy(const RecordSet& set, const QVariant& sourceId);

// "Düzenle": the record set reads the one record `id`. False when it no longer exists.
bool open(const RecordSet& set, const QVariant& id);

// "Sil", once asked: the list's current row is deleted and `deleting` committed, keeping it open.
void remove(const RecordSet& set);

// "Kaydet": a pending change stored, `editing` committed (kept open).
void save(const RecordSet& set);

// The give-up ("Vazgeç", "İptal"): a pending change dropped and `editing` rolled back (kept
// open), so every record posted since the last commit, a started or copied one included, is gone.
void giveUp(const RecordSet& set);

}  // namespace records
