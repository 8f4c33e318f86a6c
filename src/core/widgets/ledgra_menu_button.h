#pragma once

#include <QHash>
#include <QIcon>
#include <QString>
#include <QToolButton>

class QAction;
class QActionGroup;
class QMenu;

namespace ledgra {

// A button that opens a menu of entries 48 px high: an icon with a tooltip,
// or an icon and a label. Checkable entries form one exclusive choice whose
// current entry is checked and highlighted when the menu opens ("100 % ·
// Réinitialiser"); plain entries are commands ("+7 jours"). Choosing an entry
// reports its key through chosen(). The menu opens with popup(), never as a
// nested event loop inside the press.
//
//   auto *adjust = new LedgraMenuButton(ledgraIcon(u"date_range"_s), {}, u"Ajuster l’échéance"_s, parent);
//   adjust->addEntry(u"+7"_s, u"+7 jours"_s);
//   connect(adjust, &LedgraMenuButton::chosen, this, [](const QString &key) { ... });
class LedgraMenuButton : public QToolButton {
    Q_OBJECT
public:
    // An empty label shows the icon alone; the tooltip names the menu.
    LedgraMenuButton(const QIcon &icon, const QString &label, const QString &tooltip, QWidget *parent = nullptr);

    // The entry's objectName is the button's + "-" + key (name the button first).
    QAction *addEntry(const QString &key, const QString &label, const QIcon &icon = {});
    QAction *addCheckableEntry(const QString &key, const QString &label, const QIcon &icon = {});
    QAction *entry(const QString &key) const { return m_entries.value(key); }
    void setEntryEnabled(const QString &key, bool enabled);
    // Checks the checkable entry of `key` (none: unchecks them all).
    void setCheckedKey(const QString &key);
    QString checkedKey() const;

    QMenu *entriesMenu() const { return m_menu; }
    void openMenu();

signals:
    void chosen(const QString &key);

private:
    QAction *add(const QString &key, const QString &label, const QIcon &icon, bool checkable);

    QMenu *m_menu;
    QActionGroup *m_group;
    QHash<QString, QAction *> m_entries;
};

} // namespace ledgra
