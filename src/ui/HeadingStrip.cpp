/*
 * Builds the heading strip: a stylesheet background, a bold white label that takes all spare
 * width, and any buttons added after it, which therefore sit at the right end.
 */
#include "HeadingStrip.h"

#include <QHBoxLayout>
#include <QLabel>

HeadingStrip::HeadingStrip(const QString& heading, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("headingStrip"));
    // Without this attribute a plain QWidget subclass does not paint the stylesheet's background.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#headingStrip { background: #2f4f6f; }"
                                 "#headingStrip QLabel { color: white; font-weight: bold; font-size: 15pt; }"));
    row_ = new QHBoxLayout(this);
    label_ = new QLabel(heading, this);
    label_->setAccessibleName(heading);
    row_->addWidget(label_, 1);
}

void HeadingStrip::addButton(QWidget* button)
{
    button->setParent(this);
    row_->addWidget(button);
}
