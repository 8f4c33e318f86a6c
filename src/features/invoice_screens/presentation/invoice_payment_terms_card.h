/*
 * Declares the card that groups the payment controls of an invoice draft and forwards refreshes to
 * them. Clock and pickers are passed on to the children that need them, while the card keeps just
 * the controller for its own two buttons. The accessors expose the child widgets, which stay owned
 * by the card.
 */
#pragma once

#include "core/widgets/ledgra_card.h"
#include "features/invoices/domain/invoice_creation_context.h"

#include <optional>

namespace ledgra {

class InvoiceDeclaredAmountsFields;
class InvoiceDocumentCurrencyControls;
class InvoiceDraftController;
class InvoiceInstallmentCountInput;
class InvoiceNextAmountInput;
class InvoicePaymentDates;
class LedgraActionButton;
class LedgraClock;
class LedgraPickers;

// The Paiement tab: document date and currency, declared amounts, planned
// payments and next instalment, then the payment and due dates.
class InvoicePaymentTermsCard final : public LedgraCard {
    Q_OBJECT
public:
    InvoicePaymentTermsCard(InvoiceDraftController *controller, LedgraClock &clock, LedgraPickers *pickers,
                            QWidget *parent = nullptr);

    void setCreationContext(const std::optional<InvoiceCreationContext> &context);
    // Not called by the constructor; the owner runs it after each change to the draft.
    void sync();

    InvoiceDocumentCurrencyControls *currencyControls() const { return m_currency; }
    InvoiceDeclaredAmountsFields *declaredAmounts() const { return m_declared; }
    InvoiceInstallmentCountInput *installmentCount() const { return m_count; }
    InvoiceNextAmountInput *nextAmount() const { return m_next; }
    InvoicePaymentDates *paymentDates() const { return m_dates; }
    LedgraActionButton *automaticButton() const { return m_automatic; }
    LedgraActionButton *allRemainingButton() const { return m_allRemaining; }

private:
    void guarded(const std::function<void()> &edit);

    // Borrowed, not owned: the button handlers use it without a null check, so it has to outlive
    // the card.
    InvoiceDraftController *m_controller;
    InvoiceDocumentCurrencyControls *m_currency;
    InvoiceDeclaredAmountsFields *m_declared;
    InvoiceInstallmentCountInput *m_count;
    InvoiceNextAmountInput *m_next;
    LedgraActionButton *m_automatic;
    LedgraActionButton *m_allRemaining;
    InvoicePaymentDates *m_dates;
};

} // namespace ledgra
