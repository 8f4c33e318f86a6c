#include "core/widgets/ledgra_chips.h"

#include "core/theme/ledgra_theme.h"

#include <QLayout>
#include <QSignalBlocker>

namespace ledgra {

namespace {

// Lays its items left to right and starts a new row when the next one would
// not fit.
class FlowLayout final : public QLayout {
public:
    explicit FlowLayout(QWidget *parent, int spacing) : QLayout(parent), m_gap(spacing) {
        setContentsMargins(0, 0, 0, 0);
    }
    ~FlowLayout() override {
        while (QLayoutItem *item = takeAt(0)) {
            delete item;
        }
    }

    void addItem(QLayoutItem *item) override { m_items.append(item); }
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override {
        return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
    }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(QRect(0, 0, width, 0), false); }
    void setGeometry(const QRect &rect) override {
        QLayout::setGeometry(rect);
        place(rect, true);
    }
    QSize sizeHint() const override { return minimumSize(); }
    QSize minimumSize() const override {
        QSize size;
        for (const QLayoutItem *item : m_items) {
            size = size.expandedTo(item->minimumSize());
        }
        return size;
    }

private:
    int place(const QRect &rect, bool apply) const {
        int x = rect.x();
        int y = rect.y();
        int rowHeight = 0;
        for (QLayoutItem *item : m_items) {
            if (item->isEmpty()) {
                continue;
            }
            const QSize hint = item->sizeHint();
            if (x > rect.x() && x + hint.width() > rect.right() + 1) {
                x = rect.x();
                y += rowHeight + m_gap;
                rowHeight = 0;
            }
            if (apply) {
                item->setGeometry(QRect(QPoint(x, y), hint));
            }
            x += hint.width() + m_gap;
            rowHeight = qMax(rowHeight, hint.height());
        }
        return y + rowHeight - rect.y();
    }

    QList<QLayoutItem *> m_items;
    int m_gap;
};

} // namespace

LedgraChip::LedgraChip(const QString &label, QWidget *parent) : QPushButton(label, parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    ledgraSetRole(this, LedgraRole::chip);
}

LedgraChipGroup::LedgraChipGroup(Mode mode, QWidget *parent) : QWidget(parent), m_mode(mode) {
    setObjectName(QStringLiteral("ledgraChipGroup"));
    new FlowLayout(this, 8);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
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
    m_chips.insert(key, chip);
    m_order.append(key);
    return chip;
}

void LedgraChipGroup::setChecked(const QString &key, bool checked) {
    LedgraChip *target = m_chips.value(key);
    if (!target) {
        return;
    }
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
        emit toggled(key, chip->isChecked());
        return;
    }
    // The click unchecked the chosen chip: it stays chosen, nothing changed.
    if (!chip->isChecked()) {
        const QSignalBlocker blocker(chip);
        chip->setChecked(true);
        return;
    }
    const QStringList before = checkedKeys();
    setChecked(key, true);
    for (const QString &other : before) {
        if (other != key) {
            emit toggled(other, false);
        }
    }
    emit toggled(key, true);
}

} // namespace ledgra
