/*
 * Pairs a caption with a combo box and maps between combo indexes and entry values. Item i of the
 * combo stands for m_entries[i], and both lookups rely on that, so the two lists must be filled
 * together, as setEntries() does. User choices leave through chosen(), while changes made by code
 * run with the combo's signals blocked.
 */
#include "core/widgets/ledgra_select_field.h"

#include "core/theme/ledgra_theme.h"
#include "core/widgets/ledgra_labels.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace ledgra {

namespace {

constexpr int kBoxHeight = 48;
constexpr int kMinimumCharacters = 12;

} // namespace

LedgraSelectField::LedgraSelectField(Options options, QWidget *parent) : QWidget(parent) {
    // The name "commerce-store" gives the row "commerce-store-row"; an empty name gives the row a
    // fixed default.
    setObjectName(options.objectName.isEmpty() ? QStringLiteral("ledgraSelectField")
                                               : options.objectName + QStringLiteral("-row"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_label = ledgraPlainLabel(options.label, this,
                               {.objectName = QStringLiteral("ledgraSelectLabel"), .role = LedgraRole::fieldLabel});
    m_label->setVisible(!options.label.isEmpty());
    column->addWidget(m_label);

    m_combo = new QComboBox(this);
    m_combo->setObjectName(options.objectName);
    m_combo->setAccessibleName(options.label);
    // Long texts are cut rather than widening the page.
    m_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_combo->setMinimumContentsLength(kMinimumCharacters);
    m_combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_combo->setMinimumHeight(kBoxHeight);
    m_combo->view()->setTextElideMode(Qt::ElideRight);
    m_label->setBuddy(m_combo);
    column->addWidget(m_combo);
    setFocusProxy(m_combo);

    // Qt emits activated() for user choices only, and also when the same item is picked again, so
    // chosen() can repeat a value.
    connect(m_combo, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < m_entries.size()) {
            emit chosen(m_entries.at(index).value);
        }
    });
}

void LedgraSelectField::setEntries(const QList<Entry> &entries) {
    if (entries == m_entries) {
        return;
    }
    // Read before m_entries is replaced, since currentValue() looks the combo's index up in that
    // list.
    const std::optional<QString> current = currentValue();
    const QSignalBlocker blocker(m_combo);
    m_entries = entries;
    m_combo->clear();
    for (const Entry &entry : m_entries) {
        m_combo->addItem(entry.text, entry.value);
        m_combo->setItemData(m_combo->count() - 1, entry.text, Qt::ToolTipRole);
    }
    // Adding items to an empty combo selects the first one. This call puts the earlier value back,
    // wherever it now stands, or clears the selection if it is gone.
    setCurrentValue(current);
}

// The first entry wins when several share a value. No value, or an unknown one, leaves the index
// at -1.
void LedgraSelectField::setCurrentValue(const std::optional<QString> &value) {
    int index = -1;
    if (value) {
        for (int i = 0; i < m_entries.size(); ++i) {
            if (m_entries.at(i).value == *value) {
                index = i;
                break;
            }
        }
    }
    const QSignalBlocker blocker(m_combo);
    m_combo->setCurrentIndex(index);
}

std::optional<QString> LedgraSelectField::currentValue() const {
    const int index = m_combo->currentIndex();
    if (index < 0 || index >= m_entries.size()) {
        return std::nullopt;
    }
    return m_entries.at(index).value;
}

} // namespace ledgra
