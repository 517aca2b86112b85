#include "DataModules.h"

#include "Numbering.h"

namespace {

schema::Select all(const QString& table)
{
    return {QStringLiteral("select * from %1").arg(table), {}, {}};
}

// A detail of the reservation: its rows with the catalogue name joined, oldest line first.
schema::Select lines(const QString& table, const QString& columns, const QString& catalogue,
                     const QString& refColumn)
{
    return {QStringLiteral("select %1 from %2 left outer join %3 on (%2.%4 = %3.id)")
                .arg(columns, table, catalogue, refColumn),
            QStringLiteral("%1.rezervasyon_id=:id").arg(table), QStringLiteral("%1.id").arg(table)};
}

}  // namespace

void bindTable(Dataset& ds, const QString& tableName, const schema::Select& select, bool withGenerator)
{
    const schema::Table& t = schema::table(tableName);
    ds.setSelectSql(select.sql());
    ds.setInsertSql(t.insertSql());
    ds.setUpdateSql(t.updateSql());
    ds.setDeleteSql(t.deleteSql());
    ds.setRefreshSql(select.refreshSql(t.name));
    if (withGenerator && !t.generator.isEmpty())
        ds.setGenerator(t.generator);
}

namespace {

// Closing rolls back what is pending; a destructor can report nothing of a failure, and the
// engine ends what is left of an attachment it could not close.
void closeQuietly(db::Attachment& a)
{
    try {
        a.close();
    } catch (const err::Failure&) {
    }
}

}  // namespace

TFrm_DataModule_Firma::~TFrm_DataModule_Firma() { closeQuietly(IBDatabase); }

TFrm_DataModule::~TFrm_DataModule() { closeQuietly(Database); }

TFrm_DataModule_Firma::TFrm_DataModule_Firma()
{
    bindTable(Tbl_Firma_Tanim, QStringLiteral("FIRMA_TANIM"), {QStringLiteral("SELECT * FROM FIRMA_TANIM"), {}, {}});
    bindTable(Tbl_Kullanici, QStringLiteral("KULLANICI"), all(QStringLiteral("kullanici")));
    bindTable(Tbl_Firmalar, QStringLiteral("FIRMA_TANIM"), {QStringLiteral("SELECT * FROM FIRMA_TANIM"), {}, {}}, false);
    bindTable(Tbl_Kullanicilar, QStringLiteral("KULLANICI"), all(QStringLiteral("kullanici")), false);
}

// The board reads the reservation's own columns only: the names of its hall, type, time slot and
// layout come from the catalogues (lookup fields), so a list of years of bookings costs no joins.
const QStringList& TFrm_DataModule::listeSelectLines()
{
    static const QStringList lines{
        QStringLiteral("select "),
        QStringLiteral(" rezervasyon.salon_id,"),
        QStringLiteral(" rezervasyon.banket_id,"),
        QStringLiteral(" rezervasyon.zaman_id,"),
        QStringLiteral(" rezervasyon.salon_duzeni_id,"),
        QStringLiteral(" rezervasyon.id,"),
        QStringLiteral(" rezervasyon.rezervasyon_no,"),
        QStringLiteral(" rezervasyon.islem_tarihi,"),
        QStringLiteral(" rezervasyon.rezervasyon_tarihi,"),
        QStringLiteral(" rezervasyon.baslama_saati,"),
        QStringLiteral(" rezervasyon.bitis_saati,"),
        QStringLiteral(" rezervasyon.rezervasyon_onay,"),
        QStringLiteral(" rezervasyon.sozlesme_tarihi,"),
        QStringLiteral(" rezervasyon.sozlesme_no,"),
        QStringLiteral(" rezervasyon.ad_unvan,"),
        QStringLiteral(" rezervasyon.telefon,"),
        QStringLiteral(" rezervasyon.gsm,"),
        QStringLiteral(" rezervasyon.toplam_kisi,"),
        QStringLiteral(" rezervasyon.bakiye_tutar,"),
        QStringLiteral(" rezervasyon.toplam_tutar,"),
        QStringLiteral(" rezervasyon.tahsilat_tutar, "),
        QStringLiteral(" rezervasyon.NOTLAR, "),
        QStringLiteral(" rezervasyon.ADRES, "),
        QStringLiteral(" rezervasyon.OPSIYON_TARIHI, "),
        QStringLiteral(" rezervasyon.sil "),
        QStringLiteral(" from rezervasyon"),
    };
    return lines;
}

