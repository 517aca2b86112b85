// One line page of the reservation editor: a catalogue on the left, the reservation's lines of
// that kind on the right, "Ekle >>" and "<< Çıkart" between them. Configured once per kind.
#pragma once

#include "DatasetModel.h"
#include "Lines.h"

#include <QWidget>
#include <functional>

class DataGrid;
class QPushButton;
class TFrm_DataModule;

struct LinePageConfig {
    QString caption;                     // the tab's caption
    lines::Kind kind;
    QString catalogueName;               // what the catalogue list is called (its accessible name)
    QList<GridColumn> catalogueColumns;  // shown; the hidden ID that orders the list is added
    QList<GridColumn> lineColumns;       // shown; the first names the catalogue entry
    QString focusField;                  // the cell a new line opens on; empty: focus stays
};

class LinePage : public QWidget {
    Q_OBJECT
public:
    LinePage(const LinePageConfig& config, TFrm_DataModule& dm, QWidget* parent = nullptr);

    // Commands, as their buttons run them.
    void Ekle();     // "Ekle >>"
    void Cikart();   // "<< Çıkart"
    // Asked before either command writes; false stops it (the check has told the user why).
    void setWriteCheck(std::function<bool()> mayWrite) { mayWrite_ = std::move(mayWrite); }

    const LinePageConfig& config() const { return config_; }
    DataGrid* catalogue() const { return catalogue_; }
    DataGrid* lines() const { return lines_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* removeButton() const { return remove_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void add();
    void remove();
    void keepOffNameColumn(const QModelIndex& current);
    void startCatalogueAtTop();

    LinePageConfig config_;
    TFrm_DataModule& dm_;
    DataGrid* catalogue_;
    DataGrid* lines_;
    QPushButton* add_;
    QPushButton* remove_;
    std::function<bool()> mayWrite_;
};
