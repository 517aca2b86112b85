// "Gider İşlemler": one expense, with its type drop-down and the "..." to the type editor.
#pragma once

#include "RecordEditorWindow.h"

class TFrm_DataModule;

class TFrm_Gider : public RecordEditorWindow {
    Q_OBJECT
public:
    TFrm_Gider(TFrm_DataModule& dm, QWidget* parent = nullptr);

    // "...": the type editor; the drop-down then offers the types as they are now.
    void turler();

private:
    TFrm_DataModule& dm_;
};
