// The property grid: every editor writes the field it is bound to, on a real reservation row.
#include "PropertyGrid.h"
#include "ScriptedMessages.h"
#include "Typing.h"
#include "TestDb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Each test builds its own Fixture, so no state carries from one case to the next. It seeds halls
// 7 and 8 and reservation 1 (hall 7, fee 1000), positions the reservation dataset on that row,
// then builds a grid with two groups, one hidden row and one read-only row, and binds it to the
// dataset.
struct Fixture {
    testdb::Company c;
    PropertyGrid grid;
    // Binds to the company's data module; c is declared above r, and members are initialised in
    // declaration order, so the module exists before this reference is taken.
    Dataset& r = c.dm.Tbl_Rezervasyon;

    Fixture()
    {
        // The halls are inserted before the hall table is opened, so the lookup combo lists both
        // of them.
        c.dm.Database.executeImmediate(QStringLiteral("insert into SALON_TANIM (ID, SALON) values (7, 'Kristal')"), c.dm.Transaction);
        c.dm.Database.executeImmediate(QStringLiteral("insert into SALON_TANIM (ID, SALON) values (8, 'Bahçe')"), c.dm.Transaction);
        c.dm.Database.executeImmediate(QStringLiteral("insert into REZERVASYON (ID, AD_UNVAN, SALON_ID, SALON_TUTAR) values (1, 'Eski', 7, 1000)"),
                                       c.dm.Transaction);
        c.dm.Tbl_Salon_Tanim.open();
        // The dataset is positioned before setDataset, so the grid's first read already finds row
        // 1.
        c.dm.positionRezervasyon(1);
        grid.addGroup(QStringLiteral("REZERVASYON BİLGİLERİ"));
        grid.addRow(QStringLiteral("vg_ad_unvan"), QStringLiteral("Ad/Ünvan (*)"), QStringLiteral("AD_UNVAN"), PropertyGrid::Editor::Text);
        grid.addRow(QStringLiteral("vg_rezervasyon_tarihi"), QStringLiteral("Rezervasyon Tarihi"), QStringLiteral("REZERVASYON_TARIHI"), PropertyGrid::Editor::Date);
        grid.addRow(QStringLiteral("vg_baslama_saati"), QStringLiteral("Başlama Saati"), QStringLiteral("BASLAMA_SAATI"), PropertyGrid::Editor::Time);
        grid.addRow(QStringLiteral("vg_toplam_kisi"), QStringLiteral("Toplam Kişi"), QStringLiteral("TOPLAM_KISI"), PropertyGrid::Editor::Integer);
        grid.addRow(QStringLiteral("vg_salon"), QStringLiteral("Salon"), QStringLiteral("SALON_ID"), PropertyGrid::Editor::Lookup);
        // The lookup row stores the hall key in SALON_ID but shows the SALON column of the hall
        // table; key 7 is shown as "Kristal".
        grid.setLookup(QStringLiteral("vg_salon"), c.dm.Tbl_Salon_Tanim, QStringLiteral("SALON"));
        grid.addRow(QStringLiteral("vg_notlar"), QStringLiteral("Notlar"), QStringLiteral("NOTLAR"), PropertyGrid::Editor::Memo);
        grid.addRow(QStringLiteral("vg_telefon"), QStringLiteral("Telefon"), QStringLiteral("TELEFON"), PropertyGrid::Editor::Masked);
        // The masked-phone case expects typing 2125550123 to store "(212)555-0123", so the mask's
        // literal characters go into the stored value.
        grid.setMask(QStringLiteral("vg_telefon"), QStringLiteral("!\\(999\\)000-0000;1;_"));
        grid.addRow(QStringLiteral("vg_gsm"), QStringLiteral("Gsm"), QStringLiteral("GSM"), PropertyGrid::Editor::Ellipsis);
        grid.addRow(QStringLiteral("vg_gelin_isim"), QStringLiteral("Gizli"), QStringLiteral("GELIN_ISIM"), PropertyGrid::Editor::Text);
        // A hidden row still appears in rowNames but focusNextRow skips it; readOnlyAndHiddenRows
        // and enterMovesToNextRow check both.
        grid.setRowVisible(QStringLiteral("vg_gelin_isim"), false);
        grid.addGroup(QStringLiteral("TUTAR BİLGİLERİ"));
        grid.addRow(QStringLiteral("vg_salon_tutar"), QStringLiteral("Salon Ücreti"), QStringLiteral("SALON_TUTAR"), PropertyGrid::Editor::Amount);
        grid.addRow(QStringLiteral("vg_toplam_tutar"), QStringLiteral("Toplam Tutar"), QStringLiteral("TOPLAM_TUTAR"), PropertyGrid::Editor::Amount);
        // A read-only row gets a read-only line edit with Qt::NoFocus.
        grid.setRowReadOnly(QStringLiteral("vg_toplam_tutar"), true);
        // The dataset is bound only after every row exists.
        grid.setDataset(&r);
        grid.resize(420, 500);
        // The grid is shown so that focus changes and simulated keys reach real widgets.
        grid.show();
    }

