/*
 * Stacks the controls for a draft's payment terms in one card and adds two shortcuts for the next
 * instalment. The child widgets share the same controller, and each works on the draft by itself.
 * The card's own edits go from a button through guarded to updatePaymentTerms. Nothing here
 * refreshes the children after an edit, so the owner calls sync when the draft has changed.
 */
#include "features/invoice_screens/presentation/invoice_payment_terms_card.h"
#include "features/invoice_screens/presentation/invoice_declared_amounts_fields.h"
#include "features/invoice_screens/presentation/invoice_document_currency_controls.h"
#include "features/invoice_screens/presentation/invoice_installment_inputs.h"
#include "features/invoice_screens/presentation/invoice_payment_dates.h"

#include "core/async/guarded_boundary.h"
#include "core/presentation/ledgra_icons.h"
#include "core/widgets/ledgra_action_bar.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_message_area.h"
#include "features/invoices/application/invoice_draft_controller.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

InvoicePaymentTermsCard::InvoicePaymentTermsCard(InvoiceDraftController *controller, LedgraClock &clock,
                                                 LedgraPickers *pickers, QWidget *parent)
    : LedgraCard(u"Paiement et échéance"_s, parent), m_controller(controller) {
    setObjectName(u"invoicePaymentTermsCard"_s);
    m_currency = new InvoiceDocumentCurrencyControls(controller, clock, pickers, this);
    body()->addWidget(m_currency);
    m_declared = new InvoiceDeclaredAmountsFields(controller, this);
    body()->addWidget(m_declared);

    auto *instalments = new QHBoxLayout();
    instalments->setSpacing(12);
    m_count = new InvoiceInstallmentCountInput(controller, this);
    m_next = new InvoiceNextAmountInput(controller, this);
    instalments->addWidget(m_count, 1);
    instalments->addWidget(m_next, 1);
    body()->addLayout(instalments);

    auto *bar = new LedgraActionBar(this, 8);
    const QColor ink = palette().color(QPalette::ButtonText);
    m_automatic = new LedgraActionButton(ledgraIcon(u"calculate"_s, ink), u"Automatique"_s, LedgraActionStyle::text, bar);
    m_automatic->setObjectName(u"next-installment-automatic"_s);
    m_automatic->setOnPressed([this] {
        guarded([this] {
            m_controller->updatePaymentTerms(m_controller->draft().paymentTerms().copyWith({.resetNext = true}));
        });
    });
    m_allRemaining =
        new LedgraActionButton(ledgraIcon(u"touch_app"_s, ink), u"Tout le reste"_s, LedgraActionStyle::text, bar);
    m_allRemaining->setObjectName(u"next-installment-all-remaining"_s);
    // Stores the remaining amount as a number taken at the press: with 7000 remaining, the next
    // amount becomes 7000. Later changes to the declared amounts don't run this handler again.
    m_allRemaining->setOnPressed([this] {
        guarded([this] {
            const InvoiceDraft &draft = m_controller->draft();
            m_controller->updatePaymentTerms(
                draft.paymentTerms().copyWith({.nextAmountMinor = draft.installmentRemainingMinor()}));
        });
    });
    bar->addWidget(m_automatic);
    bar->addWidget(m_allRemaining);
    body()->addWidget(bar);

    m_dates = new InvoicePaymentDates(controller, clock, pickers, this);
    body()->addWidget(m_dates);
}

// An edit the controller refuses by throwing ends as a message on the card instead of leaving the
// button handler.
void InvoicePaymentTermsCard::guarded(const std::function<void()> &edit) {
    runGuarded(edit, [this](const QString &message) { ledgraShowMessage(this, message); });
}

void InvoicePaymentTermsCard::setCreationContext(const std::optional<InvoiceCreationContext> &context) {
    // The declared amounts are the one part of the card that takes the creation context.
    m_declared->setCreationContext(context);
}

// A child added to the card needs its own call here, or it keeps showing the old draft. The two
// shortcut buttons have fixed labels and need none.
void InvoicePaymentTermsCard::sync() {
    m_currency->sync();
    m_declared->sync();
    m_count->sync();
    m_next->sync();
    m_dates->sync();
}

} // namespace ledgra
