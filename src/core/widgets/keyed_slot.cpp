/*
 * Shows one child at a time in a layout without margins. present() retires the old child before
 * building its replacement, and clear() retires it without building another.
 */
#include "core/widgets/keyed_slot.h"

#include <QVBoxLayout>

namespace ledgra {

KeyedSlot::KeyedSlot(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("keyedSlot"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

QWidget *KeyedSlot::present(const QString &key, const Builder &build) {
    // If the child was destroyed elsewhere, or the builder returned null, m_child is null and the
    // same key builds again.
    if (m_child && key == m_key) {
        return m_child;
    }
    retire();
    m_key = key;
    QWidget *next = build ? build(this) : nullptr;
    if (next) {
        ++m_builds;
        next->setParent(this);
        layout()->addWidget(next);
        next->show();
    }
    m_child = next;
    return next;
}

void KeyedSlot::clear() {
    retire();
    m_key.clear();
}

void KeyedSlot::retire() {
    if (!m_child) {
        return;
    }
    QWidget *old = m_child;
    // Cleared at once, so the slot no longer reports the old child while it awaits deferred
    // deletion.
    m_child = nullptr;
    layout()->removeWidget(old);
    old->hide();
    old->deleteLater();
}

} // namespace ledgra
