// The progress line of long loads and exports: hidden for short work, "İptal" stops the work, and
// nothing else the user does reaches the window while the work runs.
#include "ProgressLine.h"

#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QThread>

class TstProgressLine : public QObject {
    Q_OBJECT
private slots:
    // Each test starts with no delay, so a step taken after a short wait can already show the
    // line; a test that needs a long delay sets its own.
    void init() { ProgressLine::setDelayForTests(0); }
    void cleanupTestCase() { ProgressLine::setDelayForTests(500); }

    void countsInTurkish()
    {
        QCOMPARE(ProgressLine::count(412000), QStringLiteral("412.000"));
        QCOMPARE(ProgressLine::count(7), QStringLiteral("7"));
    }

    void shortWorkShowsNothing()
    {
        // This delay is far longer than the thousand steps take, so none of them shows the line,
        // and each returns true because nothing cancelled it.
        ProgressLine::setDelayForTests(60'000);
        QMainWindow window;
        window.show();
        ProgressLine line(window.statusBar(), QStringLiteral("Yükleniyor: %1 kayıt…"));
        for (int i = 0; i < 1000; ++i)
            QVERIFY(line.step(i));
        QVERIFY(!line.isVisible());
    }

    void cancelStopsAndOtherInputWaits()
    {
        QMainWindow window;
        auto* other = new QPushButton(QStringLiteral("Başka"), &window);
        window.setCentralWidget(other);
        int otherClicks = 0;
        connect(other, &QPushButton::clicked, [&] { ++otherClicks; });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        ProgressLine line(ProgressLine::statusBarOf(other), QStringLiteral("Yükleniyor: %1 kayıt…"));
        // The wait lets time pass before the step, so the line is visible afterwards and shows
        // 412000 in its own number form.
        QThread::msleep(60);
        QVERIFY(line.step(412000));
        QVERIFY(line.isVisible());
        QCOMPARE(line.findChild<QLabel*>(QStringLiteral("ProgressText"))->text(), QStringLiteral("Yükleniyor: 412.000 kayıt…"));

        // While the line runs, a click on the window's own button is not delivered, so the counter
        // stays at 0.
        QTest::mouseClick(other, Qt::LeftButton);
        QCOMPARE(otherClicks, 0);
        QTest::mouseClick(line.findChild<QPushButton*>(QStringLiteral("ProgressCancel")), Qt::LeftButton);
        QThread::msleep(60);
        // After İptal, the next step returns false, telling the work to stop.
        QVERIFY(!line.step(412001));
    }

    void escapeCancels()
    {
        QMainWindow window;
        window.show();
        ProgressLine line(window.statusBar(), QStringLiteral("%1"));
        // Escape is sent to the window, not to the line, and still cancels the line.
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(line.cancelled());
    }
};

QTEST_MAIN(TstProgressLine)
#include "tst_progressline.moc"
