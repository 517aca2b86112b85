// "Hatırlatmalar": each group lists exactly its rows with the database's count and sum, the window
// opens after sign-in only when it has something to say, a row opens its reservation with the
// user's rights, and an option date typed in the editor marks a lapsed hold on the board.
#include "DataGrid.h"
#include "DataModules.h"
#include "FRMANAFORM.h"
#include "Frm_DataModule_Rapor.h"
#include "Frm_Hatirlatmalar.h"
#include "Frm_Rezervasyon.h"
#include "Frm_Tanimlar.h"
#include "Icons.h"
#include "Modal.h"
#include "PropertyGrid.h"
#include "ReportPreview.h"
#include "ScriptedMessages.h"
#include "TestDb.h"
#include "Typing.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>

using reminders::Grup;

namespace {

// Read once, when the program starts: every booking, option and instalment date is this day plus
// an offset, and the expected rows in groups_data count days from it.
const QDate kToday = QDate::currentDate();

// Each test builds its own Fixture, so every case starts from a fresh company database with the
// same rows and settings.
struct Fixture {
    QTemporaryDir program;
    testdb::Company c;
    testdb::Folder registryFolder;
    TFrm_DataModule_Firma registry;
    TFrm_DataModule_Rapor reports;
    ScriptedMessages messages;

    // By default the user holds all four rights, reminders look 7 days ahead, and the sample rows
    // are added; tests pass fewer rights, another day count, or no rows.
    explicit Fixture(const QStringList& rights = {"EKLE", "SIL", "DEGISTIR", "YONETICI"}, int reminderDays = 7,
                     bool withRows = true)
    {
        qputenv("NIVORA_KLASOR", program.path().toUtf8());
        testdb::openOfficeRegistry(registry, registryFolder.registry(), rights);

        // The one catalogue entry here gives every booking SALON_ID, ZAMAN_ID and BANKET_ID 1.
        testdb::addBookingCatalogues(c.dm.Database, c.dm.Transaction, {QStringLiteral("Kristal")});
        // HATIRLATMA_GUN is the look-ahead that groups_data varies: with 2 instead of 7, the
        // instalment due in 7 days and the option 5 days out drop from their groups.
        sql(QStringLiteral("update TANIMLAR set HATIRLATMA_GUN = :g"), {{"g", reminderDays}});
        if (withRows)
            addRows();
        c.dm.Transaction.commitRetaining();
        // The generators are set after the fixed rows, so keys the application draws later start
        // past them (bookings end at 14, instalments at 9).
        c.dm.Database.executeImmediate(QStringLiteral("set generator GEN_REZERVASYON_ID to 100"), c.dm.Transaction);
        c.dm.Database.executeImmediate(QStringLiteral("set generator GEN_TAKSIT_ID to 100"), c.dm.Transaction);
    }