namespace {

// The board's catalogues: the name field it shows, the key it holds, the catalogue's table.
struct ListeName {
    const char* field;
    const char* key;
    const char* table;
    Dataset TFrm_DataModule::*catalogue;
};
const ListeName kListeNames[] = {
    {"SALON", "SALON_ID", "SALON_TANIM", &TFrm_DataModule::Tbl_Salon_Tanim},
    {"BANKET", "BANKET_ID", "BANKET_TANIM", &TFrm_DataModule::Tbl_Banket},
    {"ZAMAN", "ZAMAN_ID", "ZAMAN_TANIM", &TFrm_DataModule::Tbl_Zaman},
    {"SALON_DUZENI", "SALON_DUZENI_ID", "SALON_DUZENI_TANIM", &TFrm_DataModule::Tbl_Salon_Duzeni},
};

}  // namespace

void TFrm_DataModule::catalogueSaved(const Dataset& catalogue)
{
    for (const ListeName& n : kListeNames) {
        if (&(this->*n.catalogue) == &catalogue) {
            Tbl_Rezervasyon_Liste.reloadLookups();
            return;
        }
    }
}

namespace {

void bindRezervasyon(TFrm_DataModule& m)
{
    const QString reservationJoins = QStringLiteral(
        " from rezervasyon"
        " left outer join banket_tanim on (rezervasyon.banket_id = banket_tanim.id)"
        " left outer join salon_duzeni_tanim on (rezervasyon.salon_duzeni_id = salon_duzeni_tanim.id)"
        " left outer join salon_tanim on (rezervasyon.salon_id = salon_tanim.id)"
        " left outer join zaman_tanim on (rezervasyon.zaman_id = zaman_tanim.id)");
    // The editor reads only the reservation it edits: a database with years of bookings opens as
    // fast as an empty one. Callers position it with positionRezervasyon().
    const schema::Select rezervasyon{QStringLiteral("select rezervasyon.*, banket_tanim.banket, salon_duzeni_tanim.salon_duzeni,"
                                                    " salon_tanim.salon, zaman_tanim.zaman") + reservationJoins,
                                     {}, {}};
    bindTable(m.Tbl_Rezervasyon, QStringLiteral("REZERVASYON"),
              {rezervasyon.columnsAndFrom, QStringLiteral("rezervasyon.id = :rez_id"), {}});
    m.Tbl_Rezervasyon.setRefreshSql(rezervasyon.refreshSql(QStringLiteral("REZERVASYON")));
    m.Tbl_Rezervasyon.setKeyParam(QStringLiteral("rez_id"));
    // Each store reads the row back, so the status default and the derived amounts the database
    // sets show at once.
    m.Tbl_Rezervasyon.setRefreshAfterPost(true);
}

// The board never inserts and writes back only the columns it lists.
void bindRezervasyonListe(TFrm_DataModule& m)
{
    const schema::Select liste{TFrm_DataModule::listeSelectLines().join(QLatin1Char('\n')), {}, {}};
    bindTable(m.Tbl_Rezervasyon_Liste, QStringLiteral("REZERVASYON"), liste, false);
    m.Tbl_Rezervasyon_Liste.setInsertSql(QString());
    // Each catalogue's names are read in the board's own transaction, as its rows are: a name
    // committed by a catalogue's save is seen there.
    for (const ListeName& n : kListeNames) {
        Dataset& list = m.Tbl_Rezervasyon_Liste;
        list.addLookupField(QLatin1String(n.field), QLatin1String(n.key), [&list, n] {
            db::Statement s(list.attachment(), list.readTransaction());
            s.prepare(QStringLiteral("select ID, %1 from %2").arg(QLatin1String(n.field), QLatin1String(n.table)));
            Dataset::Names names;
            s.open();
            while (s.fetch()) {
                if (!s.isNull(1))  // an entry without a name shows as the join showed it: empty
                    names.insert(s.value(0).toLongLong(), s.value(1).toString());
            }
            s.closeCursor();
            return names;
        });
    }
    m.Tbl_Rezervasyon_Liste.setUpdateSql(schema::table(QStringLiteral("REZERVASYON")).updateSql(
        {QStringLiteral("REZERVASYON_NO"), QStringLiteral("ISLEM_TARIHI"), QStringLiteral("REZERVASYON_TARIHI"),
         QStringLiteral("BASLAMA_SAATI"), QStringLiteral("BITIS_SAATI"), QStringLiteral("REZERVASYON_ONAY"),
         QStringLiteral("SOZLESME_TARIHI"), QStringLiteral("SOZLESME_NO"), QStringLiteral("AD_UNVAN"),
         QStringLiteral("TELEFON"), QStringLiteral("GSM"), QStringLiteral("TOPLAM_KISI"),
         QStringLiteral("TAHSILAT_TUTAR"), QStringLiteral("BAKIYE_TUTAR"), QStringLiteral("TOPLAM_TUTAR"),
         QStringLiteral("NOTLAR"), QStringLiteral("ADRES"), QStringLiteral("SIL")}));
}

// The reservation's lines, collections and instalments follow Tbl_Rezervasyon's current row.
void bindRezervasyonDetails(TFrm_DataModule& m)
{
    struct Detail {
        Dataset& ds;
        const char* table;
        const char* columns;
        const char* catalogue;
        const char* ref;
    };
    const Detail details[] = {
        {m.Tbl_Rezervasyon_Menu, "rezervasyon_menu", "rezervasyon_menu.*, menu_tanim.menu", "menu_tanim", "menu_id"},
        {m.Tbl_Rezervasyon_Ozel_Istek, "rezervasyon_ozel_istek", "rezervasyon_ozel_istek.*, ozel_istek_tanim.ozel_istek",
         "ozel_istek_tanim", "ozel_istek_id"},
        {m.Tbl_Rezervasyon_SHizmet, "rezervasyon_servis_hizmet",
         "servis_hizmet_tanim.servis_hizmet, rezervasyon_servis_hizmet.id, rezervasyon_servis_hizmet.rezervasyon_id,"
         " rezervasyon_servis_hizmet.servis_hizmet_id, rezervasyon_servis_hizmet.birim_fiyat,"
         " rezervasyon_servis_hizmet.kisi_sayisi, rezervasyon_servis_hizmet.tutar",
         "servis_hizmet_tanim", "servis_hizmet_id"},
        {m.Tbl_Rezervasyon_Ekipman, "rezervasyon_ekipman", "rezervasyon_ekipman.*, ekipman_tanim.ekipman",
         "ekipman_tanim", "ekipman_id"},
        {m.Tbl_Rezervasyon_Susleme, "rezervasyon_susleme",
         "ozel_susleme_tanim.susleme, rezervasyon_susleme.id, rezervasyon_susleme.rezervasyon_id,"
         " rezervasyon_susleme.susleme_id, rezervasyon_susleme.miktar, rezervasyon_susleme.birim_fiyat,"
         " rezervasyon_susleme.tutar",
         "ozel_susleme_tanim", "susleme_id"},
    };
    for (const Detail& d : details) {
        bindTable(d.ds, QString::fromLatin1(d.table).toUpper(),
                  lines(QLatin1String(d.table), QLatin1String(d.columns), QLatin1String(d.catalogue),
                        QLatin1String(d.ref)));
        d.ds.setMaster(&m.Tbl_Rezervasyon);
    }
    for (auto [ds, table] : {std::pair<Dataset*, const char*>{&m.Tbl_Rezervasyon_Tahsilat, "rezervasyon_tahsilat"},
                             {&m.Tbl_Taksit, "taksit"}}) {
        bindTable(*ds, QString::fromLatin1(table).toUpper(),
                  {QStringLiteral("select * from %1").arg(QLatin1String(table)),
                   QStringLiteral("%1.rezervasyon_id=:id").arg(QLatin1String(table)),
                   QStringLiteral("%1.id").arg(QLatin1String(table))});
        ds->setMaster(&m.Tbl_Rezervasyon);
    }
}

void bindCatalogues(TFrm_DataModule& m)
{
    bindTable(m.Tbl_Salon_Tanim, QStringLiteral("SALON_TANIM"), {QStringLiteral("select * from SALON_TANIM"), {}, {}});
    const std::pair<Dataset*, const char*> catalogues[] = {
        {&m.Tbl_Salon_Duzeni, "SALON_DUZENI_TANIM"}, {&m.Tbl_Banket, "BANKET_TANIM"},
        {&m.Tbl_Zaman, "ZAMAN_TANIM"},               {&m.Tbl_Menu_Tanim, "MENU_TANIM"},
        {&m.Tbl_Ozel_Istek, "OZEL_ISTEK_TANIM"},     {&m.Tbl_Servis_Hizmet, "SERVIS_HIZMET_TANIM"},
        {&m.Tbl_Ekipman, "EKIPMAN_TANIM"},           {&m.Tbl_Ozel_Susleme, "OZEL_SUSLEME_TANIM"},
    };
    for (auto [ds, table] : catalogues)
        bindTable(*ds, QLatin1String(table), all(QLatin1String(table)));
}

// Settings, contract templates, the directory, expenses and the report datasets.
void bindOtherTables(TFrm_DataModule& m)
{
    bindTable(m.Tbl_Sozlesme_Sablon, QStringLiteral("SOZLESME_SABLON"), all(QStringLiteral("sozlesme_sablon")));
    bindTable(m.Tbl_Tanimlar, QStringLiteral("TANIMLAR"), {QStringLiteral("select * from TANIMLAR"), {}, {}});
    bindTable(m.Tbl_Rehber, QStringLiteral("TELEFON_REHBERI"), all(QStringLiteral("telefon_rehberi")));
    bindTable(m.Tbl_Rehber_Liste, QStringLiteral("TELEFON_REHBERI"), all(QStringLiteral("TELEFON_REHBERI")), false);
    m.Tbl_Rehber_Liste.setInsertSql(QString());
    // Its deletes are committed where the directory's own records live: Transaction carries the
    // reservation editor's unsaved work when the list is opened for picking.
    m.Tbl_Rehber_Liste.setUpdateTransaction(m.Transaction1);
    bindTable(m.Tbl_Gider, QStringLiteral("GIDER"), all(QStringLiteral("gider")));
    bindTable(m.Tbl_Gider_Liste, QStringLiteral("GIDER"), all(QStringLiteral("gider")), false);
    m.Tbl_Gider_Liste.setInsertSql(QString());
    bindTable(m.Tbl_Gider_Turu, QStringLiteral("GIDER_TURU"), all(QStringLiteral("gider_turu")));
    m.Tbl_Rapor_Alt.setMaster(&m.Tbl_Rapor_Ust);
}

}  // namespace

