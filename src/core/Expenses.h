// The expense ledger's rules: the expense list's statement and the expense records.
#pragma once

#include "RecordSet.h"
#include "Search.h"

#include <QDate>
#include <QString>
#include <QVariant>

class Dataset;
class TFrm_DataModule;

namespace expenses {

// The expense list's search boxes; a null date, an empty text and a null type are empty boxes.
struct Search {
    QDate from, to;      // the period counts only when both are set
    QString evrakNo;
    QString aciklama;
    QVariant giderTuru;  // an expense type's ID
};

// "SELECT * from gider " with, in this order, the document number, the description, the type and
// the period of the filled boxes. No order: the rows come as the database returns them.
search::Statement statement(const Search& s);

// "Sorgula": the list closed, its statement composed anew and opened.
void Sorgula(Dataset& liste, const Search& s);

// The expense records: Tbl_Gider written in Transaction1 and dated by TARIH; the list's deletes
// committed in Transaction.
records::RecordSet recordSet(TFrm_DataModule& dm);

}  // namespace expenses
