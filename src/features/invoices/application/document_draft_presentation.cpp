/*
 * Chooses the base presentation for a draft, then overlays the model, customer profile and
 * answers. The draft's own presentation wins only when ownPresentationApplies() accepts it;
 * otherwise the brand's or the default one serves as base and the answers are rebuilt from the
 * source.
 */
#include "features/invoices/application/document_draft_presentation.h"

#include "features/documents/domain/document_answer_fields.h"
#include "features/invoices/domain/invoice_customer_profile.h"

namespace ledgra {

namespace {

// A shop draft revision is enough by itself. Without one, the preparation stamp must match both
// the issue operation id and the current target key, so a stamp made for another target does not
// count.
bool ownPresentationApplies(const InvoiceDraft &draft) {
    if (!draft.presentation()) {
        return false;
    }
    if (draft.shopDraftRevision()) {
        return true;
    }
    const std::optional<InvoicePreparationStamp> &stamp = draft.preparationStamp();
    return stamp && draft.issueOperationId() && stamp->draftId() == *draft.issueOperationId() && draft.target() &&
           stamp->targetKey() == draft.target()->key();
}

} // namespace

DocumentPresentation documentDraftPresentation(const InvoiceDraft &draft,
                                               const std::optional<DocumentPresentation> &brandPresentation,
                                               bool brandSettings) {
    // Returns before the draft is read. The customer profile is emptied, and answers come only
    // from a given brand presentation, never from the defaults.
    if (brandSettings) {
        const DocumentPresentation base = brandPresentation.value_or(DocumentPresentation::defaults());
        return base.withCustomerProfile({}).withAnswers(brandPresentation ? brandPresentation->answers()
                                                                          : DocumentTextMap());
    }
    const bool own = ownPresentationApplies(draft);
    const DocumentPresentation base =
        own ? *draft.presentation() : brandPresentation.value_or(DocumentPresentation::defaults());
    DocumentTextMap answers;
    if (own) {
        answers = draft.presentation()->answers();
    } else {
        answers = DocumentAnswerFields::fromSource(draft.sourceAnswers().json());
        if (const std::optional<DocumentPresentation> enriched = InvoiceCustomerProfile::enriched(draft)) {
            for (const auto &[key, text] : enriched->answers()) {
                answers = answers.with(key, text);
            }
        }
    }
    return base.withModel(invoiceTemplateTypeName(draft.templateType()))
        .withCustomerProfile(InvoiceCustomerProfile::answers(draft))
        .withAnswers(answers);
}

} // namespace ledgra
