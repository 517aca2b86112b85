// The occupancy calendar: what each hall and day shows, paging, the board's commands from a cell,
// printing and export.
#include "Command.h"
#include "FRMANAFORM.h"
#include "Frm_DataModule_Rapor.h"
#include "Frm_Doluluk_Takvimi.h"
#include "Frm_Rezervasyon.h"
#include "Modal.h"
#include "PropertyGrid.h"
#include "ReportPreview.h"
#include "ScriptedMessages.h"
#include "TestDb.h"
#include "Typing.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

namespace {

// Months are addressed by their first day; a cell's column is the day's distance from it, so 19
// June is column 18, and `calendar()` opens on this month unless told otherwise.
const QDate kJune(2027, 6, 1);

// Each case builds its own fixture, so no data or window is shared between cases; `main` is
// declared last, so it is destroyed first, before the registry, reports and scripted messages it
// was built on.
struct Fixture {
    // Removed with its contents when the fixture is destroyed; its path also receives the printed
    // PDF and the exported workbook.
    QTemporaryDir program;
    testdb::Company c;
    testdb::Folder registryFolder;
    TFrm_DataModule_Firma registry;
    TFrm_DataModule_Rapor reports;
    ScriptedMessages messages;
    std::unique_ptr<TFRMANAFORM> main;

    explicit Fixture(const QStringList& rights = {"EKLE", "SIL", "DEGISTIR", "YONETICI"})
    {
        // The variable is set before the registry is opened and the main window is built, and it
        // is not unset here, so it stays pointed at this fixture's folder for the rest of the
        // case.
        qputenv("NIVORA_KLASOR", program.path().toUtf8());
        testdb::openOfficeRegistry(registry, registryFolder.registry(), rights);

        // Halls are inserted with IDs 1, 2, 3 in the same order as `hallRow`'s list, so a hall's
        // row is its ID minus one; the key cases check the new booking's `SALON_ID` as
        // `hallRow(hall) + 1`.
        sql(QStringLiteral("insert into SALON_TANIM (ID, SALON) values (1, 'Kristal Salon')"));
        sql(QStringLiteral("insert into SALON_TANIM (ID, SALON) values (2, 'Bahçe')"));
        sql(QStringLiteral("insert into SALON_TANIM (ID, SALON) values (3, 'Teras')"));
        // The single slot's name is heard before the times only for bookings that have it: booking
        // 32 has none and reads "12:00–16:00" without "Akşam".
        sql(QStringLiteral("insert into ZAMAN_TANIM (ID, ZAMAN) values (1, 'Akşam')"));
        sql(QStringLiteral("insert into BANKET_TANIM (ID, BANKET) values (1, 'Düğün')"));
        // Every status, a retired one, bookings running past midnight (one from the month
        // before), one without a slot, and bookings just outside the month; Teras has none.
        struct Row {
            // The booking's ID; it is also turned into the six-character number the cells speak,
            // 31 giving "000031".
            int id;
            QDate day;
            int hall;
            int slot;  // 0: none
            QTime start, end;
            // As the cell cases show, `onay` 0 is heard as "Onay Bekliyor", 1 as "Onaylandı" and 2
            // as "İptal Edildi"; `sil` 1 keeps booking 34 off the calendar even with cancelled
            // bookings shown.
            int onay, sil;
            const char* name;
        };
        // Bookings 35, 36 and 37 end earlier on the clock than they start, which is how a booking
        // running past midnight is written.
        const Row rows[] = {
            {31, {2027, 6, 19}, 1, 1, {19, 0}, {23, 30}, 1, 0, "Işıl Şahin"},
            {32, {2027, 6, 19}, 1, 0, {12, 0}, {16, 0}, 0, 0, "Ali Veli"},
            {33, {2027, 6, 20}, 1, 1, {19, 0}, {23, 0}, 2, 0, "İptal Eden"},
            {34, {2027, 6, 21}, 1, 1, {19, 0}, {23, 0}, 1, 1, "Silinen"},
            {35, {2027, 6, 30}, 2, 1, {22, 0}, {3, 0}, 1, 0, "Gece Yarısı"},
            {36, {2027, 5, 31}, 2, 1, {21, 0}, {2, 0}, 1, 0, "Mayıs Gecesi"},
            {37, {2027, 6, 15}, 2, 1, {23, 0}, {1, 0}, 0, 0, "Geç Parti"},
            {38, {2027, 5, 31}, 1, 1, {12, 0}, {16, 0}, 1, 0, "Mayıs Öğlen"},
            {39, {2027, 7, 1}, 1, 1, {12, 0}, {16, 0}, 1, 0, "Temmuz"},
        };
        // Both `REZERVASYON_NO` and `SOZLESME_NO` are bound to the same `:no`; a zero slot is
        // bound as a null `QVariant`; every booking gets 1000 as the hall amount and 250 guests,
        // the figures the tooltip check expects.
        for (const Row& r : rows)
            sql(QStringLiteral("insert into REZERVASYON (ID, REZERVASYON_NO, SOZLESME_NO, REZERVASYON_TARIHI, SALON_ID, ZAMAN_ID,"
                               " BANKET_ID, BASLAMA_SAATI, BITIS_SAATI, AD_UNVAN, REZERVASYON_ONAY, SIL, SALON_TUTAR, TOPLAM_KISI)"
                               " values (:id, :no, :no, :d, :h, :z, 1, :b, :e, :a, :o, :s, 1000, 250)"),
                {{"id", r.id}, {"no", QStringLiteral("0000%1").arg(r.id)}, {"d", r.day}, {"h", r.hall},
                 {"z", r.slot ? QVariant(r.slot) : QVariant()}, {"b", r.start}, {"e", r.end}, {"a", QString::fromUtf8(r.name)},
                 {"o", r.onay}, {"s", r.sil}});
        // Retaining the commit makes the rows visible to other transactions, such as `TR_SORGU`
        // used by `committed()`, while `Transaction` stays usable for later statements.
        c.dm.Transaction.commitRetaining();
        // New reservation IDs are drawn above 100, so the key and double-click cases tell a new
        // booking by `id > 100`, and a count of IDs above 100 shows whether one was stored.
        c.dm.Database.executeImmediate(QStringLiteral("set generator GEN_REZERVASYON_ID to 100"), c.dm.Transaction);
        // The main window is built only after the data is committed, so it reads the halls and
        // bookings above.
        main = std::make_unique<TFRMANAFORM>(registry, c.dm, reports);
        main->setShiftProbe([] { return true; });
        main->show();
    }

