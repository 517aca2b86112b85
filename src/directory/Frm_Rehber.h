// The directory entry editor ("Telefon Rehberi"): one contact, with the masked "Gsm No :".
#pragma once

#include "RecordEditorWindow.h"

class TFrm_DataModule;

class TFrm_Rehber : public RecordEditorWindow {
    Q_OBJECT
public:
    TFrm_Rehber(TFrm_DataModule& dm, QWidget* parent = nullptr);
};
