#include "features/invoices/application/invoice_draft_initialization.h"

#include "features/invoices/domain/invoice_draft.h"

namespace ledgra {

InvoiceDraft applyInvoiceDraftPresentation(const InvoiceDraft &draft, const DocumentPresentation &presentation) {
    const DocumentPresentation applied = presentation.withModel(invoiceTemplateTypeName(draft.templateType()));
    const DocumentTextMap &profile =
        applied.customerProfile().isEmpty() ? draft.customerProfile() : applied.customerProfile();
    return draft.copyWith({.customerProfile = profile, .presentation = applied});
}

} // namespace ledgra
