/*
 * Lays out a title and an optional subtitle on the left and paints a switch at the right edge. The
 * height follows from the width, because both texts wrap beside the switch. heightForWidth() and
 * paintEvent() measure the texts separately, so a change to fonts, wrapping or width in one must
 * be made in the other, or text will be cut off or sit off centre.
 */
#include "core/widgets/ledgra_switch_row.h"

#include <QPainter>
#include <QPainterPath>

namespace ledgra {

namespace {

constexpr int kVerticalPadding = 6;
constexpr int kGap = 12;

} // namespace

LedgraSwitchRow::LedgraSwitchRow(const QString &title, const QString &subtitle, QWidget *parent)
    : QAbstractButton(parent), m_subtitle(subtitle) {
    setText(title);
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(title);
    setAccessibleDescription(subtitle);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::toggled, this, qOverload<>(&QWidget::update));
}

// Derived from the current font at each call, so it follows font changes: 10 pt gives 9 pt.
// Measuring and drawing the subtitle must both use it.
QFont LedgraSwitchRow::subtitleFont() const {
    QFont small = font();
    small.setPointSizeF(font().pointSizeF() * 0.9);
    return small;
}

QRect LedgraSwitchRow::textRect(int width) const {
    // A width of 300 leaves 300 - 36 - 12 = 252 for the texts. Callers use only the width, as the
    // height is zero.
    return QRect(0, 0, std::max(0, width - kTrackWidth - kGap), 0);
}

int LedgraSwitchRow::heightForWidth(int width) const {
    // Keeps the measuring rectangle from being empty when the row is narrower than the switch and
    // its gap.
    const int textWidth = std::max(1, textRect(width).width());
    int height = fontMetrics().boundingRect(QRect(0, 0, textWidth, 10000), Qt::TextWordWrap, text()).height();
    if (!m_subtitle.isEmpty()) {
        height += QFontMetrics(subtitleFont())
                      .boundingRect(QRect(0, 0, textWidth, 10000), Qt::TextWordWrap, m_subtitle)
                      .height();
    }
    // Title 17 and subtitle 15 give 32 + 12 = 44; a title of 17 alone would give 29 and is raised
    // to 40.
    return std::max(40, height + 2 * kVerticalPadding);
}

QSize LedgraSwitchRow::sizeHint() const {
    // The wider of the two texts decides, each measured unwrapped in its own font.
    const int textWidth = std::max(fontMetrics().horizontalAdvance(text()),
                                   m_subtitle.isEmpty() ? 0 : QFontMetrics(subtitleFont()).horizontalAdvance(m_subtitle));
    const int width = textWidth + kGap + kTrackWidth;
    return {width, heightForWidth(width)};
}

QSize LedgraSwitchRow::minimumSizeHint() const {
    return {kTrackWidth + kGap + 80, 40};
}

void LedgraSwitchRow::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette &colours = palette();
    const bool enabled = isEnabled();
    const QColor text = colours.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
    // With no group named, the palette answers for the widget's current state: disabled, active or
    // inactive.
    const QColor muted = colours.color(QPalette::PlaceholderText);

    QRect area = textRect(width());
    const int titleHeight =
        fontMetrics().boundingRect(QRect(0, 0, std::max(1, area.width()), 10000), Qt::TextWordWrap, this->text()).height();
    const int subtitleHeight =
        m_subtitle.isEmpty()
            ? 0
            : QFontMetrics(subtitleFont())
                  .boundingRect(QRect(0, 0, std::max(1, area.width()), 10000), Qt::TextWordWrap, m_subtitle)
                  .height();
    // Centres the two texts as one block: in a height of 60, texts of 17 and 15 start at 14.
    int top = (height() - titleHeight - subtitleHeight) / 2;
    painter.setPen(text);
    painter.drawText(QRect(0, top, area.width(), titleHeight), Qt::TextWordWrap | Qt::AlignLeft, this->text());
    if (!m_subtitle.isEmpty()) {
        // Set only after the title is drawn, which needs the widget's own font.
        painter.setFont(subtitleFont());
        painter.setPen(muted);
        painter.drawText(QRect(0, top + titleHeight, area.width(), subtitleHeight), Qt::TextWordWrap | Qt::AlignLeft,
                         m_subtitle);
    }

    // Dividing by 2.0 keeps the half pixel: a height of 45 puts the track at 12.5.
    const QRectF track(width() - kTrackWidth, (height() - kTrackHeight) / 2.0, kTrackWidth, kTrackHeight);
    const QColor on = colours.color(QPalette::Highlight);
    QColor trackFill = isChecked() ? on : colours.color(QPalette::Mid);
    if (!enabled) {
        trackFill.setAlphaF(0.38);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(trackFill);
    painter.drawRoundedRect(track, kTrackHeight / 2.0, kTrackHeight / 2.0);
    // The knob is 14 across with 3 pixels around it. In a row 300 wide the track starts at 264,
    // and the knob at 267 when off or 283 when on.
    const qreal knob = kTrackHeight - 6;
    const qreal knobX = isChecked() ? track.right() - 3 - knob : track.left() + 3;
    painter.setBrush(isChecked() ? colours.color(QPalette::HighlightedText) : colours.color(QPalette::Base));
    painter.drawEllipse(QRectF(knobX, track.top() + 3, knob, knob));
    if (hasFocus()) {
        QPen ring(on, 2);
        painter.setPen(ring);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(track.adjusted(-2, -2, 2, 2), kTrackHeight / 2.0 + 2, kTrackHeight / 2.0 + 2);
    }
}

} // namespace ledgra
