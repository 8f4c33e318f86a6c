/*
 * Draws a push button around a content widget and runs a stored action when clicked. The setters
 * store their value and end in refresh(), which derives the enabled state, texts, tooltip and
 * content colour from the members. Painting takes its colours from the palette, the kind and the
 * current interaction state. A single-shot timer started on entry replaces the style's tooltip
 * timing, and the text is worked out again when the tip opens.
 */
#include "core/widgets/ledgra_action_button.h"

#include "core/theme/ledgra_theme.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>

namespace ledgra {

namespace {

// Scales the alpha the colour already has: 0.5 with a factor of 0.12 gives 0.06.
QColor withAlpha(QColor colour, double alpha) {
    colour.setAlphaF(float(colour.alphaF() * alpha));
    return colour;
}

// Amount 0 gives under and 1 gives over; a red of 1.0 under 0.0 at 0.16 becomes 0.84. The result
// is opaque, since alpha is not carried over.
QColor mixed(const QColor &under, const QColor &over, double amount) {
    return QColor::fromRgbF(float(under.redF() + (over.redF() - under.redF()) * amount),
                            float(under.greenF() + (over.greenF() - under.greenF()) * amount),
                            float(under.blueF() + (over.blueF() - under.blueF()) * amount));
}

} // namespace

LedgraActionButton::LedgraActionButton(const QIcon &icon, const QString &label, LedgraActionStyle kind,
                                       QWidget *parent)
    : QAbstractButton(parent), m_content(new LedgraActionContent(icon, label, this)), m_kind(kind) {
    setLayoutDirection(Qt::LeftToRight);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Focus comes by Tab and not by clicking, so a mouse click does not bring up the focus ring.
    setFocusPolicy(Qt::TabFocus);
    // Makes Qt repaint on entering and leaving, which the hover overlay in paintEvent() relies on.
    setAttribute(Qt::WA_Hover);
    // The content is drawn for the eye only; the button carries the name.
    m_content->setAccessibleName(QString());
    m_tooltipDelay.setSingleShot(true);
    m_tooltipDelay.setInterval(kTooltipDelayMs);
    connect(&m_tooltipDelay, &QTimer::timeout, this, [this] { showTooltip(); });
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_action) {
            // Runs a copy, so the callable stays alive even if the action replaces m_action
            // through setOnPressed().
            auto action = m_action;
            action();
        }
    });
    // No action is set yet, so the button starts disabled.
    refresh();
}

// An empty function disables the button; setting a callable enables it again.
void LedgraActionButton::setOnPressed(std::function<void()> action) {
    m_action = std::move(action);
    refresh();
}

void LedgraActionButton::setDisabledReason(std::optional<QString> reason) {
    m_disabledReason = std::move(reason);
    refresh();
}

void LedgraActionButton::setKind(LedgraActionStyle kind) {
    m_kind = kind;
    refresh();
}

void LedgraActionButton::setLabel(const QString &label) {
    m_content->setLabel(label);
    updateGeometry();
    refresh();
}

QString LedgraActionButton::tooltipText() const {
    const QString label = m_content->label();
    // The reason takes precedence over a custom tooltip while the button is disabled: label "Save"
    // and reason "No draft" give "Save · No draft". Otherwise the custom text is used, or the
    // label without one.
    if (!isEnabled() && m_disabledReason && !m_disabledReason->isEmpty()) {
        return label + QStringLiteral(" · ") + *m_disabledReason;
    }
    return m_tooltip.value_or(label);
}

void LedgraActionButton::setTooltipText(std::optional<QString> text) {
    m_tooltip = std::move(text);
    refresh();
}

void LedgraActionButton::refresh() {
    // This has to come first, because the description, tooltip and foreground below read
    // isEnabled(). It also overrides an enabled state set directly from outside. Under a disabled
    // parent isEnabled() stays false even with an action.
    setEnabled(bool(m_action));
    setText(m_content->label());
    // An icon-only button is named by its own tooltip.
    setAccessibleName(m_content->label().isEmpty() && m_tooltip ? *m_tooltip : m_content->label());
    setAccessibleDescription(!isEnabled() && m_disabledReason ? *m_disabledReason : QString());
    setToolTip(tooltipText());
    m_content->setForeground(foreground());
    update();
}

QSize LedgraActionButton::sizeHint() const {
    const QSize content = m_content->sizeHint();
    return {std::max(kMinimumExtent, content.width() + 2 * kHorizontalPadding),
            std::max(kMinimumExtent, content.height())};
}

QSize LedgraActionButton::minimumSizeHint() const {
    // Smaller than the hint on purpose of the layout: a tight row may shrink the button down to
    // this square, whatever the label's length.
    return {kMinimumExtent, kMinimumExtent};
}

