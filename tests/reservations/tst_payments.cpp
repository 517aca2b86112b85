// The editor's "Tahsilatlar" and "Taksitler" pages and the instalment-plan window, driven
// headless through their real fields and cells on a real company database.
#include "Command.h"
#include "DataGrid.h"
#include "Frm_Rezervasyon.h"
#include "Frm_Taksit_Giris.h"
#include "PropertyGrid.h"
#include "ScriptedMessages.h"
#include "TestDb.h"
#include "Typing.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

namespace {

const QDate kDay(2027, 6, 12);
const QString kToday = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));

struct Fixture {
    testdb::Company c;
    ScriptedMessages messages;
    TFrm_DataModule& dm = c.dm;
    TFrm_DataModule_Rapor rapor;
    std::unique_ptr<TFrm_Rezervasyon> w;

    Fixture()
    {
        TFrm_Rezervasyon::Rez_Mod = RezMod::Prepared;
        testdb::addBookingCatalogues(dm.Database, dm.Transaction, {QStringLiteral("Kristal")});
        for (const char* sql : {// Rows a test stores itself keep clear of the keys the program draws.
                                "set generator GEN_REZERVASYON_TAHSILAT_ID to 100", "set generator GEN_TAKSIT_ID to 100"})
            run(QString::fromUtf8(sql));
        // Two saved reservations of hall fee 1000 each.
        for (int id : {7, 8})
            run(QStringLiteral("insert into REZERVASYON (ID, REZERVASYON_NO, SOZLESME_NO, REZERVASYON_TARIHI, SALON_ID,"
                               " ZAMAN_ID, BANKET_ID, SALON_TUTAR) values (:id, :no, :no, :d, 1, 1, 1, 1000)"),
                {{"id", id}, {"no", QString::asprintf("%06d", id)}, {"d", kDay}});
        dm.Transaction.commitRetaining();
    }

    void run(const QString& sql, const QVariantMap& params = {}) { testdb::run(dm.Database, dm.Transaction, sql, params); }

    // What another workstation would see.
    QVariant committed(const QString& sql) { return testdb::value(dm.Database, dm.TR_SORGU, sql); }

    // What the editor's own transaction holds, pending rows included.
    QVariant pending(const QString& sql) { return testdb::value(dm.Database, dm.Transaction, sql); }

    // The editor on a saved reservation, as the finance lists open one, showing a page.
    void open(int id, const QString& page)
    {
        QVERIFY(dm.positionRezervasyon(id));
        TFrm_Rezervasyon::Rez_Mod = RezMod::Prepared;
        w = std::make_unique<TFrm_Rezervasyon>(dm, rapor);
        QVERIFY(w->prepare());
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTabBar* tabs = w->pages()->tabBar();
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == page)
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
        QCOMPARE(w->pages()->tabText(w->pages()->currentIndex()), page);
    }

    QPushButton* button(const QString& text) const;

    DataGrid* list(Dataset& ds) const { return w->findChild<DataGrid*>(ds.name()); }

    QString header(const char* row) const { return w->header()->rowText(QLatin1String(row)).trimmed(); }
};

QPushButton* button(QWidget* window, const QString& text)
{
    for (auto* b : window->findChildren<QPushButton*>())
        if (b->accessibleName() == text)
            return b;
    qFatal("no button %s", qPrintable(text));
}

QPushButton* Fixture::button(const QString& text) const { return ::button(w.get(), text); }

QLineEdit* field(QWidget* window, const QString& caption)
{
    for (auto* e : window->findChildren<QLineEdit*>())
        if (e->accessibleName() == caption)
            return e;
    qFatal("no field %s", qPrintable(caption));
}

// Types into a field as a user does: into it, everything selected, the text, Enter.
void typeInto(QLineEdit* e, const QString& text)
{
    e->setFocus();
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(e, Qt::Key_Backspace);
    else
        typeText(e, text);
    QTest::keyClick(e, Qt::Key_Return);
}

QStringList planShown(const TFrm_Taksit_Giris& plan)
{
    QStringList rows;
    for (int r = 0; r < plan.planList()->rowCount(); ++r)
        rows << plan.planList()->item(r, 0)->text() + QLatin1Char(' ') + plan.planList()->item(r, 1)->text().trimmed();
    return rows;
}

