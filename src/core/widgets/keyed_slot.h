#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace ledgra {

// Holds one child made for a key. Presenting the same key again keeps the
// child as it is (its typed text, its loaded data); another key makes a new
// child and deletes the old one later (the change may come from inside it).
// This is how a screen is "made again from scratch" when what it shows changes
// identity: another draft, another invoice, another line revision.
//
//   m_composer = new KeyedSlot(this);
//   m_composer->present(QString::number(generation), [&](QWidget *parent) { return new Composer(..., parent); });
class KeyedSlot : public QWidget {
    Q_OBJECT
public:
    using Builder = std::function<QWidget *(QWidget *parent)>;

    explicit KeyedSlot(QWidget *parent = nullptr);

    // The child for `key`, made by `build` unless it is already the current key.
    QWidget *present(const QString &key, const Builder &build);
    // Removes the child (deleted later); the next present() builds anew.
    void clear();

    QWidget *child() const { return m_child; }
    const QString &key() const noexcept { return m_key; }
    bool hasChild() const { return !m_child.isNull(); }
    // How many children were made so far.
    int builds() const noexcept { return m_builds; }

private:
    void retire();

    QPointer<QWidget> m_child;
    QString m_key;
    int m_builds = 0;
};

} // namespace ledgra