    // Events today and tomorrow in every status and a retired one; waiting bookings whose option
    // date is past, near, far and empty; instalments overdue, due within and after the reminder
    // days, paid ones, and unpaid ones of a cancelled and a retired booking.
    void addRows()
    {
        // REZERVASYON_ONAY 0 is waiting, 1 confirmed and 2 cancelled, going by the booking names;
        // SIL 1 marks a retired row.
        const QString insert = QStringLiteral(
            "insert into REZERVASYON (ID, REZERVASYON_NO, REZERVASYON_TARIHI, SALON_ID, AD_UNVAN, REZERVASYON_ONAY, SIL,"
            " SALON_TUTAR, OPSIYON_TARIHI, BASLAMA_SAATI, BITIS_SAATI, ZAMAN_ID, BANKET_ID, TOPLAM_KISI)"
            " values (:id, :id, :d, 1, :a, :o, :s, :t, :op, :b, :e, 1, 1, 100)");
        struct Booking {
            int id, day;
            const char* name;
            int onay, sil;
            double fee;
            // A null option is bound as a null date, so OPSIYON_TARIHI stays empty; -2 gives the
            // day before yesterday.
            QVariant option;  // days from today; null: none
            int hour;
        };
        const Booking bookings[] = {
            {1, 0, "Bugün Bekleyen", 0, 0, 1000, {}, 12},   {2, 0, "Bugün Onaylı", 1, 0, 2000, {}, 19},
            {3, 0, "Bugün İptal", 2, 0, 500, {}, 13},       {4, 1, "Yarın Onaylı", 1, 0, 3000, {}, 18},
            {5, 1, "Yarın Silinmiş", 1, 1, 700, {}, 18},    {6, 1, "Yarın İptal", 2, 0, 800, {}, 20},
            {7, 3, "Üç Gün Sonra", 1, 0, 1500, {}, 18},     {8, 20, "Uzak", 1, 0, 5000, {}, 18},
            {9, 30, "Opsiyon Geçmiş", 0, 0, 4000, -2, 18},  {10, 40, "Opsiyon Yakın", 0, 0, 2500, 5, 18},
            {11, 50, "Opsiyon Uzak", 0, 0, 900, 30, 18},    {12, 60, "Opsiyon Boş", 0, 0, 900, {}, 18},
            {13, 45, "Onaylı Opsiyonlu", 1, 0, 900, -3, 18}, {14, 46, "Silinmiş Opsiyonlu", 0, 1, 900, -3, 18},
        };
        // Each booking ends three hours after it starts: a start at 20 ends at 23.
        for (const Booking& b : bookings)
            sql(insert, {{"id", b.id}, {"d", kToday.addDays(b.day)}, {"a", QString::fromUtf8(b.name)}, {"o", b.onay},
                         {"s", b.sil}, {"t", b.fee},
                         {"op", b.option.isNull() ? QVariant(QMetaType(QMetaType::QDate)) : QVariant(kToday.addDays(b.option.toInt()))},
                         {"b", QTime(b.hour, 0)}, {"e", QTime(b.hour + 3, 0)}});
        // This payment covers booking 2's whole 2000 fee, so it shows 0 among the events and has
        // no balance left to remind of.
        sql(QStringLiteral("insert into REZERVASYON_TAHSILAT (ID, REZERVASYON_ID, TUTAR) values (1, 2, 2000)"));
        // Fields are key, booking, due offset, amount and ODENDIMI. Going by the expected groups,
        // 1 counts as unpaid and 2 as paid: instalment 3, overdue by 5 days, is listed nowhere.
        const std::tuple<int, int, int, double, int> instalments[] = {
            {1, 8, -10, 100, 1}, {2, 8, -1, 200, 1}, {3, 8, -5, 300, 2}, {4, 8, 0, 400, 1},  {5, 8, 7, 500, 1},
            {6, 8, 8, 600, 1},   {7, 8, 2, 700, 2},  {8, 3, -3, 800, 1}, {9, 5, 1, 900, 1},
        };
        // Instalments 8 and 9 are unpaid and fall inside the window, but they belong to the
        // cancelled booking 3 and the retired booking 5, so no group lists them.
        for (auto [id, booking, due, amount, paid] : instalments)
            sql(QStringLiteral("insert into TAKSIT (ID, REZERVASYON_ID, VADE_TARIHI, TUTAR, ODENDIMI) values (:id, :r, :v, :t, :p)"),
                {{"id", id}, {"r", booking}, {"v", kToday.addDays(due)}, {"t", amount}, {"p", paid}});
    }

    // Runs one statement in the fixture's write transaction, binding each map entry by name;
    // nothing is committed here.
    void sql(const QString& text, const QVariantMap& params = {})
    {
        db::Statement s(c.dm.Database, c.dm.Transaction);
        s.prepare(text);
        for (auto it = params.begin(); it != params.end(); ++it)
            s.setParameter(it.key(), it.value());
        s.execute();
    }
    // Reads through TR_SORGU rather than the write transaction, so a test sees what the window's
    // save stored.
    QVariant committed(const QString& text) { return testdb::value(c.dm.Database, c.dm.TR_SORGU, text); }

    std::unique_ptr<TFRMANAFORM> window()
    {
        auto w = std::make_unique<TFRMANAFORM>(registry, c.dm, reports);
        // The probe answers false here, where the board tests answer true.
        w->setShiftProbe([] { return false; });
        w->show();
        return w;
    }
};

// A group's rows as "name/amount/days" (days empty where the group has none), in the list's order.
QStringList rowsOf(Dataset& rows)
{
    // Amounts print through QString::arg(double), so 1000.0 reads "1000", and a null GUN leaves
    // the third part empty, as in "Bugün Onaylı/0/".
    QStringList out;
    for (int r = 0; r < rows.recordCount(); ++r) {
        const QVariant days = rows.value(r, rows.fieldIndex(QStringLiteral("GUN")));
        out << QStringLiteral("%1/%2/%3")
                   .arg(rows.value(r, rows.fieldIndex(QStringLiteral("AD_UNVAN"))).toString())
                   .arg(rows.value(r, rows.fieldIndex(QStringLiteral("TUTAR"))).toDouble())
                   .arg(days.isNull() ? QString() : QString::number(days.toInt()));
    }
    return out;
}

}  // namespace

