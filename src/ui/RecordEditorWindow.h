// A record editor opened from a search list: the page "Genel Bilgiler" with a property grid over
// the record set's current record, the page "Notlar" with one memo, and "Yeni", a give-up command
// and "Kaydet". It has no close box and closes only through "Kaydet" or the give-up; Enter moves
// on as Tab does. The windows built on it name the rows and their look-ups.
#pragma once

#include "DecidingDialog.h"
#include "PropertyGrid.h"
#include "RecordSet.h"

#include <QStringList>
#include <functional>

class QPlainTextEdit;
class QPushButton;
class QTabWidget;

class RecordEditorWindow : public DecidingDialog {
    Q_OBJECT
public:
    struct Row {
        QString name;  // "vg_" + field
        QString caption;
        QString field;
        PropertyGrid::Editor editor = PropertyGrid::Editor::Text;
    };
    struct Config {
        QString objectName;
        QString caption;
        QString giveUpText;   // "Vazgeç", "İptal"
        QString firstRow;     // focused when shown and after "Yeni"
        QList<Row> rows;      // the page "Genel Bilgiler", top to bottom
        QString notesField;
        QStringList postingRows;   // a change of these rows is posted at once and read back
        QStringList deleteEmpties; // Delete empties these rows (masked texts)
    };

    RecordEditorWindow(const Config& config, const records::RecordSet& set, QWidget* parent);
    ~RecordEditorWindow() override;

    // After "Kaydet" committed: the list's re-query, told the saved record's key.
    void setAfterSave(std::function<void(const QVariant& key)> afterSave) { afterSave_ = std::move(afterSave); }

    // Commands, as their buttons run them.
    void Yeni();
    void Kaydet();
    void Vazgec() override;

    PropertyGrid* form() const { return form_; }
    QPlainTextEdit* notes() const { return notes_; }
    QTabWidget* pages() const { return pages_; }
    QPushButton* command(const QString& text) const;
    Dataset& record() const { return *set_.record; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Where the focus goes: "Genel Bilgiler" in front, the first row.
    void toFirstRow();

private:
    void finishTyping();
    void finish(int result);

    Config config_;
    records::RecordSet set_;
    std::function<void(const QVariant&)> afterSave_;
    QTabWidget* pages_ = nullptr;
    PropertyGrid* form_ = nullptr;
    QPlainTextEdit* notes_ = nullptr;
    QList<QPushButton*> commands_;
    bool finished_ = false;
    bool shown_ = false;
};
