// The reservation editor: one booking's header, status, checks, saving and cancelling.
#pragma once

#include "Booking.h"
#include "Codes.h"
#include "DecidingDialog.h"
#include "Frm_DataModule_Rapor.h"

class Dataset;
class PropertyGrid;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class TFrm_DataModule;

class TFrm_Rezervasyon : public DecidingDialog {
    Q_OBJECT
public:
    // Creates the editor, shows it modally and returns when it has closed; `Rez_Mod` says on which
    // row it opens (a new one, the board's current one, or the one the caller prepared). The documents print
    // through the program's report module; `firma` is the signed-in company (the registry's
    // Tbl_Firmalar on its current row), which the documents read as empty when it is null.
    // Whoever may not change a reservation still may look at it: inspecting, every field is
    // read-only and every command that writes refuses.
    enum class Access { Change, Inspect };
    static void Ac(RezMod Rez_Mod, TFrm_DataModule& dm, TFrm_DataModule_Rapor& rapor, Dataset* firma, QWidget* parent,
                   Access access = Access::Change);

    // Creating opens the datasets; nothing is shown or appended yet.
    TFrm_DataModule& dm() const { return dm_; }
    TFrm_Rezervasyon(TFrm_DataModule& dm, TFrm_DataModule_Rapor& rapor, Dataset* firma = nullptr, QWidget* parent = nullptr);
    ~TFrm_Rezervasyon() override;

    // Showing, per the open mode, which saving follows too. False when the reservation to change
    // no longer exists (the window must not open then; the user has been told).
    bool prepare(RezMod Rez_Mod = RezMod::Prepared);

    // Before showing; an editor that inspects stays so.
    void setAccess(Access access);
    Access access() const { return access_; }
    // Every command that writes asks first: inspecting, the user is told "Yetkiniz Yok !" and
    // the command does nothing.
    bool mayWrite();

    // Commands, as their buttons run them.
    void Kaydet();
    // Gives up without asking: closing by the window frame, SIGTERM and the end of the session
    // come here too.
    void Vazgec() override;
    // "&Vazgeç" as its button runs it: with work that "&Kaydet" would store, asks first.
    void vazgecSorarak();
    void Saat_Kontrol();
    void onayla();          // "Rezervasyon Onaylandı"
    void onayBekliyor();    // "Rezervasyon Onay Bekliyor"
    void iptalEt();         // "Rezervasyon İptal"
    void rehbereAktar();    // "Rehbere Aktar >>"
    void rehberdenAktar();  // "<< Rehberden Aktar" and the "Ad/Ünvan" row's button: the directory to pick from
    // Ctrl+Tab and Ctrl+Shift+Tab: the next or the previous page, the focus on its first stop.
    void turnPage(int step);

    // The reservation's documents, from the row as the editor shows it (unsaved changes too);
    // none of them writes to the database.
    enum class Document { Sozlesme1, Sozlesme2, Memorandum, Ekstre };
    void yazdir(Document document);   // "... Yazdır": the preview
    void tasarla(Document document);  // "... Çıktı Tasarla": the template in the designer
    TFrm_DataModule_Rapor::Bindings bindings(Document document) const;

    PropertyGrid* header() const { return header_; }
    PropertyGrid* option() const { return option_; }  // "Opsiyon Tarihi", under the status
    QTabWidget* pages() const { return pages_; }
    QLineEdit* statusText() const { return statusText_; }
    QPlainTextEdit* notes() const { return notes_; }

private:
    std::pair<QLabel*, QLabel*> buildHeadings();
    void setUpHeader();
    QHBoxLayout* buildDirectoryRow();
    void buildPages();
    void addPageTurns();
    void followReservation();
    void buildHeader();
    QWidget* buildStatusStrip();
    QWidget* buildCommandBar();
    void onHeaderChanged(const QString& row);
    void followGuestCount();
    void showClash(bool clash, const QString& clashWith = {});
    void showStatus();
    void showEndDay();
    void save();
    // Asks, field by field, whether this editor's value replaces another workstation's.
    QList<booking::ConcurrentChange> askChangedElsewhere(QList<booking::ConcurrentChange> changed);
    QString changeCaption(const QString& column) const;
    QString changeValue(const QString& column, const QVariant& value) const;
    void finish(int result);
    void closeDatasets();

    TFrm_DataModule& dm_;
    TFrm_DataModule_Rapor& rapor_;
    Dataset* firma_;
    PropertyGrid* header_ = nullptr;
    PropertyGrid* option_ = nullptr;
    QTabWidget* pages_ = nullptr;
    QLineEdit* statusText_ = nullptr;
    QLabel* statusIcon_ = nullptr;
    QPlainTextEdit* notes_ = nullptr;
    bool finished_ = false;
    RezMod Rez_Mod_ = RezMod::Prepared;
    int writesAtOpen_ = 0;  // Transaction's writes once the reservation was open: not the user's
    booking::ReadValues read_;  // the reservation as it was when the editor opened it
    // What the user answered for fields another workstation changed: a save refused for another
    // reason and tried again does not ask about them again.
    QList<booking::ConcurrentChange> answers_;
    Access access_ = Access::Change;
};
