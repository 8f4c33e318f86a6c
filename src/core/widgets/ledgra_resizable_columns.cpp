/*
 * Keeps column widths within bounds and provides the heading widgets through which a user changes
 * them. A drag, a key or an accessibility action on the grip ends in step(), which passes a pixel
 * delta to the callback given at construction; the grip itself changes no width.
 * LedgraColumnWidths turns such a delta into a new, clamped set of widths, and setHeadingWidth()
 * puts the resulting width on screen.
 */
#include "core/widgets/ledgra_resizable_columns.h"

#include "core/domain/ledgra_errors.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace ledgra {

namespace {

class GripAccessible final : public QAccessibleWidget {
public:
    explicit GripAccessible(LedgraColumnResizeGrip *grip) : QAccessibleWidget(grip, QAccessible::Grip) {}

    QStringList actionNames() const override {
        return {QAccessibleActionInterface::increaseAction(), QAccessibleActionInterface::decreaseAction()};
    }
    // The cast holds because the constructor accepts only a grip. Both actions go through step(),
    // like the keys, so the callback cannot tell them apart; a name other than these two does
    // nothing.
    void doAction(const QString &name) override {
        auto *grip = static_cast<LedgraColumnResizeGrip *>(widget());
        if (name == QAccessibleActionInterface::increaseAction()) {
            grip->step(LedgraColumnResizeGrip::kStep);
        } else if (name == QAccessibleActionInterface::decreaseAction()) {
            grip->step(-LedgraColumnResizeGrip::kStep);
        }
    }
    // These key names have to stay in line with the ones keyPressEvent() handles.
    QStringList keyBindingsForAction(const QString &name) const override {
        if (name == QAccessibleActionInterface::increaseAction()) {
            return {QStringLiteral("Right")};
        }
        if (name == QAccessibleActionInterface::decreaseAction()) {
            return {QStringLiteral("Left")};
        }
        return {};
    }
};

} // namespace

// The bounds are checked before the widths are touched, because std::clamp is undefined when the
// lower bound exceeds the upper one. Once built, 1 <= minimum <= maximum holds and each width lies
// between them.
LedgraColumnWidths::LedgraColumnWidths(QList<int> widths, int minimum, int maximum)
    : m_widths(std::move(widths)), m_minimum(minimum), m_maximum(maximum) {
    if (minimum < 1) {
        throw ArgumentException(QStringLiteral("Largeur minimale invalide"), QStringLiteral("minimum"),
                                QString::number(minimum));
    }
    if (maximum < minimum) {
        throw ArgumentException(QStringLiteral("Largeur maximale invalide"), QStringLiteral("maximum"),
                                QString::number(maximum));
    }
    for (int &width : m_widths) {
        width = std::clamp(width, m_minimum, m_maximum);
    }
}

// Leaves this object as it is and returns a changed copy. With bounds 80 to 400, a column at 200
// moved by -150 wants 50 and gets 80. An index outside the list throws before anything is copied.
LedgraColumnWidths LedgraColumnWidths::resized(qsizetype index, int delta) const {
    if (index < 0 || index >= m_widths.size()) {
        throw ArgumentException(QStringLiteral("Colonne inconnue"), QStringLiteral("index"), QString::number(index));
    }
    LedgraColumnWidths copy = *this;
    // Widen before clamping so that a huge delta cannot overflow.
    const qint64 wanted = qint64(m_widths.at(index)) + delta;
    // Both bounds are ints, so the clamped value fits back into an int.
    copy.m_widths[index] = int(std::clamp<qint64>(wanted, m_minimum, m_maximum));
    return copy;
}

LedgraElidedLabel::LedgraElidedLabel(const QString &text, QWidget *parent) : QWidget(parent), m_text(text) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setAccessibleName(text);
}

// An unchanged text returns early, which spares the parent layout a new pass; a changed one alters
// the size hint, hence updateGeometry() besides the repaint.
void LedgraElidedLabel::setText(const QString &text) {
    if (text == m_text) {
        return;
    }
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void LedgraElidedLabel::setAlignment(Qt::Alignment alignment) {
    m_alignment = alignment;
    update();
}

// Computed from the current width at each call, so a resize needs no stored state. Newlines become
// spaces first, to keep the text on one line.
QString LedgraElidedLabel::shownText() const {
    QString line = m_text;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return fontMetrics().elidedText(line, Qt::ElideRight, contentsRect().width());
}

QSize LedgraElidedLabel::sizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    return {metrics.horizontalAdvance(m_text) + 1, metrics.height()};
}

