#include "Look.h"

#include <QApplication>
#include <QFocusFrame>
#include <QHeaderView>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>
#include <algorithm>
#include <QStyleFactory>

namespace ui {

namespace {

constexpr int kFrameWidth = 2;
constexpr int kArrowHeight = 6;

// Fusion, with the focus frame drawn as a ring in the selection colour around the field.
class LookStyle : public QProxyStyle {
public:
    LookStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_FocusFrameHMargin || metric == PM_FocusFrameVMargin)
            return kFrameWidth;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* data) const override
    {
        // Above the field, so the neighbours of a field in a tight grid never cover it.
        if (hint == SH_FocusFrame_AboveWidget)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }

    // A header whose captions wrap (its alignment says so) is two lines tall, each section as
    // narrow as its caption allows on two lines, and shows the sort arrow above the caption rather than
    // beside it, so sorting takes no width.
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size, const QWidget* widget) const override
    {
        if (type == CT_ToolButton)
            return toolButtonSize(option, size, widget);
        const auto* section = qstyleoption_cast<const QStyleOptionHeader*>(option);
        if (type != CT_HeaderSection || !section || !wraps(widget))
            return QProxyStyle::sizeFromContents(type, option, size, widget);
        const QFontMetrics& fm = section->fontMetrics;
        const int margin = pixelMetric(PM_HeaderMargin, option, widget);
        return {margin + twoLineWidth(section->text, fm) + margin + 2, margin + kArrowHeight + 2 * fm.lineSpacing() + margin};
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const override
    {
        if (element == CE_Header && wraps(widget)) {
            if (const auto* v2 = qstyleoption_cast<const QStyleOptionHeaderV2*>(option))
                drawWrappedHeader(*v2, painter, widget);
            else if (const auto* v1 = qstyleoption_cast<const QStyleOptionHeader*>(option))
                drawWrappedHeader(*v1, painter, widget);
            return;
        }
        if (element == CE_FocusFrame) {
            // The frame's mask leaves only the ring around the field to paint.
            painter->fillRect(option->rect, option->palette.color(QPalette::Active, QPalette::Highlight));
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

private:
    // A button whose whole face opens a menu marks it with a small arrow in its corner; the button
    // is made that much wider so the arrow never sits on its caption.
    QSize toolButtonSize(const QStyleOption* option, const QSize& size, const QWidget* widget) const
    {
        QSize s = QProxyStyle::sizeFromContents(CT_ToolButton, option, size, widget);
        const auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(option);
        if (button && (button->features & QStyleOptionToolButton::HasMenu) &&
            !(button->features & QStyleOptionToolButton::MenuButtonPopup) && !button->text.isEmpty())
            s.rwidth() += pixelMetric(PM_MenuButtonIndicator, option, widget) + 4;
        return s;
    }

    // The narrowest width at which a caption breaks into at most two lines between its words.
    static int twoLineWidth(const QString& caption, const QFontMetrics& fm)
    {
        const QStringList words = caption.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        int best = fm.horizontalAdvance(words.join(QLatin1Char(' ')));
        for (qsizetype k = 1; k < words.size(); ++k)
            best = std::min(best, std::max(fm.horizontalAdvance(words.mid(0, k).join(QLatin1Char(' '))),
                                           fm.horizontalAdvance(words.mid(k).join(QLatin1Char(' ')))));
        return best;
    }

    static bool wraps(const QWidget* widget)
    {
        const auto* header = qobject_cast<const QHeaderView*>(widget);
        return header && header->orientation() == Qt::Horizontal && (int(header->defaultAlignment()) & Qt::TextWordWrap);
    }

    template <class Option>
    void drawWrappedHeader(const Option& header, QPainter* painter, const QWidget* widget) const
    {
        painter->save();
        painter->setClipRect(header.rect);
        proxy()->drawControl(CE_HeaderSection, &header, painter, widget);
        const int margin = pixelMetric(PM_HeaderMargin, &header, widget);
        Option part = header;
        part.rect = header.rect.adjusted(margin, margin + kArrowHeight, -margin, -margin);
        proxy()->drawControl(CE_HeaderLabel, &part, painter, widget);
        if (header.sortIndicator != QStyleOptionHeader::None) {
            part.rect = QRect(header.rect.center().x() - kArrowHeight, header.rect.top() + 2, 2 * kArrowHeight, kArrowHeight);
            proxy()->drawPrimitive(PE_IndicatorHeaderArrow, &part, painter, widget);
        }
        painter->restore();
    }
};

QPointer<QFocusFrame> frame;

void follow(QWidget* now)
{
    if (!now || now->isWindow() || !now->parentWidget()) {
        if (frame)
            frame->setWidget(nullptr);
        return;
    }
    if (!frame)
        frame = new QFocusFrame(now->window());
    frame->setWidget(now);
}

}  // namespace

void installLook(QApplication& app)
{
    QApplication::setStyle(new LookStyle);
    QObject::connect(&app, &QApplication::focusChanged, &app, [](QWidget*, QWidget* now) { follow(now); });
}

QFocusFrame* focusFrame() { return frame; }

}  // namespace ui
