// The free hall search window driven as a user drives it: typed fields, Enter, Delete, the add
// button with its right, and the caller's mark.
#include "DataGrid.h"
#include "Frm_Bos_Salon.h"
#include "PropertyGrid.h"
#include "ScriptedMessages.h"
#include "TestDb.h"
#include "Typing.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

struct Fixture {
    testdb::Company c;
    TFrm_DataModule& dm = c.dm;
    ScriptedMessages messages;
    bool allowed = true;
    int editorOpened = 0;

    Fixture()
    {
        TFrm_Bos_Salon::Cagiran = BosSalonCagiran::MainWindow;
        for (const char* sql : {"insert into SALON_TANIM (ID, SALON) values (1, 'Kristal')",
                                "insert into SALON_TANIM (ID, SALON) values (2, 'Bahçe')",
                                "insert into REZERVASYON (ID, SALON_ID, REZERVASYON_TARIHI, BASLAMA_SAATI, BITIS_SAATI)"
                                " values (1, 1, current_date, '18:00', '23:00')",
                                "set generator GEN_REZERVASYON_ID to 100"})
            dm.Database.executeImmediate(QString::fromUtf8(sql), dm.Transaction);
        dm.Transaction.commitRetaining();
        dm.Tbl_Rezervasyon.open();
    }

    std::unique_ptr<TFrm_Bos_Salon> window()
    {
        auto w = std::make_unique<TFrm_Bos_Salon>(
            dm, TFrm_Bos_Salon::Adding{[this] { return allowed; }, [this](QWidget*) { ++editorOpened; }});
        w->show();
        return w;
    }

    int reservations()
    {
        db::Transaction probe(dm.Database);
        db::Statement s(dm.Database, probe);
        s.prepare(QStringLiteral("select count(*) from REZERVASYON"));
        s.execute();
        return s.value(0).toInt();
    }
};

QLineEdit* field(TFrm_Bos_Salon& w, PropertyGrid* grid, const char* row)
{
    Q_UNUSED(w);
    return qobject_cast<QLineEdit*>(grid->editor(QLatin1String(row)));
}

void typeInto(QLineEdit* e, const QString& text)
{
    e->setFocus();
    e->selectAll();
    typeText(e, text);
}

}  // namespace

class TstBosSalon : public QObject {
    Q_OBJECT
private slots:
    void opensOnTodayWithEmptyTimes();
    void enterMovesLikeTab();
    void deleteEmptiesAField();
    void typedWindowFindsFreeHalls();
    void addWithEmptyResultHasNoHall();
    void addWithOneTimeCopiesIt();
    void addRefusedWithoutRight();
    void addButtonFollowsCaller();
};

void TstBosSalon::opensOnTodayWithEmptyTimes()
{
    Fixture f;
    auto w = f.window();
    QCOMPARE(w->windowTitle(), QStringLiteral("Boş Salon Sorgula"));
    QCOMPARE(w->parameters().field(QStringLiteral("F_TARIH")).toDate(), QDate::currentDate());
    QCOMPARE(w->parameters().field(QStringLiteral("E_TARIH")).toDate(), QDate::currentDate());
    QVERIFY(w->parameters().field(QStringLiteral("F_SAAT")).isNull());
    QVERIFY(!w->results().isOpen());  // empty until "Sorgula"
    QCOMPARE(w->focusWidget(), w->from()->editor(QStringLiteral("vg_f_tarih")));
    QCOMPARE(w->addButton()->text(), QStringLiteral("Rezervasyon Ekle"));
}

void TstBosSalon::enterMovesLikeTab()
{
    Fixture f;
    auto w = f.window();
    QLineEdit* first = field(*w, w->from(), "vg_f_tarih");
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Return);
    QCOMPARE(w->focusWidget(), w->to()->editor(QStringLiteral("vg_e_tarih")));
}

