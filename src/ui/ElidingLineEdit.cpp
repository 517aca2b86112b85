/*
 * A line edit that paints its own text cut short with an ellipsis whenever isElided holds, and
 * otherwise leaves painting to QLineEdit. Text changes, resizes and focus changes can each change
 * whether the text fits, so each of them refreshes the tooltip and repaints.
 */
#include "ElidingLineEdit.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {
// The gap QLineEdit keeps between its frame and its text.
constexpr int kTextGap = 2;
}  // namespace

ElidingLineEdit::ElidingLineEdit(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, &ElidingLineEdit::updateToolTip);
}

QRect ElidingLineEdit::textRect() const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    // The text area is the style's contents rect minus the text margins and QLineEdit's own gap,
    // so the elided text sits where QLineEdit would have drawn it.
    QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    r = r.marginsRemoved(textMargins());
    return r.adjusted(kTextGap, 0, -kTextGap, 0);
}

bool ElidingLineEdit::isElided() const
{
    // An editable, focused or non-normal echo mode box paints normally, so its cursor, selection
    // and masked echo remain QLineEdit's.
    if (!isReadOnly() || hasFocus() || echoMode() != QLineEdit::Normal)
        return false;
    return fontMetrics().horizontalAdvance(text()) > textRect().width();
}

void ElidingLineEdit::updateToolTip()
{
    setToolTip(isElided() ? text() : QString());
    update();
}

void ElidingLineEdit::paintEvent(QPaintEvent* event)
{
    if (!isElided()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter p(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    // Draws only the panel and then the elided text, keeping the box's horizontal alignment and
    // centring vertically.
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &p, this);
    const QRect r = textRect();
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    p.drawText(r, int(Qt::AlignVCenter | (alignment() & Qt::AlignHorizontal_Mask)),
               fontMetrics().elidedText(text(), Qt::ElideRight, r.width()));
}

void ElidingLineEdit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    updateToolTip();
}

void ElidingLineEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    updateToolTip();
}

void ElidingLineEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    updateToolTip();
}
