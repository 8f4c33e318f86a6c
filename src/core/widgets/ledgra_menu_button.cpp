/*
 * Ties a tool button to a menu whose actions carry string keys. A click opens the menu, and a
 * triggered action comes back as chosen() with its key after a pass through the event loop.
 * Checkable actions also join one exclusive group, which answers which key is checked. The menu is
 * not handed to QToolButton, so openMenu() alone decides where and how it appears.
 */
#include "core/widgets/ledgra_menu_button.h"

#include "core/theme/ledgra_theme.h"

#include <QActionGroup>
#include <QMenu>

namespace ledgra {

LedgraMenuButton::LedgraMenuButton(const QIcon &icon, const QString &label, const QString &tooltip,
                                   QWidget *parent)
    : QToolButton(parent), m_menu(new QMenu(this)), m_group(new QActionGroup(this)) {
    setObjectName(QStringLiteral("ledgraMenuButton"));
    ledgraSetRole(this, LedgraRole::menuButton);
    setAutoRaise(true);
    setIcon(icon);
    setIconSize(QSize(24, 24));
    setText(label);
    setToolButtonStyle(label.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    setMinimumSize(40, 40);
    setToolTip(tooltip);
    // An icon-only button has no text for a screen reader, so the tooltip comes first and the
    // label stands in.
    setAccessibleName(tooltip.isEmpty() ? label : tooltip);
    setCursor(Qt::PointingHandCursor);
    m_group->setExclusive(true);
    connect(this, &QToolButton::clicked, this, &LedgraMenuButton::openMenu);
}

QAction *LedgraMenuButton::add(const QString &key, const QString &label, const QIcon &icon, bool checkable) {
    QAction *action = m_menu->addAction(icon, label);
    // The name is fixed here: renaming the button later leaves existing entries as they are. With
    // the default name, key "+7" gives "ledgraMenuButton-+7".
    action->setObjectName(objectName() + u'-' + key);
    action->setData(key);
    if (checkable) {
        action->setCheckable(true);
        m_group->addAction(action);
    }
    // Queued: the menu is still closing when the entry fires.
    connect(action, &QAction::triggered, this, [this, key] {
        // With the button as context, a call still queued when the button is destroyed is dropped.
        QMetaObject::invokeMethod(this, [this, key] { emit chosen(key); }, Qt::QueuedConnection);
    });
    // Keys should be unique: a repeated one replaces the earlier action in this map, while both
    // stay in the menu.
    m_entries.insert(key, action);
    return action;
}

QAction *LedgraMenuButton::addEntry(const QString &key, const QString &label, const QIcon &icon) {
    return add(key, label, icon, false);
}

QAction *LedgraMenuButton::addCheckableEntry(const QString &key, const QString &label, const QIcon &icon) {
    return add(key, label, icon, true);
}

void LedgraMenuButton::setEntryEnabled(const QString &key, bool enabled) {
    if (QAction *action = m_entries.value(key)) {
        action->setEnabled(enabled);
    }
}

void LedgraMenuButton::setCheckedKey(const QString &key) {
    for (QAction *action : m_group->actions()) {
        // setChecked() emits toggled but not triggered, so setting the key from code does not send
        // chosen().
        action->setChecked(action->data().toString() == key);
    }
}

QString LedgraMenuButton::checkedKey() const {
    const QAction *checked = m_group->checkedAction();
    return checked ? checked->data().toString() : QString();
}

void LedgraMenuButton::openMenu() {
    m_menu->popup(mapToGlobal(QPoint(0, height())));
    // popup() returns at once, so the checked entry is highlighted while the menu is open.
    if (QAction *current = m_group->checkedAction()) {
        m_menu->setActiveAction(current);
    }
}

} // namespace ledgra
