// A modal window the user leaves only by deciding ("&Kaydet" or "&Vazgeç"): a close by the
// window system counts as "&Vazgeç", so nothing is left half-done behind it. Escape belongs to
// the cell being edited and never ends the window.
#pragma once

#include <QDialog>

// A dialog that Escape never closes. QDialog turns the key into reject(), which in the program's
// editing windows gives up or closes the whole window: one key meant for a cell would throw the
// window's pending work away. Only the window's own "Vazgeç" discards.
class EscapeKeepingDialog : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

class DecidingDialog : public EscapeKeepingDialog {
    Q_OBJECT
public:
    explicit DecidingDialog(QWidget* parent);

    virtual void Vazgec() = 0;
    bool isDecided() const { return decided_; }

protected:
    // Ends the window with a decision taken; closing is allowed from then on.
    void decide(int result);
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    bool decided_ = false;
};
