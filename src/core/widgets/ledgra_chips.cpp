/*
 * Shows keyed, checkable chips in a flowing layout, either independent or with one choice at a
 * time. A user's click reaches the group through the chip's clicked signal and comes out as
 * toggled with the key. Changes made through setChecked() are silent.
 */
#include "core/widgets/ledgra_chips.h"

#include "core/theme/ledgra_theme.h"
#include "core/widgets/ledgra_flow_layout.h"

#include <QSignalBlocker>

namespace ledgra {

LedgraChip::LedgraChip(const QString &label, QWidget *parent) : QPushButton(label, parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    ledgraSetRole(this, LedgraRole::chip);
}

LedgraChipGroup::LedgraChipGroup(Mode mode, QWidget *parent) : QWidget(parent), m_mode(mode) {
    setObjectName(QStringLiteral("ledgraChipGroup"));
    new LedgraFlowLayout(this, 8);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Wrapping chips need more height when the width shrinks, so the parent layout must ask for
    // it.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

LedgraChip *LedgraChipGroup::addChip(const QString &key, const QString &label, const QIcon &icon) {
    auto *chip = new LedgraChip(label, this);
    chip->setObjectName(QStringLiteral("chip-") + key);
    if (!icon.isNull()) {
        chip->setIcon(icon);
    }
    connect(chip, &QPushButton::clicked, this, [this, key] { clicked(key); });
    layout()->addWidget(chip);
    // The key must be new to the group: a repeated one would replace the chip here but be listed
    // twice in the order.
    m_chips.insert(key, chip);
    m_order.append(key);
    return chip;
}

void LedgraChipGroup::setChecked(const QString &key, bool checked) {
    LedgraChip *target = m_chips.value(key);
    if (!target) {
        return;
    }
    // Unchecking in exclusive mode takes the path below, so code can leave no chip chosen.
    if (m_mode == Mode::exclusive && checked) {
        for (LedgraChip *other : std::as_const(m_chips)) {
            const QSignalBlocker blocker(other);
            other->setChecked(other == target);
        }
        return;
    }
    const QSignalBlocker blocker(target);
    target->setChecked(checked);
}

QStringList LedgraChipGroup::checkedKeys() const {
    QStringList keys;
    // Keys come in the order the chips were added.
    for (const QString &key : m_order) {
        if (m_chips.value(key)->isChecked()) {
            keys.append(key);
        }
    }
    return keys;
}

void LedgraChipGroup::clicked(const QString &key) {
    LedgraChip *chip = m_chips.value(key);
    if (m_mode == Mode::independent) {
        // The button has already flipped its state when clicked arrives.
        emit toggled(key, chip->isChecked());
        return;
    }
    // The click unchecked the chosen chip: it stays chosen, nothing changed.
    if (!chip->isChecked()) {
        const QSignalBlocker blocker(chip);
        chip->setChecked(true);
        return;
    }
    // The clicked chip is already checked, so it is in this list as well. With A chosen and B
    // clicked, the list is A, B; the group reports A off, then B on.
    const QStringList before = checkedKeys();
    // Done before any signal, so that listeners calling checkedKeys() see the final choice.
    setChecked(key, true);
    for (const QString &other : before) {
        if (other != key) {
            emit toggled(other, false);
        }
    }
    emit toggled(key, true);
}

} // namespace ledgra
