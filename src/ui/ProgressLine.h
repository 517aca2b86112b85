// A line in a window's status bar that shows how far a long read or write has come, with "İptal".
// Short work shows nothing: the line appears only once the work has run for half a second. While it
// runs, the program keeps painting and answers only "İptal" (or Escape); every other click and key is
// held back, so nothing can start a second load or close the window under the one that runs.
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QStatusBar;

class ProgressLine : public QWidget {
    Q_OBJECT
public:
    // format carries %1 for the count, shown as "412.000": "Yükleniyor: %1 kayıt…"
    ProgressLine(QStatusBar* bar, QString format);
    ~ProgressLine() override;

    // Reports how many rows are done. Returns false once the user asked to stop; the caller then
    // stops and says so. Cheap enough to call for every row.
    bool step(qint64 count);
    bool cancelled() const { return cancelled_; }
    void cancel();

    // The status bar of the main window that holds w, or of the program's main window.
    static QStatusBar* statusBarOf(QWidget* w);
    // "412.000"
    static QString count(qint64 n);

    // Makes the line appear at once: for tests, which cannot wait half a second.
    static void setDelayForTests(int ms);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showNow();

    QPointer<QStatusBar> bar_;
    QString format_;
    QLabel* label_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QElapsedTimer started_;
    qint64 lastEvents_ = 0;
    bool cancelled_ = false;
    bool shown_ = false;
};
