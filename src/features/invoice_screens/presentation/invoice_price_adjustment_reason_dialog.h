#pragma once

#include "core/widgets/ledgra_dialog.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <optional>

namespace ledgra {

class LedgraActionButton;
class LedgraFieldRow;

// Asks why a price goes down: a reason of 3 to 500 characters, trimmed.
class InvoicePriceAdjustmentReasonDialog final : public LedgraDialog {
    Q_OBJECT
public:
    static constexpr int kMaximumLength = 500;
    static constexpr int kMinimumLength = 3;
    static inline const QString kDefaultTitle = QStringLiteral("Justification de la réduction du prix");
    static inline const QString kDefaultHelper = QStringLiteral("Le propriétaire et le changement seront historisés.");

    InvoicePriceAdjustmentReasonDialog(const QString &title, const QString &helper, QWidget *anchor);

    // The trimmed reason once "Appliquer à la facture" accepted it.
    const std::optional<QString> &reason() const noexcept { return m_reason; }
    LedgraFieldRow *field() const { return m_field; }
    LedgraActionButton *applyButton() const { return m_apply; }
    LedgraActionButton *cancelButton() const { return m_cancel; }

    // Accepts when the trimmed text is long enough; otherwise stays open.
    void apply();

private:
    LedgraFieldRow *m_field;
    LedgraActionButton *m_cancel;
    LedgraActionButton *m_apply;
    std::optional<QString> m_reason;
};

// The reason, or none when the dialog was dismissed.
QCoro::Task<std::optional<QString>> askInvoicePriceAdjustmentReason(
    QWidget *context, QString title = InvoicePriceAdjustmentReasonDialog::kDefaultTitle,
    QString helper = InvoicePriceAdjustmentReasonDialog::kDefaultHelper);

} // namespace ledgra
