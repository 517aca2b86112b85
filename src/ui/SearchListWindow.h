// A search list over one kind of record: a heading strip with "KAPAT", search fields over a
// one-row search record with "Sorgula", the commands "Yeni", "Kopyala", "Düzenle", "Sil" and
// "Excel'e Aktar >>", and a read-only list that stays empty until the first "Sorgula". The windows
// built on it supply the fields, the columns, the statement and the editor.
#pragma once

#include "DatasetModel.h"
#include "DecidingDialog.h"
#include "PropertyGrid.h"
#include "RecordSet.h"

class DataGrid;
class HeadingStrip;
class QHBoxLayout;
class QLabel;
class QPushButton;

class SearchListWindow : public EscapeKeepingDialog {
    Q_OBJECT
public:
    struct Field {
        QString name;       // the search record's field
        QString sqlType;    // "date", "varchar(100)", "integer"
        QString caption;
        PropertyGrid::Editor editor = PropertyGrid::Editor::Text;
        Dataset* lookup = nullptr;  // a look-up's catalogue and the field it shows
        QString lookupField;
        QString accessibleName;     // for a field whose caption is empty (the end of a period)
    };
    struct Config {
        QString objectName;
        QString caption;
        QString heading;
        QList<Field> fields;
        QList<GridColumn> columns;
        records::RecordSet records;
    };

    SearchListWindow(const Config& config, QWidget* parent);
    ~SearchListWindow() override;

    // Commands, as their buttons run them.
    void Sorgula();
    void Yeni();
    void Kopyala();
    void Duzenle();
    void Sil();
    virtual void ExcelAktar() = 0;
    void Kapat();

    // After an editor saved: the list shows what matches its search, on `key` where it does,
    // whether or not it was queried before, so a new record shows at once.
    void requery(const QVariant& key);

    Dataset& parameters() { return Tbl_Sorgu; }
    Dataset& results() const { return *config_.records.list; }
    const records::RecordSet& records() const { return config_.records; }
    PropertyGrid* searchFields() const { return fields_; }
    DataGrid* grid() const { return grid_; }
    QLabel* heading() const { return heading_; }
    // A command by its caption ("Yeni", "Sorgula", "KAPAT", ...); null when there is none.
    QPushButton* command(const QString& text) const;
    static QString rowOf(const QString& field) { return QStringLiteral("vg_") + field.toLower(); }

protected:
    // The list composed from the search record and opened.
    virtual void query(Dataset& search) = 0;
    // The editor, modally, on the record set's current record.
    virtual void openEditor() = 0;
    // Closing, once: the search record and the list are closed after the window's own closing.
    // A window built on this one calls it from its destructor too, where its own part still runs.
    void finish();
    virtual void closing() {}
    QPushButton* addCommand(const QString& text);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    HeadingStrip* buildHeading();
    QHBoxLayout* buildSearch();
    void buildCommandBar();
    void buildList();
    QList<QWidget*> fieldsInOrder() const;
    // The focused list row's record; null when the list was never queried or is empty.
    QVariant focusedKey();
    bool hasRows() const;
    void emptyLookup(const Field& field);

    Config config_;
    Dataset Tbl_Sorgu;
    QLabel* heading_ = nullptr;
    PropertyGrid* fields_ = nullptr;
    DataGrid* grid_ = nullptr;
    QWidget* commandBar_ = nullptr;
    QList<QPushButton*> commands_;
    bool finished_ = false;
};
