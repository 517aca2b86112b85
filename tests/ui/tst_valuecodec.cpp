// A value typed into a data grid's cell and into a property grid's row opens, is read and is
// shown the same way: both editors speak the one codec.
#include "DataGrid.h"
#include "PropertyGrid.h"
#include "ScriptedMessages.h"
#include "TestDb.h"
#include "Typing.h"

#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Puts a data grid with four editable middle-band columns and a property grid with matching rows
// in one window, both bound to reservation 1, so the same value can be typed through either
// editor.
struct Fixture {
    testdb::Company c;
    Dataset& r = c.dm.Tbl_Rezervasyon;
    QWidget window;
    // Both widgets are created without a parent; addWidget reparents them to window, which deletes
    // them when the fixture is destroyed.
    DataGrid* grid = new DataGrid;
    PropertyGrid* form = new PropertyGrid;

    Fixture()
    {
        c.dm.Database.executeImmediate(QStringLiteral("insert into REZERVASYON (ID, AD_UNVAN) values (1, 'Düğün')"), c.dm.Transaction);
        c.dm.positionRezervasyon(1);
        QList<GridColumn> columns;
        // Each pair joins a field name with its grid column kind; the first element deduces as
        // const char*.
        for (auto [field, kind] : {std::pair{"SALON_TUTAR", GridColumn::Kind::Amount}, {"TOPLAM_KISI", GridColumn::Kind::Count},
                                   {"REZERVASYON_TARIHI", GridColumn::Kind::Date}, {"BASLAMA_SAATI", GridColumn::Kind::Time}}) {
            GridColumn column{QLatin1String(field), QLatin1String(field), kind, GridColumn::Band::Middle, 120};
            // Columns are set editable explicitly so the cell editor opens.
            column.editable = true;
            columns << column;
        }
        grid->setDataset(r, columns);
        form->addRow(QStringLiteral("vg_ad_unvan"), QStringLiteral("Ad/Ünvan (*)"), QStringLiteral("AD_UNVAN"), PropertyGrid::Editor::Text);
        form->addRow(QStringLiteral("vg_salon_tutar"), QStringLiteral("Salon Ücreti"), QStringLiteral("SALON_TUTAR"), PropertyGrid::Editor::Amount);
        form->addRow(QStringLiteral("vg_toplam_kisi"), QStringLiteral("Toplam Kişi"), QStringLiteral("TOPLAM_KISI"), PropertyGrid::Editor::Integer);
        form->addRow(QStringLiteral("vg_rezervasyon_tarihi"), QStringLiteral("Rezervasyon Tarihi"), QStringLiteral("REZERVASYON_TARIHI"),
                     PropertyGrid::Editor::Date);
        form->addRow(QStringLiteral("vg_baslama_saati"), QStringLiteral("Başlama Saati"), QStringLiteral("BASLAMA_SAATI"), PropertyGrid::Editor::Time);
        form->setDataset(&r);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(grid);
        layout->addWidget(form);
        window.resize(700, 600);
        window.show();
        window.activateWindow();
    }

    // Posts and refreshes the previous value, so the grid pass and the form pass start from the
    // same stored state.
    void storeAsBefore(const QString& field, const QVariant& previous)
    {
        r.edit();
        r.setField(field, previous);
        r.post();
        r.refresh();
    }