void TstBosSalon::deleteEmptiesAField()
{
    Fixture f;
    auto w = f.window();
    QLineEdit* end = field(*w, w->to(), "vg_e_tarih");
    end->setFocus();
    QTest::keyClick(end, Qt::Key_Delete);
    w->Sorgula();
    QVERIFY(w->parameters().field(QStringLiteral("E_TARIH")).isNull());
    // One date only: no date test, so hall 1's booking today blocks it whatever the day.
    QCOMPARE(w->results().recordCount(), 1);
}

void TstBosSalon::typedWindowFindsFreeHalls()
{
    Fixture f;
    auto w = f.window();
    typeInto(field(*w, w->from(), "vg_f_saat"), QStringLiteral("2301"));
    typeInto(field(*w, w->to(), "vg_e_saat"), QStringLiteral("2330"));
    w->Sorgula();
    QCOMPARE(w->results().recordCount(), 2);
    typeInto(field(*w, w->from(), "vg_f_saat"), QStringLiteral("2300"));  // shared end point blocks
    w->Sorgula();
    QCOMPARE(w->results().recordCount(), 1);
    QCOMPARE(w->results().field(QStringLiteral("SALON")).toString(), QStringLiteral("Bahçe"));
    QVERIFY(f.messages.shown.isEmpty());
}

void TstBosSalon::addWithEmptyResultHasNoHall()
{
    Fixture f;
    auto w = f.window();
    w->addButton()->click();
    QCOMPARE(f.editorOpened, 1);
    Dataset& r = f.dm.Tbl_Rezervasyon;
    QCOMPARE(r.state(), Dataset::State::Edit);
    QVERIFY(r.field(QStringLiteral("SALON_ID")).isNull());
    QVERIFY(r.field(QStringLiteral("BASLAMA_SAATI")).isNull());
    QCOMPARE(r.field(QStringLiteral("ISLEM_TARIHI")).toDate(), QDate::currentDate());
}

void TstBosSalon::addWithOneTimeCopiesIt()
{
    Fixture f;
    auto w = f.window();
    typeInto(field(*w, w->from(), "vg_f_saat"), QStringLiteral("1930"));
    w->Sorgula();
    w->addButton()->click();
    Dataset& r = f.dm.Tbl_Rezervasyon;
    QCOMPARE(r.field(QStringLiteral("BASLAMA_SAATI")).toTime(), QTime(19, 30));
    QCOMPARE(r.field(QStringLiteral("BITIS_SAATI")).toTime(), QTime(0, 0));
    QCOMPARE(r.field(QStringLiteral("SALON_ID")), w->results().field(QStringLiteral("ID")));
}

void TstBosSalon::addRefusedWithoutRight()
{
    Fixture f;
    f.allowed = false;
    auto w = f.window();
    typeInto(field(*w, w->from(), "vg_f_saat"), QStringLiteral("1930"));
    w->addButton()->click();
    QCOMPARE(f.messages.texts(), QStringList{"Yetkiniz Yok !"});
    QCOMPARE(f.messages.shown[0].caption, QStringLiteral("Bilgi"));
    QCOMPARE(f.editorOpened, 0);
    QVERIFY(!f.dm.Tbl_Rezervasyon.isEditing());
    f.dm.Transaction.commitRetaining();
    QCOMPARE(f.reservations(), 1);  // nothing was inserted
}

// Opened by the reservation editor the search only shows free halls; the mark is reset on
// closing, so the main window's next search offers the button again.
void TstBosSalon::addButtonFollowsCaller()
{
    Fixture f;
    TFrm_Bos_Salon::Cagiran = BosSalonCagiran::ReservationEditor;
    {
        auto w = f.window();
        QVERIFY(w->addButton()->isHidden());
        w->Kapat();
    }
    QCOMPARE(TFrm_Bos_Salon::Cagiran, BosSalonCagiran::MainWindow);
    auto again = f.window();
    QVERIFY(!again->addButton()->isHidden());
}

QTEST_MAIN(TstBosSalon)
#include "tst_bos_salon.moc"