    // Returns null when the row's editor is not a QLineEdit, for example the lookup combo; callers
    // pass only rows with text editors.
    QLineEdit* line(const char* name) { return qobject_cast<QLineEdit*>(grid.editor(QLatin1String(name))); }

    // Acts like a user replacing the whole cell: focus, select all so the typing overwrites it,
    // type, then press Return to commit.
    void type(const char* name, const QString& text)
    {
        QLineEdit* e = line(name);
        e->setFocus();
        e->selectAll();
        typeText(e, text);
        QTest::keyClick(e, Qt::Key_Return);
    }
};

}  // namespace

class TstPropertyGrid : public QObject {
    Q_OBJECT
private slots:
    void showsCurrentRowFormatted();
    void editorsWriteTheirFields_data();
    void editorsWriteTheirFields();
    void lookupStoresKeyShowsName();
    void checkBoxWritesTrueFalse();
    void memoKeepsLines();
    void readOnlyAndHiddenRows();
    void enterMovesToNextRow();
    void followsTheDataset();
    void rowsCarryCaptionsForAccessibility();
    void refusedValueKeepsTheStoredOne_data();
    void refusedValueKeepsTheStoredOne();
    // QtTest pairs each _data slot with its test by name, so declaring them out of order does not
    // matter; slots still run in the order they are declared.
    void valueAtItsBoundIsStored_data();
    void boundFollowsTheColumn_data();
    void boundFollowsTheColumn();
    void valueAtItsBoundIsStored();
    void clearedDateOrTimeStoresEmpty_data();
    void clearedDateOrTimeStoresEmpty();
    void escapeUndoesTheCell_data();
    void escapeUndoesTheCell();
};

void TstPropertyGrid::showsCurrentRowFormatted()
{
    Fixture f;
    QCOMPARE(f.grid.rowText(QStringLiteral("vg_ad_unvan")), QStringLiteral("Eski"));
    // Amounts are shown with a dot for thousands, a comma for decimals, two decimals and a
    // trailing space, so 1000 is shown as "1.000,00 ".
    QCOMPARE(f.grid.rowText(QStringLiteral("vg_salon_tutar")), QStringLiteral("1.000,00 "));
    QCOMPARE(f.grid.rowText(QStringLiteral("vg_salon")), QStringLiteral("Kristal"));
    // Only SALON_TUTAR was inserted, yet the total row is expected to show the same 1.000,00.
    QCOMPARE(f.grid.rowText(QStringLiteral("vg_toplam_tutar")), QStringLiteral("1.000,00 "));
}

void TstPropertyGrid::editorsWriteTheirFields_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("text") << "vg_ad_unvan" << "Yılmaz Ailesi" << "AD_UNVAN" << QVariant(QStringLiteral("Yılmaz Ailesi")) << "Yılmaz Ailesi";
    // Dates are typed as bare DDMMYYYY digits: "14062027" becomes 14 June 2027 and is shown as
    // "14.06.2027".
    QTest::newRow("date") << "vg_rezervasyon_tarihi" << "14062027" << "REZERVASYON_TARIHI" << QVariant(QDate(2027, 6, 14)) << "14.06.2027";
    // Times are typed as bare HHMM digits: "1930" becomes 19:30.
    QTest::newRow("time") << "vg_baslama_saati" << "1930" << "BASLAMA_SAATI" << QVariant(QTime(19, 30)) << "19:30";
    QTest::newRow("whole number") << "vg_toplam_kisi" << "250" << "TOPLAM_KISI" << QVariant(250) << "250";
    // A decimal comma is accepted: "12500,5" stores 12500.5 and is shown as "12.500,50 ".
    QTest::newRow("amount") << "vg_salon_tutar" << "12500,5" << "SALON_TUTAR" << QVariant(12500.5) << "12.500,50 ";
    QTest::newRow("masked phone") << "vg_telefon" << "2125550123" << "TELEFON" << QVariant(QStringLiteral("(212)555-0123")) << "(212)555-0123";
    QTest::newRow("ellipsis text") << "vg_gsm" << "05321234567" << "GSM" << QVariant(QStringLiteral("05321234567")) << "05321234567";
}