void LedgraActionButton::resizeEvent(QResizeEvent *event) {
    QAbstractButton::resizeEvent(event);
    // The content never gets narrower than its icon. In a very narrow button it stays centred and
    // extends into the padding.
    const int contentWidth = std::max(LedgraActionContent::kIconSize, width() - 2 * kHorizontalPadding);
    const int contentHeight = std::min(height(), m_content->sizeHint().height());
    m_content->setGeometry((width() - contentWidth) / 2, (height() - contentHeight) / 2, contentWidth,
                           contentHeight);
}

void LedgraActionButton::changeEvent(QEvent *event) {
    QAbstractButton::changeEvent(event);
    switch (event->type()) {
    case QEvent::PaletteChange:
    // Covers changes that bypass refresh(), such as a parent being disabled or a new palette.
    case QEvent::EnabledChange:
        m_content->setForeground(foreground());
        break;
    case QEvent::FontChange:
        updateGeometry();
        break;
    default:
        break;
    }
}

bool LedgraActionButton::event(QEvent *event) {
    switch (event->type()) {
    case QEvent::ToolTip:
        // Our own delay and placement instead of the style's.
        return true;
    case QEvent::Enter:
        m_tooltipDelay.start();
        break;
    case QEvent::Leave:
    // A press cancels a pending tip as well as hiding an open one, so none appears over the result
    // of the click.
    case QEvent::MouseButtonPress:
    case QEvent::Hide:
        m_tooltipDelay.stop();
        if (QToolTip::isVisible()) {
            QToolTip::hideText();
        }
        break;
    default:
        break;
    }
    return QAbstractButton::event(event);
}

void LedgraActionButton::showTooltip() {
    const QString tip = tooltipText();
    // The timer may fire after the button has gone out of sight, and an icon-only button may have
    // no text at all.
    if (tip.isEmpty() || !isVisible()) {
        return;
    }
    // Above the button: the tip opens below and right of the point it is given.
    const int tipHeight = QFontMetrics(QToolTip::font()).height() + 12;
    // With a tip font 16 px high, tipHeight is 28 and the point lies 48 px above the button's top
    // edge. Passing rect() lets Qt hide the tip once the cursor leaves the button.
    QToolTip::showText(mapToGlobal(QPoint(0, -tipHeight - 20)), tip, this, rect());
}

QColor LedgraActionButton::foreground() const {
    const QPalette &p = palette();
    if (!isEnabled()) {
        // Taken from the Active group, so the fading is applied to the full text colour and not to
        // one the Disabled group has already dimmed.
        return withAlpha(p.color(QPalette::Active, QPalette::WindowText), 0.38);
    }
    switch (m_kind) {
    case LedgraActionStyle::filled:
        return p.color(QPalette::HighlightedText);
    case LedgraActionStyle::tonal:
        return p.color(QPalette::WindowText);
    case LedgraActionStyle::text:
    case LedgraActionStyle::outlined:
        break;
    }
    return p.color(QPalette::Highlight);
}

void LedgraActionButton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette &p = palette();
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool rounded = m_kind == LedgraActionStyle::filled || m_kind == LedgraActionStyle::tonal;
    // Half the height as radius gives text and outlined buttons fully round ends.
    const qreal radius = rounded ? qreal(LedgraTheme::kFilledButtonRadius) : area.height() / 2;
    QPainterPath shape;
    shape.addRoundedRect(area, radius, radius);

    const QColor onSurface = p.color(QPalette::Active, QPalette::WindowText);
    QColor fill = Qt::transparent;
    if (m_kind == LedgraActionStyle::filled) {
        fill = isEnabled() ? p.color(QPalette::Active, QPalette::Highlight) : withAlpha(onSurface, 0.12);
    } else if (m_kind == LedgraActionStyle::tonal) {
        fill = isEnabled() ? mixed(p.color(QPalette::Base), p.color(QPalette::Active, QPalette::Highlight), 0.16)
                           : withAlpha(onSurface, 0.12);
    }
    // Text and outlined buttons keep the transparent fill, so whatever lies behind them shows
    // through.
    if (fill.alpha() > 0) {
        painter.fillPath(shape, fill);
    }
    if (isEnabled()) {
        // Pressed wins over hover and focus, and the last two share one strength without adding
        // up.
        const double overlay = isDown() ? 0.12 : (underMouse() || hasFocus()) ? 0.08 : 0.0;
        if (overlay > 0) {
            painter.fillPath(shape, withAlpha(foreground(), overlay));
        }
    }
    if (m_kind == LedgraActionStyle::outlined) {
        painter.setPen(QPen(isEnabled() ? p.color(QPalette::Mid).darker(125) : withAlpha(onSurface, 0.12), 1));
        painter.drawPath(shape);
    }
    if (hasFocus() && isEnabled()) {
        painter.setPen(QPen(p.color(QPalette::Link), 2));
        // The ring is inset by 1 so that its 2 px pen stays within the shape, and the radius
        // shrinks by the same amount to keep the corners parallel.
        painter.drawRoundedRect(area.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    }
}

} // namespace ledgra
