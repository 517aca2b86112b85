// Turkish display formats, typed values, input masks and the general error display.
#include "Command.h"
#include "Formats.h"
#include "ScriptedMessages.h"
#include "TestDb.h"

#include <QPushButton>
#include <QtTest>

// Qt Test case that checks the fmt helpers for Turkish number, date and time text, and the general
// error display of ui::onCommand. Each data-driven check has a _data slot that builds named rows;
// the matching slot fetches the columns and compares one fmt call per row. The last test runs a
// failing database command through a button and checks what ScriptedMessages recorded and what
// stayed in the open transaction.
class TstFormats : public QObject {
    Q_OBJECT
private slots:
    void numberFormat_data();
    void numberFormat();
    void parseAmount_data();
    void parseAmount();
    void parseDateAndTime();
    void plainNumber_data();
    void plainNumber();
    void typedDateOrTimeProblem_data();
    void typedDateOrTimeProblem();
    void inputMask();
    void searchKeyFoldsTurkishLetters();
    void failingCommandShowsDatabaseTextOnce();
};

void TstFormats::numberFormat_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");
    // Two sections split by ';', positive then negative, each with a trailing space that must
    // appear in the output; a leading ',' asks for '.' thousands grouping, and ',' is the decimal
    // mark.
    const QString amount = QStringLiteral(",0.00 ;-,0.00 ");
    QTest::newRow("amount") << 1234567.891 << amount << "1.234.567,89 ";
    QTest::newRow("amount small") << 0.5 << amount << "0,50 ";
    QTest::newRow("amount zero") << 0.0 << amount << "0,00 ";
    QTest::newRow("amount negative") << -1500.0 << amount << "-1.500,00 ";
    // -0.001 rounds to 0,00, and the row expects no minus sign, so the sign is chosen after
    // rounding.
    QTest::newRow("negative rounds to zero") << -0.001 << amount << "0,00 ";
    // 2.345 has no exact binary double, yet the row expects 2,35, so rounding must act on the
    // decimal value.
    QTest::newRow("rounding half up") << 2.345 << amount << "2,35 ";
    QTest::newRow("count") << 12345.0 << ",0" << "12.345";
    // Text in front of the pattern is copied unchanged: 1234 becomes "Kayıt : 1.234".
    QTest::newRow("count prefix") << 1234.0 << "Kayıt : ,0" << "Kayıt : 1.234";
    QTest::newRow("sum") << -98765.4 << ",0.00" << "-98.765,40";
    // Without the leading ',' no grouping dot is added.
    QTest::newRow("no grouping") << 1234.5 << "0.00" << "1234,50";
    QTest::newRow("hundreds") << 999.0 << ",0" << "999";
}

void TstFormats::numberFormat()
{
    QFETCH(double, value);
    QFETCH(QString, format);
    QFETCH(QString, text);
    QCOMPARE(fmt::number(value, format), text);
}

void TstFormats::plainNumber_data()
{
    // Plain form: shortest digits, ',' decimal, no grouping, and no decimals for whole values; a
    // null QVariant gives an empty string.
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("half") << QVariant(12.5) << "12,5";
    QTest::newRow("whole") << QVariant(12.0) << "12";
    QTest::newRow("no grouping") << QVariant(1234.5) << "1234,5";
    QTest::newRow("two decimals") << QVariant(99.99) << "99,99";
    QTest::newRow("below one") << QVariant(0.25) << "0,25";
    QTest::newRow("negative") << QVariant(-7.5) << "-7,5";
    QTest::newRow("integer value") << QVariant(qlonglong(1500)) << "1500";
    QTest::newRow("null") << QVariant() << "";
}

void TstFormats::plainNumber()
{
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    QCOMPARE(fmt::plain(value), text);
}

void TstFormats::typedDateOrTimeProblem_data()
{
    QTest::addColumn<bool>("isDate");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("problem");
    // These are the expected messages; an empty string means the typed text is acceptable.
    const QString date = QStringLiteral("Geçerli bir tarih giriniz (GG.AA.YYYY).");
    const QString time = QStringLiteral("Geçerli bir saat giriniz (SS:DD).");
    QTest::newRow("date") << true << "14.06.2027" << "";
    // A field holding only mask blanks or only separators counts as cleared, not as an error.
    QTest::newRow("date cleared (mask blanks)") << true << "__.__.____" << "";
    QTest::newRow("date cleared (separators)") << true << ".." << "";
    QTest::newRow("31.02.2027") << true << "31.02.2027" << date;
    // A partly filled date is an error, not a cleared field.
    QTest::newRow("half a date") << true << "14.06.____" << date;
    QTest::newRow("time") << false << "19:30" << "";
    QTest::newRow("time cleared") << false << "__:__" << "";
    QTest::newRow("24:00") << false << "24:00" << time;
    QTest::newRow("19:60") << false << "19:60" << time;
}

void TstFormats::typedDateOrTimeProblem()
{
    QFETCH(bool, isDate);
    QFETCH(QString, typed);
    QFETCH(QString, problem);
    QCOMPARE(isDate ? fmt::dateProblem(typed) : fmt::timeProblem(typed), problem);
}