void TstPropertyGrid::editorsWriteTheirFields()
{
    QFETCH(QString, row);
    QFETCH(QString, typed);
    QFETCH(QString, field);
    QFETCH(QVariant, stored);
    QFETCH(QString, shown);
    ScriptedMessages messages;
    Fixture f;
    // The spy is attached after the fixture is built, so it counts only the edit made by typing.
    QSignalSpy changed(&f.grid, &PropertyGrid::rowChanged);
    f.type(row.toLatin1().constData(), typed);
    // A commit puts the value into the edit buffer without posting it.
    QCOMPARE(f.r.state(), Dataset::State::Edit);
    QCOMPARE(f.r.field(field), stored);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toString(), row);
    // Post and refresh read the value back from the database; both sides are compared as strings
    // so that a value returned as a different QVariant type still matches.
    f.r.post();
    f.r.refresh();
    QCOMPARE(f.r.field(field).toString(), stored.toString());
    QCOMPARE(f.grid.rowText(row), shown);
    // ScriptedMessages records the message boxes; valid input must not raise any.
    QVERIFY(messages.shown.isEmpty());
}

void TstPropertyGrid::lookupStoresKeyShowsName()
{
    Fixture f;
    auto* combo = qobject_cast<QComboBox*>(f.grid.editor(QStringLiteral("vg_salon")));
    QCOMPARE(combo->count(), 2);
    QSignalSpy changed(&f.grid, &PropertyGrid::rowChanged);
    // setCurrentIndex alone does not emit QComboBox::activated, which fires only on user
    // interaction, so the test emits it to act like a user's choice. Index 1 is the second hall,
    // key 8.
    combo->setCurrentIndex(1);
    emit combo->activated(1);
    QCOMPARE(f.r.field(QStringLiteral("SALON_ID")).toInt(), 8);
    QCOMPARE(f.grid.rowText(QStringLiteral("vg_salon")), QStringLiteral("Bahçe"));
    QCOMPARE(changed.count(), 1);
    // A hall added to the catalogue is offered at once.
    f.c.dm.Tbl_Salon_Tanim.append();
    f.c.dm.Tbl_Salon_Tanim.setField(QStringLiteral("SALON"), QStringLiteral("Yeni"));
    f.c.dm.Tbl_Salon_Tanim.post();
    QCOMPARE(combo->count(), 3);
    QCOMPARE(f.grid.rowText(QStringLiteral("vg_salon")), QStringLiteral("Bahçe"));
}

void TstPropertyGrid::checkBoxWritesTrueFalse()
{
    testdb::Folder folder;
    // Uses a separately opened firm module; the freshly appended user row leaves EKLE NULL.
    TFrm_DataModule_Firma m;
    m.setLogin(testdb::login());
    m.IBDatabase.setDatabase(folder.registry());
    m.IBDatabase.open();
    m.Tbl_Kullanici.open();
    m.Tbl_Kullanici.append();
    m.Tbl_Kullanici.post();
    PropertyGrid grid;
    grid.addRow(QStringLiteral("vg_ekle"), QStringLiteral("Ekle"), QStringLiteral("EKLE"), PropertyGrid::Editor::Check);
    grid.setDataset(&m.Tbl_Kullanici);
    auto* box = qobject_cast<QCheckBox*>(grid.editor(QStringLiteral("vg_ekle")));
    QVERIFY(!box->isChecked());  // NULL is not "True"
    // The check box stores the strings "True" and "False", not a bool, and each click toggles
    // between them.
    box->click();
    QCOMPARE(m.Tbl_Kullanici.field(QStringLiteral("EKLE")).toString(), QStringLiteral("True"));
    box->click();
    QCOMPARE(m.Tbl_Kullanici.field(QStringLiteral("EKLE")).toString(), QStringLiteral("False"));
}

