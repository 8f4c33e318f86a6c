#include "features/shell/presentation/ledgra_zoom_menu.h"

#include "core/presentation/ledgra_icons.h"
#include "features/shell/presentation/ledgra_display_settings.h"

#include <QActionGroup>
#include <QMenu>

#include <cmath>

namespace ledgra {

LedgraZoomMenu::LedgraZoomMenu(QWidget *parent)
    : QToolButton(parent), m_menu(new QMenu(this)), m_group(new QActionGroup(this)) {
    setObjectName(QStringLiteral("ledgraZoomMenu"));
    setAutoRaise(true);
    setIconSize(QSize(24, 24));
    setFixedSize(40, 40);
    // Drawn at paint time in the palette's colour, so it follows a change of theme.
    setIcon(ledgraIcon(LedgraAppIcon::zoomIn));
    setToolTip(QStringLiteral("Zoom de l’interface"));
    setAccessibleName(QStringLiteral("Zoom de l’interface"));
    setCursor(Qt::PointingHandCursor);
    // Opened with popup(), not as the button's menu: a button menu runs a nested
    // event loop inside the press, and choosing a step re-embeds the zoomed view
    // that is still delivering that press.
    connect(this, &QToolButton::clicked, this, &LedgraZoomMenu::openMenu);
    m_menu->setObjectName(QStringLiteral("ledgraZoomMenuEntries"));
    m_group->setExclusive(true);
    for (const double step : LedgraDisplaySettings::kZoomSteps) {
        QAction *entry = m_menu->addAction(entryLabel(step));
        entry->setObjectName(QStringLiteral("ledgraZoomStep%1").arg(std::lround(step * 100)));
        entry->setCheckable(true);
        entry->setData(step);
        m_group->addAction(entry);
        connect(entry, &QAction::triggered, this, [this, step] {
            attach();
            if (m_scope) {
                m_scope->setScale(step);
            }
            refresh();
        });
    }
    connect(m_menu, &QMenu::aboutToShow, this, [this] {
        attach();
        refresh();
    });
    refresh();
}

void LedgraZoomMenu::openMenu() {
    attach();
    refresh();
    m_menu->popup(mapToGlobal(QPoint(0, height())));
    if (QAction *current = m_group->checkedAction()) {
        m_menu->setActiveAction(current);
    }
}

QString LedgraZoomMenu::entryLabel(double step) {
    const long percent = std::lround(step * 100);
    if (percent == 100) {
        return QStringLiteral("100 % · Réinitialiser");
    }
    return QStringLiteral("%1 %").arg(percent);
}

QList<QAction *> LedgraZoomMenu::entries() const {
    return m_group->actions();
}

void LedgraZoomMenu::showEvent(QShowEvent *event) {
    QToolButton::showEvent(event);
    attach();
    refresh();
}

void LedgraZoomMenu::attach() {
    // Moving into or out of the zoomed view briefly leaves the menu without a
    // reachable scope: keep the one already known.
    LedgraDisplaySettings *scope = LedgraDisplaySettings::of(this);
    if (!scope || scope == m_scope) {
        return;
    }
    if (m_scope) {
        disconnect(m_scope, nullptr, this, nullptr);
    }
    m_scope = scope;
    if (m_scope) {
        connect(m_scope, &LedgraDisplaySettings::scaleChanged, this, [this] { refresh(); });
    }
}

double LedgraZoomMenu::currentScale() const {
    return m_scope ? m_scope->scale() : 1.0;
}

void LedgraZoomMenu::refresh() {
    const double scale = currentScale();
    for (QAction *entry : m_group->actions()) {
        entry->setChecked(qFuzzyCompare(entry->data().toDouble(), scale));
    }
}

} // namespace ledgra