    // Runs in the fixture's write transaction; nothing is visible to `committed()` until a commit
    // or `commitRetaining()` follows.
    void sql(const QString& text, const QVariantMap& params = {})
    {
        db::Statement s(c.dm.Database, c.dm.Transaction);
        s.prepare(text);
        for (auto it = params.begin(); it != params.end(); ++it)
            s.setParameter(it.key(), it.value());
        s.execute();
    }
    // Reads through `TR_SORGU` rather than the write transaction and returns the first column of
    // the first row, which the cases use for counts and single fields.
    QVariant committed(const QString& text)
    {
        db::Statement s(c.dm.Database, c.dm.TR_SORGU);
        s.prepare(text);
        s.execute();
        return s.value(0);
    }

    // The calendar as the command bar opens it, on June 2027.
    TFrm_Doluluk_Takvimi* calendar(const QDate& month = kJune)
    {
        // `takvim()` is the same entry the command bar uses; `qFatal` ends the whole test run
        // rather than just the case, since every later step needs the window.
        main->takvim();
        TFrm_Doluluk_Takvimi* w = main->takvimWindow();
        if (!w)
            qFatal("no calendar");
        // The month is set through `ui::runCommand` like any other command run from the window,
        // not by a direct call.
        ui::runCommand(w, [&] { w->Ay_Goster(month); });
        return w;
    }
};

// Gives -1 for a name outside the three fixture halls; the print case adds halls 4 to 12 and reads
// their names from `hallName` instead.
int hallRow(const QString& name)
{
    static const QStringList halls{"Kristal Salon", "Bahçe", "Teras"};
    return int(halls.indexOf(name));
}

// What a screen reader hears on a cell: the name the view's accessible cell carries.
QString spoken(TFrm_Doluluk_Takvimi* w, int row, const QDate& day)
{
    // The column is `daysTo` from the shown month's first day: row 1 and 30 June give index (1,
    // 29), so the day must lie in the shown month.
    return w->view()->model()->index(row, int(w->month().daysTo(day))).data(Qt::AccessibleTextRole).toString();
}

// The same through the platform's accessibility interface of the table, as a screen reader asks.
QString spokenThroughBridge(TFrm_Doluluk_Takvimi* w, int row, const QDate& day)
{
    // Placeholder texts are returned instead of failing here, so a missing table or cell interface
    // shows up in the caller's `QCOMPARE` next to the expected text.
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(w->view());
    if (!table || !table->tableInterface())
        return QStringLiteral("<no accessible table>");
    QAccessibleInterface* cell = table->tableInterface()->cellAt(row, int(w->month().daysTo(day)));
    return cell ? cell->text(QAccessible::Name) : QStringLiteral("<no cell>");
}

// Every cell of the month that holds anything, as heard.
QStringList nonEmptyCells(TFrm_Doluluk_Takvimi* w)
{
    // Hall by hall, then day by day, keeping every cell not heard as empty; in June that is
    // Kristal Salon on the 19th, then Bahçe on the 1st, 15th, 16th and 30th, so Bahçe's 30th comes
    // last and there are five.
    QStringList cells;
    for (int h = 0; h < w->view()->model()->rowCount(); ++h)
        for (QDate d = w->month(); d.month() == w->month().month(); d = d.addDays(1))
            if (const QString s = spoken(w, h, d); !s.endsWith(QStringLiteral(": boş")))
                cells << s;
    return cells;
}

// What the next reservation editor stood on when it opened: its id, hall and date; then it is
// given up as its user would.
struct Opened {
    // Stays false when no editor was the active modal widget as the timer fired.
    bool seen = false;
    QVariant id, hall, day;
};
// Shared, so a watch armed for an editor that never came cannot outlive its case's data.
std::shared_ptr<Opened> watchEditor()
{
    // The zero timer fires on the next pass of an event loop: inside the editor's own modal loop
    // if a key opened one, or at the caller's `processEvents()` otherwise; the lambda holds its
    // own share of `o`.
    auto o = std::make_shared<Opened>();
    QTimer::singleShot(0, [o] {
        QWidget* modal = QApplication::activeModalWidget();
        // Any other modal dialog, such as a message box, is closed so the case does not block;
        // with no modal widget at all, nothing happens.
        if (auto* editor = qobject_cast<TFrm_Rezervasyon*>(modal)) {
            o->seen = true;
            Dataset& r = editor->dm().Tbl_Rezervasyon;
            o->id = r.field(QStringLiteral("ID"));
            o->hall = r.field(QStringLiteral("SALON_ID"));
            o->day = r.field(QStringLiteral("REZERVASYON_TARIHI"));
            // Giving the editor up keeps a new booking from being stored, which `keysAndRights`
            // confirms by finding no ID above 100.
            editor->Vazgec();
        } else if (modal) {
            modal->close();
        }
    });
    return o;
}

}  // namespace

