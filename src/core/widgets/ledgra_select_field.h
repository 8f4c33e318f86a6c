#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;

namespace ledgra {

// A drop-down with its caption above it: one entry per value, shown by its
// text (cut with an ellipsis when too long). It reports only the user's
// choices through chosen(); setEntries() and setCurrentValue() send nothing.
// With no current value (or one no entry has) nothing is shown selected.
//
//   auto *shop = new LedgraSelectField({.objectName = u"commerce-store"_s, .label = u"Boutique Ledgra"_s}, card);
//   shop->setEntries({{store.id, store.label}});
//   shop->setCurrentValue(selectedStoreId);
//   connect(shop, &LedgraSelectField::chosen, this, [this](const QString &id) { ... });
//
// The drop-down carries the given objectName; the row is objectName + "-row".
class LedgraSelectField : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString objectName = {};
        QString label = {};
    };
    struct Entry {
        QString value;
        QString text;

        friend bool operator==(const Entry &, const Entry &) = default;
    };

    explicit LedgraSelectField(Options options, QWidget *parent = nullptr);

    // Replaces the entries when they differ from the current ones.
    void setEntries(const QList<Entry> &entries);
    const QList<Entry> &entries() const noexcept { return m_entries; }
    void setCurrentValue(const std::optional<QString> &value);
    std::optional<QString> currentValue() const;

    QComboBox *comboBox() const { return m_combo; }
    QLabel *labelWidget() const { return m_label; }

signals:
    void chosen(const QString &value);

private:
    QList<Entry> m_entries;
    QComboBox *m_combo;
    QLabel *m_label;
};

} // namespace ledgra