// The in-place editor of the grid's current cell, when one is open.
QWidget* cellEditor(DataGrid* grid)
{
    QTableView* view = grid->viewOf(grid->currentColumn());
    return view->indexWidget(view->selectionModel()->currentIndex());
}

// Puts the user into a cell of the current row as a click would and returns its editor.
QWidget* openCell(DataGrid* grid, const QString& field)
{
    const int column = grid->columnOf(field);
    QTableView* view = grid->viewOf(column);
    view->setFocus();
    grid->setCurrentCell(grid->model()->dataset().currentRow(), column);
    if (!cellEditor(grid))
        view->edit(view->selectionModel()->currentIndex());
    return cellEditor(grid);
}

QString shown(DataGrid* grid, int row, const QString& field)
{
    return grid->model()->displayText(row, grid->columnOf(field)).trimmed();
}

QString footer(DataGrid* grid, const QString& field) { return grid->footerText(grid->columnOf(field)).trimmed(); }

}  // namespace

class TstPayments : public QObject {
    Q_OBJECT
private slots:
    void planStops_data();
    void planStops();
    void saveWritesDownPaymentAndInstalments();
    void secondPlanAddsToTheFirst();
    void typedCollectionMovesHeader();
    void deleteCommands_data();
    void deleteCommands();
    void editorCancelUndoesCollectionsAndPlans();
};

void TstPayments::planStops_data()
{
    QTest::addColumn<QStringList>("captions");  // fields typed into, in pairs with the texts
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("message");       // empty: stops without a word
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("focused");
    const QString count = QStringLiteral("Taksit adedi giriniz.");
    QTest::newRow("count 0") << QStringList{"Taksit Adedi"} << QStringList{"0"} << count << "Uyarı" << "Taksit Adedi";
    QTest::newRow("count emptied") << QStringList{"Taksit Adedi"} << QStringList{""} << count << "Uyarı" << "Taksit Adedi";
    QTest::newRow("amount 0") << QStringList{"Taksit Tutarı"} << QStringList{"0"} << QString() << QString() << QString();
    QTest::newRow("amount emptied") << QStringList{"Taksit Tutarı"} << QStringList{""} << QString() << QString() << QString();
    QTest::newRow("first date emptied") << QStringList{"İlk Taksit Tarihi"} << QStringList{""}
                                        << "İlk taksit tarihi geçerli bir tarih değil." << ui::errorCaption() << QString();
    QTest::newRow("day 0 of the month") << QStringList{"Her Ayın"} << QStringList{"0"}
                                        << "'0' ayın geçerli bir günü değil." << ui::errorCaption() << QString();
}

void TstPayments::planStops()
{
    QFETCH(QStringList, captions);
    QFETCH(QStringList, texts);
    QFETCH(QString, message);
    QFETCH(QString, caption);
    QFETCH(QString, focused);
    Fixture f;
    f.open(7, QStringLiteral("Taksitler"));
    TFrm_Taksit_Giris plan(f.dm, f.w.get());
    plan.show();
    plan.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&plan));
    typeInto(field(&plan, QStringLiteral("Taksit Adedi")), QStringLiteral("2"));
    QTest::mouseClick(button(&plan, QStringLiteral("Taksitlendir")), Qt::LeftButton);
    QCOMPARE(plan.planList()->rowCount(), 2);
    QVERIFY(f.messages.shown.isEmpty());

    for (int i = 0; i < captions.size(); ++i)
        typeInto(field(&plan, captions[i]), texts[i]);
    QTest::mouseClick(button(&plan, QStringLiteral("Taksitlendir")), Qt::LeftButton);
    QCOMPARE(f.messages.texts(), message.isEmpty() ? QStringList{} : QStringList{message});
    if (!message.isEmpty()) {
        QCOMPARE(f.messages.shown[0].caption, caption);
        QCOMPARE(f.messages.shown[0].icon, caption == QStringLiteral("Uyarı") ? MessageService::Icon::Warning
                                                                              : MessageService::Icon::Error);
    }
    if (!focused.isEmpty())
        QCOMPARE(plan.focusWidget(), field(&plan, focused));
    QCOMPARE(plan.planList()->rowCount(), 2);  // the list keeps what it showed

    f.messages.shown.clear();
    QTest::mouseClick(button(&plan, QStringLiteral("Kaydet")), Qt::LeftButton);
    QCOMPARE(f.messages.texts(), message.isEmpty() ? QStringList{} : QStringList{message});
    QVERIFY(plan.isVisible() && !plan.isDecided());
    QCOMPARE(f.pending(QStringLiteral("select count(*) from TAKSIT")).toInt(), 0);
    QCOMPARE(f.pending(QStringLiteral("select count(*) from REZERVASYON_TAHSILAT")).toInt(), 0);
}