// Each slot builds its own `Fixture`; the `_data` slots supply the rows that the matching slot
// fetches with `QFETCH`.
class TstTakvim : public QObject {
    Q_OBJECT
private slots:
    void cells_data();
    void cells();
    void monthHoldsExactlyItsBookings();
    void commandBarOpensIt();
    void paging_data();
    void paging();
    void keysAndRights_data();
    void keysAndRights();
    void doubleClick_data();
    void doubleClick();
    void savingShowsTheChange();
    void followsTheBoard_data();
    void followsTheBoard();
    void printsOnePage();
    void exportsTheMonth();
};

void TstTakvim::cells_data()
{
    QTest::addColumn<QString>("hall");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<bool>("cancelled");  // "İptalleri Göster" checked
    QTest::addColumn<QString>("heard");
    // The separator placed between a booking's start and end time in what a cell says.
    const QString dash = QString(QChar(0x2013));
    // Booking 32 (12:00) is heard before 31 (19:00) although its ID is higher, so a cell lists its
    // bookings by start time; 32 has no slot, so no slot name precedes its times.
    QTest::newRow("two bookings, in the order of the day")
        << "Kristal Salon" << QDate(2027, 6, 19) << false
        << QStringLiteral("Kristal Salon, 19 Haziran 2027 Cumartesi: 000032 Onay Bekliyor, Ali Veli, 12:00") + dash + QStringLiteral("16:00; 000031 Onaylandı, Işıl Şahin, Akşam 19:00") + dash + QStringLiteral("23:30");
    QTest::newRow("cancelled hidden") << "Kristal Salon" << QDate(2027, 6, 20) << false
                                      << "Kristal Salon, 20 Haziran 2027 Pazar: boş";
    QTest::newRow("cancelled shown") << "Kristal Salon" << QDate(2027, 6, 20) << true
                                     << QStringLiteral("Kristal Salon, 20 Haziran 2027 Pazar: 000033 İptal Edildi, İptal Eden, "
                                                       "Akşam 19:00") + dash + QStringLiteral("23:00");
    QTest::newRow("retired never") << "Kristal Salon" << QDate(2027, 6, 21) << true
                                   << "Kristal Salon, 21 Haziran 2027 Pazartesi: boş";
    QTest::newRow("past midnight: its own day") << "Bahçe" << QDate(2027, 6, 15) << false
                                                << QStringLiteral("Bahçe, 15 Haziran 2027 Salı: 000037 Onay Bekliyor, Geç Parti, "
                                                                  "Akşam 23:00") + dash + QStringLiteral("01:00");
    // Booking 37 (23:00–01:00 on the 15th) is heard on the 16th as well, marked "önceki günden",
    // with its own start and end times.
    QTest::newRow("past midnight: the next morning") << "Bahçe" << QDate(2027, 6, 16) << false
                                                     << QStringLiteral("Bahçe, 16 Haziran 2027 Çarşamba: 000037 Onay Bekliyor, Geç Parti, "
                                                                       "önceki günden, 23:00") + dash + QStringLiteral("01:00");
    // Booking 36 starts on 31 May, outside the month, but its run past midnight puts it on 1 June.
    QTest::newRow("past midnight from the month before") << "Bahçe" << QDate(2027, 6, 1) << false
                                                         << QStringLiteral("Bahçe, 1 Haziran 2027 Salı: 000036 Onaylandı, Mayıs Gecesi, "
                                                                           "önceki günden, 21:00") + dash + QStringLiteral("02:00");
    // Booking 38 is on 31 May and ends the same day, so 1 June stays empty for Kristal Salon.
    QTest::newRow("the month before, not past midnight") << "Kristal Salon" << QDate(2027, 6, 1) << false
                                                         << "Kristal Salon, 1 Haziran 2027 Salı: boş";
    // Teras is empty even with cancelled bookings shown, since the fixture gives it none.
    QTest::newRow("a hall without bookings") << "Teras" << QDate(2027, 6, 19) << true << "Teras, 19 Haziran 2027 Cumartesi: boş";
}