    // Typed into the grid's open cell editor; answers the text the editor opened with.
    QString typeIntoGrid(const QString& field, const QString& text)
    {
        QTableView* middle = grid->view(GridColumn::Band::Middle);
        // Makes the field's cell current and opens its editor on the proxy index for row 0.
        grid->setCurrentCell(0, grid->columnOf(field));
        middle->setFocus();
        middle->edit(grid->proxy()->index(0, grid->columnOf(field)));
        auto* editor = middle->findChild<QLineEdit*>();
        // If no visible line edit opened, a sentinel is returned that cannot equal any expected
        // text, so the QCOMPARE fails with a readable value.
        if (!editor || !editor->isVisible())
            return QStringLiteral("<no editor>");
        // The opened text is read before the editor is cleared; it is the form in which the editor
        // starts.
        const QString opened = editor->text();
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        typeText(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        return opened;
    }

    // Typed into the property grid's row; answers the text the row showed once it had the focus.
    QString typeIntoForm(const QString& row, const QString& text)
    {
        auto* editor = qobject_cast<QLineEdit*>(form->editor(row));
        editor->setFocus();
        // The text is read after focusing, since a focused row starts from "1234,50" while it
        // shows "1.234,50 ".
        const QString opened = editor->text();
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        typeText(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        return opened;
    }
};

}  // namespace

class TstValueCodec : public QObject {
    Q_OBJECT
private slots:
    void gridAndFormReadAlike_data();
    void gridAndFormReadAlike();
};

void TstValueCodec::gridAndFormReadAlike_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QVariant>("previous");
    QTest::addColumn<QString>("opened");  // what both editors start from
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("shown");  // what both show once the row is left
    const QVariant amount(1234.5), guests(1250), day(QDate(2027, 6, 14)), hour(QTime(18, 30));
    // A dot followed by two digits reads as a decimal point ("1234.56" gives 1234.56), while
    // "1.234" reads as thousands and gives 1234.0; emptying the cell stores NULL.
    QTest::newRow("amount, Turkish") << "SALON_TUTAR" << "vg_salon_tutar" << amount << "1234,50" << "2.500,75" << QVariant(2500.75) << "2.500,75 ";
    QTest::newRow("amount, decimal point") << "SALON_TUTAR" << "vg_salon_tutar" << amount << "1234,50" << "1234.56" << QVariant(1234.56) << "1.234,56 ";
    QTest::newRow("amount, thousands only") << "SALON_TUTAR" << "vg_salon_tutar" << amount << "1234,50" << "1.234" << QVariant(1234.0) << "1.234,00 ";
    QTest::newRow("amount, emptied") << "SALON_TUTAR" << "vg_salon_tutar" << amount << "1234,50" << "" << QVariant() << "";
    QTest::newRow("count") << "TOPLAM_KISI" << "vg_toplam_kisi" << guests << "1250" << "300" << QVariant(300) << "300";
    // For counts, "1.500" gives 1500 but "2.5" gives 3, rounding the half up.
    QTest::newRow("count, thousands") << "TOPLAM_KISI" << "vg_toplam_kisi" << guests << "1250" << "1.500" << QVariant(1500) << "1.500";
    QTest::newRow("count, half up") << "TOPLAM_KISI" << "vg_toplam_kisi" << guests << "1250" << "2.5" << QVariant(3) << "3";
    // Just below a half: rounded as the count is shown, never up by the grid and down by the form.
    QTest::newRow("count, below a half") << "TOPLAM_KISI" << "vg_toplam_kisi" << guests << "1250" << "0.49999999999999994"
                                         << QVariant(0) << "0";
    QTest::newRow("date") << "REZERVASYON_TARIHI" << "vg_rezervasyon_tarihi" << day << "14.06.2027" << "01022028"
                          << QVariant(QDate(2028, 2, 1)) << "01.02.2028";
    QTest::newRow("time") << "BASLAMA_SAATI" << "vg_baslama_saati" << hour << "18:30" << "0945" << QVariant(QTime(9, 45)) << "09:45";
}

void TstValueCodec::gridAndFormReadAlike()
{
    QFETCH(QString, field);
    QFETCH(QString, row);
    QFETCH(QVariant, previous);
    QFETCH(QString, opened);
    QFETCH(QString, typed);
    QFETCH(QVariant, stored);
    QFETCH(QString, shown);
    ScriptedMessages messages;
    Fixture f;
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    // Two nulls match and a null never matches a value; otherwise values are compared by their
    // string form, so the same number stored as a different type still matches.
    auto same = [](const QVariant& a, const QVariant& b) {
        if (a.isNull() || b.isNull())
            return a.isNull() == b.isNull();
        return a.toString() == b.toString();
    };

    // The grid pass: type, store, refresh, then check both the stored value and the cell's display
    // text.
    f.storeAsBefore(field, previous);
    QCOMPARE(f.typeIntoGrid(field, typed), opened);
    f.r.storePending();
    f.r.refresh();
    QVERIFY2(same(f.r.field(field), stored), qPrintable(f.r.field(field).toString()));
    QCOMPARE(f.grid->model()->displayText(0, f.grid->columnOf(field)), shown);

    // The form pass starts again from the same previous value and must give the same stored value
    // and the same text.
    f.storeAsBefore(field, previous);
    QCOMPARE(f.typeIntoForm(row, typed), opened);
    f.r.storePending();
    f.r.refresh();
    QVERIFY2(same(f.r.field(field), stored), qPrintable(f.r.field(field).toString()));
    QCOMPARE(f.form->rowText(row), shown);
    // No warning may appear in either pass.
    QVERIFY(messages.shown.isEmpty());
}

QTEST_MAIN(TstValueCodec)
#include "tst_valuecodec.moc"
