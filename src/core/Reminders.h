// What needs doing today: the bookings of today and tomorrow, instalments overdue and due soon,
// holds whose option date has come, and near bookings with a balance. Each group is one statement
// over the rows of its own window of dates, with the dates bound.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

class Dataset;
class TFrm_DataModule;

namespace reminders {

enum class Grup { Etkinlik, GecikenTaksit, YaklasanTaksit, Opsiyon, Bakiye };
QList<Grup> allGroups();

// The group's heading: "Bugünkü ve Yarınki Etkinlikler" and the others.
QString caption(Grup grup);

// Every group's rows carry the same columns: REZ_ID (the reservation), TARIH (the date the group
// is about: the event, the due date or the option date), SAAT, GUN (days overdue or days left),
// REZERVASYON_TARIHI, SALON, AD_UNVAN, TELEFON, KISI, TUTAR (the balance, the instalment or the
// booking's total), and the group's own count and sum as the database counts them, ADET and
// TOPLAM, on every row.
struct Period {
    QDate today;
    int days = 0;  // HATIRLATMA_GUN: today to today + days
};

// The reminder days of the settings row, read as the board reads them (empty counts as 0).
int reminderDays(TFrm_DataModule& dm);
// Whether the reminders open by themselves after sign-in ("Girişte göster").
bool shownAtSignIn(TFrm_DataModule& dm);

// Closes `rows` and opens it on the group's statement for the period.
void Sorgula(Dataset& rows, Grup grup, const Period& period);

struct Figures {
    int count = 0;
    double sum = 0;
};
// The count and the sum of an open group, as the database gave them.
Figures figures(Dataset& rows);

// Whether any group has a row: what decides the opening after sign-in. Read on Transaction1.
bool anyRows(TFrm_DataModule& dm, const Period& period);

// A booking held for its customer (waiting for confirmation) whose option date is before today.
bool optionLapsed(const QVariant& status, const QVariant& optionDate, const QDate& today);

}  // namespace reminders
