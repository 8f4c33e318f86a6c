/*
 * Starts from the stored payment terms and adds the draft's own amounts to their JSON. Amounts are
 * written as decimal text, while the number of payments is a JSON number.
 */
#include "features/invoices/domain/invoice_operating_terms.h"

#include "features/documents/domain/document_operating_terms.h"
#include "features/invoices/domain/invoice_draft.h"

#include <algorithm>

namespace ledgra {

Json invoiceOperatingTerms(const InvoiceDraft &draft) {
    const qint64 paid = draft.installmentPaidMinor();
    const qint64 remaining = draft.installmentRemainingMinor();
    const qint64 count = draft.installmentCount();
    Json terms = draft.paymentTerms().toJson();
    const qint64 next = draft.paymentTerms().nextAmount(paid, remaining, count);
    // Replaces the value from toJson, which is null when no amount was set by hand, so this must
    // come after that call.
    terms["next_amount_minor"] = qStringToJson(QString::number(next));
    terms["declared_paid_minor"] = qStringToJson(QString::number(paid));
    terms["declared_remaining_minor"] = qStringToJson(QString::number(remaining));
    if (draft.templateType() == InvoiceTemplateType::training) {
        // Documents know one to five payments; a single training line may
        // count more units than that.
        terms["installment_count"] = std::clamp<qint64>(count, 1, DocumentOperatingTerms::kMaxInstallmentCount);
    }
    return terms;
}

} // namespace ledgra
