// The change record as the program reads it: who the program's attachments say is writing, one
// booking's history, the administrators' list of every change, and the words for what changed.
#pragma once

#include "QueryStatement.h"

#include <QString>
#include <QStringList>
#include <QVariant>

class Dataset;
namespace db {
class Attachment;
class Transaction;
}

namespace changelog {

// Puts the signed-in user and the workstation into the attachment's context, at once when it is
// open and at every later opening, so every change it writes names them.
void identify(db::Attachment& company, const QString& user, const QString& host);
// This computer's name, as the record shows the workstation.
QString thisWorkstation();

// Opens `ds` on the changes of one booking, newest first; also after the booking was retired or
// deleted.
void history(Dataset& ds, const QVariant& reservation);

// The administrators' list: the period on the day of the change (both ends; none when not both
// are given), one user (none when empty), and a text found in the user, the workstation, the
// table, the column, the values, the customer or the reservation number (none when empty).
struct Filter {
    query::Period period;
    QString user;
    QString text;
};
void list(Dataset& ds, const Filter& filter);

// Everyone the record names, for the list's choice of user.
QStringList users(db::Attachment& a, db::Transaction& tr);

// The rows carry what changed as "TABLE.COLUMN" (NE) and the change as
// "TABLE.COLUMN|old|new" (DEGISIM), stored values written as the engine writes them.
QString what(const QVariant& ne);  // "Menü: Kişi Sayısı"
struct Change {
    QString table, column;
    QVariant before, after;  // typed as the column is (an amount a double, a date a QDate); null when none
};
Change change(const QVariant& degisim);

}  // namespace changelog
