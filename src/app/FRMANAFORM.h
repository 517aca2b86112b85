// The main window: the reservation board, its range controls, the command bar and the status bar.
#pragma once

#include "Codes.h"

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>

class DataGrid;
struct GridColumn;
class PropertyGrid;
class QCalendarWidget;
class QComboBox;
class QJsonObject;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QPushButton;
class QSplitter;
class QTimer;
class QToolBar;
class QToolButton;
class TFrm_DataModule;
class TFrm_DataModule_Firma;
class TFrm_Doluluk_Takvimi;
class TFrm_DataModule_Rapor;

namespace ui {
enum class Icon;
}

class TFRMANAFORM : public QMainWindow {
    Q_OBJECT
public:
    TFRMANAFORM(TFrm_DataModule_Firma& registry, TFrm_DataModule& company, TFrm_DataModule_Rapor& reports,
                QWidget* parent = nullptr);
    ~TFRMANAFORM() override;

    // Whether Shift is held now (restoring and storing the layout skip when it is); a test may
    // answer for the keyboard.
    void setShiftProbe(std::function<bool()> probe) { shiftHeld_ = std::move(probe); }
    // How the program starts again after "Geri Yükle" switched the data folder; a test may
    // record it instead.
    void setRestart(std::function<void()> restart) { restart_ = std::move(restart); }

    // Rebuilds and reopens the board: every reservation, the date range, or the range for the
    // hall under the hall list's cursor.
    void Liste_Sorgula(ListeMode mode);
    // The range of the reminder period: today to today + HATIRLATMA_GUN, then the board.
    void uyariListesi();
    // "Takvim" (F3): the occupancy calendar beside the board, one for the run; pressed again it
    // comes to the front.
    void takvim();
    TFrm_Doluluk_Takvimi* takvimWindow() const;
    // F5: Liste_Sorgula again in the mode it last ran in.
    void listeyiYenile();
    // "Hatırlatmalar"; and once after sign-in, when "Girişte göster" is on and a group has rows.
    void hatirlatmalar();
    void girisHatirlatmalari();

    // Commands, as their buttons run them.
    void rezervasyonEkle();
    void bosSalonAra();  // "Boş Salon Ara"
    void rezervasyonDegistir();
    void rezervasyonSil();
    void fihrist();  // "Fihrist": the phone directory
    void gider();    // "Gider": the expense list
    void kullaniciTanimlari();
    void sirketim();
    void yedekle();    // "Yedekle"
    void geriYukle();  // "Geri Yükle"
    void listeyiYazdir();
    void excelAktar();
    void hakkinda();
    void programdanCikis();
    void salonSecildi(int row);
    void takvimSecildi(const QDate& day);
    void donemDegisti(int days);

    DataGrid* board() const { return board_; }
    PropertyGrid* details() const { return details_; }
    QLineEdit* startDate() const { return start_; }
    QLineEdit* endDate() const { return end_; }
    QCalendarWidget* calendar() const { return calendar_; }
    QComboBox* period() const { return period_; }
    QLabel* statusPanel(int index) const { return panels_.at(size_t(index)); }
    // The line under the board that says a load was stopped; hidden while the list is whole.
    QLabel* boardNote() const { return boardNote_; }
    QMenu* tanimlarMenu() const { return tanimlar_; }
    QMenu* raporlarMenu() const { return raporlar_; }
    QSplitter* splitter() const { return splitter_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // The board's keys: Enter and F2 change the row, Delete deletes it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildLeftColumn();
    QWidget* buildBoard();
    QWidget* buildBoardTitle(QWidget* box);
    QList<GridColumn> boardColumns() const;
    void setUpBoard();
    QWidget* buildDetails();
    void buildCommandBar();
    void addMenuButton(QToolBar* bar, const QString& marked, ui::Icon icon, QMenu* menu);
    void buildReportsMenu();
    void buildDefinitionsMenu();
    void buildStatusBar();
    void buildKeys();
    void setReadingOrder();
    // Default widths from what the columns show: their captions, their formats and, once the
    // board has rows, the longest texts (within a limit).
    void sizeBoardColumns();
    void fitBoardColumnsToRows();
    int detailsWidth() const;
    void restoreSplitter(const QString& layoutFile);
    QJsonObject splitterEntry() const;
    void startDateChanged();
    int periodDays() const;
    bool granted(const char* flag) const;
    // The administrators' commands: false, after "Giriş Yetkiniz Yok !", for anyone else.
    bool yonetici();
    void rezervasyonIncele(QWidget* list);
    void setUserPanels();
    void tick();

    TFrm_DataModule_Firma& registry_;
    TFrm_DataModule& company_;
    TFrm_DataModule_Rapor& reports_;
    std::function<bool()> shiftHeld_;
    std::function<void()> restart_;
    bool shown_ = false;

    QCalendarWidget* calendar_ = nullptr;
    QLineEdit* start_ = nullptr;
    QLineEdit* end_ = nullptr;
    QComboBox* period_ = nullptr;
    QListView* halls_ = nullptr;
    QPushButton* query_ = nullptr;
    QPushButton* all_ = nullptr;
    QList<QPushButton*> titleButtons_;
    DataGrid* board_ = nullptr;
    PropertyGrid* details_ = nullptr;
    QSplitter* splitter_ = nullptr;
    ListeMode lastMode_ = ListeMode::DateRange;
    QMenu* tanimlar_ = nullptr;
    QMenu* raporlar_ = nullptr;
    std::array<QLabel*, 8> panels_{};
    QLabel* boardNote_ = nullptr;
    QTimer* clock_ = nullptr;
    QPointer<QWidget> takvim_;  // the calendar while it is open
};
