/*
 * Condenses a draft's customer, answers and lines into one fingerprint, and tells whether a draft
 * still matches the one it recorded. Both sides must come from fromDraft, so a change to the
 * members it writes makes recorded shapes stop matching.
 */
#include "features/invoices/domain/veyra_invoice_replacement_shape.h"

#include "features/invoices/domain/import_fingerprint.h"
#include "features/invoices/domain/invoice_draft.h"

namespace ledgra {

namespace {

// None becomes a JSON null, so a missing SKU and an empty one are written differently.
Json textOrNull(const std::optional<QString> &text) {
    return text ? qStringToJson(*text) : Json(nullptr);
}

} // namespace

QString VeyraInvoiceReplacementShape::fromDraft(const InvoiceDraft &draft) {
    Json lines = Json::array();
    // The array keeps the draft's order: swapping two different lines changes the JSON that is
    // fingerprinted.
    for (const InvoiceLineDraft &line : draft.lines()) {
        lines.push_back(Json{{"description", qStringToJson(line.description())},
                             {"quantity", line.quantity()},
                             {"catalog_item_id", line.catalogItemId() ? qStringToJson(line.catalogItemId()->value())
                                                                      : Json(nullptr)},
                             {"sku", textOrNull(line.sku())}});
    }
    const Json shape{{"customer_name", qStringToJson(draft.customerName())},
                     {"customer_phone", qStringToJson(draft.customerPhone())},
                     {"customer_email", qStringToJson(draft.customerEmail())},
                     {"source_answers", draft.sourceAnswers().json()},
                     {"lines", std::move(lines)}};
    return ImportFingerprint::row(shape);
}

bool VeyraInvoiceReplacementShape::isOriginal(const InvoiceDraft &draft) {
    return draft.replacementSourceShape() && *draft.replacementSourceShape() == fromDraft(draft);
}

} // namespace ledgra
