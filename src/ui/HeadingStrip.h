// The coloured strip across the top of a window that carries its heading, and at its right end
// the window's own closing button where it has one.
#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;

class HeadingStrip : public QWidget {
    Q_OBJECT
public:
    HeadingStrip(const QString& heading, QWidget* parent);

    QLabel* label() const { return label_; }
    void addButton(QWidget* button);

private:
    QLabel* label_;
    QHBoxLayout* row_;
};
