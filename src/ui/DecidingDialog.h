// A modal window the user leaves only by deciding ("&Kaydet" or "&Vazgeç"): a close by the
// window system, or Escape, counts as "&Vazgeç", so nothing is left half-done behind it.
#pragma once

#include <QDialog>

class DecidingDialog : public QDialog {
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