TFrm_DataModule::TFrm_DataModule()
{
    bindRezervasyon(*this);
    bindRezervasyonListe(*this);
    bindRezervasyonDetails(*this);
    bindCatalogues(*this);
    bindOtherTables(*this);
}

std::vector<Dataset*> TFrm_DataModule::reservationDatasets(ReservationUse use)
{
    // The rows under the reservation, stored and discarded with it.
    const std::vector<Dataset*> details{&Tbl_Rezervasyon_Menu,    &Tbl_Rezervasyon_Ozel_Istek, &Tbl_Rezervasyon_SHizmet,
                                        &Tbl_Rezervasyon_Ekipman, &Tbl_Rezervasyon_Susleme,    &Tbl_Rezervasyon_Tahsilat,
                                        &Tbl_Taksit};
    // The catalogues the editor picks from. Tbl_Salon_Tanim and Tbl_Tanimlar are opened with them
    // but stay open after: the main window works on them too.
    const std::vector<Dataset*> lookups{&Tbl_Salon_Duzeni, &Tbl_Banket,         &Tbl_Zaman,   &Tbl_Menu_Tanim,
                                        &Tbl_Ozel_Istek,   &Tbl_Servis_Hizmet, &Tbl_Ekipman, &Tbl_Ozel_Susleme};
    std::vector<Dataset*> out;
    auto add = [&out](const std::vector<Dataset*>& more) { out.insert(out.end(), more.begin(), more.end()); };
    switch (use) {
    case ReservationUse::Opening:
        out = {&Tbl_Tanimlar, &Tbl_Rezervasyon};
        add(details);
        out.push_back(&Tbl_Salon_Tanim);
        add(lookups);
        break;
    case ReservationUse::Closing:
        // The details close before the reservation: an open detail reads itself again whenever its
        // master closes, which costs a query and fails outright once the connection is gone.
        add(details);
        out.push_back(&Tbl_Rezervasyon);
        add(lookups);
        break;
    case ReservationUse::Pending:
        out = {&Tbl_Rezervasyon};
        add(details);
        break;
    }
    // The contract templates, last: the editor edits them beside the booking.
    out.push_back(&Tbl_Sozlesme_Sablon);
    return out;
}

bool TFrm_DataModule::positionRezervasyon(const QVariant& id)
{
    Tbl_Rezervasyon.close();
    Tbl_Rezervasyon.setParam(QStringLiteral("rez_id"), id);
    Tbl_Rezervasyon.open();
    return !Tbl_Rezervasyon.isEmpty();
}

QString TFrm_DataModule::nextNumber(const QString& column, QString& issued)
{
    Tbl_Tanimlar.refresh();
    if (Tbl_Tanimlar.field(column).isNull()) {
        Tbl_Tanimlar.edit();
        Tbl_Tanimlar.setField(column, QString::asprintf("%.6d", 0));
        Tbl_Tanimlar.post();
    }
    issued = No_Artir(Tbl_Tanimlar.field(column).toString());
    return issued;
}

QString TFrm_DataModule::Rez_No() { return nextNumber(QStringLiteral("REZERVASYON_NO"), Yeni_Rez_No); }

QString TFrm_DataModule::Soz_No() { return nextNumber(QStringLiteral("SOZLESME_NO"), Yeni_Soz_No); }
