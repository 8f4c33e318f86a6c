#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace ledgra {

class LedgraActionButton;
class LedgraFieldRow;

// The built-in conditions of the training model: sale, refunds, privacy.
const QString &documentTrainingContract();

// The A4 conditions text of the brand; for the training model it can start
// again from the built-in contract.
class DocumentContractEditor final : public QWidget {
    Q_OBJECT
public:
    using OnChanged = std::function<void(const QString &text)>;

    static constexpr int kMaximumLength = 8000;

    DocumentContractEditor(const QString &text, bool enabled, bool offerTrainingContract, OnChanged onChanged,
                           QWidget *parent = nullptr);

    // The owner's text at a rebuild; a different text replaces the field's.
    void setText(const QString &text);
    QString text() const;
    void setEditorEnabled(bool enabled);
    // Puts the built-in contract in the field and hands it on.
    void reset();

    LedgraFieldRow *field() const { return m_field; }
    // Null unless the training contract is offered.
    LedgraActionButton *resetButton() const { return m_reset; }

private:
    OnChanged m_onChanged;
    LedgraFieldRow *m_field;
    LedgraActionButton *m_reset = nullptr;
};

} // namespace ledgra