// A minimum width of 0 lets a layout squeeze the label below its text, which is when the ellipsis
// appears.
QSize LedgraElidedLabel::minimumSizeHint() const {
    return {0, fontMetrics().height()};
}

void LedgraElidedLabel::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(contentsRect(), int(m_alignment) | Qt::TextSingleLine, shownText());
}

LedgraColumnResizeGrip::LedgraColumnResizeGrip(std::function<void(int)> onResize, QWidget *parent)
    : QWidget(parent), m_onResize(std::move(onResize)) {
    // Registered here so that the factory exists before assistive tools can ask about the first
    // grip; later grips find it already installed.
    detail::installAccessibleFactory<LedgraColumnResizeGrip, GripAccessible>();
    setObjectName(QStringLiteral("ledgraColumnResizeGrip"));
    setFixedSize(18, 36);
    setCursor(Qt::SplitHCursor);
    setFocusPolicy(Qt::TabFocus);
}

void LedgraColumnResizeGrip::setColumnLabel(const QString &label) {
    setToolTip(QStringLiteral("Redimensionner la colonne ") + label);
    setAccessibleName(QStringLiteral("Largeur de la colonne ") + label);
}

// Common end of drags, keys and accessibility actions. A zero delta, such as a purely vertical
// mouse move, is dropped, and an empty callback is allowed.
void LedgraColumnResizeGrip::step(int delta) {
    if (m_onResize && delta != 0) {
        m_onResize(delta);
    }
}

void LedgraColumnResizeGrip::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const QColor line = hasFocus() ? palette().color(QPalette::Highlight) : palette().color(QPalette::Mid);
    // At the fixed size of 18 by 36 this is a line one pixel wide and 24 high, starting at x = 8,
    // y = 6.
    painter.fillRect(QRect((width() - 1) / 2, (height() - 24) / 2, 1, 24), line);
}

void LedgraColumnResizeGrip::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton) {
        // Whole global pixels: the delta sums to the real distance travelled,
        // even though the grip itself moves as the column grows.
        m_dragX = qRound(event->globalPosition().x());
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void LedgraColumnResizeGrip::mouseMoveEvent(QMouseEvent *event) {
    // An empty m_dragX means that no left-button drag is under way.
    if (!m_dragX) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const int x = qRound(event->globalPosition().x());
    const int delta = x - *m_dragX;
    // Each move is measured from the previous one. Pressed at 100, then moved to 108 and 103, the
    // grip reports +8 and -5, which add up to the 3 pixels travelled. The new position is stored
    // before step() runs the callback.
    m_dragX = x;
    step(delta);
    event->accept();
}

void LedgraColumnResizeGrip::mouseReleaseEvent(QMouseEvent *event) {
    // Releasing another button during a drag leaves the drag running.
    if (m_dragX && event->button() == Qt::LeftButton) {
        m_dragX.reset();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void LedgraColumnResizeGrip::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Plus:
        step(kStep);
        return;
    case Qt::Key_Left:
    case Qt::Key_Minus:
        step(-kStep);
        return;
    default:
        // The base class ignores keys it does not use, so they travel on to the parent widget.
        QWidget::keyPressEvent(event);
    }
}

LedgraResizableColumnHeading::LedgraResizableColumnHeading(const QString &label, int width,
                                                           std::function<void(int)> onResize, QWidget *parent)
    : QWidget(parent), m_label(new LedgraElidedLabel(label, this)),
      m_grip(new LedgraColumnResizeGrip(std::move(onResize), this)) {
    setObjectName(QStringLiteral("ledgraResizableColumnHeading"));
    m_label->setObjectName(QStringLiteral("ledgraColumnHeadingLabel"));
    m_grip->setColumnLabel(label);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_label, 1);
    layout->addWidget(m_grip, 0, Qt::AlignVCenter);
    setHeadingWidth(width);
}

QString LedgraResizableColumnHeading::label() const {
    return m_label->text();
}

void LedgraResizableColumnHeading::setLabel(const QString &label) {
    m_label->setText(label);
    m_grip->setColumnLabel(label);
}

void LedgraResizableColumnHeading::setHeadingWidth(int width) {
    // The minimum width is compared too: a heading may happen to have the wanted width without
    // being fixed to it, and a layout could then still stretch it.
    if (width != this->width() || minimumWidth() != width) {
        setFixedWidth(std::max(width, 0));
    }
}

} // namespace ledgra