void TstPropertyGrid::memoKeepsLines()
{
    Fixture f;
    f.r.edit();
    // The value is written straight to the dataset, not through the editor; the memo row shows
    // only its first line.
    f.r.setField(QStringLiteral("NOTLAR"), QStringLiteral("Birinci satır\nİkinci satır"));
    QCOMPARE(f.grid.rowText(QStringLiteral("vg_notlar")), QStringLiteral("Birinci satır"));
    f.r.post();
    f.r.refresh();
    // After posting and refreshing, both lines and the newline between them are still there.
    QCOMPARE(f.r.field(QStringLiteral("NOTLAR")).toString(), QStringLiteral("Birinci satır\nİkinci satır"));
}

void TstPropertyGrid::readOnlyAndHiddenRows()
{
    Fixture f;
    QWidget* total = f.grid.editor(QStringLiteral("vg_toplam_tutar"));
    QCOMPARE(total->focusPolicy(), Qt::NoFocus);
    QVERIFY(qobject_cast<QLineEdit*>(total)->isReadOnly());
    QVERIFY(!f.grid.isRowVisible(QStringLiteral("vg_gelin_isim")));
    QVERIFY(!f.grid.captionLabel(QStringLiteral("vg_gelin_isim"))->isVisible());
    QVERIFY(f.grid.rowNames().contains(QStringLiteral("vg_gelin_isim")));  // still in the form
}

void TstPropertyGrid::enterMovesToNextRow()
{
    Fixture f;
    // The window is activated so that focusWidget reports where the focus actually goes.
    f.grid.window()->activateWindow();
    // Return in the guest-count row moves the focus to the next row in addRow order, the hall
    // lookup.
    f.type("vg_toplam_kisi", QStringLiteral("10"));
    QCOMPARE(f.grid.window()->focusWidget(), f.grid.editor(QStringLiteral("vg_salon")));
    // From vg_gsm the next editable row also lies past the second group's header.
    f.grid.focusNextRow(QStringLiteral("vg_gsm"));  // past the hidden row and onto the next editable one
    QCOMPARE(f.grid.window()->focusWidget(), f.grid.editor(QStringLiteral("vg_salon_tutar")));
}

void TstPropertyGrid::followsTheDataset()
{
    Fixture f;
    // The second reservation has no SALON_ID, so the lookup row is expected to be empty.
    f.c.dm.Database.executeImmediate(QStringLiteral("insert into REZERVASYON (ID, AD_UNVAN) values (2, 'İkinci')"), f.c.dm.Transaction);
    f.c.dm.positionRezervasyon(2);
    QCOMPARE(f.grid.rowText(QStringLiteral("vg_ad_unvan")), QStringLiteral("İkinci"));
    QVERIFY(f.grid.rowText(QStringLiteral("vg_salon")).isEmpty());
    // Once the dataset is closed, every row shows empty text.
    f.r.close();
    QVERIFY(f.grid.rowText(QStringLiteral("vg_ad_unvan")).isEmpty());
}

void TstPropertyGrid::rowsCarryCaptionsForAccessibility()
{
    Fixture f;
    // Each row name starts with "vg_", and each editor's accessible name equals its caption label.
    for (const QString& name : f.grid.rowNames()) {
        QVERIFY(name.startsWith(QLatin1String("vg_")));
        QCOMPARE(f.grid.editor(name)->accessibleName(), f.grid.captionLabel(name)->text());
    }
}

