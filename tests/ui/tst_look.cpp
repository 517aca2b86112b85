// The program's look: its own icons, the focus frame, texts cut short in read-only boxes, captions
// that wrap in a header, the heading strip.
#include "ElidingLineEdit.h"
#include "HeadingStrip.h"
#include "Icons.h"
#include "Look.h"

#include <QComboBox>
#include <QFocusFrame>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest>

Q_DECLARE_METATYPE(ui::Icon)

class TstLook : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ui::installLook(*qApp); }
    void iconsAreCarried_data();
    void iconsAreCarried();
    void focusFrameFollowsEveryField_data();
    void focusFrameFollowsEveryField();
    void readOnlyTextCutShort_data();
    void readOnlyTextCutShort();
    void wrappingHeader();
    void headingStrip();
};

void TstLook::iconsAreCarried_data()
{
    QTest::addColumn<ui::Icon>("icon");
    QTest::addColumn<int>("size");
    for (ui::Icon icon : ui::allIcons())
        for (int size : {ui::iconSize::Small, ui::iconSize::Toolbar, ui::iconSize::CommandBar})
            QTest::addRow("%s at %d", qPrintable(ui::iconFile(icon, size).section(QLatin1Char('/'), -1)), size) << icon << size;
}

// Every icon is inside the program at every size it is shown at, drawn for that size rather than
// scaled from another.
void TstLook::iconsAreCarried()
{
    QFETCH(ui::Icon, icon);
    QFETCH(int, size);
    const QImage picture(ui::iconFile(icon, size));
    QCOMPARE(picture.size(), QSize(size, size));
    QVERIFY(ui::icon(icon).availableSizes().contains(QSize(size, size)));
}

void TstLook::focusFrameFollowsEveryField_data()
{
    QTest::addColumn<int>("field");
    QTest::newRow("text box") << 0;
    QTest::newRow("drop-down") << 1;
    QTest::newRow("button") << 2;
    QTest::newRow("list") << 3;
    QTest::newRow("table") << 4;
}

// Whichever field has the keyboard is ringed in the selection colour, all round.
void TstLook::focusFrameFollowsEveryField()
{
    QFETCH(int, field);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setSpacing(0);  // fields packed tight, as in the property grids
    auto* model = new QStandardItemModel(3, 2, &window);
    auto* list = new QListView(&window);
    list->setModel(model);
    auto* table = new QTableView(&window);
    table->setModel(model);
    const QList<QWidget*> fields{new QLineEdit(&window), new QComboBox(&window), new QPushButton(QStringLiteral("Tamam"), &window), list,
                                 table};
    for (QWidget* w : fields)
        layout->addWidget(w);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    fields[field]->setFocus();
    QFocusFrame* frame = ui::focusFrame();
    QVERIFY(frame);
    QTRY_COMPARE(frame->widget(), fields[field]);
    QVERIFY(frame->isVisible());
    const QRect around = frame->geometry();
    const QRect inside(fields[field]->mapTo(frame->parentWidget(), QPoint()), fields[field]->size());
    QVERIFY(around.contains(inside) && around != inside);
    // The ring is painted above the neighbours: take the window's picture where the ring is.
    const QImage picture = window.grab().toImage();
    const QPoint above = frame->parentWidget()->mapTo(&window, around.topLeft()) + QPoint(around.width() / 2, 0);
    QCOMPARE(picture.pixelColor(above), window.palette().color(QPalette::Active, QPalette::Highlight));
}

void TstLook::readOnlyTextCutShort_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("cut");
    const QString address = QStringLiteral("Cumhuriyet Mahallesi Atatürk Bulvarı No: 128 Daire 7 Çankaya / Ankara");
    QTest::newRow("read-only, too long: cut, whole in the tooltip") << true << address << true;
    QTest::newRow("read-only, fits: as it is") << true << QStringLiteral("(212)555-0123") << false;
    QTest::newRow("editable: never cut") << false << address << false;
}

void TstLook::readOnlyTextCutShort()
{
    QFETCH(bool, readOnly);
    QFETCH(QString, text);
    QFETCH(bool, cut);
    ElidingLineEdit box;
    box.setReadOnly(readOnly);
    box.setFocusPolicy(readOnly ? Qt::NoFocus : Qt::StrongFocus);  // as a read-only row of a form
    box.setFixedWidth(160);
    box.setText(text);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QCOMPARE(box.isElided(), cut);
    QCOMPARE(box.toolTip(), cut ? text : QString());
    QCOMPARE(box.text(), text);  // the value itself is never shortened
    box.setFixedWidth(1000);
    QTRY_VERIFY(!box.isElided());
    QVERIFY(box.toolTip().isEmpty());
}

// Captions of a header that wraps take two lines, no more, and no more width than that needs; the
// sort arrow takes no width.
void TstLook::wrappingHeader()
{
    const QStringList captions{QStringLiteral("Rezervasyon Tarihi"), QStringLiteral("Kiralayan Ad/Ünvan"),
                               QStringLiteral("Toplam Kişi Sayısı")};
    QStandardItemModel model(1, 3);
    model.setHorizontalHeaderLabels(captions);
    QTableView table;
    table.setModel(&model);
    table.setSortingEnabled(true);
    QHeaderView* header = table.horizontalHeader();
    const int oneLine = header->sizeHint().height();
    const int wide = header->sectionSizeHint(0);
    header->setDefaultAlignment(Qt::Alignment(int(Qt::AlignCenter) | Qt::TextWordWrap));
    header->setTextElideMode(Qt::ElideNone);
    QStandardItemModel fresh(1, 3);  // a header measures its captions anew with a new model
    fresh.setHorizontalHeaderLabels(captions);
    table.setModel(&fresh);
    const QFontMetrics fm(header->font());
    QVERIFY(header->sizeHint().height() >= oneLine + fm.lineSpacing() - 2);
    QVERIFY(header->sectionSizeHint(0) < wide);
    QVERIFY(header->sectionSizeHint(0) > fm.horizontalAdvance(QStringLiteral("Rezervasyon")));
    QVERIFY(header->sectionSizeHint(1) > fm.horizontalAdvance(QStringLiteral("Ad/Ünvan")));
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int c = 0; c < 3; ++c) {
        const QRect text = fm.boundingRect(QRect(0, 0, header->sectionSizeHint(c) - 2 * margin, 1000), Qt::TextWordWrap, captions[c]);
        QVERIFY2(text.height() <= 2 * fm.lineSpacing(), qPrintable(captions[c]));
    }
}

void TstLook::headingStrip()
{
    QWidget window;
    auto* strip = new HeadingStrip(QStringLiteral("Salon Tanımları :"), &window);
    auto* close = new QPushButton(QStringLiteral("KAPAT"));
    strip->addButton(close);
    QCOMPARE(strip->label()->text(), QStringLiteral("Salon Tanımları :"));
    QCOMPARE(strip->label()->accessibleName(), QStringLiteral("Salon Tanımları :"));
    QCOMPARE(close->parentWidget(), strip);
}

QTEST_MAIN(TstLook)
#include "tst_look.moc"
