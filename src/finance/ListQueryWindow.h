// A query window whose result is a list of rows, each behind one reservation: a read-only banded
// grid with footer totals and a filter row, "Rezervasyon İncele" on the focused row and
// "Excel'e Aktar" of what the grid shows.
#pragma once

#include "QueryWindow.h"

class DataGrid;

class ListQueryWindow : public QueryWindow {
    Q_OBJECT
public:
    // The reservation editor, opened by the caller on the row where Tbl_Rezervasyon stands.
    using OpenEditor = std::function<void(QWidget* parent)>;

    // Commands, as their buttons run them.
    void RezervasyonIncele();
    void ExcelAktar();

    DataGrid* grid() const { return grid_; }
    QPushButton* reviewButton() const { return review_; }
    QPushButton* exportButton() const { return export_; }

    // What differs between the list windows; the window around them is the same.
    struct Layout {
        const char* objectName;
        const char* title;
        Fields fields;
        const char* reviewCaption;
        const char* exportCaption;
        QList<GridColumn> columns;
    };

protected:
    ListQueryWindow(TFrm_DataModule& dm, const Layout& layout, OpenEditor openEditor, QWidget* parent);

    // The reservation behind the current row of Tbl_Rapor.
    virtual QVariant reservationKey() = 0;
    void release() override;

private:
    OpenEditor openEditor_;
    DataGrid* grid_ = nullptr;
    QPushButton* review_ = nullptr;
    QPushButton* export_ = nullptr;
};
