/*
 * Shows a caption above a dropdown and turns its selection into keys. Each entry keeps its key as
 * item data, so chosenKey and the chosen signal both read it through the entry's index, not its
 * label. An index of -1 stands for no choice and is never announced. Each added entry clears the
 * selection, so fill the box before a choice matters.
 */
#include "features/payments/presentation/financial_choice_field.h"

#include "core/theme/ledgra_theme.h"
#include "core/widgets/ledgra_choice_box.h"
#include "core/widgets/ledgra_labels.h"

#include <QComboBox>
#include <QVBoxLayout>

namespace ledgra {

FinancialChoiceField::FinancialChoiceField(const QString &objectName, const QString &label, QWidget *parent)
    : QWidget(parent) {
    // For the name "reason" the box is "reason" and this widget "reason-row", so looking up the
    // plain name finds the box.
    setObjectName(objectName + QStringLiteral("-row"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    m_caption = ledgraPlainLabel(label, this, {.role = LedgraRole::fieldLabel, .wrap = false});
    column->addWidget(m_caption);
    m_box = new LedgraChoiceBox(this);
    m_box->setObjectName(objectName);
    m_box->setAccessibleName(label);
    m_caption->setBuddy(m_box);
    column->addWidget(m_box);
    connect(m_box, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0) {
            emit chosen(keyAt(index));
        }
    });
}

// A QComboBox may select the first item it receives by itself, hence the reset, which also drops
// an earlier choice.
void FinancialChoiceField::addChoice(const QString &key, const QString &label) {
    m_box->addItem(label, key);
    // Nothing is chosen until the user chooses.
    m_box->setCurrentIndex(-1);
}

void FinancialChoiceField::addChoices(const QList<FinancialReasonChoice> &choices) {
    for (const FinancialReasonChoice &choice : choices) {
        addChoice(choice.code, choice.label);
    }
}

std::optional<QString> FinancialChoiceField::chosenKey() const {
    if (m_box->currentIndex() < 0) {
        return std::nullopt;
    }
    return m_box->currentData().toString();
}

int FinancialChoiceField::choiceCount() const {
    return m_box->count();
}

QString FinancialChoiceField::labelAt(int index) const {
    return m_box->itemText(index);
}

// An index outside the list gives an empty string.
QString FinancialChoiceField::keyAt(int index) const {
    return m_box->itemData(index).toString();
}

void FinancialChoiceField::setLocked(bool locked) {
    m_box->setEnabled(!locked);
}

} // namespace ledgra