void TstTakvim::cells()
{
    QFETCH(QString, hall);
    QFETCH(QDate, day);
    QFETCH(bool, cancelled);
    QFETCH(QString, heard);
    Fixture f;
    TFrm_Doluluk_Takvimi* w = f.calendar();
    QCOMPARE(w->monthLabel()->text(), QStringLiteral("Haziran 2027"));
    // A click toggles the box, which starts unchecked, as the next check confirms for both rows.
    if (cancelled)
        QTest::mouseClick(w->cancelledBox(), Qt::LeftButton);
    QCOMPARE(w->cancelledBox()->isChecked(), cancelled);
    QCOMPARE(spoken(w, hallRow(hall), day), heard);
    // The accessibility bridge must carry the very text the model gives, not a text of its own.
    QCOMPARE(spokenThroughBridge(w, hallRow(hall), day), heard);
    // Unchecked again, cancelled bookings leave.
    if (cancelled) {
        // A second click unchecks the box; booking 33 must then leave the cell without the month
        // being reopened.
        QTest::mouseClick(w->cancelledBox(), Qt::LeftButton);
        QVERIFY(!spoken(w, hallRow(hall), day).contains(QStringLiteral("İptal Edildi")));
    }
}

// Nothing else shows: the booking of the 30th running into July marks only its own day here,
// and the bookings of May and July stay out.
void TstTakvim::monthHoldsExactlyItsBookings()
{
    Fixture f;
    TFrm_Doluluk_Takvimi* w = f.calendar();
    const QStringList cells = nonEmptyCells(w);
    // The five cells worked out at `nonEmptyCells`; booking 35 marks the 30th and nothing after
    // it, since July is not shown.
    QCOMPARE(cells.size(), 5);
    QVERIFY(cells.last().startsWith(QStringLiteral("Bahçe, 30 Haziran 2027 Çarşamba: 000035 Onaylandı, Gece Yarısı")));
    for (const QString& cell : cells)
        QVERIFY2(!cell.contains(QStringLiteral("Temmuz")) && !cell.contains(QStringLiteral("Öğlen")), qPrintable(cell));
    // June has 30 days, so 30 columns, one per day.
    QCOMPARE(w->view()->model()->columnCount(), 30);
    // The pointer on a cell tells each booking's number, renter, times, type, guests and money.
    const QString tip = w->view()->model()->index(0, 18).data(Qt::ToolTipRole).toString();
    for (const char* part : {"Rezervasyon No: 000031", "Kiralayan: Işıl Şahin", "Saat: 19:00–23:30", "Rezervasyon Türü: Düğün",
                             "Kişi Sayısı: 250", "Toplam Tutar: 1.000,00", "Bakiye: 1.000,00", "Rezervasyon No: 000032"})
        QVERIFY2(tip.contains(QString::fromUtf8(part)), qPrintable(tip));
}

void TstTakvim::commandBarOpensIt()
{
    Fixture f;
    // F3 is sent to the main window, so it must first be the active window.
    f.main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.main.get()));
    QTest::keyClick(f.main.get(), Qt::Key_F3);
    TFrm_Doluluk_Takvimi* w = f.main->takvimWindow();
    QVERIFY(w);
    QVERIFY(w->isVisible());
    QVERIFY(!w->isModal());
    QCOMPARE(w->windowTitle(), QStringLiteral("Doluluk Takvimi"));
    // The calendar opened by the key starts on the current month with the cursor on today, unlike
    // `calendar()`, which moves to June 2027.
    const QDate today = QDate::currentDate();
    QCOMPARE(w->month(), QDate(today.year(), today.month(), 1));
    QCOMPARE(w->currentDay(), today);
    // Pressed again, the same window comes forward.
    f.main->takvim();
    QCOMPARE(f.main->takvimWindow(), w);
    // Counting `TFrm_Doluluk_Takvimi` children of the main window shows the second call reused the
    // window rather than making another.
    QCOMPARE(f.main->findChildren<TFrm_Doluluk_Takvimi*>().size(), 1);
}

void TstTakvim::paging_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QDate>("cursor");
    const QDate today = QDate::currentDate();
    // Paging keeps the day of the month: the 10th of December becomes the 10th of January.
    QTest::newRow("PageDown over the year's end") << QDate(2026, 12, 10) << "PageDown" << "Ocak 2027" << QDate(2027, 1, 10);
    QTest::newRow("PageUp back over it") << QDate(2027, 1, 31) << "PageUp" << "Aralık 2026" << QDate(2026, 12, 31);
    // From 31 December the next month has 31 days too, so the day stays 31.
    QTest::newRow("\">\" over the year's end") << QDate(2026, 12, 31) << ">" << "Ocak 2027" << QDate(2027, 1, 31);
    // February 2027 has 28 days, so 31 March becomes 28 February rather than an invalid date.
    QTest::newRow("\"<\" into a shorter month") << QDate(2027, 3, 31) << "<" << "Şubat 2027" << QDate(2027, 2, 28);
    // The expected caption is worked out from today's date in Turkish standalone month names, so
    // these rows hold whenever the test runs; the start date is far from today so the move is
    // real.
    QTest::newRow("Home") << QDate(2030, 5, 5) << "Home" << QLocale(QLocale::Turkish).standaloneMonthName(today.month()) + QLatin1Char(' ')
                                                             + QString::number(today.year())
                          << today;
    QTest::newRow("Bugün") << QDate(2020, 5, 5) << "Bugün" << QLocale(QLocale::Turkish).standaloneMonthName(today.month()) + QLatin1Char(' ')
                                                               + QString::number(today.year())
                           << today;
}

