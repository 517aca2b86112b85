// The registry module and the company module: connections, transactions, shared datasets, numbering.
#pragma once

#include "DataFolder.h"
#include "Dataset.h"
#include "Firebird.h"
#include "Schema.h"

#include <QStringList>
#include <vector>

// Registry database FIRMA.FDB: companies and users, all on IBTransaction.
class TFrm_DataModule_Firma {
public:
    TFrm_DataModule_Firma();
    ~TFrm_DataModule_Firma();
    void setLogin(const DbLogin& login) { IBDatabase.setCredentials(login.user, login.password); }

    db::Attachment IBDatabase;
    db::Transaction IBTransaction{IBDatabase};
    Dataset Tbl_Firma_Tanim{IBDatabase, IBTransaction, QStringLiteral("Tbl_Firma_Tanim")};
    Dataset Tbl_Kullanici{IBDatabase, IBTransaction, QStringLiteral("Tbl_Kullanici")};
    Dataset Tbl_Firmalar{IBDatabase, IBTransaction, QStringLiteral("Tbl_Firmalar")};
    Dataset Tbl_Kullanicilar{IBDatabase, IBTransaction, QStringLiteral("Tbl_Kullanicilar")};
};

// The signed-in company's database with its four transactions and every shared dataset.
class TFrm_DataModule {
public:
    TFrm_DataModule();
    // Going away closes the connection first: what is still pending is rolled back, never
    // committed on the way out by the transactions' own ends.
    ~TFrm_DataModule();
    void setLogin(const DbLogin& login) { Database.setCredentials(login.user, login.password); }

    // The main board's statement without a condition: Liste_Sorgula starts from these lines.
    static const QStringList& listeSelectLines();
    // A catalogue was saved: when the board shows its names, the board reads them again.
    void catalogueSaved(const Dataset& catalogue);

    // Next reservation and contract numbers; the settings row is re-read first so that two
    // workstations do not draw a number from a stale copy of it.
    QString Rez_No();
    QString Soz_No();

    // Opens Tbl_Rezervasyon on the one reservation with this ID; false when there is none.
    bool positionRezervasyon(const QVariant& id);

    // One reservation's datasets, listed once: what the editor opens and closes around a booking,
    // and whose pending rows saving stores and cancelling discards, each in the order that use needs.
    enum class ReservationUse { Opening, Closing, Pending };
    std::vector<Dataset*> reservationDatasets(ReservationUse use);

    db::Attachment Database;
    db::Transaction Transaction{Database};
    db::Transaction Transaction1{Database};
    db::Transaction TR_TANIM{Database};
    db::Transaction TR_SORGU{Database};
    // The catalogue editors' own writes, committed or undone apart from a reservation in progress.
    db::Transaction TR_KATALOG{Database};

    Dataset Tbl_Rezervasyon{Database, Transaction, QStringLiteral("Tbl_Rezervasyon")};
    Dataset Tbl_Rezervasyon_Liste{Database, Transaction, QStringLiteral("Tbl_Rezervasyon_Liste")};
    Dataset Tbl_Rezervasyon_Menu{Database, Transaction, QStringLiteral("Tbl_Rezervasyon_Menu")};
    Dataset Tbl_Rezervasyon_Ozel_Istek{Database, Transaction, QStringLiteral("Tbl_Rezervasyon_Ozel_Istek")};
    Dataset Tbl_Rezervasyon_SHizmet{Database, Transaction, QStringLiteral("Tbl_Rezervasyon_SHizmet")};
    Dataset Tbl_Rezervasyon_Ekipman{Database, Transaction, QStringLiteral("Tbl_Rezervasyon_Ekipman")};
    Dataset Tbl_Rezervasyon_Susleme{Database, Transaction, QStringLiteral("Tbl_Rezervasyon_Susleme")};
    Dataset Tbl_Rezervasyon_Tahsilat{Database, Transaction, QStringLiteral("Tbl_Rezervasyon_Tahsilat")};
    Dataset Tbl_Taksit{Database, Transaction, QStringLiteral("Tbl_Taksit")};
    Dataset Tbl_Salon_Tanim{Database, Transaction, QStringLiteral("Tbl_Salon_Tanim")};
    Dataset Tbl_Salon_Duzeni{Database, Transaction, QStringLiteral("Tbl_Salon_Duzeni")};
    Dataset Tbl_Banket{Database, Transaction, QStringLiteral("Tbl_Banket")};
    Dataset Tbl_Zaman{Database, Transaction, QStringLiteral("Tbl_Zaman")};
    Dataset Tbl_Menu_Tanim{Database, Transaction, QStringLiteral("Tbl_Menu_Tanim")};
    Dataset Tbl_Ozel_Istek{Database, Transaction, QStringLiteral("Tbl_Ozel_Istek")};
    Dataset Tbl_Servis_Hizmet{Database, Transaction, QStringLiteral("Tbl_Servis_Hizmet")};
    Dataset Tbl_Ekipman{Database, Transaction, QStringLiteral("Tbl_Ekipman")};
    Dataset Tbl_Ozel_Susleme{Database, Transaction, QStringLiteral("Tbl_Ozel_Susleme")};
    Dataset Tbl_Sozlesme_Sablon{Database, Transaction1, QStringLiteral("Tbl_Sozlesme_Sablon")};
    Dataset Tbl_Tanimlar{Database, TR_TANIM, QStringLiteral("Tbl_Tanimlar")};
    Dataset Tbl_Rehber{Database, Transaction1, QStringLiteral("Tbl_Rehber")};
    Dataset Tbl_Rehber_Liste{Database, Transaction1, QStringLiteral("Tbl_Rehber_Liste")};
    Dataset Tbl_Gider{Database, Transaction1, QStringLiteral("Tbl_Gider")};
    Dataset Tbl_Gider_Liste{Database, Transaction, QStringLiteral("Tbl_Gider_Liste")};
    Dataset Tbl_Gider_Turu{Database, Transaction, QStringLiteral("Tbl_Gider_Turu")};
    Dataset Tbl_Srg{Database, TR_SORGU, QStringLiteral("Tbl_Srg")};
    Dataset Tbl_Rapor_Ust{Database, Transaction, QStringLiteral("Tbl_Rapor_Ust")};
    Dataset Tbl_Rapor_Alt{Database, Transaction, QStringLiteral("Tbl_Rapor_Alt")};

    QString Yeni_Rez_No;
    QString Yeni_Soz_No;

private:
    QString nextNumber(const QString& column, QString& issued);
};

// Gives a dataset the select of `select` and the table's insert, update, delete and refresh
// statements and generator (pass an empty generator for a dataset that never inserts).
void bindTable(Dataset& ds, const QString& tableName, const schema::Select& select, bool withGenerator = true);