// QTEST_MAIN runs each private slot as a test; a slot with a matching _data slot runs once per row
// it adds.
class TstHatirlatmalar : public QObject {
    Q_OBJECT
private slots:
    void groups_data();
    void groups();
    void shownAfterSignIn_data();
    void shownAfterSignIn();
    void enterOpensTheReservation_data();
    void enterOpensTheReservation();
    void optionDateTypedMarksTheBoard();
    void printAndExportCarryEveryGroup();
};

void TstHatirlatmalar::groups_data()
{
    QTest::addColumn<int>("days");
    QTest::addColumn<int>("grup");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("heading");
    const auto add = [](int days, Grup grup, const QStringList& rows, const char* figures) {
        QTest::addRow("%d gün, %s", days, qPrintable(reminders::caption(grup)))
            << days << int(grup) << rows << reminders::caption(grup) + QString::fromUtf8(figures);
    };
    for (int days : {7, 2}) {
        // The events are the bookings of today and tomorrow that are neither cancelled nor
        // retired: 1000 + 0 + 3000 gives 4.000,00. They show the amount still owed, and their days
        // stay empty.
        add(days, Grup::Etkinlik, {"Bugün Bekleyen/1000/", "Bugün Onaylı/0/", "Yarın Onaylı/3000/"}, "  (3 kayıt, toplam 4.000,00)");
        // Overdue instalments do not depend on the look-ahead, so both day counts give the same
        // two rows. Days count back from today: due 10 days ago gives 10.
        add(days, Grup::GecikenTaksit, {"Uzak/100/10", "Uzak/200/1"}, "  (2 kayıt, toplam 300,00)");
    }
    add(7, Grup::YaklasanTaksit, {"Uzak/400/0", "Uzak/500/7"}, "  (2 kayıt, toplam 900,00)");
    add(2, Grup::YaklasanTaksit, {"Uzak/400/0"}, "  (1 kayıt, toplam 400,00)");
    add(7, Grup::Opsiyon, {"Opsiyon Geçmiş/4000/-2", "Opsiyon Yakın/2500/5"}, "  (2 kayıt, toplam 6.500,00)");
    add(2, Grup::Opsiyon, {"Opsiyon Geçmiş/4000/-2"}, "  (1 kayıt, toplam 4.000,00)");
    // With 7 days, bookings 1, 4 and 7 (days 0, 1 and 3) still owe 1000, 3000 and 1500. Booking 2
    // is paid off, and booking 8 is 20 days away.
    add(7, Grup::Bakiye, {"Bugün Bekleyen/1000/0", "Yarın Onaylı/3000/1", "Üç Gün Sonra/1500/3"}, "  (3 kayıt, toplam 5.500,00)");
    add(2, Grup::Bakiye, {"Bugün Bekleyen/1000/0", "Yarın Onaylı/3000/1"}, "  (2 kayıt, toplam 4.000,00)");
}

// The window as it opens: every group's rows, count and sum, for the reminder days of the
// settings; a group without rows shows its heading alone.
void TstHatirlatmalar::groups()
{
    QFETCH(int, days);
    QFETCH(int, grup);
    QFETCH(QStringList, rows);
    QFETCH(QString, heading);
    // Only the change right is given, and the window is built directly rather than from the main
    // window.
    Fixture f({"DEGISTIR"}, days);
    TFrm_Hatirlatmalar w(f.c.dm, f.reports, {});
    QCOMPARE(rowsOf(w.rows(Grup(grup))), rows);
    QCOMPARE(w.heading(Grup(grup))->text(), heading);
    QCOMPARE(w.grid(Grup(grup))->model()->rowCount(), int(rows.size()));
    // No message may pop up while the groups load.
    QVERIFY(f.messages.shown.isEmpty());
}

