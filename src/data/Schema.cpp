#include "Schema.h"

#include "ChangeLogSchema.h"
#include "Firebird.h"

#include <QRandomGenerator>

namespace schema {

namespace {

// Text lengths are in characters; UTF8 keeps Turkish letters in them.
constexpr int kName = 150;
constexpr int kShort = 50;
constexpr int kPhone = 30;
constexpr int kAddress = 250;
constexpr int kNumber = 20;

Column key() { return {QStringLiteral("ID"), Kind::Key}; }
Column ref(const char* n) { return {QLatin1String(n), Kind::Ref}; }
Column text(const char* n, int length = kName) { return {QLatin1String(n), Kind::Text, length}; }
Column memo(const char* n) { return {QLatin1String(n), Kind::Memo}; }
Column date(const char* n) { return {QLatin1String(n), Kind::Date}; }
Column time(const char* n) { return {QLatin1String(n), Kind::Time}; }
Column amount(const char* n) { return {QLatin1String(n), Kind::Amount}; }
Column quantity(const char* n) { return {QLatin1String(n), Kind::Quantity}; }
Column count(const char* n) { return {QLatin1String(n), Kind::Count}; }
Column code(const char* n) { return {QLatin1String(n), Kind::Code}; }
Column numberText(const char* n) { return {QLatin1String(n), Kind::NumberText, kNumber}; }
Column flag(const char* n) { return {QLatin1String(n), Kind::Flag, 5}; }
Column flagOn(const char* n) { return {QLatin1String(n), Kind::Flag, 5, QStringLiteral("True")}; }
Column image(const char* n) { return {QLatin1String(n), Kind::Image}; }

QString sqlType(const Column& c)
{
    switch (c.kind) {
    case Kind::Key:
        return QStringLiteral("INTEGER NOT NULL PRIMARY KEY");
    case Kind::Ref:
    case Kind::Count:
        return QStringLiteral("INTEGER");
    case Kind::Text:
    case Kind::NumberText:
    case Kind::Flag:
        return QStringLiteral("VARCHAR(%1)").arg(c.length);
    case Kind::Memo:
        return QStringLiteral("BLOB SUB_TYPE TEXT");
    case Kind::Date:
        return QStringLiteral("DATE");
    case Kind::Time:
        return QStringLiteral("TIME");
    case Kind::Amount:
    case Kind::Quantity:
        return QStringLiteral("NUMERIC(18,2)");
    case Kind::Code:
        return QStringLiteral("SMALLINT");
    case Kind::Image:
        return QStringLiteral("BLOB SUB_TYPE BINARY");
    }
    return {};
}

QString columnSql(const Column& c)
{
    QString sql = QStringLiteral("%1 %2").arg(c.name, sqlType(c));
    if (!c.fill.isEmpty())
        sql += QStringLiteral(" DEFAULT '%1' NOT NULL").arg(c.fill);
    return sql;
}

const Column& columnOf(const Table& t, const QString& name)
{
    for (const Column& c : t.columns)
        if (c.name == name)
            return c;
    throw err::MisuseError(QStringLiteral("Sütun tanımı yok: %1.%2").arg(t.name, name));
}

std::vector<Table> makeRegistry()
{
    return {
        {QStringLiteral("FIRMA_TANIM"), QStringLiteral("GEN_FIRMA_TANIM_ID"),
         {key(), text("FIRMA_KODU", kShort), text("UNVANI", kAddress), text("ADRES_1", kAddress),
          text("ADRES_2", kAddress), text("POSTA_KODU", kShort), text("ILCE", kShort), text("IL", kShort),
          text("TELEFON_1", kPhone), text("TELEFON_2", kPhone), text("FAKS", kPhone), text("GSM", kPhone),
          text("VERGI_DAIRESI"), text("VERGI_NO", kShort), text("WEB_ADRESI"), text("EMAIL_ADRESI"),
          text("OZEL_ALAN_1"), text("OZEL_ALAN_2"), text("OZEL_ALAN_3"), text("OZEL_ALAN_4"),
          text("DATA_YOL", 100), memo("NOTLAR"), image("FIRMA_LOGO")}},
        // Users draw their keys from the companies' generator: one shared sequence.
        {QStringLiteral("KULLANICI"), QStringLiteral("GEN_FIRMA_TANIM_ID"),
         {key(), text("KULLANICI_ADI", kShort), text("SIFRE", 255), flag("EKLE"), flag("SIL"), flag("DEGISTIR"),
          flag("INCELE"), flag("YONETICI"), text("ADI_SOYADI"), text("GOREVI"), text("DAHILI_NO", kPhone),
          text("GSM_NO", kPhone), text("TEKLIF_NO", kShort), image("KASE"), text("EPOSTA"), text("TEL", kPhone),
          text("FAKS", kPhone)}},
    };
}

std::vector<Table> makeCompany()
{
    auto line = [](const char* table, const char* gen, std::vector<Column> rest) {
        std::vector<Column> cols{key(), ref("REZERVASYON_ID")};
        cols.insert(cols.end(), rest.begin(), rest.end());
        return Table{QLatin1String(table), QLatin1String(gen), cols};
    };
    auto catalogue = [](const char* table, std::vector<Column> rest) {
        std::vector<Column> cols{key()};
        cols.insert(cols.end(), rest.begin(), rest.end());
        return Table{QLatin1String(table), QStringLiteral("GEN_%1_ID").arg(QLatin1String(table)), cols};
    };
    return {
        {QStringLiteral("REZERVASYON"), QStringLiteral("GEN_REZERVASYON_ID"),
         {key(), numberText("REZERVASYON_NO"), date("ISLEM_TARIHI"), date("REZERVASYON_TARIHI"), ref("ZAMAN_ID"),
          time("BASLAMA_SAATI"), time("BITIS_SAATI"), code("REZERVASYON_ONAY"), date("SOZLESME_TARIHI"),
          numberText("SOZLESME_NO"), text("AD_UNVAN"), text("EK_ILGILI"), text("EK_ILGILI_TEL", kPhone),
          text("TELEFON", kPhone), text("GSM", kPhone), text("FAKS", kPhone), text("E_POSTA"),
          text("ADRES", kAddress), text("GELIN_ISIM"), text("DAMAT_ISIM"), code("NIKAH_DURUM"),
          text("NIKAH_ACIKLAMA", kAddress), count("TOPLAM_KISI"), ref("SALON_ID"), ref("BANKET_ID"),
          ref("SALON_DUZENI_ID"), memo("NOTLAR"), amount("SALON_TUTAR"), amount("MENU_TUTAR"),
          amount("SERVIS_HIZMET_TUTAR"), amount("OZEL_SUSLEME_TUTAR"), amount("TAHSILAT_TUTAR"),
          amount("BAKIYE_TUTAR"), amount("TOPLAM_TUTAR"), memo("SOZLESME"), code("SIL"),
          amount("OZEL_ISTEK_TUTAR"), amount("EKIPMAN_TUTAR"), date("OPSIYON_TARIHI")}},
        line("REZERVASYON_MENU", "GEN_REZERVASYON_MENU_ID",
             {ref("MENU_ID"), count("KISI_SAYISI"), amount("BIRIM_FIYAT"), amount("TUTAR"), memo("ICINDEKILER")}),
        line("REZERVASYON_OZEL_ISTEK", "GEN_REZERVASYON_OZEL_ISTEK_ID",
             {ref("OZEL_ISTEK_ID"), quantity("MIKTAR"), amount("TUTAR")}),
        line("REZERVASYON_SERVIS_HIZMET", "GEN_REZERVASYON_S_H_ID",
             {ref("SERVIS_HIZMET_ID"), amount("BIRIM_FIYAT"), count("KISI_SAYISI"), amount("TUTAR")}),
        line("REZERVASYON_EKIPMAN", "GEN_REZERVASYON_EKIPMAN_ID",
             {ref("EKIPMAN_ID"), quantity("MIKTAR"), amount("TUTAR")}),
        line("REZERVASYON_SUSLEME", "GEN_REZERVASYON_SUSLEME_ID",
             {ref("SUSLEME_ID"), quantity("MIKTAR"), amount("BIRIM_FIYAT"), amount("TUTAR")}),
        line("REZERVASYON_TAHSILAT", "GEN_REZERVASYON_TAHSILAT_ID",
             {date("TARIH"), text("ACIKLAMA", kAddress), text("EVRAK_TIPI", kPhone), text("EVRAK_NO", kShort),
              date("VADE_TARIHI"), amount("TUTAR"), memo("NOTLAR")}),
        line("TAKSIT", "GEN_TAKSIT_ID",
             {date("VADE_TARIHI"), text("ACIKLAMA", kAddress), amount("TUTAR"), memo("NOTLAR"),
              text("EVRAK_NO", kShort), text("EVRAK_TIPI", kPhone), code("ODENDIMI"), date("TARIH")}),
        catalogue("SALON_TANIM", {text("SALON"), amount("FIYAT")}),
        catalogue("SALON_DUZENI_TANIM", {text("SALON_DUZENI")}),
        catalogue("BANKET_TANIM", {text("BANKET")}),
        catalogue("ZAMAN_TANIM", {text("ZAMAN"), time("BASLAMA_SAAT"), time("BITIS_SAAT")}),
        catalogue("MENU_TANIM", {text("MENU"), amount("KISI_FIYAT"), amount("FIX_FIYAT"), memo("ICINDEKILER")}),
        catalogue("OZEL_ISTEK_TANIM", {text("OZEL_ISTEK"), amount("FIYAT")}),
        catalogue("SERVIS_HIZMET_TANIM", {text("SERVIS_HIZMET"), amount("UCRET_FIX"), amount("UCRET_KISI")}),
        catalogue("EKIPMAN_TANIM", {text("EKIPMAN"), amount("FIYAT")}),
        catalogue("OZEL_SUSLEME_TANIM", {text("SUSLEME"), amount("BIRIM_FIYAT"), amount("FIX_FIYAT")}),
        catalogue("SOZLESME_SABLON", {text("SABLON_ADI"), memo("SABLON")}),
        {QStringLiteral("TANIMLAR"), QString(),
         {key(), numberText("REZERVASYON_NO"), numberText("SOZLESME_NO"), count("HATIRLATMA_GUN"),
          flagOn("GIRISTE_GOSTER")}},
        catalogue("TELEFON_REHBERI",
                  {text("AD_UNVANI"), text("EK_ILGILI"), text("EK_ILGILI_TEL", kPhone), text("TELEFON", kPhone),
                   text("GSM", kPhone), text("FAKS", kPhone), text("E_POSTA"), text("ADRES", kAddress),
                   text("GELIN_ISIM"), text("DAMAT_ISIM"), memo("NOTLAR")}),
        catalogue("GIDER", {ref("GIDER_TURU"), text("ACIKLAMA", kAddress), quantity("MIKTAR"),
                            amount("BIRIM_FIYAT"), amount("TUTAR"), date("TARIH"), text("EVRAK_NO", kShort),
                            memo("NOTLAR")}),
        catalogue("GIDER_TURU", {text("GIDER_TURU")}),
        // One row per hall that booking saves lock (hallLocks below); no dataset shows it.
        {QStringLiteral("SALON_KILIT"), QString(), {{QStringLiteral("SALON_ID"), Kind::Key}}},
        // One row per hall and day that booking saves lock (hallDayLocks below).
        {QStringLiteral("SALON_GUN_KILIT"), QString(), {ref("SALON_ID"), date("TARIH")},
         {QStringLiteral("SALON_ID"), QStringLiteral("TARIH")}},
        // One row per reservation or contract number that a save issued (numberLocks below).
        {QStringLiteral("NUMARA_KILIT"), QString(), {text("ALAN", kNumber), numberText("NUMARA")},
         {QStringLiteral("ALAN"), QStringLiteral("NUMARA")}},
        // Who changed which amount when, written by the database's own triggers
        // (ChangeLogSchema.cpp) and never changed afterwards.
        {QStringLiteral("DEGISIKLIK_KAYIT"), QStringLiteral("GEN_DEGISIKLIK_KAYIT_ID"),
         {key(), date("TARIH"), time("SAAT"), text("KULLANICI", kShort), text("ISTASYON", kName),
          text("VT_KULLANICI", 63), text("TABLO", 31), ref("KAYIT_ID"), ref("REZERVASYON_ID"), text("ISLEM", 20),
          text("ALAN", 31), text("ESKI_DEGER", kAddress), text("YENI_DEGER", kAddress), numberText("ISLEM_NO")}},
    };
}

QStringList generatorsOf(const std::vector<Table>& tables)
{
    QStringList out;
    for (const Table& t : tables)
        if (!t.generator.isEmpty() && !out.contains(t.generator))
            out << t.generator;
    return out;
}

QStringList tablesAndGenerators(const std::vector<Table>& tables)
{
    QStringList script;
    for (const Table& t : tables)
        script << t.createSql();
    for (const QString& g : generatorsOf(tables))
        script << QStringLiteral("CREATE SEQUENCE %1").arg(g);
    return script;
}

// The line tables whose amount the database derives from a count and a unit price,
// and the category column of REZERVASYON each one sums into.
struct LineRule {
    const char* table;
    const char* sumColumn;
    const char* countColumn;  // nullptr: the amount is typed or copied, never derived
};
const LineRule kLines[] = {
    {"REZERVASYON_MENU", "MENU_TUTAR", "KISI_SAYISI"},
    {"REZERVASYON_OZEL_ISTEK", "OZEL_ISTEK_TUTAR", nullptr},
    {"REZERVASYON_SERVIS_HIZMET", "SERVIS_HIZMET_TUTAR", "KISI_SAYISI"},
    {"REZERVASYON_EKIPMAN", "EKIPMAN_TUTAR", nullptr},
    {"REZERVASYON_SUSLEME", "OZEL_SUSLEME_TUTAR", "MIKTAR"},
};

// A reservation's derived amounts are recomputed from its lines and collections whenever the
// row is written, so a stale value sent by a client can never stick. Before that, a newly
// chosen time slot brings its times and a newly chosen hall its fee, unless the user typed
// their own: times or a fee that still equal the previous slot's or hall's, or are empty,
// count as not typed.
QString reservationTrigger()
{
    QString sums;
    QString total = QStringLiteral("COALESCE(NEW.SALON_TUTAR, 0)");
    for (const LineRule& l : kLines) {
        sums += QStringLiteral("  NEW.%1 = (SELECT COALESCE(SUM(TUTAR), 0) FROM %2 WHERE REZERVASYON_ID = NEW.ID);\n")
                    .arg(QLatin1String(l.sumColumn), QLatin1String(l.table));
        total += QStringLiteral(" + NEW.%1").arg(QLatin1String(l.sumColumn));
    }
    return QStringLiteral(
               "CREATE OR ALTER TRIGGER REZERVASYON_BIU FOR REZERVASYON ACTIVE BEFORE INSERT OR UPDATE POSITION 0 AS\n"
               "DECLARE VARIABLE YENI_BAS TIME;\n"
               "DECLARE VARIABLE YENI_BIT TIME;\n"
               "DECLARE VARIABLE ESKI_BAS TIME;\n"
               "DECLARE VARIABLE ESKI_BIT TIME;\n"
               "DECLARE VARIABLE ESKI_FIYAT NUMERIC(18,2);\n"
               "BEGIN\n"
               "  IF (INSERTING) THEN\n"
               "  BEGIN\n"
               "    IF (NEW.SIL IS NULL) THEN NEW.SIL = 0;\n"
               "    IF (NEW.REZERVASYON_ONAY IS NULL) THEN NEW.REZERVASYON_ONAY = 0;\n"
               "  END\n"
               "  IF (NEW.ZAMAN_ID IS NOT NULL AND (INSERTING OR NEW.ZAMAN_ID IS DISTINCT FROM OLD.ZAMAN_ID)\n"
               "      AND (INSERTING OR (NEW.BASLAMA_SAATI IS NOT DISTINCT FROM OLD.BASLAMA_SAATI\n"
               "                         AND NEW.BITIS_SAATI IS NOT DISTINCT FROM OLD.BITIS_SAATI))) THEN\n"
               "  BEGIN\n"
               "    YENI_BAS = NULL; YENI_BIT = NULL; ESKI_BAS = NULL; ESKI_BIT = NULL;\n"
               "    SELECT BASLAMA_SAAT, BITIS_SAAT FROM ZAMAN_TANIM WHERE ID = NEW.ZAMAN_ID INTO :YENI_BAS, :YENI_BIT;\n"
               "    IF (UPDATING) THEN\n"
               "      SELECT BASLAMA_SAAT, BITIS_SAAT FROM ZAMAN_TANIM WHERE ID = OLD.ZAMAN_ID INTO :ESKI_BAS, :ESKI_BIT;\n"
               "    IF (YENI_BAS IS NOT NULL AND YENI_BIT IS NOT NULL\n"
               "        AND ((NEW.BASLAMA_SAATI IS NULL AND NEW.BITIS_SAATI IS NULL)\n"
               "             OR (ESKI_BAS IS NOT NULL AND NEW.BASLAMA_SAATI = ESKI_BAS AND NEW.BITIS_SAATI = ESKI_BIT))) THEN\n"
               "    BEGIN\n"
               "      NEW.BASLAMA_SAATI = YENI_BAS;\n"
               "      NEW.BITIS_SAATI = YENI_BIT;\n"
               "    END\n"
               "  END\n"
               "  IF (NEW.SALON_ID IS NOT NULL AND (INSERTING OR NEW.SALON_ID IS DISTINCT FROM OLD.SALON_ID)\n"
               "      AND (INSERTING OR NEW.SALON_TUTAR IS NOT DISTINCT FROM OLD.SALON_TUTAR)) THEN\n"
               "  BEGIN\n"
               "    ESKI_FIYAT = NULL;\n"
               "    IF (UPDATING) THEN SELECT FIYAT FROM SALON_TANIM WHERE ID = OLD.SALON_ID INTO :ESKI_FIYAT;\n"
               "    IF (NEW.SALON_TUTAR IS NULL OR NEW.SALON_TUTAR = ESKI_FIYAT) THEN\n"
               "      NEW.SALON_TUTAR = (SELECT FIYAT FROM SALON_TANIM WHERE ID = NEW.SALON_ID);\n"
               "  END\n"
               "%1"
               "  NEW.TOPLAM_TUTAR = %2;\n"
               "  NEW.TAHSILAT_TUTAR = (SELECT COALESCE(SUM(TUTAR), 0) FROM REZERVASYON_TAHSILAT "
               "WHERE REZERVASYON_ID = NEW.ID);\n"
               "  NEW.BAKIYE_TUTAR = NEW.TOPLAM_TUTAR - NEW.TAHSILAT_TUTAR;\n"
               "END")
        .arg(sums, total);
}

// After a line or collection changes, touch its reservation (old and new one when it moved);
// the reservation's own trigger then recomputes the sums inside the same transaction.
QString touchReservationTrigger(const QString& table)
{
    return QStringLiteral(
               "CREATE TRIGGER %1_AIUD FOR %1 ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 0 AS\n"
               "BEGIN\n"
               "  IF (UPDATING) THEN\n"
               "    IF (OLD.TUTAR IS NOT DISTINCT FROM NEW.TUTAR\n"
               "        AND OLD.REZERVASYON_ID IS NOT DISTINCT FROM NEW.REZERVASYON_ID) THEN EXIT;\n"
               "  IF (NOT DELETING) THEN\n"
               "    UPDATE REZERVASYON SET TOPLAM_TUTAR = NULL WHERE ID = NEW.REZERVASYON_ID;\n"
               "  IF (NOT INSERTING) THEN\n"
               "    IF (DELETING OR OLD.REZERVASYON_ID IS DISTINCT FROM NEW.REZERVASYON_ID) THEN\n"
               "      UPDATE REZERVASYON SET TOPLAM_TUTAR = NULL WHERE ID = OLD.REZERVASYON_ID;\n"
               "END")
        .arg(table);
}

QString lineAmountTrigger(const QString& table, const QString& countColumn)
{
    return QStringLiteral(
               "CREATE TRIGGER %1_BIU FOR %1 ACTIVE BEFORE INSERT OR UPDATE POSITION 0 AS\n"
               "BEGIN\n"
               "  IF (NEW.%2 IS NOT NULL AND NEW.BIRIM_FIYAT IS NOT NULL) THEN\n"
               "    NEW.TUTAR = NEW.%2 * NEW.BIRIM_FIYAT;\n"
               "END")
        .arg(table, countColumn);
}

// An expense's amount follows its quantity and unit price unless the user typed another one (a
// discount): an amount that is empty or still equals the previous quantity times price counts
// as not typed, as with a reservation's slot times and hall fee.
QString expenseTrigger()
{
    return QStringLiteral(
        "CREATE OR ALTER TRIGGER GIDER_BIU FOR GIDER ACTIVE BEFORE INSERT OR UPDATE POSITION 0 AS\n"
        "BEGIN\n"
        "  IF (NEW.MIKTAR IS NOT NULL AND NEW.BIRIM_FIYAT IS NOT NULL) THEN\n"
        "  BEGIN\n"
        "    IF (INSERTING) THEN\n"
        "    BEGIN\n"
        "      IF (NEW.TUTAR IS NULL) THEN NEW.TUTAR = NEW.MIKTAR * NEW.BIRIM_FIYAT;\n"
        "    END\n"
        "    ELSE IF (NEW.TUTAR IS NULL\n"
        "             OR (NEW.TUTAR IS NOT DISTINCT FROM OLD.TUTAR\n"
        "                 AND OLD.TUTAR IS NOT DISTINCT FROM CAST(OLD.MIKTAR * OLD.BIRIM_FIYAT AS NUMERIC(18,2)))) THEN\n"
        "      NEW.TUTAR = NEW.MIKTAR * NEW.BIRIM_FIYAT;\n"
        "  END\n"
        "END");
}

// Saves of bookings of one hall meet at the hall's row here (a booking save takes it, no wait,
// until it commits); nothing else writes these rows, so editing the hall catalogue never holds
// up a save. A new hall gets its row with it; a hall older than the table gets its row at its
// first save (rows cannot be written in the transaction that makes the table). Made only when
// missing, so a database whose version stamp was lost upgrades again without harm.
QStringList hallLocks()
{
    return {QStringLiteral("EXECUTE BLOCK AS BEGIN\n"
                           "  IF (NOT EXISTS(SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'SALON_KILIT')) THEN\n"
                           "    EXECUTE STATEMENT '%1';\n"
                           "END")
                .arg(table(QStringLiteral("SALON_KILIT")).createSql()),
            QStringLiteral("CREATE OR ALTER TRIGGER SALON_TANIM_KILIT FOR SALON_TANIM ACTIVE AFTER INSERT POSITION 0 AS\n"
                           "BEGIN\n"
                           "  UPDATE OR INSERT INTO SALON_KILIT (SALON_ID) VALUES (NEW.ID) MATCHING (SALON_ID);\n"
                           "END")};
}

// Saves of bookings meet at the row of their hall and date: saves of one hall on different days
// go on side by side, and a booking running past midnight takes the next day's row too. Rows are
// made by the saves themselves, as their days come up.
QStringList hallDayLocks()
{
    return {QStringLiteral("EXECUTE BLOCK AS BEGIN\n"
                           "  IF (NOT EXISTS(SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'SALON_GUN_KILIT')) THEN\n"
                           "    EXECUTE STATEMENT '%1';\n"
                           "END")
                .arg(table(QStringLiteral("SALON_GUN_KILIT")).createSql())};
}

// Saves of new reservations meet at the row of the number they issue, not at the counter in
// TANIMLAR: two saves drawing the same number find out at once, and saves of different numbers
// never wait on each other. Rows are made by the saves themselves.
QStringList numberLocks()
{
    return {QStringLiteral("EXECUTE BLOCK AS BEGIN\n"
                           "  IF (NOT EXISTS(SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'NUMARA_KILIT')) THEN\n"
                           "    EXECUTE STATEMENT '%1';\n"
                           "END")
                .arg(table(QStringLiteral("NUMARA_KILIT")).createSql())};
}

// The reminders read only the rows of their window of dates: waiting bookings by their option
// date, unpaid instalments by their due date (confirmed bookings and paid instalments, years of
// them, are never read).
QStringList reminderIndexes()
{
    return {QStringLiteral("CREATE INDEX IX_REZERVASYON_ONAY_OPSIYON ON REZERVASYON (REZERVASYON_ONAY, OPSIYON_TARIHI)"),
            QStringLiteral("CREATE INDEX IX_TAKSIT_ODENDI_VADE ON TAKSIT (ODENDIMI, VADE_TARIHI)")};
}

// A booking held for its customer until an option date, and whether the reminders open after
// sign-in. Made only when missing, as the lock tables are.
QStringList reminders()
{
    QStringList steps;
    for (const auto& [tableName, columnName] : {std::pair{"REZERVASYON", "OPSIYON_TARIHI"}, {"TANIMLAR", "GIRISTE_GOSTER"}})
        steps << QStringLiteral("EXECUTE BLOCK AS BEGIN\n"
                                "  IF (NOT EXISTS(SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = '%1'"
                                " AND RDB$FIELD_NAME = '%2')) THEN\n"
                                "    EXECUTE STATEMENT 'ALTER TABLE %1 ADD %3';\n"
                                "END")
                     .arg(QLatin1String(tableName), QLatin1String(columnName),
                          QString(columnSql(columnOf(table(QLatin1String(tableName)), QLatin1String(columnName))))
                              .replace(QLatin1Char('\''), QStringLiteral("''")));
    for (const QString& index : reminderIndexes()) {
        const QString name = index.section(QLatin1Char(' '), 2, 2);
        steps << QStringLiteral("EXECUTE BLOCK AS BEGIN\n"
                                "  IF (NOT EXISTS(SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = '%1')) THEN\n"
                                "    EXECUTE STATEMENT '%2';\n"
                                "END")
                     .arg(name, index);
    }
    return steps;
}

QString cascadeDeleteTrigger()
{
    QString body;
    for (const Table& t : companyTables()) {
        const bool isDetail = t.columns.size() > 1 && t.columns[1].name == QLatin1String("REZERVASYON_ID");
        if (isDetail)
            body += QStringLiteral("  DELETE FROM %1 WHERE REZERVASYON_ID = OLD.ID;\n").arg(t.name);
    }
    return QStringLiteral("CREATE TRIGGER REZERVASYON_AD FOR REZERVASYON ACTIVE AFTER DELETE POSITION 0 AS\n"
                          "BEGIN\n%1END")
        .arg(body);
}

}  // namespace

QStringList Table::columnNames() const
{
    QStringList names;
    for (const Column& c : columns)
        names << c.name;
    return names;
}

QString Table::createSql() const
{
    QStringList defs;
    for (const Column& c : columns)
        defs << QStringLiteral("  %1%2").arg(columnSql(c), primaryKey.contains(c.name) ? QStringLiteral(" NOT NULL") : QString());
    if (!primaryKey.isEmpty())
        defs << QStringLiteral("  CONSTRAINT PK_%1 PRIMARY KEY (%2)").arg(name, primaryKey.join(QStringLiteral(", ")));
    return QStringLiteral("CREATE TABLE %1 (\n%2\n)").arg(name, defs.join(QStringLiteral(",\n")));
}

QString Table::insertSql() const
{
    const QStringList names = columnNames();
    QStringList params;
    for (const QString& n : names)
        params << QLatin1Char(':') + n;
    return QStringLiteral("INSERT INTO %1 (%2) VALUES(%3)")
        .arg(name, names.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
}

QString Table::updateSql(const QStringList& only) const
{
    QStringList sets;
    for (const Column& c : columns)
        if (c.kind != Kind::Key && (only.isEmpty() || only.contains(c.name)))
            sets << QStringLiteral("%1 = :%1").arg(c.name);
    return QStringLiteral("UPDATE %1 SET %2 WHERE ID = :OLD_ID").arg(name, sets.join(QStringLiteral(", ")));
}

QString Table::deleteSql() const { return QStringLiteral("DELETE FROM %1 WHERE ID = :OLD_ID").arg(name); }

const std::vector<Table>& registryTables()
{
    static const std::vector<Table> tables = makeRegistry();
    return tables;
}

const std::vector<Table>& companyTables()
{
    static const std::vector<Table> tables = makeCompany();
    return tables;
}

const Table& table(const QString& name)
{
    for (const auto* list : {&registryTables(), &companyTables()})
        for (const Table& t : *list)
            if (t.name.compare(name, Qt::CaseInsensitive) == 0)
                return t;
    throw err::MisuseError(QStringLiteral("Tablo tanımı yok: %1").arg(name));
}

QString Select::sql() const
{
    QString s = columnsAndFrom;
    if (!where.isEmpty())
        s += QStringLiteral(" where ") + where;
    if (!orderBy.isEmpty())
        s += QStringLiteral(" order by ") + orderBy;
    return s;
}

QString Select::refreshSql(const QString& tableName) const
{
    const QString byKey = QStringLiteral("%1.ID = :OLD_ID").arg(tableName);
    return columnsAndFrom + QStringLiteral(" where ") + (where.isEmpty() ? byKey : where + QStringLiteral(" and ") + byKey);
}

namespace {

// The number is the program's own, never text from outside; 62 bits keep it positive. A key the
// registry has already is kept: it is the installation's identity.
QString installationKeyStatement()
{
    const quint64 key = (QRandomGenerator::system()->generate64() >> 2) | 1;
    return QStringLiteral("EXECUTE BLOCK AS BEGIN\n"
                          "  IF (NOT EXISTS(SELECT 1 FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = '%1')) THEN\n"
                          "    EXECUTE STATEMENT 'CREATE SEQUENCE %1 START WITH %2';\n"
                          "END")
        .arg(QLatin1String(kInstallationGenerator))
        .arg(key);
}

}  // namespace

QString versionStamp(int version)
{
    return QStringLiteral("COMMENT ON DATABASE IS '%1%2'").arg(QString::fromUtf8(kVersionPrefix)).arg(version);
}

int versionOf(const QVariant& description)
{
    const QString prefix = QString::fromUtf8(kVersionPrefix);
    const QString text = description.toString();
    if (!text.startsWith(prefix))
        return 1;  // made before databases carried a version
    bool ok = false;
    const int v = text.mid(prefix.size()).toInt(&ok);
    return ok ? v : 1;
}

QStringList upgradeStatements(DatabaseKind kind, int from)
{
    QStringList steps;
    if (kind == DatabaseKind::Company && from < 2)
        steps << reservationTrigger();  // a chosen slot brings its times, a chosen hall its fee
    if (kind == DatabaseKind::Company && from < 3)
        steps << expenseTrigger() << hallLocks();  // a typed expense amount stays; saves lock their own rows
    if (kind == DatabaseKind::Registry && from < 3)
        steps << installationKeyStatement();  // backups tell the installation they come from
    if (kind == DatabaseKind::Company && from < 4)
        steps << hallDayLocks();  // saves of one hall on different days no longer wait on each other
    if (kind == DatabaseKind::Company && from < 5)
        steps << numberLocks();  // saves of new reservations no longer wait on each other's numbers
    if (kind == DatabaseKind::Company && from < 6)
        steps << changelog::statements();  // who changed which amount, when
    if (kind == DatabaseKind::Company && from < 7)
        steps << reminders();  // option dates, and the reminders shown after sign-in
    steps << versionStamp(kCurrentVersion);
    return steps;
}

QStringList registryScript()
{
    return tablesAndGenerators(registryTables()) << installationKeyStatement() << versionStamp(kCurrentVersion);
}

QStringList companyScript()
{
    QStringList script = tablesAndGenerators(companyTables());
    script << reservationTrigger() << cascadeDeleteTrigger();
    for (const LineRule& l : kLines) {
        if (l.countColumn)
            script << lineAmountTrigger(QLatin1String(l.table), QLatin1String(l.countColumn));
        script << touchReservationTrigger(QLatin1String(l.table));
    }
    script << touchReservationTrigger(QStringLiteral("REZERVASYON_TAHSILAT"));
    script << QStringLiteral(
        "CREATE TRIGGER TAKSIT_BI FOR TAKSIT ACTIVE BEFORE INSERT POSITION 0 AS\n"
        "BEGIN\n  IF (NEW.ODENDIMI IS NULL) THEN NEW.ODENDIMI = 1;\nEND");
    script << expenseTrigger() << hallLocks() << hallDayLocks() << numberLocks() << changelog::statements();
    // Every lookup the program makes: details by reservation, the board and the free-hall
    // search by date and by hall and date, the number checks, the finance lists by date.
    for (const Table& t : companyTables())
        if (t.columns.size() > 1 && t.columns[1].name == QLatin1String("REZERVASYON_ID"))
            script << QStringLiteral("CREATE INDEX %1_RZ ON %1 (REZERVASYON_ID)").arg(t.name);
    script << QStringLiteral("CREATE INDEX IX_REZERVASYON_TARIH ON REZERVASYON (REZERVASYON_TARIHI)")
           << QStringLiteral("CREATE INDEX IX_REZERVASYON_SALON_TARIH ON REZERVASYON (SALON_ID, REZERVASYON_TARIHI)")
           << QStringLiteral("CREATE INDEX IX_REZERVASYON_NO ON REZERVASYON (REZERVASYON_NO)")
           << QStringLiteral("CREATE INDEX IX_REZERVASYON_SOZ_NO ON REZERVASYON (SOZLESME_NO)")
           << QStringLiteral("CREATE INDEX IX_TAKSIT_VADE ON TAKSIT (VADE_TARIHI)")
           << QStringLiteral("CREATE INDEX IX_TAHSILAT_TARIH ON REZERVASYON_TAHSILAT (TARIH)")
           << QStringLiteral("CREATE INDEX IX_GIDER_TARIH ON GIDER (TARIH)")
           << reminderIndexes()
           << QStringLiteral("INSERT INTO TANIMLAR (ID, REZERVASYON_NO, SOZLESME_NO, HATIRLATMA_GUN, GIRISTE_GOSTER) "
                             "VALUES (1, '000000', '000000', 7, 'True')")
           << versionStamp(kCurrentVersion);
    return script;
}

}  // namespace schema