void TstPayments::saveWritesDownPaymentAndInstalments()
{
    Fixture f;
    f.open(7, QStringLiteral("Taksitler"));
    // What the plan window showed and did while it was open, read from inside its modal loop.
    struct Seen {
        bool opened = false;
        QString title, heading;
        QStringList defaults;
        QString islem;
        bool focusOnAmount = false;
        QStringList plan, footers;
    } seen;
    QTimer::singleShot(0, [&] {
        auto* plan = qobject_cast<TFrm_Taksit_Giris*>(QApplication::activeModalWidget());
        if (!plan)
            return;
        seen.opened = true;
        seen.title = plan->windowTitle();
        for (auto* l : plan->findChildren<QLabel*>())
            if (l->text() == QStringLiteral("TAKSİT İŞLEMİ"))
                seen.heading = l->text();
        for (const char* caption : {"İşlem Tarihi", "Taksit Tutarı", "Peşinat", "Açıklama", "İlk Taksit Tarihi", "Her Ayın",
                                    "Vade Aralığı", "Taksit Adedi"})
            seen.defaults << field(plan, QString::fromUtf8(caption))->text();
        seen.islem = plan->islem()->currentText();
        seen.focusOnAmount = plan->focusWidget() == plan->taksitTutari() && plan->taksitTutari()->hasSelectedText();

        typeInto(field(plan, QStringLiteral("İşlem Tarihi")), QStringLiteral("15062027"));
        typeInto(field(plan, QStringLiteral("Peşinat")), QStringLiteral("200"));
        typeInto(field(plan, QStringLiteral("Açıklama")), QStringLiteral("DÜĞÜN TAKSİTİ"));
        plan->islem()->setFocus();
        QTest::keyClick(plan->islem(), Qt::Key_Down);  // "ÇEK"
        typeInto(field(plan, QStringLiteral("İlk Taksit Tarihi")), QStringLiteral("31072027"));
        typeInto(field(plan, QStringLiteral("Her Ayın")), QStringLiteral("31"));
        typeInto(field(plan, QStringLiteral("Taksit Adedi")), QStringLiteral("4"));
        QTest::mouseClick(button(plan, QStringLiteral("Taksitlendir")), Qt::LeftButton);
        seen.plan = planShown(*plan);
        seen.footers = QStringList{plan->footerText(0), plan->footerText(1)};
        QTest::mouseClick(button(plan, QStringLiteral("Kaydet")), Qt::LeftButton);
        if (plan->isVisible())
            plan->Vazgec();  // never leave the test waiting on a modal window
    });
    QTest::mouseClick(f.button(QStringLiteral("Taksit Oluştur")), Qt::LeftButton);

    QVERIFY(seen.opened);
    QCOMPARE(seen.title, QStringLiteral("Taksit Girişi"));
    QCOMPARE(seen.heading, QStringLiteral("TAKSİT İŞLEMİ"));
    QCOMPARE(seen.defaults, (QStringList{kToday, "1000,00", "0,00", "TAKSİTLENDİRME", kToday, "", "30", "0"}));
    QCOMPARE(seen.islem, QStringLiteral("SENET"));  // the balance above, as the field shows it while entered
    QVERIFY(seen.focusOnAmount);
    QCOMPARE(seen.plan, (QStringList{"31.07.2027 200,00", "31.08.2027 200,00", "30.09.2027 200,00", "31.10.2027 200,00"}));
    QCOMPARE(seen.footers, (QStringList{"Taksit Sayısı : 4", "800,00"}));
    QVERIFY(f.messages.shown.isEmpty());
    QVERIFY(!QApplication::activeModalWidget());

    // The down payment is a collection; the header follows it.
    DataGrid* collections = f.list(f.dm.Tbl_Rezervasyon_Tahsilat);
    QCOMPARE(f.dm.Tbl_Rezervasyon_Tahsilat.recordCount(), 1);
    QCOMPARE(shown(collections, 0, QStringLiteral("TARIH")), QStringLiteral("15.06.2027"));
    QCOMPARE(shown(collections, 0, QStringLiteral("ACIKLAMA")), QStringLiteral("PEŞİNAT"));
    QCOMPARE(shown(collections, 0, QStringLiteral("EVRAK_TIPI")), QStringLiteral("NAKİT"));
    QCOMPARE(shown(collections, 0, QStringLiteral("TUTAR")), QStringLiteral("200,00"));
    QCOMPARE(f.header("vg_tahsilat_tutar"), QStringLiteral("200,00"));
    QCOMPARE(f.header("vg_bakiye_tutar"), QStringLiteral("800,00"));

    DataGrid* instalments = f.list(f.dm.Tbl_Taksit);
    QCOMPARE(f.dm.Tbl_Taksit.recordCount(), 4);
    for (int r = 0; r < 4; ++r) {
        QCOMPARE(shown(instalments, r, QStringLiteral("TARIH")), QStringLiteral("15.06.2027"));
        QCOMPARE(shown(instalments, r, QStringLiteral("ACIKLAMA")), QStringLiteral("DÜĞÜN TAKSİTİ"));
        QCOMPARE(shown(instalments, r, QStringLiteral("EVRAK_TIPI")), QStringLiteral("ÇEK"));
        QCOMPARE(shown(instalments, r, QStringLiteral("ODENDIMI")), QStringLiteral("Ödenmedi"));
        QCOMPARE(shown(instalments, r, QStringLiteral("TUTAR")), QStringLiteral("200,00"));
        QCOMPARE(shown(instalments, r, QStringLiteral("EVRAK_NO")), QString());
    }
    QCOMPARE(shown(instalments, 3, QStringLiteral("VADE_TARIHI")), QStringLiteral("31.10.2027"));
    QCOMPARE(footer(instalments, QStringLiteral("TARIH")), QStringLiteral("Satır: 4"));
    QCOMPARE(footer(instalments, QStringLiteral("TUTAR")), QStringLiteral("800,00"));

    // Marking the first one paid is a choice in its cell; it collects nothing.
    f.dm.Tbl_Taksit.first();
    auto* paid = qobject_cast<QComboBox*>(openCell(instalments, QStringLiteral("ODENDIMI")));
    QVERIFY(paid);
    QCOMPARE(paid->currentText(), QStringLiteral("Ödenmedi"));
    QCOMPARE(paid->count(), 2);
    QCOMPARE(paid->itemText(1), QStringLiteral("Ödendi"));
    QTest::keyClick(paid, Qt::Key_Down);
    QTest::keyClick(paid, Qt::Key_Return);
    QCOMPARE(f.dm.Tbl_Taksit.state(), Dataset::State::Browse);
    QCOMPARE(shown(instalments, 0, QStringLiteral("ODENDIMI")), QStringLiteral("Ödendi"));
    QCOMPARE(f.dm.Tbl_Rezervasyon_Tahsilat.recordCount(), 1);
    QCOMPARE(f.header("vg_bakiye_tutar"), QStringLiteral("800,00"));

    // Pending in the editor's transaction until its "&Kaydet".
    QCOMPARE(f.committed(QStringLiteral("select count(*) from TAKSIT")).toInt(), 0);
    QTest::mouseClick(f.button(QStringLiteral("Kaydet")), Qt::LeftButton);
    QCOMPARE(f.committed(QStringLiteral("select count(*) from TAKSIT where REZERVASYON_ID = 7 and ODENDIMI = 1")).toInt(), 3);
    QCOMPARE(f.committed(QStringLiteral("select VADE_TARIHI from TAKSIT where ODENDIMI = 2")).toDate(), QDate(2027, 7, 31));
    QCOMPARE(f.committed(QStringLiteral("select BAKIYE_TUTAR from REZERVASYON where ID = 7")).toDouble(), 800.0);
}

