// The rules of a reservation, over the company module's shared datasets: the time-conflict
// check, opening, saving, cancelling and status changes of the editor's reservation, and the
// board's delete-or-retire and its statement. They return what happened or raise; the windows
// turn that into their messages.
#pragma once

#include "Codes.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class TFrm_DataModule;

namespace booking {

// Saat_Kontrol: stores the editor's reservation, reads it back and looks among committed live
// bookings (not cancelled, not retired) of the same date and hall for one, other than itself,
// whose times touch or overlap its times. A booking whose end is before its start runs past
// midnight into the next day, so bookings of the day before and after take part. A cancelled
// reservation holds no hall and clashes with nothing. True on a clash.
// `clashWith`, when given, receives the first clashing booking in the user's words
// ("000012 – Kristal Salon – 13.12.2026 19:00–23:30 – Arslan Ailesi"). While the hall is still
// empty there is nothing to clash with.
bool Saat_Kontrol(TFrm_DataModule& dm, QString* clashWith = nullptr);

// Opening the editor. A new reservation: appended, dated today, numbered from Rez_No and
// Soz_No, stored and left in editing. The board's current one: false when it no longer exists.
void beginNew(TFrm_DataModule& dm);
bool openBoardCurrent(TFrm_DataModule& dm);

// A required header field left empty: its message and the form row to focus.
struct MissingField {
    QString message;
    QString row;
};

// Busy: another workstation is saving a booking of the same hall that could clash with this one
// (or a new reservation's numbers) and did not finish within a few seconds; nothing was
// committed and saving can simply be tried again. NumberTaken: a reservation or contract number
// typed by hand is carried by another saved reservation; nothing was stored.
enum class SaveOutcome { Saved, Missing, Clash, Busy, NumberTaken, ChangedElsewhere };

// The editor's reservation as the editor read it when it opened it: what tells another
// workstation's changes apart from this one's. A reservation never committed has no id, and no
// one else can have changed it.
struct ReadValues {
    QVariant id;
    QVariantMap values;  // column -> value
};
ReadValues readValues(TFrm_DataModule& dm);

// A field this editor changed that another workstation changed and committed meanwhile, to
// another value. `keepMine` is the user's answer: this editor's value is stored, or theirs stays.
struct ConcurrentChange {
    QString column;
    QVariant read;    // as this editor read it
    QVariant theirs;  // as the other workstation committed it
    QVariant mine;    // as this editor holds it
    bool keepMine = false;
};

// The lock "Kaydet" takes before its clash check under it: the editor's hall on every day whose
// bookings the reservation could clash with, held by Transaction until it ends. Waits a few
// seconds for another save holding part of it; false, with nothing kept, when that did not end.
bool lockHall(TFrm_DataModule& dm);

struct SaveResult {
    SaveOutcome outcome = SaveOutcome::Saved;
    MissingField missing;  // when Missing or NumberTaken: the message and the row to focus
    QStringList replaced;  // when Saved: what the user is told of proposed numbers replaced
    QString clashWith;     // when Clash: the booking it clashes with, as Saat_Kontrol tells it
    QList<ConcurrentChange> changed;  // when ChangedElsewhere: the fields the user decides
};

// "Kaydet": the required fields in order, a number typed or changed by hand tested against every
// other saved reservation, the time-conflict check, for a new reservation (in Add mode, or one
// never committed, as the free hall search starts) the number tests (a proposed number a saved
// reservation took meanwhile is replaced by the next one, and the result says so) and
// the write-back of the issued numbers to TANIMLAR, then every pending row is stored and
// Transaction committed; the editor's dataset is read again, and of the board only this
// reservation's row (it comes in, changes or leaves as the board's mode, range and hall say).
// Given what the editor read, a field this editor changed that another workstation changed too
// since is not overwritten unasked: the save stops with ChangedElsewhere and the fields, and is
// called again with them answered (a field another workstation changed yet again is asked
// anew). Fields only one side changed are kept from both sides.
SaveResult save(TFrm_DataModule& dm, RezMod mode, const ReadValues& read = {},
                const QList<ConcurrentChange>& answers = {});

// Whether "Kaydet" would store anything: a changed row still in editing in one of the editor's
// datasets, or writes in Transaction beyond the `writesAtOpen` that opening the editor made.
bool hasUnsavedWork(TFrm_DataModule& dm, int writesAtOpen);

// "Vazgeç": every pending row discarded, Transaction rolled back, the editor's dataset and the
// board's row of this reservation read again.
void cancel(TFrm_DataModule& dm);

// The status commands store the new status at once; confirming or awaiting again runs the
// time-conflict check (a cancelled reservation clashes with nothing). True on a clash; a
// cancelled reservation taken back onto a slot another booking holds stays cancelled.
bool setStatus(TFrm_DataModule& dm, RezervasyonOnay status, QString* clashWith = nullptr);

// "Rezervasyon Sil" on the board's current reservation, once asked and allowed: an
// administrator deletes it with its lines, anyone else retires it (SIL = 1); committed at once.
enum class Removal { Deleted, Retired };
Removal removeOrRetire(TFrm_DataModule& dm, bool administrator);
// The same for a booking chosen by its key where the board may not show it (the occupancy
// calendar); the board's row of it, if it has one, is read again as after the editor.
Removal removeOrRetire(TFrm_DataModule& dm, const QVariant& id, bool administrator);

// Liste_Sorgula: recomposes and reopens the board, and gives it the same statement narrowed to
// one reservation as its refresh statement. The dates and the hall are bound values.
// For DateRange and HallRange both dates must be valid; for HallRange `hall` is the hall's ID.
// `going`, when given, is asked as the rows come in (Dataset::open); false stops the reading and
// leaves the board on the rows read. Answers whether the board holds every row.
bool Liste_Sorgula(TFrm_DataModule& dm, ListeMode mode, const QDate& from = {}, const QDate& to = {},
                   const QVariant& hall = {}, const std::function<bool(qint64 rows)>& going = {});

}  // namespace booking
