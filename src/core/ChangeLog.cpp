/*
 * Reads and labels the change record kept in DEGISIKLIK_KAYIT. identify tags an attachment with
 * the user and workstation. history and list rebuild a Dataset's select over one shared column
 * list and reopen it, and users collects every recorded user name. The NE and DEGISIM columns that
 * select composes are split apart again by what and change, which turn table and column names into
 * display words and turn stored text back into values typed by the schema's column kinds.
 */
#include "ChangeLog.h"

#include "ChangeLogSchema.h"
#include "Dataset.h"
#include "Firebird.h"
#include "Schema.h"

#include <QHash>
#include <QSysInfo>

namespace changelog {

namespace {

// This select is shared by history and list. NE and DEGISIM are composed in SQL, and coalesce
// turns a missing old or new value into an empty string. The left join keeps rows whose
// reservation no longer exists, with a null number and name.
const QString kColumns = QStringLiteral(
    "select K.ID, K.TARIH, K.SAAT, K.KULLANICI, K.ISTASYON, K.VT_KULLANICI, K.ISLEM,\n"
    "  K.TABLO || '.' || K.ALAN as NE,\n"
    "  K.TABLO || '.' || K.ALAN || '|' || coalesce(K.ESKI_DEGER, '') || '|' || coalesce(K.YENI_DEGER, '') as DEGISIM,\n"
    "  R.REZERVASYON_NO, R.AD_UNVAN, K.REZERVASYON_ID\n"
    "from DEGISIKLIK_KAYIT K left join REZERVASYON R on R.ID = K.REZERVASYON_ID");

// These are the display words for the logged tables; a table missing here is shown by its raw name
// in what.
const QHash<QString, QString>& tableWords()
{
    static const QHash<QString, QString> words{
        {QStringLiteral("REZERVASYON"), QStringLiteral("Rezervasyon")},
        {QStringLiteral("REZERVASYON_MENU"), QStringLiteral("Menü")},
        {QStringLiteral("REZERVASYON_OZEL_ISTEK"), QStringLiteral("Özel İstek")},
        {QStringLiteral("REZERVASYON_SERVIS_HIZMET"), QStringLiteral("Servis Hizmet")},
        {QStringLiteral("REZERVASYON_EKIPMAN"), QStringLiteral("Ekipman")},
        {QStringLiteral("REZERVASYON_SUSLEME"), QStringLiteral("Süsleme")},
        {QStringLiteral("REZERVASYON_TAHSILAT"), QStringLiteral("Tahsilat")},
        {QStringLiteral("TAKSIT"), QStringLiteral("Taksit")},
        {QStringLiteral("GIDER"), QStringLiteral("Gider")},
    };
    return words;
}

// These column words are shared by every table, so MENU_ID reads "Menü" whichever table it belongs
// to; unlisted columns fall back to their raw name.
const QHash<QString, QString>& columnWords()
{
    static const QHash<QString, QString> words{
        {QStringLiteral("REZERVASYON_TARIHI"), QStringLiteral("Rezervasyon Tarihi")},
        {QStringLiteral("SALON_ID"), QStringLiteral("Salon")},
        {QStringLiteral("ZAMAN_ID"), QStringLiteral("Zaman")},
        {QStringLiteral("BASLAMA_SAATI"), QStringLiteral("Başlama Saati")},
        {QStringLiteral("BITIS_SAATI"), QStringLiteral("Bitiş Saati")},
        {QStringLiteral("REZERVASYON_ONAY"), QStringLiteral("Rezervasyon Durum")},
        {QStringLiteral("SIL"), QStringLiteral("Silindi")},
        {QStringLiteral("TOPLAM_KISI"), QStringLiteral("Toplam Kişi Sayısı")},
        {QStringLiteral("SALON_TUTAR"), QStringLiteral("Salon Tutarı")},
        {QStringLiteral("MENU_TUTAR"), QStringLiteral("Menü Tutarı")},
        {QStringLiteral("OZEL_ISTEK_TUTAR"), QStringLiteral("Özel İstek Tutarı")},
        {QStringLiteral("SERVIS_HIZMET_TUTAR"), QStringLiteral("Servis Hizmet Tutarı")},
        {QStringLiteral("EKIPMAN_TUTAR"), QStringLiteral("Ekipman Tutarı")},
        {QStringLiteral("OZEL_SUSLEME_TUTAR"), QStringLiteral("Özel Süsleme Tutarı")},
        {QStringLiteral("TAHSILAT_TUTAR"), QStringLiteral("Tahsilat Tutarı")},
        {QStringLiteral("TOPLAM_TUTAR"), QStringLiteral("Toplam Tutar")},
        {QStringLiteral("BAKIYE_TUTAR"), QStringLiteral("Bakiye Tutar")},
        {QStringLiteral("MENU_ID"), QStringLiteral("Menü")},
        {QStringLiteral("OZEL_ISTEK_ID"), QStringLiteral("Özel İstek")},
        {QStringLiteral("SERVIS_HIZMET_ID"), QStringLiteral("Servis Hizmet")},
        {QStringLiteral("EKIPMAN_ID"), QStringLiteral("Ekipman")},
        {QStringLiteral("SUSLEME_ID"), QStringLiteral("Süsleme")},
        {QStringLiteral("KISI_SAYISI"), QStringLiteral("Kişi Sayısı")},
        {QStringLiteral("MIKTAR"), QStringLiteral("Miktar")},
        {QStringLiteral("BIRIM_FIYAT"), QStringLiteral("Birim Fiyat")},
        {QStringLiteral("TUTAR"), QStringLiteral("Tutar")},
        {QStringLiteral("TARIH"), QStringLiteral("Tarih")},
        {QStringLiteral("VADE_TARIHI"), QStringLiteral("Vade Tarihi")},
        {QStringLiteral("ODENDIMI"), QStringLiteral("Ödeme Durumu")},
        {QStringLiteral("GIDER_TURU"), QStringLiteral("Gider Türü")},
    };
    return words;
}

// The engine wrote the value as text: "1237.50", "2027-06-12", "18:00:00.0000", "250".
QVariant typed(const QString& table, const QString& column, const QString& text)
{
    // An empty text is a coalesced null, so it returns a null QVariant before any kind lookup.
    if (text.isEmpty())
        return {};
    // A column not found in the table's schema keeps Text, and its string is returned unchanged.
    schema::Kind kind = schema::Kind::Text;
    for (const schema::Column& c : schema::table(table).columns)
        if (c.name == column)
            kind = c.kind;
    switch (kind) {
    case schema::Kind::Amount:
    case schema::Kind::Quantity:
        return text.toDouble();
    case schema::Kind::Date:
        return QDate::fromString(text, Qt::ISODate);
    case schema::Kind::Time:
        // Only the first eight characters are parsed, so "18:00:00.0000" becomes 18:00:00 and the
        // fraction is dropped.
        return QTime::fromString(text.left(8), QStringLiteral("hh:mm:ss"));
    case schema::Kind::Ref:
    case schema::Kind::Count:
    case schema::Kind::Code:
    case schema::Kind::Key:
        // Keys, references, counts and codes come back as int, so a code compares directly with
        // the enums in Codes.h.
        return text.toInt();
    default:
        return text;
    }
}

}  // namespace

void identify(db::Attachment& company, const QString& user, const QString& host)
{
    company.setSessionContext(QLatin1String(schema::changelog::kUserVariable), user);
    company.setSessionContext(QLatin1String(schema::changelog::kHostVariable), host);
}

QString thisWorkstation() { return QSysInfo::machineHostName(); }

void history(Dataset& ds, const QVariant& reservation)
{
    // The select is replaced, so the dataset is closed first and reopened with the reservation
    // bound; descending ID puts the newest change first.
    ds.close();
    ds.setSelectSql(kColumns + QStringLiteral("\nwhere K.REZERVASYON_ID = :REZ_ID\norder by K.ID desc"));
    ds.setParam(QStringLiteral("REZ_ID"), reservation);
    ds.open();
}

void list(Dataset& ds, const Filter& filter)
{
    ds.close();
    ds.clearSql();
    ds.addSql(kColumns);
    // Each filter adds its condition only when given, and its parameter is set below under the
    // same test, so no parameter is bound without its condition.
    QStringList conditions;
    if (filter.period.applies())
        conditions << QStringLiteral("K.TARIH between :T1 and :T2");
    if (!filter.user.isEmpty())
        conditions << QStringLiteral("K.KULLANICI = :KULLANICI");
    // One METIN parameter serves all eight tests; CONTAINING is Firebird's case-insensitive
    // substring match.
    if (!filter.text.isEmpty())
        conditions << QStringLiteral(
            "(K.KULLANICI containing :METIN or K.ISTASYON containing :METIN or K.TABLO containing :METIN"
            " or K.ALAN containing :METIN or K.ESKI_DEGER containing :METIN or K.YENI_DEGER containing :METIN"
            " or R.AD_UNVAN containing :METIN or R.REZERVASYON_NO containing :METIN)");
    // With no filter the select has no where clause and lists every change.
    if (!conditions.isEmpty())
        ds.addSql(QStringLiteral("where ") + conditions.join(QStringLiteral("\n  and ")));
    ds.addSql(QStringLiteral("order by K.ID desc"));
    if (filter.period.applies()) {
        ds.setParam(QStringLiteral("T1"), filter.period.from);
        ds.setParam(QStringLiteral("T2"), filter.period.to);
    }
    if (!filter.user.isEmpty())
        ds.setParam(QStringLiteral("KULLANICI"), filter.user);
    if (!filter.text.isEmpty())
        ds.setParam(QStringLiteral("METIN"), filter.text);
    ds.open();
}

QStringList users(db::Attachment& a, db::Transaction& tr)
{
    db::Statement s(a, tr);
    s.prepare(QStringLiteral("select distinct KULLANICI from DEGISIKLIK_KAYIT order by 1"));
    s.open();
    QStringList out;
    while (s.fetch())
        out << s.value(0).toString();
    return out;
}

QString what(const QVariant& ne)
{
    // For "REZERVASYON_MENU.KISI_SAYISI", section 0 gives the table and section 1 onward gives the
    // column, so the result is "Menü: Kişi Sayısı".
    const QString text = ne.toString();
    const QString table = text.section(u'.', 0, 0);
    const QString column = text.section(u'.', 1);
    return QStringLiteral("%1: %2").arg(tableWords().value(table, table), columnWords().value(column, column));
}

Change change(const QVariant& degisim)
{
    // The text must split into exactly three parts, TABLE.COLUMN, old and new, or an empty Change
    // with null values is returned. For example, "GIDER.TUTAR||250" gives a null before and an
    // after typed by TUTAR's schema kind.
    const QStringList parts = degisim.toString().split(u'|');
    if (parts.size() != 3)
        return {};
    Change c;
    c.table = parts[0].section(u'.', 0, 0);
    c.column = parts[0].section(u'.', 1);
    c.before = typed(c.table, c.column, parts[1]);
    c.after = typed(c.table, c.column, parts[2]);
    return c;
}

}  // namespace changelog