void TstTakvim::paging()
{
    QFETCH(QDate, from);
    QFETCH(QString, how);
    QFETCH(QString, caption);
    QFETCH(QDate, cursor);
    Fixture f;
    TFrm_Doluluk_Takvimi* w = f.calendar(from);
    // The cursor is put on row 1 (Bahçe) so the check below can show paging keeps the hall.
    w->setCurrent(1, from);
    if (how == QLatin1String("PageDown"))
        QTest::keyClick(w->view(), Qt::Key_PageDown);
    else if (how == QLatin1String("PageUp"))
        QTest::keyClick(w->view(), Qt::Key_PageUp);
    else if (how == QLatin1String("Home"))
        QTest::keyClick(w->view(), Qt::Key_Home);
    else {
        // The button is found by its accessible name; if several share it, the last one found is
        // used.
        QPushButton* b = nullptr;
        for (QPushButton* candidate : w->findChildren<QPushButton*>())
            if (candidate->accessibleName() == how)
                b = candidate;
        QVERIFY(b);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    QCOMPARE(w->monthLabel()->text(), caption);
    QCOMPARE(w->currentDay(), cursor);
    QCOMPARE(w->view()->currentIndex().row(), 1);  // still on the same hall
    QCOMPARE(w->view()->model()->columnCount(), cursor.daysInMonth());
    // The bookings query's `ilk` parameter is the new month's first day, showing the month was
    // read again and not just relabelled.
    QCOMPARE(w->bookings().param(QStringLiteral("ilk")).toDate(), QDate(cursor.year(), cursor.month(), 1));
}

void TstTakvim::keysAndRights_data()
{
    QTest::addColumn<QStringList>("rights");
    QTest::addColumn<QString>("hall");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<int>("downs");  // Down presses before the key
    QTest::addColumn<int>("key");
    QTest::addColumn<QList<bool>>("answers");
    // An ID means that existing booking's editor opened, "new" means an editor for a new booking,
    // and an invalid `QVariant` means no editor opened.
    QTest::addColumn<QVariant>("openedOn");  // the editor's reservation: an id, "new", or none
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("afterwards");  // the cell as heard afterwards, or "" for unchanged
    const QStringList all{"EKLE", "SIL", "DEGISTIR", "YONETICI"};
    const QDate d19(2027, 6, 19), d10(2027, 6, 10);
    const int enter = Qt::Key_Return, insert = Qt::Key_Insert, del = Qt::Key_Delete;
    // With no Down press the cursor is on the cell's first block, booking 32, the earlier of the
    // two on the 19th.
    QTest::newRow("Enter on a booking changes it") << all << "Kristal Salon" << d19 << 0 << enter << QList<bool>{} << QVariant(32)
                                                   << QStringList{} << "";
    QTest::newRow("Down reaches the cell's next booking") << all << "Kristal Salon" << d19 << 1 << enter << QList<bool>{}
                                                          << QVariant(31) << QStringList{} << "";
    // These rights lack "DEGISTIR", and the refusal comes without an editor.
    QTest::newRow("Enter without the right") << QStringList{"EKLE", "SIL"} << "Kristal Salon" << d19 << 0 << enter << QList<bool>{}
                                             << QVariant() << QStringList{"Yetkiniz Yok !"} << "";
    QTest::newRow("Enter on an empty cell adds there") << all << "Teras" << d10 << 0 << enter << QList<bool>{} << QVariant("new")
                                                       << QStringList{} << "";
    // Insert adds a booking even on a cell that already has some, with that hall and day.
    QTest::newRow("Insert on a booked cell adds there") << all << "Kristal Salon" << d19 << 0 << insert << QList<bool>{}
                                                        << QVariant("new") << QStringList{} << "";
    QTest::newRow("Insert without EKLE") << QStringList{"DEGISTIR", "SIL"} << "Teras" << d10 << 0 << insert << QList<bool>{}
                                         << QVariant() << QStringList{"Yetkiniz Yok !"} << "";
    // One Down press puts the cursor on booking 31, the one every Delete row targets.
    QTest::newRow("Delete asks; No") << all << "Kristal Salon" << d19 << 1 << del << QList<bool>{false} << QVariant()
                                     << QStringList{"Bu kaydı silmek istiyor musunuz ?"} << "";
    // The question is asked before the rights are checked, so both messages appear in that order.
    QTest::newRow("Delete without the right asks, then refuses")
        << QStringList{"EKLE"} << "Kristal Salon" << d19 << 1 << del << QList<bool>{true} << QVariant()
        << QStringList{"Bu kaydı silmek istiyor musunuz ?", "Yetkiniz Yok !"} << "";
    const QString dash = QString(QChar(0x2013));
    const QString onlyAli = QStringLiteral("Kristal Salon, 19 Haziran 2027 Cumartesi: 000032 Onay Bekliyor, Ali Veli, 12:00") + dash + QStringLiteral("16:00");
    // An administrator's delete removes booking 31 from the table, while a user with only "SIL"
    // marks it retired; either way the cell is then heard with booking 32 alone.
    QTest::newRow("Delete by an administrator") << all << "Kristal Salon" << d19 << 1 << del << QList<bool>{true} << QVariant()
                                                << QStringList{"Bu kaydı silmek istiyor musunuz ?"} << onlyAli;
    QTest::newRow("Delete by a user retires") << QStringList{"SIL"} << "Kristal Salon" << d19 << 1 << del << QList<bool>{true}
                                              << QVariant() << QStringList{"Bu kaydı silmek istiyor musunuz ?"} << onlyAli;
    QTest::newRow("Delete on an empty cell") << all << "Teras" << d10 << 0 << del << QList<bool>{} << QVariant()
                                             << QStringList{"Silinecek kayıt bulunamadı !"} << "";
}

// Rights decide the messages and what reaches the database: the checks below work out from the row
// whether booking 31 was deleted, retired or kept.
void TstTakvim::keysAndRights()
{
    QFETCH(QStringList, rights);
    QFETCH(QString, hall);
    QFETCH(QDate, day);
    QFETCH(int, downs);
    QFETCH(int, key);
    QFETCH(QList<bool>, answers);
    QFETCH(QVariant, openedOn);
    QFETCH(QStringList, messages);
    QFETCH(QString, afterwards);
    Fixture f(rights);
    TFrm_Doluluk_Takvimi* w = f.calendar();
    // The cursor starts on the chosen cell's first block.
    w->setCurrent(hallRow(hall), day);
    const QString before = spoken(w, hallRow(hall), day);
    for (int i = 0; i < downs; ++i)
        QTest::keyClick(w->view(), Qt::Key_Down);
    // Each Down press moves one block down within the cell, so the block equals the number of
    // presses.
    QCOMPARE(w->currentBlock(), downs);
    // The scripted answers must be queued before the key, since the question is asked while the
    // key is handled.
    f.messages.answers = answers;
    // Armed before the key so its timer fires inside the editor's modal loop if one opens.
    const auto watch = watchEditor();
    QTest::keyClick(w->view(), Qt::Key(key));
    QCoreApplication::processEvents();  // a refused command opened nothing: the watch looks now
    const Opened& opened = *watch;
    QCOMPARE(f.messages.texts(), messages);
    QCOMPARE(opened.seen, openedOn.isValid());
    if (openedOn == QVariant("new")) {
        QVERIFY(opened.id.toInt() > 100);  // drawn from the generator
        QCOMPARE(opened.hall.toInt(), hallRow(hall) + 1);
        QCOMPARE(opened.day.toDate(), day);
    } else if (openedOn.isValid()) {
        QCOMPARE(opened.id.toInt(), openedOn.toInt());
    }
    QCOMPARE(spoken(w, hallRow(hall), day), afterwards.isEmpty() ? before : afterwards);
    // Only a yes from a user with "YONETICI" removes the row; the delete rows all stand on booking
    // 31.
    const bool deleted = key == Qt::Key_Delete && rights.contains("YONETICI") && answers == QList<bool>{true};
    QCOMPARE(f.committed(QStringLiteral("select count(*) from REZERVASYON where ID = 31")).toInt(), deleted ? 0 : 1);
    // Without "YONETICI" but with "SIL", a yes marks booking 31 retired instead.
    const bool retired = key == Qt::Key_Delete && !rights.contains("YONETICI") && rights.contains("SIL") && answers == QList<bool>{true};
    QCOMPARE(f.committed(QStringLiteral("select count(*) from REZERVASYON where ID = 31 and SIL = 1")).toInt(), retired ? 1 : 0);
    // Any editor opened was given up, so no booking with an ID above 100 may reach the database.
    QCOMPARE(f.committed(QStringLiteral("select count(*) from REZERVASYON where ID > 100")).toInt(), 0);  // given up
}

void TstTakvim::doubleClick_data()
{
    QTest::addColumn<QString>("hall");
    QTest::addColumn<QDate>("day");
    // The block is turned into a click point at `at` below, using a fixed block height.
    QTest::addColumn<int>("block");  // the block clicked; -1: the cell's empty part
    QTest::addColumn<QVariant>("openedOn");
    QTest::newRow("the first booking") << "Kristal Salon" << QDate(2027, 6, 19) << 0 << QVariant(32);
    QTest::newRow("the second booking") << "Kristal Salon" << QDate(2027, 6, 19) << 1 << QVariant(31);
    QTest::newRow("an empty cell") << "Teras" << QDate(2027, 6, 19) << -1 << QVariant("new");
}

void TstTakvim::doubleClick()
{
    QFETCH(QString, hall);
    QFETCH(QDate, day);
    QFETCH(int, block);
    QFETCH(QVariant, openedOn);
    Fixture f;
    TFrm_Doluluk_Takvimi* w = f.calendar();
    const QModelIndex cell = w->view()->model()->index(hallRow(hall), int(w->month().daysTo(day)));
    // Scrolled into view first, so `visualRect` gives a rectangle inside the viewport.
    w->view()->scrollTo(cell);
    const QRect r = w->view()->visualRect(cell);
    // Blocks are taken as 18 pixels tall, stacked from 2 pixels below the cell's top; adding 9
    // aims at a block's middle, so block 1 is clicked at top + 29. The empty part is 2 pixels
    // above the cell's bottom.
    const QPoint at(r.center().x(), block < 0 ? r.bottom() - 2 : r.top() + 2 + block * 18 + 9);
    const auto watch = watchEditor();
    // Mouse events go to the viewport, the widget that receives them in an item view.
    QTest::mouseDClick(w->view()->viewport(), Qt::LeftButton, {}, at);
    // Lets the watch run if no editor's modal loop started.
    QCoreApplication::processEvents();
    QVERIFY(watch->seen);
    if (openedOn == QVariant("new")) {
        QVERIFY(watch->id.toInt() > 100);
        QCOMPARE(watch->hall.toInt(), hallRow(hall) + 1);
        QCOMPARE(watch->day.toDate(), day);
    } else {
        QCOMPARE(watch->id.toInt(), openedOn.toInt());
    }
}

// The customer's name typed into the editor opened from the calendar, stored with "Kaydet": the
// cell shows it.
void TstTakvim::savingShowsTheChange()
{
    Fixture f;
    TFrm_Doluluk_Takvimi* w = f.calendar();
    const QDate d19(2027, 6, 19);
    // The third argument puts the cursor on block 1, booking 31, so Return below opens its editor.
    w->setCurrent(0, d19, 1);
    bool seen = false;
    // The callback runs while the editor is open: it replaces the name, confirms the row with
    // Return and clicks "Kaydet"; `seen` is set once it has run.
    whenOpened<TFrm_Rezervasyon>([](TFrm_Rezervasyon& editor) {
        auto* line = qobject_cast<QLineEdit*>(editor.header()->editor(QStringLiteral("vg_ad_unvan")));
        QVERIFY(line);
        line->setFocus();
        line->selectAll();
        typeText(line, QStringLiteral("Işıl Yılmaz"));
        QTest::keyClick(line, Qt::Key_Return);
        QPushButton* save = nullptr;
        for (QPushButton* b : editor.findChildren<QPushButton*>())
            if (b->accessibleName() == QLatin1String("Kaydet"))
                save = b;
        QVERIFY(save);
        save->click();
    }, &seen);
    // Return opens the editor modally, so the callback above runs before this call returns.
    QTest::keyClick(w->view(), Qt::Key_Return);
    QVERIFY(seen);
    // Saving must show no message at all; any shown are printed if the check fails.
    QVERIFY2(f.messages.texts().isEmpty(), qPrintable(f.messages.texts().join(QLatin1Char('|'))));
    QCOMPARE(f.committed(QStringLiteral("select AD_UNVAN from REZERVASYON where ID = 31")).toString(), QStringLiteral("Işıl Yılmaz"));
    QVERIFY2(spoken(w, 0, d19).contains(QStringLiteral("000031 Onaylandı, Işıl Yılmaz, Akşam")), qPrintable(spoken(w, 0, d19)));
    // The cell refreshed after saving, and the cursor stayed on the edited day.
    QCOMPARE(w->currentDay(), d19);
}

// "Rezervasyon Sil" on the board, by an administrator or a user, while the calendar is open.
void TstTakvim::followsTheBoard_data()
{
    QTest::addColumn<QStringList>("rights");
    QTest::newRow("deleted") << QStringList{"EKLE", "SIL", "DEGISTIR", "YONETICI"};
    QTest::newRow("retired") << QStringList{"SIL"};
}

void TstTakvim::followsTheBoard()
{
    QFETCH(QStringList, rights);
    Fixture f(rights);
    TFrm_Doluluk_Takvimi* w = f.calendar();
    const QDate d19(2027, 6, 19);
    QVERIFY(spoken(w, 0, d19).contains(QStringLiteral("000031")));
    // The board's list is loaded first, so booking 31 can be made its current row before the
    // board's delete command runs.
    f.main->Liste_Sorgula(ListeMode::All);
    // `rezervasyonSil` works on the list's current row, found here by ID.
    QVERIFY(f.c.dm.Tbl_Rezervasyon_Liste.locate(QStringLiteral("ID"), 31));
    f.messages.answers = {true};
    f.main->rezervasyonSil();
    QCoreApplication::processEvents();  // the calendar reads once the command is through
    QCOMPARE(f.messages.texts(), QStringList{"Bu kaydı silmek istiyor musunuz ?"});
    // The calendar drops booking 31 whether it was deleted or retired, and keeps booking 32 of the
    // same cell.
    QVERIFY2(!spoken(w, 0, d19).contains(QStringLiteral("000031")), qPrintable(spoken(w, 0, d19)));
    QVERIFY(spoken(w, 0, d19).contains(QStringLiteral("000032")));
}

void TstTakvim::printsOnePage()
{
    Fixture f;
    // Nine more halls make twelve rows, enough to check that the printout still fits on one page.
    for (int h = 4; h <= 12; ++h)
        f.sql(QStringLiteral("insert into SALON_TANIM (ID, SALON) values (%1, 'Salon Numara %1')").arg(h));
    f.c.dm.Transaction.commitRetaining();
    // The hall dataset is read again so the calendar built next has all twelve halls.
    f.c.dm.Tbl_Salon_Tanim.fullRefresh();
    TFrm_Doluluk_Takvimi* w = f.calendar();
    QCOMPARE(w->view()->model()->rowCount(), 12);
    const QString pdf = f.program.filePath(QStringLiteral("takvim.pdf"));
    bool seen = false;
    // The preview is exported to PDF and closed from within the callback, so the click below
    // returns.
    whenOpened<ReportPreview>([&](ReportPreview& p) {
        p.exportTo(ReportPreview::Format::Pdf, pdf);
        p.close();
    }, &seen);
    QPushButton* print = nullptr;
    for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->accessibleName() == QStringLiteral("Yazdır"))
            print = b;
    QVERIFY(print);
    QTest::mouseClick(print, Qt::LeftButton);
    QVERIFY(seen);
    // `pdfinfo` and `pdftotext` are run as outside programs and must be on the path.
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY(info.waitForFinished());
    const QString infoText = QString::fromUtf8(info.readAllStandardOutput());
    QVERIFY2(infoText.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(infoText));
    const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+)")).match(infoText);
    // A page wider than it is tall is landscape.
    QVERIFY2(size.hasMatch() && size.captured(1).toDouble() > size.captured(2).toDouble(), qPrintable(infoText));  // landscape
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished());
    const QString words = QString::fromUtf8(text.readAllStandardOutput());
    QVERIFY(words.contains(QStringLiteral("Haziran 2027")));
    // Every hall, the original three and the nine added, must appear on that single page.
    for (int h = 0; h < 12; ++h)
        QVERIFY2(words.contains(w->hallName(h)), qPrintable(w->hallName(h)));
}

