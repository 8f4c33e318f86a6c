#pragma once

#include "core/async/alive_guard.h"
#include "features/invoices/domain/invoice_creation_context.h"

#include <QWidget>

#include <optional>

class QLabel;

namespace ledgra {

class InvoiceDraftController;
class LedgraActionButton;
class LedgraAmountField;
class LedgraFieldRow;

// The advance and remainder that the invoice declares, with the total, the
// balance error or the payments left, the reason of a price cut, and the
// quick actions. It records no payment.
class InvoiceDeclaredAmountsFields final : public QWidget {
    Q_OBJECT
public:
    static inline const QString kInformation = QStringLiteral(
        "Ces valeurs préparent la facture. Un encaissement doit être enregistré séparément avec sa preuve de paiement.");

    explicit InvoiceDeclaredAmountsFields(InvoiceDraftController *controller, QWidget *parent = nullptr);

    // None until the target's context is read.
    void setCreationContext(const std::optional<InvoiceCreationContext> &context);
    void sync();

    LedgraAmountField *advanceField() const { return m_advance; }
    LedgraAmountField *remainingField() const { return m_remaining; }
    LedgraActionButton *totalFillButton() const { return m_fill; }
    LedgraActionButton *cleanLeftButton() const { return m_clean; }
    LedgraActionButton *withoutAdvanceButton() const { return m_withoutAdvance; }
    LedgraFieldRow *reasonField() const { return m_reason; }

private:
    void guarded(const std::function<void()> &edit);
    void askCleanReason();

    InvoiceDraftController *m_controller;
    std::optional<InvoiceCreationContext> m_context;
    LedgraAmountField *m_advance;
    LedgraAmountField *m_remaining;
    QLabel *m_total;
    QLabel *m_error;
    QLabel *m_count;
    LedgraFieldRow *m_reason;
    LedgraActionButton *m_fill;
    LedgraActionButton *m_clean;
    LedgraActionButton *m_withoutAdvance;
    QString m_currency;
    AliveGuard m_alive;
};

} // namespace ledgra