void TstPayments::secondPlanAddsToTheFirst()
{
    Fixture f;
    f.open(7, QStringLiteral("Taksitler"));
    for (const char* count : {"3", "2"}) {
        TFrm_Taksit_Giris plan(f.dm, f.w.get());
        plan.show();
        plan.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&plan));
        QCOMPARE(plan.taksitTutari()->text(), QStringLiteral("1000,00"));  // the balance, as the field is entered
        typeInto(plan.taksitTutari(), QStringLiteral("900"));
        typeInto(plan.taksitAdedi(), QLatin1String(count));
        QTest::mouseClick(button(&plan, QStringLiteral("Kaydet")), Qt::LeftButton);
        QVERIFY(plan.isDecided());
    }
    QCOMPARE(f.dm.Tbl_Taksit.recordCount(), 5);
    QCOMPARE(f.pending(QStringLiteral("select count(*) from TAKSIT where REZERVASYON_ID = 7")).toInt(), 5);
    QCOMPARE(f.pending(QStringLiteral("select sum(TUTAR) from TAKSIT")).toDouble(), 1800.0);
    QCOMPARE(f.pending(QStringLiteral("select count(*) from REZERVASYON_TAHSILAT")).toInt(), 0);  // no down payment
    QCOMPARE(footer(f.list(f.dm.Tbl_Taksit), QStringLiteral("TARIH")), QStringLiteral("Satır: 5"));
    QCOMPARE(f.header("vg_bakiye_tutar"), QStringLiteral("1.000,00"));  // instalments collect nothing
    QVERIFY(f.messages.shown.isEmpty());
}

