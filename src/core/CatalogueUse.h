// Which saved bookings and expenses use a catalogue entry: an entry in use is not deleted, or
// they would point at nothing and show an empty hall or type from then on.
#pragma once

#include <QVariant>

class TFrm_DataModule;

namespace catalogueuse {

// The catalogues whose entries a booking (an expense, for ExpenseType) points at by key.
enum class Entry { Hall, TimeSlot, ReservationType, HallLayout, ExpenseType };

// How many rows point at the entry `id`: the committed ones and those pending in the
// transaction their editor writes in (a booking or an expense being edited right now counts).
int count(TFrm_DataModule& dm, Entry entry, const QVariant& id);

}  // namespace catalogueuse
