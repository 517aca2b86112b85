// The free hall search: which halls have no live booking in a window of dates and times, and
// the reservation row it starts for a chosen hall.
#pragma once

#include <QDate>
#include <QTime>
#include <QVariant>

class Dataset;
class TFrm_DataModule;

namespace availability {

// The search window; a null value is an empty field. A date or time condition applies only
// when both of its fields are filled.
struct SearchWindow {
    QDate from, to;
    QTime start, end;
};

// "Sorgula": recomposes and opens `halls` (the result list) with every hall that has no live
// reservation (not retired, not cancelled) dated in the window and touching or overlapping its
// times, each hall once. A booking, or a window, whose end is before its start runs past
// midnight to that end on the next day, so a booking of the day before can block the first day.
// The values reach the statement as bound parameters.
void Sorgula(Dataset& halls, const SearchWindow& window);

// The add button: a new row of Tbl_Rezervasyon begun as "Rezervasyon Ekle" begins one (dated
// today, numbered from Rez_No and Soz_No), for `hall` (null: no hall), dated on the window's
// first day when it has one, with the window's times when at least one is filled (an empty one
// as 00:00); stored in the main transaction and left in editing for the editor.
void startReservation(TFrm_DataModule& dm, const QVariant& hall, const SearchWindow& window);

}  // namespace availability