void TstPayments::typedCollectionMovesHeader()
{
    Fixture f;
    f.open(7, QStringLiteral("Tahsilatlar"));
    DataGrid* grid = f.list(f.dm.Tbl_Rezervasyon_Tahsilat);
    QCOMPARE(f.header("vg_bakiye_tutar"), QStringLiteral("1.000,00"));
    QTest::mouseClick(f.button(QStringLiteral("Tahsilat Ekle")), Qt::LeftButton);
    Dataset& ds = f.dm.Tbl_Rezervasyon_Tahsilat;
    QCOMPARE(ds.recordCount(), 1);
    QCOMPARE(ds.state(), Dataset::State::Browse);  // stored at once
    QCOMPARE(f.pending(QStringLiteral("select count(*) from REZERVASYON_TAHSILAT where REZERVASYON_ID = 7")).toInt(), 1);

    // The new row's "İşlem Tarihi" is the cell in hand, showing today.
    QCOMPARE(grid->currentColumn(), grid->columnOf(QStringLiteral("TARIH")));
    auto* date = qobject_cast<QLineEdit*>(cellEditor(grid));
    QVERIFY(date && date->hasFocus());
    QCOMPARE(date->text(), kToday);
    QTest::keyClicks(date, QStringLiteral("20062027"));
    QTest::keyClick(date, Qt::Key_Return);
    QTRY_COMPARE(grid->currentColumn(), grid->columnOf(QStringLiteral("ACIKLAMA")));
    QTRY_VERIFY(qobject_cast<QLineEdit*>(cellEditor(grid)));
    auto* text = qobject_cast<QLineEdit*>(cellEditor(grid));
    QTest::keyClicks(text, QStringLiteral("KAPORA"));
    QTest::keyClick(text, Qt::Key_Return);
    QTRY_COMPARE(grid->currentColumn(), grid->columnOf(QStringLiteral("EVRAK_TIPI")));
    QTRY_VERIFY(qobject_cast<QComboBox*>(cellEditor(grid)));
    auto* type = qobject_cast<QComboBox*>(cellEditor(grid));
    QStringList offered;
    for (int i = 0; i < type->count(); ++i)
        offered << type->itemText(i);
    QCOMPARE(offered, (QStringList{"NAKİT", "ÇEK", "SENET", "KREDİ KARTI", "HAVALE", "EFT", "DİĞER"}));
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(type, Qt::Key_Down);  // from nothing chosen down to "HAVALE"
    QTest::keyClick(type, Qt::Key_Return);
    QTRY_COMPARE(grid->currentColumn(), grid->columnOf(QStringLiteral("EVRAK_NO")));
    QCOMPARE(ds.field(QStringLiteral("EVRAK_TIPI")).toString(), QStringLiteral("HAVALE"));

    auto* amount = qobject_cast<QLineEdit*>(openCell(grid, QStringLiteral("TUTAR")));
    QVERIFY(amount);
    QTest::keyClicks(amount, QStringLiteral("250"));
    QTest::keyClick(amount, Qt::Key_Return);
    // Stored at once: the database's collected amount and balance are in the header.
    QCOMPARE(ds.state(), Dataset::State::Browse);
    QCOMPARE(f.header("vg_tahsilat_tutar"), QStringLiteral("250,00"));
    QCOMPARE(f.header("vg_bakiye_tutar"), QStringLiteral("750,00"));
    QCOMPARE(footer(grid, QStringLiteral("TARIH")), QStringLiteral("Satır: 1"));
    QCOMPARE(footer(grid, QStringLiteral("TUTAR")), QStringLiteral("250,00"));

    // Escape gives up what is being typed into the cell, not the row.
    amount = qobject_cast<QLineEdit*>(openCell(grid, QStringLiteral("TUTAR")));
    QVERIFY(amount);
    QTest::keyClicks(amount, QStringLiteral("999"));
    QTest::keyClick(amount, Qt::Key_Escape);
    QVERIFY(f.w->isVisible());
    QCOMPARE(f.header("vg_tahsilat_tutar"), QStringLiteral("250,00"));

    QCOMPARE(f.pending(QStringLiteral("select TARIH from REZERVASYON_TAHSILAT")).toDate(), QDate(2027, 6, 20));
    QCOMPARE(f.pending(QStringLiteral("select ACIKLAMA from REZERVASYON_TAHSILAT")).toString(), QStringLiteral("KAPORA"));
    QCOMPARE(f.pending(QStringLiteral("select TUTAR from REZERVASYON_TAHSILAT")).toDouble(), 250.0);
    QVERIFY(f.messages.shown.isEmpty());
}