void TstTakvim::exportsTheMonth()
{
    Fixture f;
    TFrm_Doluluk_Takvimi* w = f.calendar();
    const QString chosen = f.program.filePath(QStringLiteral("haziran"));
    // The scripted file dialog answers with this name, which has no extension.
    f.messages.fileNames = {chosen};
    QPushButton* excel = nullptr;
    for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->accessibleName() == QLatin1String("Excel'e Aktar"))
            excel = b;
    QVERIFY(excel);
    QTest::mouseClick(excel, Qt::LeftButton);
    // The export adds ".xls" to the name chosen.
    const QString path = chosen + QStringLiteral(".xls");
    QVERIFY(QFile::exists(path));
    QProcess p;
    // Python's `xlrd` reads the first sheet and prints it as a JSON array of rows, each an array
    // of cell values.
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import json, sys, xlrd\n"
                            "s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
                            "print(json.dumps([[s.cell_value(r, c) for c in range(s.ncols)] for r in range(s.nrows)]))"),
             path});
    // Up to 60 seconds are allowed for Python to start and read the file.
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    const QJsonArray rows = QJsonDocument::fromJson(p.readAllStandardOutput()).array();
    QCOMPARE(rows.size(), 4);  // the captions and three halls
    const QJsonArray captions = rows.at(0).toArray();
    // One hall-name column plus June's 30 days.
    QCOMPARE(captions.size(), 31);
    QCOMPARE(captions.at(0).toString(), QStringLiteral("Salon"));
    // Column 19 is 19 June, since column 0 holds hall names.
    QCOMPARE(captions.at(19).toString(), QStringLiteral("19 Cmt"));
    QCOMPARE(rows.at(1).toArray().at(0).toString(), QStringLiteral("Kristal Salon"));
    // Kristal Salon's 19th shows one line per booking in time order: booking 32's start time,
    // having no slot, then booking 31's slot name.
    QCOMPARE(rows.at(1).toArray().at(19).toString(), QStringLiteral("12:00\nAkşam"));
    QCOMPARE(rows.at(1).toArray().at(20).toString(), QString());  // cancelled, not shown
    // Bahçe on 1 June holds only the May booking running past midnight, shown by the time it ends.
    QCOMPARE(rows.at(2).toArray().at(1).toString(), QStringLiteral("…02:00"));
    QCOMPARE(rows.at(3).toArray().at(0).toString(), QStringLiteral("Teras"));
    // The export ends with one message and no other.
    QCOMPARE(f.messages.texts().size(), 1);  // "Excel dosyası kaydedildi: …"
}

QTEST_MAIN(TstTakvim)
#include "tst_takvim.moc"
