/*
 * Draws a checkable button as a track, a knob and a wrapped label, with colours taken from the
 * palette. trackRect() and textRect() hold the geometry; the size methods and paintEvent() share
 * it, so the height reserved for a width matches the text painted in it. The checked state lives
 * in QAbstractButton, and painting reads it afresh.
 */
#include "core/widgets/ledgra_switch.h"

#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace ledgra {

namespace {

constexpr int kThumbInset = 4;
constexpr int kVerticalPadding = 8;

// Scales the colour's own alpha instead of replacing it: 0.5 faded by 0.38 gives 0.19.
QColor faded(QColor colour, qreal alpha) {
    colour.setAlphaF(float(colour.alphaF() * alpha));
    return colour;
}

} // namespace

LedgraSwitch::LedgraSwitch(const QString &label, QWidget *parent) : QAbstractButton(parent) {
    setText(label);
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(label);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void LedgraSwitch::setCheckedSilently(bool checked) {
    // Blocks every signal of this widget until the method returns; setChecked() still schedules
    // the repaint.
    const QSignalBlocker blocker(this);
    setChecked(checked);
}

QRect LedgraSwitch::trackRect() const {
    return {0, (height() - kTrackHeight) / 2, kTrackWidth, kTrackHeight};
}

QRect LedgraSwitch::textRect(int width) const {
    const int left = kTrackWidth + kGap;
    // The zero height is a placeholder that callers replace. The text starts at 40 + 12 = 52, so a
    // width of 200 leaves 148 for it.
    return {left, 0, qMax(0, width - left), 0};
}

int LedgraSwitch::heightForWidth(int width) const {
    // The extra 10000 pixels leave only the width to limit the wrapping. A label 34 high gives 34
    // + 16 = 50, while one of 16 falls back to the track: 24 + 16 = 40.
    const QRect text = fontMetrics().boundingRect(textRect(width).adjusted(0, 0, 0, 10000), Qt::TextWordWrap, this->text());
    return qMax(kTrackHeight, text.height()) + 2 * kVerticalPadding;
}

QSize LedgraSwitch::sizeHint() const {
    const int textWidth = fontMetrics().horizontalAdvance(text());
    const int width = kTrackWidth + kGap + textWidth + 2;
    return {width, heightForWidth(width)};
}

QSize LedgraSwitch::minimumSizeHint() const {
    return {kTrackWidth + kGap + 40, kTrackHeight + 2 * kVerticalPadding};
}

bool LedgraSwitch::hitButton(const QPoint &position) const {
    return rect().contains(position);
}

void LedgraSwitch::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette &colours = palette();
    const bool enabled = isEnabled();
    const qreal alpha = enabled ? 1.0 : 0.38;
    // The inset turns 40 by 24 into 39 by 23, so the radius is 11.5 and the ends are half circles.
    const QRectF track = QRectF(trackRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = track.height() / 2;
    // The track and knob use the Active group even when disabled, since alpha does their dimming.
    // The label takes the Disabled group instead.
    const QColor primary = colours.color(QPalette::Active, QPalette::Highlight);
    // Off: a muted outline and knob that read on light and dark surfaces alike.
    const QColor outline = colours.color(QPalette::Active, QPalette::PlaceholderText);
    if (isChecked()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(faded(primary, alpha));
    } else {
        painter.setPen(QPen(faded(outline, alpha), 1.5));
        painter.setBrush(faded(colours.color(QPalette::Active, QPalette::AlternateBase), alpha));
    }
    painter.drawRoundedRect(track, radius, radius);

    // The knob is 23 - 8 = 15 across when on and 23 - 12 = 11 when off, inset by 4 or 6 pixels
    // from its end of the track.
    const qreal thumb = isChecked() ? track.height() - 2 * kThumbInset : track.height() - 2 * (kThumbInset + 2);
    const qreal thumbX = isChecked() ? track.right() - kThumbInset - thumb : track.left() + kThumbInset + 2;
    const QRectF knob(thumbX, track.center().y() - thumb / 2, thumb, thumb);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? faded(colours.color(QPalette::Active, QPalette::HighlightedText), alpha)
                                 : faded(outline, alpha));
    painter.drawEllipse(knob);

    if (hasFocus()) {
        painter.setPen(QPen(colours.color(QPalette::Active, QPalette::Link), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(track.adjusted(-3, -3, 3, 3), radius + 3, radius + 3);
    }

    painter.setPen(colours.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    QRect text = textRect(width());
    text.setHeight(height());
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, this->text());
}

} // namespace ledgra