void TstPayments::deleteCommands_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("balanceAfter");  // the header's "Kalan Bakiye" once the first row is gone
    QTest::newRow("Tahsilat Sil") << "Tahsilatlar" << "Tahsilat Sil" << "REZERVASYON_TAHSILAT" << "900,00";
    QTest::newRow("Taksit Sil") << "Taksitler" << "Taksit Sil" << "TAKSIT" << "850,00";
}

void TstPayments::deleteCommands()
{
    QFETCH(QString, page);
    QFETCH(QString, command);
    QFETCH(QString, table);
    QFETCH(QString, balanceAfter);
    Fixture f;
    // Reservation 7 has a collection of 150 and two rows in the table under test; 8 has nothing.
    f.run(QStringLiteral("insert into REZERVASYON_TAHSILAT (ID, REZERVASYON_ID, TUTAR) values (1, 7, 150)"));
    if (table == QStringLiteral("REZERVASYON_TAHSILAT"))
        f.run(QStringLiteral("insert into REZERVASYON_TAHSILAT (ID, REZERVASYON_ID, TUTAR) values (2, 7, 100)"));
    else
        for (const char* sql : {"insert into TAKSIT (ID, REZERVASYON_ID, TUTAR) values (1, 7, 50)",
                                "insert into TAKSIT (ID, REZERVASYON_ID, TUTAR) values (2, 7, 60)"})
            f.run(QLatin1String(sql));
    f.dm.Transaction.commitRetaining();

    f.open(8, page);
    QTest::mouseClick(f.button(command), Qt::LeftButton);
    QCOMPARE(f.messages.texts(), QStringList{"Silinecek kayıt bulunamadı !"});
    QCOMPARE(f.messages.shown[0].caption, QStringLiteral("Uyarı"));
    QCOMPARE(f.messages.shown[0].icon, MessageService::Icon::Warning);
    QVERIFY(!f.messages.shown[0].question);
    f.w->Vazgec();

    f.messages.shown.clear();
    f.open(7, page);
    const QString count = QStringLiteral("select count(*) from %1 where REZERVASYON_ID = 7").arg(table);
    QCOMPARE(f.pending(count).toInt(), 2);
    f.messages.answers = {false, true};
    QTest::mouseClick(f.button(command), Qt::LeftButton);
    QCOMPARE(f.pending(count).toInt(), 2);  // No: nothing happens
    QTest::mouseClick(f.button(command), Qt::LeftButton);
    QCOMPARE(f.messages.texts(), (QStringList{"Kaydı silmek istiyor musunuz?", "Kaydı silmek istiyor musunuz?"}));
    for (const auto& shown : f.messages.shown) {
        QCOMPARE(shown.caption, QStringLiteral("Dikkat"));
        QCOMPARE(shown.icon, MessageService::Icon::Warning);
        QVERIFY(shown.question);
    }
    QCOMPARE(f.pending(count).toInt(), 1);
    QCOMPARE(f.pending(QStringLiteral("select count(*) from %1 where ID = 1").arg(table)).toInt(), 0);  // the one under the cursor
    QCOMPARE(f.header("vg_bakiye_tutar"), balanceAfter);
    QCOMPARE(f.committed(count).toInt(), 2);  // pending until the editor's "&Kaydet"
}