void TstPropertyGrid::refusedValueKeepsTheStoredOne_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("previous");
    QTest::addColumn<QString>("message");
    // The warnings are compared as exact Turkish texts, so any change to the wording breaks these
    // cases.
    const QString time = QStringLiteral("Geçerli bir saat giriniz (SS:DD).");
    const QString date = QStringLiteral("Geçerli bir tarih giriniz (GG.AA.YYYY).");
    // "2400" has an hour out of range and "1960" has minutes out of range; the empty-field case
    // checks that refusal leaves NULL untouched.
    QTest::newRow("24:00") << "vg_baslama_saati" << "2400" << "BASLAMA_SAATI" << QVariant(QTime(18, 30)) << time;
    QTest::newRow("19:60") << "vg_baslama_saati" << "1960" << "BASLAMA_SAATI" << QVariant(QTime(18, 30)) << time;
    QTest::newRow("time over an empty field") << "vg_baslama_saati" << "2400" << "BASLAMA_SAATI" << QVariant() << time;
    // 31 February does not exist, "00132027" has day 0 and month 13, and "1406" has only four of
    // the eight digits.
    QTest::newRow("31.02.2027") << "vg_rezervasyon_tarihi" << "31022027" << "REZERVASYON_TARIHI" << QVariant(QDate(2027, 6, 14)) << date;
    QTest::newRow("00.13.2027") << "vg_rezervasyon_tarihi" << "00132027" << "REZERVASYON_TARIHI" << QVariant(QDate(2027, 6, 14)) << date;
    QTest::newRow("half a date") << "vg_rezervasyon_tarihi" << "1406" << "REZERVASYON_TARIHI" << QVariant(QDate(2027, 6, 14)) << date;
    // Values the column cannot hold exactly, or that no hall office writes.
    const QString amount = QStringLiteral("Tutar 0 ile 999.999.999,99 arasında olmalıdır.");
    const QString guests = QStringLiteral("Kişi sayısı 0 ile 100.000 arasında olmalıdır.");
    const QString years = QStringLiteral("Tarih 01.01.1990 ile 31.12.2099 arasında olmalıdır.");
    const QVariant fee(1000.0);
    // Amounts must lie between 0 and 999,999,999.99. "1000000000" is 1,000,000,000.00, one cent
    // above the top, and "-0,01" is one cent below zero.
    QTest::newRow("20-digit hall fee") << "vg_salon_tutar" << "99999999999999999999" << "SALON_TUTAR" << fee << amount;
    QTest::newRow("hall fee a cent past the most") << "vg_salon_tutar" << "1000000000" << "SALON_TUTAR" << fee << amount;
    QTest::newRow("negative hall fee") << "vg_salon_tutar" << "-1000" << "SALON_TUTAR" << fee << amount;
    QTest::newRow("a cent below zero") << "vg_salon_tutar" << "-0,01" << "SALON_TUTAR" << fee << amount;
    // Guest counts must lie between 0 and 100000; twelve nines are checked against an empty field
    // as well.
    QTest::newRow("guest count -5") << "vg_toplam_kisi" << "-5" << "TOPLAM_KISI" << QVariant(250) << guests;
    QTest::newRow("guest count 100001") << "vg_toplam_kisi" << "100001" << "TOPLAM_KISI" << QVariant(250) << guests;
    QTest::newRow("guest count over an empty field") << "vg_toplam_kisi" << "999999999999" << "TOPLAM_KISI" << QVariant() << guests;
    // Dates must lie between 01.01.1990 and 31.12.2099; each bound is crossed by one day.
    QTest::newRow("year 9999") << "vg_rezervasyon_tarihi" << "31129999" << "REZERVASYON_TARIHI" << QVariant(QDate(2027, 6, 14)) << years;
    QTest::newRow("year 1899") << "vg_rezervasyon_tarihi" << "01011899" << "REZERVASYON_TARIHI" << QVariant(QDate(2027, 6, 14)) << years;
    QTest::newRow("a day before 1990") << "vg_rezervasyon_tarihi" << "31121989" << "REZERVASYON_TARIHI" << QVariant(QDate(2027, 6, 14)) << years;
    QTest::newRow("a day after 2099") << "vg_rezervasyon_tarihi" << "01012100" << "REZERVASYON_TARIHI" << QVariant(QDate(2027, 6, 14)) << years;
}

void TstPropertyGrid::refusedValueKeepsTheStoredOne()
{
    QFETCH(QString, row);
    QFETCH(QString, typed);
    QFETCH(QString, field);
    QFETCH(QVariant, previous);
    QFETCH(QString, message);
    ScriptedMessages messages;
    Fixture f;
    // The previous value is posted first, so the dataset is in Browse with a known value, or NULL
    // for the empty-field rows.
    f.r.edit();
    f.r.setField(field, previous);
    f.r.post();
    // The text is captured after posting, so it shows what the row displays for the stored value.
    const QString shown = f.grid.rowText(row);
    QSignalSpy changed(&f.grid, &PropertyGrid::rowChanged);
    f.type(row.toLatin1().constData(), typed);
    QCOMPARE(messages.texts(), QStringList{message});
    QCOMPARE(messages.shown.first().caption, QStringLiteral("Uyarı"));
    QCOMPARE(messages.shown.first().icon, MessageService::Icon::Warning);
    QCOMPARE(f.r.state(), Dataset::State::Browse);  // the dataset was not touched
    // Null status is compared first, and the values only when they are not null.
    QCOMPARE(f.r.field(field).isNull(), previous.isNull());
    if (!previous.isNull())
        QCOMPARE(f.r.field(field), previous);
    QCOMPARE(f.grid.rowText(row), shown);
    QCOMPARE(changed.count(), 0);
    // Leaving the row afterwards does not ask again.
    f.line(row.toLatin1().constData())->clearFocus();
    QCOMPARE(messages.shown.size(), 1);
}

