// A text box that, while it is read-only and not being worked in, shows a text too long for it
// cut short with "…" and offers the whole text as its tooltip.
#pragma once

#include <QLineEdit>

class ElidingLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit ElidingLineEdit(QWidget* parent = nullptr);

    // Whether the text is shown cut short now.
    bool isElided() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QRect textRect() const;
    void updateToolTip();
};
