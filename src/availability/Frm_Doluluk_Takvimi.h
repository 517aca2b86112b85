// The occupancy calendar: every hall on every day of one month, its bookings as blocks.
#pragma once

#include "Dataset.h"
#include "Takvim.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableView;
class TFrm_DataModule;
class TFrm_DataModule_Rapor;
class TakvimModel;

class TFrm_Doluluk_Takvimi : public QWidget {
    Q_OBJECT
public:
    // The board's own commands, with their rights and questions, as the main window runs them on
    // a hall and day or a booking of the calendar. `ekle` answers the key of the reservation it
    // opened in the editor (null when refused), whose row the calendar reads again afterwards.
    struct Komutlar {
        std::function<QVariant(QWidget* parent, const QVariant& hall, const QDate& day)> ekle;
        std::function<void(QWidget* parent, const QVariant& id)> degistir;
        std::function<void(QWidget* parent, const QVariant& id)> sil;
    };

    TFrm_Doluluk_Takvimi(TFrm_DataModule& dm, TFrm_DataModule_Rapor& reports, Komutlar komutlar, QWidget* parent = nullptr);
    ~TFrm_Doluluk_Takvimi() override;

    // Reads and shows the month of `anyDay`; the cursor goes to that day, on the same hall.
    void Ay_Goster(const QDate& anyDay);
    // Commands, as their buttons and keys run them.
    void oncekiAy();   // "<", PageUp
    void sonrakiAy();  // ">", PageDown
    void bugun();      // "Bugün", Home
    void iptalleriGoster(bool shown);
    void ac();    // Enter, double click: the booking under the cursor, or a new one on an empty cell
    void ekle();  // Insert: a new reservation for the hall and day under the cursor
    void sil();   // Delete: the booking under the cursor
    void yazdir();
    void excelAktar();
    void exportXls(const QString& path);
    // The month on one landscape page, as "Yazdır" previews it.
    QString printHtml() const;

    QDate month() const { return ay_.ilk; }
    QString monthCaption() const;
    QTableView* view() const { return view_; }
    QLabel* monthLabel() const { return monthLabel_; }
    QCheckBox* cancelledBox() const { return iptaller_; }
    Dataset& bookings() { return Tbl_Takvim; }
    // The booking the cursor is on within its cell (0 when the cell is empty).
    int currentBlock() const { return block_; }
    void setCurrent(int hallRow, const QDate& day, int block = 0);
    QDate currentDay() const;
    // What a cell reads aloud and shows as text.
    QString cellName(int hallRow, const QDate& day) const;
    QString blockName(const takvim::Blok& b) const;
    QString blockLabel(const takvim::Blok& b) const;
    QString cellText(int hallRow, const QDate& day) const;
    QString blockTip(const takvim::Blok& b) const;
    QList<takvim::Blok> blocks(int hallRow, const QDate& day) const;
    int hallCount() const;
    QString hallName(int hallRow) const;
    QVariant hallId(int hallRow) const;
    QVariant bookingId(const takvim::Blok& b) const;
    int statusOf(const takvim::Blok& b) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    void afterEditor(const QVariant& id);
    void followBoard();
    void currentMoved();
    bool key(int key);
    int blockAt(const QPoint& viewportPos) const;

    TFrm_DataModule& dm_;
    TFrm_DataModule_Rapor& reports_;
    Komutlar komutlar_;
    Dataset Tbl_Takvim;
    takvim::Ay ay_;
    takvim::Hucreler hucreler_;
    bool iptalleriGoster_ = false;
    int block_ = 0;
    QVariant boardKey_;  // the board's booking about to change or go
    TakvimModel* model_ = nullptr;
    QTableView* view_ = nullptr;
    QLabel* monthLabel_ = nullptr;
    QCheckBox* iptaller_ = nullptr;
    friend class TakvimModel;
};