void TstHatirlatmalar::shownAfterSignIn_data()
{
    QTest::addColumn<bool>("withRows");
    // The main window is made before the setting is saved; girisHatirlatmalari must still read the
    // saved value.
    QTest::addColumn<bool>("switchedOff");  // "Girişte göster" cleared in "Genel Tanımlar"
    QTest::addColumn<bool>("shown");
    QTest::newRow("satırlar var") << true << false << true;
    QTest::newRow("girişte gösterme") << true << true << false;
    QTest::newRow("satır yok") << false << false << false;
}

void TstHatirlatmalar::shownAfterSignIn()
{
    QFETCH(bool, withRows);
    QFETCH(bool, switchedOff);
    QFETCH(bool, shown);
    Fixture f({"DEGISTIR"}, 7, withRows);
    auto w = f.window();
    if (switchedOff) {
        TFrm_Tanimlar settings(f.c.dm);
        settings.show();
        auto* check = qobject_cast<QCheckBox*>(settings.properties()->editor(QStringLiteral("vg_giriste_goster")));
        QVERIFY(check);
        QVERIFY(check->isChecked());  // on for a new company
        check->setFocus();
        // Space clears the box, since the line above proved it checked; the save then stores the
        // text "False".
        QTest::keyClick(check, Qt::Key_Space);
        settings.Kaydet();
        QCOMPARE(f.committed(QStringLiteral("select GIRISTE_GOSTER from TANIMLAR")).toString(), QStringLiteral("False"));
    }
    bool seen = false;
    // The watcher closes the reminders window as soon as it opens and sets seen, so the call below
    // cannot stay waiting on it.
    whenOpened<TFrm_Hatirlatmalar>([](TFrm_Hatirlatmalar& r) { r.close(); }, &seen);
    w->girisHatirlatmalari();
    QCoreApplication::processEvents();  // the watcher has looked, whatever came
    QCOMPARE(seen, shown);
    QVERIFY2(f.messages.shown.isEmpty(), qPrintable(f.messages.texts().join(QLatin1Char('|'))));
}

void TstHatirlatmalar::enterOpensTheReservation_data()
{
    QTest::addColumn<QStringList>("rights");
    QTest::addColumn<bool>("inspecting");
    QTest::newRow("değiştirebilen") << QStringList{"DEGISTIR"} << false;
    QTest::newRow("değiştiremeyen") << QStringList{"EKLE"} << true;
}

// Enter on a row of "Opsiyonu Dolan Rezervasyonlar", from the command bar's window, opens that
// reservation: to change for who may, to look at for anyone else.
void TstHatirlatmalar::enterOpensTheReservation()
{
    QFETCH(QStringList, rights);
    QFETCH(bool, inspecting);
    Fixture f(rights);
    auto w = f.window();
    QVariant openedOn;
    bool inspected = false;
    bool seen = false;
    whenOpened<TFrm_Hatirlatmalar>(
        [&](TFrm_Hatirlatmalar& r) {
            DataGrid* grid = r.grid(Grup::Opsiyon);
            // With the default 7 days the option group lists "Opsiyon Geçmiş" then "Opsiyon
            // Yakın", so row 1 is booking 10.
            grid->setCurrentCell(1, 0);  // "Opsiyon Yakın"
            QTableView* rows = grid->view(GridColumn::Band::Middle);
            rows->setFocus();
            // This watcher is set up inside the reminders window's handler, so it only catches an
            // editor that the Enter key opens.
            whenOpened<TFrm_Rezervasyon>([&](TFrm_Rezervasyon& editor) {
                openedOn = f.c.dm.Tbl_Rezervasyon.field(QStringLiteral("ID"));
                inspected = editor.access() == TFrm_Rezervasyon::Access::Inspect;
                // The reservation's key is read from Tbl_Rezervasyon before cancelling, while the
                // editor still has the record open.
                editor.Vazgec();
            });
            QTest::keyClick(rows, Qt::Key_Return);
            r.close();
        },
        &seen);
    // The command bar entry is found by object name and triggered like a click; any action with
    // that name fires.
    for (QAction* a : w->findChildren<QAction*>())
        if (a->objectName() == QLatin1String("hatirlatmalar"))
            a->trigger();
    QVERIFY(seen);
    QCOMPARE(openedOn.toInt(), 10);
    QCOMPARE(inspected, inspecting);
    QVERIFY2(f.messages.shown.isEmpty(), qPrintable(f.messages.texts().join(QLatin1Char('|'))));
}

