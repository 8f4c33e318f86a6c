/*
 * Prepares a draft for use by chaining copies, each step reading the result of the one before, and
 * leaves the caller's draft untouched. The order matters: the shape of a historical bill is taken
 * once the profile is filled in, and the terms are resolved last, from that completed copy.
 */
#include "features/invoices/application/invoice_draft_initialization.h"

#include "core/domain/clock.h"
#include "features/invoices/domain/invoice_draft.h"
#include "features/invoices/domain/invoice_installment_rules.h"
#include "features/invoices/domain/invoice_operation_id.h"
#include "features/invoices/domain/veyra_invoice_replacement_shape.h"

#include <QTimeZone>

namespace ledgra {

QDateTime invoiceLocalNow(const LedgraClock &clock) {
    return clock.now().toDateTime(QTimeZone::systemTimeZone());
}

InvoiceDraft initializeInvoiceDraft(const InvoiceDraft &draft, const LedgraClock &clock, SecureRandomSource &random) {
    const QString operationId =
        draft.issueOperationId() ? *draft.issueOperationId() : newInvoiceOperationId(random);
    DocumentTextMap profile = draft.customerProfile();
    // The draft's own profile wins; the presentation fills in only when it is empty, the reverse
    // of applyInvoiceDraftPresentation.
    if (profile.isEmpty() && draft.presentation()) {
        profile = draft.presentation()->customerProfile();
    }
    InvoiceDraft initialized = draft.copyWith({.customerProfile = profile, .issueOperationId = operationId});
    // The identity of the historical bill as it was loaded, before any edit.
    if (initialized.hasSourcePrefix(QLatin1String("tellura:")) && !initialized.replacementSourceShape()) {
        initialized =
            initialized.copyWith({.replacementSourceShape = VeyraInvoiceReplacementShape::fromDraft(initialized)});
    }
    return initialized.copyWith({.paymentTerms = resolveInvoiceTerms(initialized, invoiceLocalNow(clock))});
}

InvoiceDraft applyInvoiceDraftPresentation(const InvoiceDraft &draft, const DocumentPresentation &presentation) {
    const DocumentPresentation applied = presentation.withModel(invoiceTemplateTypeName(draft.templateType()));
    const DocumentTextMap &profile =
        applied.customerProfile().isEmpty() ? draft.customerProfile() : applied.customerProfile();
    return draft.copyWith({.customerProfile = profile, .presentation = applied});
}

} // namespace ledgra