void TstFormats::parseAmount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("value");
    // Both separator styles are accepted: "1.234,56" and "1234.56" both give 1234.56.
    QTest::newRow("turkish") << "1.234,56" << QVariant(1234.56);
    QTest::newRow("comma") << "1234,5" << QVariant(1234.5);
    QTest::newRow("dot decimal") << "1234.56" << QVariant(1234.56);
    // A '.' followed by three digits with no ',' is read as grouping, so "1.234" is 1234, not
    // 1.234.
    QTest::newRow("thousands only") << "1.234" << QVariant(1234.0);
    QTest::newRow("millions") << "1.234.567" << QVariant(1234567.0);
    // The trailing space from the amount display format must not stop parsing.
    QTest::newRow("shown form") << "1.234,56 " << QVariant(1234.56);
    QTest::newRow("negative") << "-12,5" << QVariant(-12.5);
    QTest::newRow("empty") << "  " << QVariant();
    QTest::newRow("junk") << "abc" << QVariant();
}

void TstFormats::parseAmount()
{
    QFETCH(QString, text);
    QFETCH(QVariant, value);
    const auto parsed = fmt::parseAmount(text);
    // An invalid QVariant in the row means parseAmount must return an empty optional.
    QCOMPARE(parsed.has_value(), value.isValid());
    if (parsed)
        QCOMPARE(*parsed, value.toDouble());
}

void TstFormats::parseDateAndTime()
{
    // 2024 is a leap year, so 29.02 parses while 30.02 is rejected.
    QCOMPARE(fmt::parseDate(QStringLiteral("29.02.2024")), std::optional<QDate>(QDate(2024, 2, 29)));
    QVERIFY(!fmt::parseDate(QStringLiteral("30.02.2024")));
    QVERIFY(!fmt::parseDate(QStringLiteral("__.__.____")));
    QCOMPARE(fmt::parseTime(QStringLiteral("09:05")), std::optional<QTime>(QTime(9, 5)));
    QVERIFY(!fmt::parseTime(QStringLiteral("25:00")));
    QVERIFY(!fmt::parseTime(QStringLiteral("__:__")));
    QCOMPARE(fmt::date(QDate(2026, 1, 2)), QStringLiteral("02.01.2026"));
    QCOMPARE(fmt::time(QTime(7, 3)), QStringLiteral("07:03"));
    QCOMPARE(fmt::amount(QVariant()), QString());
}

void TstFormats::inputMask()
{
    // The expected result drops the leading '!' and the ";1" flag, keeps '_' as the blank, and
    // turns each '9' into '0' and each '0' into '9'.
    QCOMPARE(fmt::qtInputMask(QStringLiteral("!\\(999\\)000-0000;1;_")), QStringLiteral("\\(000\\)999-9999;_"));
}

void TstFormats::searchKeyFoldsTurkishLetters()
{
    QCOMPARE(fmt::searchKey(QStringLiteral("İSTANBUL")), fmt::searchKey(QStringLiteral("istanbul")));
    QCOMPARE(fmt::searchKey(QStringLiteral("IŞIK")), fmt::searchKey(QStringLiteral("ışık")));
    // contains() checks that a key from a typed prefix matches inside a longer key.
    QVERIFY(fmt::searchKey(QStringLiteral("ÇAĞRI")).contains(fmt::searchKey(QStringLiteral("çağ"))));
}

void TstFormats::failingCommandShowsDatabaseTextOnce()
{
    // Records each message the code shows as caption, icon and text, so the test can count them.
    ScriptedMessages messages;
    testdb::Company c;
    QWidget window;
    auto* button = new QPushButton(QStringLiteral("Çalıştır"), &window);
    bool after = false;
    // The lambda's first insert succeeds, and the second names a missing table, so
    // executeImmediate fails there.
    ui::onCommand(button, &QPushButton::clicked, &window, [&] {
        c.dm.Database.executeImmediate(QStringLiteral("insert into SALON_TANIM (ID, SALON) values (1, 'A')"), c.dm.Transaction);
        c.dm.Database.executeImmediate(QStringLiteral("insert into YOK_BOYLE (ID) values (1)"), c.dm.Transaction);
        after = true;
    });
    button->click();
    QVERIFY(!after);  // the command stopped at the failing statement
    // Exactly one message: the failure is reported once, with the error caption and icon.
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown[0].caption, ui::errorCaption());
    QCOMPARE(messages.shown[0].icon, MessageService::Icon::Error);
    QVERIFY2(messages.shown[0].text.contains(QLatin1String("YOK_BOYLE")), qPrintable(messages.shown[0].text));
    // The transaction is not rolled back, so the first insert is still visible within it.
    db::Statement s(c.dm.Database, c.dm.Transaction);  // what it had written stays pending
    s.prepare(QStringLiteral("select count(*) from SALON_TANIM"));
    s.execute();
    QCOMPARE(s.value(0).toInt(), 1);
}

QTEST_MAIN(TstFormats)
#include "tst_formats.moc"