// The option date typed under the status is stored with the reservation; the board then shows
// it, and marks the waiting booking whose date has passed.
void TstHatirlatmalar::optionDateTypedMarksTheBoard()
{
    Fixture f;
    auto w = f.window();
    DataGrid* board = w->board();
    Dataset& list = f.c.dm.Tbl_Rezervasyon_Liste;
    // cell() reads whatever row of the list is current, so each check first moves the list to the
    // booking it means.
    QVERIFY(list.locate(QStringLiteral("ID"), 1));  // "Bugün Bekleyen": waiting, no option date
    const int status = board->columnOf(QStringLiteral("REZERVASYON_ONAY"));
    const auto cell = [&](int role) {
        return board->model()->data(board->model()->index(list.currentRow(), status), role);
    };
    QCOMPARE(cell(Qt::ToolTipRole).toString(), QString());
    const QDate yesterday = kToday.addDays(-1);
    whenOpened<TFrm_Rezervasyon>([&](TFrm_Rezervasyon& editor) {
        auto* line = qobject_cast<QLineEdit*>(editor.option()->editor(QStringLiteral("vg_opsiyon_tarihi")));
        QVERIFY(line);
        line->setFocus();
        line->selectAll();
        // The date is typed as bare digits, day, month, year, the way a user would key it into the
        // line.
        QTest::keyClicks(line, yesterday.toString(QStringLiteral("ddMMyyyy")));
        QTest::keyClick(line, Qt::Key_Return);
        editor.Kaydet();
    });
    // Opens the editor on the current list row, booking 1; the watcher types the date and saves
    // before the call returns.
    w->rezervasyonDegistir();
    QCOMPARE(f.committed(QStringLiteral("select OPSIYON_TARIHI from REZERVASYON where ID = 1")).toDate(), yesterday);
    // The cursor is placed on booking 1 again after the save, because the marks are read from the
    // current row.
    QVERIFY(list.locate(QStringLiteral("ID"), 1));
    QCOMPARE(w->details()->rowText(QStringLiteral("vg_opsiyon_tarihi")), yesterday.toString(QStringLiteral("dd.MM.yyyy")));
    QCOMPARE(cell(Qt::ToolTipRole).toString(), QStringLiteral("Opsiyon süresi doldu"));
    // The icon is compared by cache key, so it must be the same icon the shared table gives, not
    // merely one that looks alike.
    QCOMPARE(cell(Qt::DecorationRole).value<QIcon>().cacheKey(), ui::icon(ui::Icon::OpsiyonDoldu).cacheKey());
    // A confirmed booking with the same date is no longer held: no mark.
    QVERIFY(list.locate(QStringLiteral("ID"), 2));
    QCOMPARE(cell(Qt::ToolTipRole).toString(), QString());
    QVERIFY2(f.messages.shown.isEmpty(), qPrintable(f.messages.texts().join(QLatin1Char('|'))));
}

// "Yazdır" and "Excel'e Aktar" carry every group's rows under its heading.
void TstHatirlatmalar::printAndExportCarryEveryGroup()
{
    Fixture f;
    TFrm_Hatirlatmalar w(f.c.dm, f.reports, {});
    // Headings are looked for HTML-escaped, because printHtml carries them in that form.
    const QString html = w.printHtml();
    for (Grup grup : reminders::allGroups())
        QVERIFY2(html.contains(w.heading(grup)->text().toHtmlEscaped()), qPrintable(reminders::caption(grup)));
    QVERIFY(html.contains(QStringLiteral("Opsiyon Geçmiş")));
    int pages = 0;
    // The preview is only watched to count its pages; nothing else checks what it shows.
    whenOpened<ReportPreview>([&](ReportPreview& preview) { pages = preview.pageCount(); });
    w.Yazdir();
    QVERIFY(pages >= 1);
    QTemporaryDir out;
    // The scripted file name answers the save prompt; the export adds ".xls" to it.
    f.messages.fileNames << out.filePath(QStringLiteral("hatirlatmalar"));
    w.ExcelAktar();
    QVERIFY(QFileInfo(out.filePath(QStringLiteral("hatirlatmalar.xls"))).size() > 0);
}

QTEST_MAIN(TstHatirlatmalar)
#include "tst_hatirlatmalar.moc"
