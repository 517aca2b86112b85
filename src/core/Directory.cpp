/*
 * Builds the directory list's search statement and its record set, and copies an entry's contact
 * fields between TELEFON_REHBERI and the current reservation, in either direction. Both copies
 * walk the same column pairs from reservationFields. fromReservation writes a new entry and
 * commits it in Transaction1. Rezervasyona_Aktar edits the reservation row under a savepoint of
 * the reservation's own update transaction.
 */
#include "Directory.h"

#include "DataModules.h"

namespace directory {

search::Statement statement(const Search& s)
{
    search::Statement st(QStringLiteral("SELECT * from TELEFON_REHBERI "));
    st.contains(QStringLiteral("AD_UNVANI"), s.adi);
    st.contains(QStringLiteral("GELIN_ISIM"), s.gelinAdi);
    st.contains(QStringLiteral("DAMAT_ISIM"), s.damatAdi);
    st.setTail(QStringLiteral("order by AD_UNVANI "));
    return st;
}

void Sorgula(Dataset& liste, const Search& s) { statement(s).open(liste); }

records::RecordSet recordSet(TFrm_DataModule& dm)
{
    return {&dm.Tbl_Rehber, &dm.Tbl_Rehber_Liste, &dm.Transaction1, &dm.Transaction1,
            QStringLiteral("Select * from TELEFON_REHBERI where  ID = :ID"), QString()};
}

QList<QPair<QString, QString>> reservationFields()
{
    // Each pair is (directory column, reservation column). Only AD_UNVANI against AD_UNVAN
    // differs; the loop below adds the rest under one shared name.
    QList<QPair<QString, QString>> pairs{{QStringLiteral("AD_UNVANI"), QStringLiteral("AD_UNVAN")}};
    for (const char* column : {"ADRES", "TELEFON", "FAKS", "GSM", "E_POSTA", "EK_ILGILI", "EK_ILGILI_TEL",
                               "GELIN_ISIM", "DAMAT_ISIM"})
        pairs.append({QLatin1String(column), QLatin1String(column)});
    return pairs;
}

void fromReservation(TFrm_DataModule& dm)
{
    Dataset& r = dm.Tbl_Rezervasyon;
    Dataset& rehber = dm.Tbl_Rehber;
    rehber.open();
    rehber.append();
    for (const auto& [entry, reservation] : reservationFields())
        rehber.setField(entry, r.field(reservation));
    rehber.post();
    dm.Transaction1.commitRetaining();
    rehber.close();
}

bool Rezervasyona_Aktar(TFrm_DataModule& dm)
{
    Dataset& liste = dm.Tbl_Rehber_Liste;
    if (!liste.isOpen() || liste.isEmpty() || liste.currentRow() < 0)
        return false;
    Dataset& r = dm.Tbl_Rezervasyon;
    db::Savepoint scope(r.updateTransaction());
    r.edit();
    for (const auto& [from, to] : reservationFields()) {
        const QString text = liste.field(from).toString();
        // An empty text is stored as null. An entry with an empty FAKS therefore clears FAKS on
        // the reservation instead of writing an empty string into it.
        r.setField(to, text.isEmpty() ? QVariant() : QVariant(text));
    }
    r.post();
    return true;
}

}  // namespace directory
