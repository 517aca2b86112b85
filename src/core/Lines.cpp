#include "Lines.h"

#include "DataModules.h"
#include "Failure.h"

namespace lines {

namespace {

const QString kId = QStringLiteral("ID");

}  // namespace

const Rule& rule(Kind kind)
{
    // A menu or service is priced per person, so its unit price comes over and the count is the
    // user's; special requests and equipment carry one price, which becomes the line's amount.
    static const Rule rules[] = {
        {&TFrm_DataModule::Tbl_Menu_Tanim, &TFrm_DataModule::Tbl_Rezervasyon_Menu, QStringLiteral("MENU_ID"),
         {{QStringLiteral("BIRIM_FIYAT"), QStringLiteral("KISI_FIYAT")},
          {QStringLiteral("ICINDEKILER"), QStringLiteral("ICINDEKILER")}}},
        {&TFrm_DataModule::Tbl_Ozel_Istek, &TFrm_DataModule::Tbl_Rezervasyon_Ozel_Istek, QStringLiteral("OZEL_ISTEK_ID"),
         {{QStringLiteral("TUTAR"), QStringLiteral("FIYAT")}}},
        {&TFrm_DataModule::Tbl_Servis_Hizmet, &TFrm_DataModule::Tbl_Rezervasyon_SHizmet,
         QStringLiteral("SERVIS_HIZMET_ID"), {{QStringLiteral("BIRIM_FIYAT"), QStringLiteral("UCRET_KISI")}}},
        {&TFrm_DataModule::Tbl_Ekipman, &TFrm_DataModule::Tbl_Rezervasyon_Ekipman, QStringLiteral("EKIPMAN_ID"),
         {{QStringLiteral("TUTAR"), QStringLiteral("FIYAT")}}},
        {&TFrm_DataModule::Tbl_Ozel_Susleme, &TFrm_DataModule::Tbl_Rezervasyon_Susleme, QStringLiteral("SUSLEME_ID"),
         {{QStringLiteral("BIRIM_FIYAT"), QStringLiteral("BIRIM_FIYAT")}}},
    };
    return rules[int(kind)];
}

Dataset& catalogueOf(TFrm_DataModule& dm, Kind kind) { return dm.*rule(kind).catalogue; }

Dataset& linesOf(TFrm_DataModule& dm, Kind kind) { return dm.*rule(kind).lines; }

bool add(TFrm_DataModule& dm, Kind kind)
{
    const Rule& r = rule(kind);
    Dataset& catalogue = dm.*r.catalogue;
    Dataset& lines = dm.*r.lines;
    if (!catalogue.isOpen() || catalogue.currentRow() < 0)
        return false;
    Dataset& reservation = dm.Tbl_Rezervasyon;
    // A line without its reservation would belong to nobody and never show again.
    if (!reservation.isOpen() || reservation.currentRow() < 0)
        throw err::MisuseError(QStringLiteral("%1: satırın ekleneceği rezervasyon yok").arg(lines.name()));
    const QVariant reservationId = reservation.field(kId);
    lines.last();
    lines.append();
    lines.setField(QStringLiteral("REZERVASYON_ID"), reservationId);
    lines.setField(r.reference, catalogue.field(kId));
    for (const Copy& c : r.copies)
        lines.setField(c.line, catalogue.field(c.catalogue));
    lines.post();
    lines.refresh();  // shows the line as the database made it
    return true;
}

}  // namespace lines

namespace lines {

namespace {

// The lines priced per person, whose count is the number of guests unless the user made it
// otherwise.
const char* const kPerPersonTables[] = {"REZERVASYON_MENU", "REZERVASYON_SERVIS_HIZMET"};

}  // namespace

GuestCountChange guestCountChange(TFrm_DataModule& dm)
{
    Dataset& r = dm.Tbl_Rezervasyon;
    GuestCountChange change;
    if (!r.isOpen() || r.currentRow() < 0)
        return change;
    const QVariant id = r.field(kId);
    db::Statement stored(dm.Database, dm.Transaction);
    stored.prepare(QStringLiteral("select TOPLAM_KISI from REZERVASYON where ID = :id"));
    stored.setParameter(QStringLiteral("id"), id);
    stored.execute();
    const QVariant before = stored.value(0);
    const QVariant now = r.field(QStringLiteral("TOPLAM_KISI"));
    if (before.isNull() || now.isNull() || before.toLongLong() == now.toLongLong())
        return change;
    change.from = before.toLongLong();
    change.to = now.toLongLong();
    for (const char* table : kPerPersonTables) {
        db::Statement count(dm.Database, dm.Transaction);
        count.prepare(QStringLiteral("select count(*) from %1 where REZERVASYON_ID = :id and KISI_SAYISI = :n")
                          .arg(QLatin1String(table)));
        count.setParameter(QStringLiteral("id"), id);
        count.setParameter(QStringLiteral("n"), change.from);
        count.execute();
        change.lines += count.value(0).toInt();
    }
    return change;
}

void carryGuestCount(TFrm_DataModule& dm, const GuestCountChange& change)
{
    Dataset& r = dm.Tbl_Rezervasyon;
    db::Savepoint scope(dm.Transaction);
    // The lines' own pending edits and the new count are stored first, so the update below
    // meets what the user sees.
    dm.Tbl_Rezervasyon_Menu.storePending();
    dm.Tbl_Rezervasyon_SHizmet.storePending();
    r.storePending();
    const QVariant id = r.field(kId);
    for (const char* table : kPerPersonTables) {
        db::Statement carry(dm.Database, dm.Transaction);
        carry.prepare(QStringLiteral("update %1 set KISI_SAYISI = :to where REZERVASYON_ID = :id and KISI_SAYISI = :from")
                          .arg(QLatin1String(table)));
        carry.setParameter(QStringLiteral("to"), change.to);
        carry.setParameter(QStringLiteral("id"), id);
        carry.setParameter(QStringLiteral("from"), change.from);
        carry.execute();
    }
    for (Dataset* lines : {&dm.Tbl_Rezervasyon_Menu, &dm.Tbl_Rezervasyon_SHizmet})
        if (lines->isOpen())
            lines->fullRefresh();
    r.refresh();
}

}  // namespace lines
