#include "ChangeLogSchema.h"

#include "Schema.h"

namespace schema::changelog {

namespace {

const QStringList kDerived = {QStringLiteral("MENU_TUTAR"),          QStringLiteral("OZEL_ISTEK_TUTAR"),
                              QStringLiteral("SERVIS_HIZMET_TUTAR"), QStringLiteral("EKIPMAN_TUTAR"),
                              QStringLiteral("OZEL_SUSLEME_TUTAR"),  QStringLiteral("TAHSILAT_TUTAR"),
                              QStringLiteral("TOPLAM_TUTAR"),        QStringLiteral("BAKIYE_TUTAR")};

QString quoted(const QString& s) { return QLatin1Char('\'') + QString(s).replace(u'\'', QStringLiteral("''")) + u'\''; }

QString triggerName(const QString& table) { return table + QStringLiteral("_DK"); }

// Who wrote: the program puts the signed-in user and the workstation into the attachment's
// context; a tool leaves them empty and is known by the database user alone.
QString writeProcedure()
{
    return QStringLiteral(
               "CREATE OR ALTER PROCEDURE DEGISIKLIK_YAZ (TABLO VARCHAR(31), KAYIT_ID INTEGER, REZ_ID INTEGER,\n"
               "  ISLEM VARCHAR(20), ALAN VARCHAR(31), ESKI VARCHAR(250), YENI VARCHAR(250)) RETURNS (YENI_ID INTEGER) AS\n"
               "BEGIN\n"
               "  YENI_ID = NEXT VALUE FOR GEN_DEGISIKLIK_KAYIT_ID;\n"
               "  INSERT INTO DEGISIKLIK_KAYIT (ID, TARIH, SAAT, KULLANICI, ISTASYON, VT_KULLANICI, TABLO, KAYIT_ID,\n"
               "    REZERVASYON_ID, ISLEM, ALAN, ESKI_DEGER, YENI_DEGER, ISLEM_NO)\n"
               "  VALUES (:YENI_ID, CAST(CURRENT_TIMESTAMP AS DATE), CAST(CURRENT_TIMESTAMP AS TIME),\n"
               "    COALESCE(RDB$GET_CONTEXT('USER_SESSION', '%1'), %3),\n"
               "    COALESCE(RDB$GET_CONTEXT('USER_SESSION', '%2'), RDB$GET_CONTEXT('SYSTEM', 'CLIENT_ADDRESS')),\n"
               "    CURRENT_USER, :TABLO, :KAYIT_ID, :REZ_ID, :ISLEM, :ALAN, :ESKI, :YENI,\n"
               "    CAST(CURRENT_TRANSACTION AS VARCHAR(20)));\n"
               "END")
        .arg(QLatin1String(kUserVariable), QLatin1String(kHostVariable), quoted(QString::fromUtf8(kOutsideProgram)));
}

// The amounts a reservation derives change once for every line a statement writes; within one
// statement they make one row, from the first value to the last, and none when they end where
// they began. The engine names no statement: its time (the same for all of a statement's
// triggers, in milliseconds) within its transaction stands for it, so two statements of one
// transaction in the same millisecond count as one. The row a statement writes for a sum is
// remembered in the transaction's context (one per sum: a statement that goes back and forth
// between bookings writes a row more), so the record is not searched for it at every line.
QString derivedProcedure()
{
    return QStringLiteral(
        "CREATE OR ALTER PROCEDURE DEGISIKLIK_TURETILEN (REZ_ID INTEGER, ALAN VARCHAR(31), ESKI VARCHAR(250),\n"
        "  YENI VARCHAR(250)) AS\n"
        "DECLARE VARIABLE ANAHTAR VARCHAR(60);\n"
        "DECLARE VARIABLE DAMGA VARCHAR(80);\n"
        "DECLARE VARIABLE ONCEKI VARCHAR(255);\n"
        "DECLARE VARIABLE K INTEGER;\n"
        "DECLARE VARIABLE ILK VARCHAR(250);\n"
        "BEGIN\n"
        "  ANAHTAR = 'DEGISIKLIK_' || ALAN;\n"
        "  DAMGA = REZ_ID || '/' || CAST(CURRENT_TIMESTAMP AS VARCHAR(30)) || '/';\n"
        "  ONCEKI = RDB$GET_CONTEXT('USER_TRANSACTION', ANAHTAR);\n"
        "  K = NULL;\n"
        "  IF (ONCEKI STARTING WITH DAMGA) THEN\n"
        "  BEGIN\n"
        "    K = CAST(SUBSTRING(ONCEKI FROM CHAR_LENGTH(DAMGA) + 1) AS INTEGER);\n"
        "    ILK = NULL;\n"
        "    SELECT ESKI_DEGER FROM DEGISIKLIK_KAYIT WHERE ID = :K INTO :ILK;\n"
        "    IF (ROW_COUNT = 0) THEN K = NULL;\n"
        "  END\n"
        "  IF (K IS NULL) THEN\n"
        "  BEGIN\n"
        "    K = NEXT VALUE FOR GEN_DEGISIKLIK_KAYIT_ID;\n"
        "    INSERT INTO DEGISIKLIK_KAYIT (ID, TARIH, SAAT, KULLANICI, ISTASYON, VT_KULLANICI, TABLO, KAYIT_ID,\n"
        "      REZERVASYON_ID, ISLEM, ALAN, ESKI_DEGER, YENI_DEGER, ISLEM_NO)\n"
        "    VALUES (:K, CAST(CURRENT_TIMESTAMP AS DATE), CAST(CURRENT_TIMESTAMP AS TIME),\n"
        "      COALESCE(RDB$GET_CONTEXT('USER_SESSION', '%1'), %3),\n"
        "      COALESCE(RDB$GET_CONTEXT('USER_SESSION', '%2'), RDB$GET_CONTEXT('SYSTEM', 'CLIENT_ADDRESS')),\n"
        "      CURRENT_USER, 'REZERVASYON', :REZ_ID, :REZ_ID, 'Değişiklik', :ALAN, :ESKI, :YENI,\n"
        "      CAST(CURRENT_TRANSACTION AS VARCHAR(20)));\n"
        "    RDB$SET_CONTEXT('USER_TRANSACTION', ANAHTAR, DAMGA || K);\n"
        "  END\n"
        "  ELSE\n"
        "  BEGIN\n"
        "    RDB$SET_CONTEXT('USER_TRANSACTION', 'DEGISIKLIK_BIRLESTIR', K);\n"
        "    IF (ILK IS NOT DISTINCT FROM YENI) THEN\n"
        "      DELETE FROM DEGISIKLIK_KAYIT WHERE ID = :K;\n"
        "    ELSE\n"
        "      UPDATE DEGISIKLIK_KAYIT SET YENI_DEGER = :YENI WHERE ID = :K;\n"
        "    RDB$SET_CONTEXT('USER_TRANSACTION', 'DEGISIKLIK_BIRLESTIR', NULL);\n"
        "  END\n"
        "END")
        .arg(QLatin1String(kUserVariable), QLatin1String(kHostVariable), quoted(QString::fromUtf8(kOutsideProgram)));
}

// Rows stay as written. The one exception is the derived-amount row the running statement wrote
// itself a moment ago and is still bringing up to date (above), which names the row it brings up
// to date in the transaction's context while it does so.
QString appendOnlyTrigger()
{
    QStringList same;
    for (const Column& c : table(QLatin1String(kTable)).columns)
        if (c.name != QLatin1String("YENI_DEGER"))
            same << QStringLiteral("NEW.%1 IS NOT DISTINCT FROM OLD.%1").arg(c.name);
    QStringList derived;
    for (const QString& d : kDerived)
        derived << quoted(d);
    return QStringLiteral(
               "CREATE OR ALTER TRIGGER DEGISIKLIK_KAYIT_BUD FOR DEGISIKLIK_KAYIT ACTIVE BEFORE UPDATE OR DELETE "
               "POSITION 0 AS\n"
               "BEGIN\n"
               "  IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'DEGISIKLIK_BIRLESTIR') = OLD.ID\n"
               "      AND OLD.TABLO = 'REZERVASYON' AND OLD.ALAN IN (%1) AND OLD.ISLEM = 'Değişiklik'\n"
               "      AND OLD.ISLEM_NO = CAST(CURRENT_TRANSACTION AS VARCHAR(20))\n"
               "      AND OLD.TARIH = CAST(CURRENT_TIMESTAMP AS DATE) AND OLD.SAAT = CAST(CURRENT_TIMESTAMP AS TIME)\n"
               "      AND (DELETING OR (%2))) THEN\n"
               "    EXIT;\n"
               "  EXCEPTION DEGISIKLIK_DEGISTIRILEMEZ;\n"
               "END")
        .arg(derived.join(QStringLiteral(", ")), same.join(QStringLiteral("\n        AND ")));
}

QString recordTrigger(const Watched& w)
{
    const QString t = QLatin1String(w.table);
    const bool isReservation = t == QLatin1String("REZERVASYON");
    const bool hasReservation = isReservation || table(t).columnNames().contains(QStringLiteral("REZERVASYON_ID"));
    const QString rez = isReservation ? QStringLiteral("ID") : QStringLiteral("REZERVASYON_ID");
    // The columns are written here directly, as DEGISIKLIK_YAZ writes them: a procedure call per
    // column costs a save more than the row it writes.
    QString body;
    for (const QString& c : w.columns)
        body += QStringLiteral("  IF (NEW.%1 IS DISTINCT FROM OLD.%1) THEN\n"
                               "    INSERT INTO DEGISIKLIK_KAYIT (ID, TARIH, SAAT, KULLANICI, ISTASYON, VT_KULLANICI, TABLO,\n"
                               "      KAYIT_ID, REZERVASYON_ID, ISLEM, ALAN, ESKI_DEGER, YENI_DEGER, ISLEM_NO)\n"
                               "    VALUES (NEXT VALUE FOR GEN_DEGISIKLIK_KAYIT_ID, :TARIH, :SAAT, :KIM, :NEREDE, CURRENT_USER,\n"
                               "      '%2', :K, :R, :ISLEM, '%1', OLD.%1, NEW.%1, :ISLEM_NO);\n")
                    .arg(c, t);
    // A new or removed booking's zero sums say nothing; the sums change once per statement.
    for (const QString& c : w.derived)
        body += QStringLiteral("  IF (NEW.%1 IS DISTINCT FROM OLD.%1 AND (UPDATING OR COALESCE(NEW.%1, OLD.%1) <> 0)) THEN\n"
                               "    IF (UPDATING) THEN\n"
                               "      EXECUTE PROCEDURE DEGISIKLIK_TURETILEN(:R, '%1', OLD.%1, NEW.%1);\n"
                               "    ELSE\n"
                               "      EXECUTE PROCEDURE DEGISIKLIK_YAZ('%2', :K, :R, :ISLEM, '%1', OLD.%1, NEW.%1)\n"
                               "      RETURNING_VALUES :N;\n")
                    .arg(c, t);
    return QStringLiteral(
               "CREATE OR ALTER TRIGGER %1 FOR %2 ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 10 AS\n"
               "DECLARE VARIABLE ISLEM VARCHAR(20);\n"
               "DECLARE VARIABLE K INTEGER;\n"
               "DECLARE VARIABLE R INTEGER;\n"
               "DECLARE VARIABLE N INTEGER;\n"
               "DECLARE VARIABLE TARIH DATE;\n"
               "DECLARE VARIABLE SAAT TIME;\n"
               "DECLARE VARIABLE KIM VARCHAR(50);\n"
               "DECLARE VARIABLE NEREDE VARCHAR(150);\n"
               "DECLARE VARIABLE ISLEM_NO VARCHAR(20);\n"
               "BEGIN\n"
               "  TARIH = CAST(CURRENT_TIMESTAMP AS DATE);\n"
               "  SAAT = CAST(CURRENT_TIMESTAMP AS TIME);\n"
               "  KIM = COALESCE(RDB$GET_CONTEXT('USER_SESSION', '%6'), %8);\n"
               "  NEREDE = COALESCE(RDB$GET_CONTEXT('USER_SESSION', '%7'), RDB$GET_CONTEXT('SYSTEM', 'CLIENT_ADDRESS'));\n"
               "  ISLEM_NO = CAST(CURRENT_TRANSACTION AS VARCHAR(20));\n"
               "  IF (INSERTING) THEN ISLEM = 'Ekleme';\n"
               "  ELSE IF (UPDATING) THEN ISLEM = 'Değişiklik';\n"
               "  ELSE ISLEM = 'Silme';\n"
               "  IF (DELETING) THEN BEGIN K = OLD.ID; R = %3; END\n"
               "  ELSE BEGIN K = NEW.ID; R = %4; END\n"
               "%5"
               "END")
        .arg(triggerName(t), t, hasReservation ? QStringLiteral("OLD.") + rez : QStringLiteral("NULL"),
             hasReservation ? QStringLiteral("NEW.") + rez : QStringLiteral("NULL"), body, QLatin1String(kUserVariable),
             QLatin1String(kHostVariable), quoted(QString::fromUtf8(kOutsideProgram)));
}

QString createIfMissing(const char* systemTable, const char* nameColumn, const QString& name, const QString& ddl)
{
    return QStringLiteral("EXECUTE BLOCK AS BEGIN\n"
                          "  IF (NOT EXISTS(SELECT 1 FROM %1 WHERE %2 = '%3')) THEN\n"
                          "    EXECUTE STATEMENT %4;\n"
                          "END")
        .arg(QLatin1String(systemTable), QLatin1String(nameColumn), name, quoted(ddl));
}

}  // namespace

const std::vector<Watched>& watched()
{
    static const std::vector<Watched> all = [] {
        const auto line = [](const char* t, QStringList cols) { return Watched{t, cols}; };
        return std::vector<Watched>{
            {"REZERVASYON",
             {QStringLiteral("REZERVASYON_TARIHI"), QStringLiteral("SALON_ID"), QStringLiteral("ZAMAN_ID"),
              QStringLiteral("BASLAMA_SAATI"), QStringLiteral("BITIS_SAATI"), QStringLiteral("REZERVASYON_ONAY"),
              QStringLiteral("SIL"), QStringLiteral("TOPLAM_KISI"), QStringLiteral("SALON_TUTAR")},
             kDerived},
            line("REZERVASYON_MENU", {QStringLiteral("MENU_ID"), QStringLiteral("KISI_SAYISI"),
                                      QStringLiteral("BIRIM_FIYAT"), QStringLiteral("TUTAR")}),
            line("REZERVASYON_OZEL_ISTEK",
                 {QStringLiteral("OZEL_ISTEK_ID"), QStringLiteral("MIKTAR"), QStringLiteral("TUTAR")}),
            line("REZERVASYON_SERVIS_HIZMET", {QStringLiteral("SERVIS_HIZMET_ID"), QStringLiteral("KISI_SAYISI"),
                                               QStringLiteral("BIRIM_FIYAT"), QStringLiteral("TUTAR")}),
            line("REZERVASYON_EKIPMAN",
                 {QStringLiteral("EKIPMAN_ID"), QStringLiteral("MIKTAR"), QStringLiteral("TUTAR")}),
            line("REZERVASYON_SUSLEME", {QStringLiteral("SUSLEME_ID"), QStringLiteral("MIKTAR"),
                                         QStringLiteral("BIRIM_FIYAT"), QStringLiteral("TUTAR")}),
            line("REZERVASYON_TAHSILAT", {QStringLiteral("TARIH"), QStringLiteral("TUTAR")}),
            line("TAKSIT", {QStringLiteral("VADE_TARIHI"), QStringLiteral("TUTAR"), QStringLiteral("ODENDIMI"),
                            QStringLiteral("TARIH")}),
            line("GIDER", {QStringLiteral("TARIH"), QStringLiteral("GIDER_TURU"), QStringLiteral("TUTAR")}),
        };
    }();
    return all;
}

QStringList triggerNames()
{
    QStringList names;
    for (const Watched& w : watched())
        names << triggerName(QLatin1String(w.table));
    return names;
}

QStringList statements()
{
    const Table& log = table(QLatin1String(kTable));
    QStringList s;
    s << createIfMissing("RDB$RELATIONS", "RDB$RELATION_NAME", log.name, log.createSql())
      << createIfMissing("RDB$GENERATORS", "RDB$GENERATOR_NAME", log.generator,
                         QStringLiteral("CREATE SEQUENCE %1").arg(log.generator))
      // Only the booking's history has an index of its own: every save writes the record, and
      // the administrators' list, read now and then, goes through it in key order.
      << createIfMissing("RDB$INDICES", "RDB$INDEX_NAME", QStringLiteral("IX_DEGISIKLIK_REZ"),
                         QStringLiteral("CREATE INDEX IX_DEGISIKLIK_REZ ON DEGISIKLIK_KAYIT (REZERVASYON_ID)"))
      << QStringLiteral("CREATE OR ALTER EXCEPTION DEGISIKLIK_DEGISTIRILEMEZ %1").arg(quoted(QString::fromUtf8(kRefused)))
      << writeProcedure() << derivedProcedure() << appendOnlyTrigger();
    for (const Watched& w : watched())
        s << recordTrigger(w);
    return s;
}

}  // namespace schema::changelog