void TstPropertyGrid::valueAtItsBoundIsStored_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("stored");
    // Each bound itself is accepted: 999,999,999.99 and 0 for amounts, 100000 and 0 for guests,
    // and the first and last accepted days.
    QTest::newRow("most hall fee") << "vg_salon_tutar" << "999999999,99" << "SALON_TUTAR" << QVariant(999999999.99);
    QTest::newRow("no hall fee") << "vg_salon_tutar" << "0" << "SALON_TUTAR" << QVariant(0.0);
    QTest::newRow("most guests") << "vg_toplam_kisi" << "100000" << "TOPLAM_KISI" << QVariant(100000);
    QTest::newRow("no guests") << "vg_toplam_kisi" << "0" << "TOPLAM_KISI" << QVariant(0);
    QTest::newRow("first day") << "vg_rezervasyon_tarihi" << "01011990" << "REZERVASYON_TARIHI" << QVariant(QDate(1990, 1, 1));
    QTest::newRow("last day") << "vg_rezervasyon_tarihi" << "31122099" << "REZERVASYON_TARIHI" << QVariant(QDate(2099, 12, 31));
}

void TstPropertyGrid::valueAtItsBoundIsStored()
{
    QFETCH(QString, row);
    QFETCH(QString, typed);
    QFETCH(QString, field);
    QFETCH(QVariant, stored);
    ScriptedMessages messages;
    Fixture f;
    f.type(row.toLatin1().constData(), typed);
    QVERIFY(messages.shown.isEmpty());
    // The pending edit is stored and the transaction committed with retaining, then the column is
    // read straight from the database through a separate statement, not through the dataset.
    f.r.storePending();
    f.c.dm.Transaction.commitRetaining();
    db::Statement s(f.c.dm.Database, f.c.dm.TR_SORGU);
    s.prepare(QStringLiteral("select %1 from REZERVASYON where ID = 1").arg(field));
    s.execute();
    // Values are compared by the expected type, since the database may return a numeric column as
    // a different QVariant type.
    if (stored.typeId() == QMetaType::Double)
        QCOMPARE(s.value(0).toDouble(), stored.toDouble());
    else if (stored.typeId() == QMetaType::Int)
        QCOMPARE(s.value(0).toInt(), stored.toInt());
    else
        QCOMPARE(s.value(0), stored);
}

void TstPropertyGrid::boundFollowsTheColumn_data()
{
    QTest::addColumn<QString>("record");  // "settings": the one settings row; "parameters": a query's parameter record
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("editor");  // PropertyGrid::Editor
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    // The editor kind travels through the test data as an int and is cast back when the row is
    // added.
    const int whole = int(PropertyGrid::Editor::Integer), date = int(PropertyGrid::Editor::Date);
    const QString days = QStringLiteral("Gün sayısı 0 ile 100.000 arasında olmalıdır.");
    const QString years = QStringLiteral("Tarih 01.01.1990 ile 31.12.2099 arasında olmalıdır.");
    // The same 0..100000 and 1990..2099 bounds hold on a settings column and on a query parameter
    // record, not just on reservation fields.
    QTest::newRow("reminder days -1") << "settings" << "HATIRLATMA_GUN" << whole << "-1" << days;
    QTest::newRow("reminder days 100001") << "settings" << "HATIRLATMA_GUN" << whole << "100001" << days;
    // An empty message means the value must be accepted.
    QTest::newRow("reminder days 30") << "settings" << "HATIRLATMA_GUN" << whole << "30" << QString();
    QTest::newRow("query from 1899") << "parameters" << "ILK_TARIH" << date << "01011899" << years;
    QTest::newRow("query to 9999") << "parameters" << "ILK_TARIH" << date << "31129999" << years;
    QTest::newRow("query from 1990") << "parameters" << "ILK_TARIH" << date << "01011990" << QString();
}