void TstPayments::editorCancelUndoesCollectionsAndPlans()
{
    Fixture f;
    f.run(QStringLiteral("insert into REZERVASYON_TAHSILAT (ID, REZERVASYON_ID, TUTAR) values (1, 7, 100)"));
    f.dm.Transaction.commitRetaining();
    f.open(7, QStringLiteral("Tahsilatlar"));
    QCOMPARE(f.header("vg_bakiye_tutar"), QStringLiteral("900,00"));
    QTest::mouseClick(f.button(QStringLiteral("Tahsilat Ekle")), Qt::LeftButton);
    auto* amount = qobject_cast<QLineEdit*>(openCell(f.list(f.dm.Tbl_Rezervasyon_Tahsilat), QStringLiteral("TUTAR")));
    QVERIFY(amount);
    QTest::keyClicks(amount, QStringLiteral("300"));
    QTest::keyClick(amount, Qt::Key_Return);
    {
        TFrm_Taksit_Giris plan(f.dm, f.w.get());
        plan.show();
        plan.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&plan));
        typeInto(plan.pesinat(), QStringLiteral("100"));
        typeInto(plan.taksitAdedi(), QStringLiteral("2"));
        QTest::mouseClick(button(&plan, QStringLiteral("Kaydet")), Qt::LeftButton);
    }
    QCOMPARE(f.header("vg_bakiye_tutar"), QStringLiteral("500,00"));
    QCOMPARE(f.pending(QStringLiteral("select count(*) from TAKSIT")).toInt(), 2);

    f.messages.answers << true;
    QTest::mouseClick(f.button(QStringLiteral("Vazgeç")), Qt::LeftButton);
    QCOMPARE(f.w->result(), int(QDialog::Rejected));
    QCOMPARE(f.pending(QStringLiteral("select count(*) from TAKSIT")).toInt(), 0);
    QCOMPARE(f.pending(QStringLiteral("select count(*) from REZERVASYON_TAHSILAT")).toInt(), 1);
    QCOMPARE(f.pending(QStringLiteral("select BAKIYE_TUTAR from REZERVASYON where ID = 7")).toDouble(), 900.0);
    QCOMPARE(f.committed(QStringLiteral("select TAHSILAT_TUTAR from REZERVASYON where ID = 7")).toDouble(), 100.0);
    QCOMPARE(f.messages.texts(), QStringList{"Kaydedilmemiş değişiklikler var. Kaydetmeden çıkılsın mı?"});
}

QTEST_MAIN(TstPayments)
#include "tst_payments.moc"
