#pragma once

#include <QHash>
#include <QIcon>
#include <QList>
#include <QPushButton>
#include <QString>
#include <QWidget>

namespace ledgra {

// A checkable choice chip (theme role "chip"): outlined, tinted with the
// primary colour while checked.
class LedgraChip : public QPushButton {
    Q_OBJECT
public:
    explicit LedgraChip(const QString &label, QWidget *parent = nullptr);
};

// Chips by key that wrap onto further rows when the width runs out. Exclusive
// groups (a status filter) keep exactly one chip checked once one is: a click
// on the checked chip leaves it checked. Other groups toggle each chip.
// Clicks report through toggled(); setChecked() does not.
//
//   auto *status = new LedgraChipGroup(LedgraChipGroup::Mode::exclusive, parent);
//   status->addChip(u"all"_s, u"Tous"_s);
//   status->addChip(u"paid"_s, u"Payées"_s);
//   status->setChecked(u"all"_s, true);
//   connect(status, &LedgraChipGroup::toggled, this, [](const QString &key, bool checked) { ... });
class LedgraChipGroup : public QWidget {
    Q_OBJECT
public:
    enum class Mode { exclusive, independent };

    explicit LedgraChipGroup(Mode mode, QWidget *parent = nullptr);

    // The chip's objectName is "chip-" + key.
    LedgraChip *addChip(const QString &key, const QString &label, const QIcon &icon = {});
    LedgraChip *chip(const QString &key) const { return m_chips.value(key); }
    void setChecked(const QString &key, bool checked);
    QStringList checkedKeys() const;
    QStringList keys() const { return m_order; }

signals:
    void toggled(const QString &key, bool checked);

private:
    void clicked(const QString &key);

    Mode m_mode;
    QHash<QString, LedgraChip *> m_chips;
    QStringList m_order;
};

} // namespace ledgra