void TstPropertyGrid::boundFollowsTheColumn()
{
    QFETCH(QString, record);
    QFETCH(QString, field);
    QFETCH(int, editor);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    ScriptedMessages messages;
    testdb::Company c;
    Dataset* ds = &c.dm.Tbl_Srg;
    if (record == QLatin1String("settings")) {
        // HATIRLATMA_GUN is set to 7 first, so an accepted "30" differs from before.
        c.dm.Database.executeImmediate(QStringLiteral("update TANIMLAR set HATIRLATMA_GUN = 7"), c.dm.TR_TANIM);
        ds = &c.dm.Tbl_Tanimlar;
        // The table is opened only if it is closed, then refreshed so it sees the update just
        // made.
        if (!ds->isOpen())
            ds->open();
        ds->refresh();
    } else {
        // Opens a parameter record with one date field named after the test's field.
        ds->openParameterRecord({{field, QStringLiteral("date")}});
    }
    const QVariant before = ds->field(field);
    PropertyGrid grid;
    grid.addRow(QStringLiteral("vg_value"), QStringLiteral("Değer"), field, PropertyGrid::Editor(editor));
    grid.setDataset(ds);
    grid.show();
    auto* e = qobject_cast<QLineEdit*>(grid.editor(QStringLiteral("vg_value")));
    e->setFocus();
    e->selectAll();
    typeText(e, typed);
    QTest::keyClick(e, Qt::Key_Return);
    // Accepted input raises no message and changes the field.
    if (message.isEmpty()) {
        QVERIFY(messages.shown.isEmpty());
        QVERIFY(ds->field(field) != before);
        return;
    }
    QCOMPARE(messages.texts(), QStringList{message});
    QCOMPARE(messages.shown.first().caption, QStringLiteral("Uyarı"));
    // Refused input leaves the field as it was.
    QCOMPARE(ds->field(field), before);
}

void TstPropertyGrid::clearedDateOrTimeStoresEmpty_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("previous");
    QTest::newRow("time") << "vg_baslama_saati" << "BASLAMA_SAATI" << QVariant(QTime(18, 30));
    QTest::newRow("date") << "vg_rezervasyon_tarihi" << "REZERVASYON_TARIHI" << QVariant(QDate(2027, 6, 14));
}

void TstPropertyGrid::clearedDateOrTimeStoresEmpty()
{
    QFETCH(QString, row);
    QFETCH(QString, field);
    QFETCH(QVariant, previous);
    ScriptedMessages messages;
    Fixture f;
    f.r.edit();
    f.r.setField(field, previous);
    f.r.post();
    QLineEdit* e = f.line(row.toLatin1().constData());
    e->setFocus();
    e->selectAll();
    // Delete after select-all empties the editor; committing an empty date or time must store NULL
    // and raise no warning.
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClick(e, Qt::Key_Return);
    QVERIFY(messages.shown.isEmpty());
    QVERIFY(f.r.field(field).isNull());
}

void TstPropertyGrid::escapeUndoesTheCell_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("field");
    QTest::newRow("text") << "vg_ad_unvan" << "Yeni Ad" << "AD_UNVAN";
    // "2400" is an invalid time, so this case also shows that Escape discards the text before it
    // is checked.
    QTest::newRow("time") << "vg_baslama_saati" << "2400" << "BASLAMA_SAATI";
    QTest::newRow("amount") << "vg_salon_tutar" << "5" << "SALON_TUTAR";
}

void TstPropertyGrid::escapeUndoesTheCell()
{
    QFETCH(QString, row);
    QFETCH(QString, typed);
    QFETCH(QString, field);
    ScriptedMessages messages;
    Fixture f;
    const QString shown = f.grid.rowText(row);
    const QVariant stored = f.r.field(field);
    QSignalSpy changed(&f.grid, &PropertyGrid::rowChanged);
    QLineEdit* e = f.line(row.toLatin1().constData());
    e->setFocus();
    e->selectAll();
    typeText(e, typed);
    // Confirms the typing changed the text, so restoring it is a real check.
    QVERIFY(e->text() != shown);
    QTest::keyClick(e, Qt::Key_Escape);
    e->clearFocus();  // leaving the row afterwards stores nothing
    QCOMPARE(f.grid.rowText(row), shown);
    QCOMPARE(f.r.field(field), stored);
    QCOMPARE(f.r.state(), Dataset::State::Browse);
    QCOMPARE(changed.count(), 0);
    QVERIFY(messages.shown.isEmpty());
}

QTEST_MAIN(TstPropertyGrid)
#include "tst_propertygrid.moc"
