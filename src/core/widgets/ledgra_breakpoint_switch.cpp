/*
 * Moves one fixed set of widgets between two layouts as a measured width crosses a breakpoint. The
 * width is the switch's own or, through an event filter, that of a chosen source widget. Both
 * paths end in the same decision, which rebuilds the layout and signals only on a change.
 */
#include "core/widgets/ledgra_breakpoint_switch.h"

#include <QResizeEvent>
#include <QVBoxLayout>

namespace ledgra {

LedgraBreakpointSwitch::LedgraBreakpointSwitch(int breakpoint, QList<QWidget *> parts, Arrangement wide,
                                               Arrangement narrow, QWidget *parent)
    : QWidget(parent), m_breakpoint(breakpoint), m_wideArrangement(std::move(wide)),
      m_narrowArrangement(std::move(narrow)) {
    setObjectName(QStringLiteral("ledgraBreakpointSwitch"));
    for (QWidget *part : parts) {
        // The switch becomes the parent, so the parts must not be null here.
        part->setParent(this);
        m_parts.append(part);
    }
    // Starts narrow without a signal; the first width at or above the breakpoint changes that.
    arrange(false);
}

// Passing null goes back to the switch's own width, from its next resize on.
void LedgraBreakpointSwitch::measureWidthOf(QWidget *source) {
    if (m_source) {
        m_source->removeEventFilter(this);
    }
    m_source = source;
    if (source) {
        source->installEventFilter(this);
        decide(source->width());
    }
}

void LedgraBreakpointSwitch::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    if (!m_source) {
        decide(event->size().width());
    }
}

bool LedgraBreakpointSwitch::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_source && event->type() == QEvent::Resize) {
        decide(static_cast<QResizeEvent *>(event)->size().width());
    }
    return QWidget::eventFilter(watched, event);
}

void LedgraBreakpointSwitch::decide(int width) {
    // The breakpoint itself counts as wide: with 690, 690 is wide and 689 narrow.
    const bool wide = width >= m_breakpoint;
    if (wide != m_wide) {
        arrange(wide);
        emit arrangementChanged(wide);
    }
}

void LedgraBreakpointSwitch::arrange(bool wide) {
    m_wide = wide;
    // Deleting a layout leaves its widgets where they are, children of the switch.
    delete layout();
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(8);
    QList<QWidget *> parts;
    for (const QPointer<QWidget> &part : std::as_const(m_parts)) {
        // A part deleted meanwhile is passed as null, so the others keep their index; an
        // arrangement has to allow for that.
        parts.append(part.data());
    }
    const Arrangement &arrangement = wide ? m_wideArrangement : m_narrowArrangement;
    if (arrangement) {
        arrangement(root, parts);
    }
}

} // namespace ledgra
