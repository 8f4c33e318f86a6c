// A shop order snapshot mapped onto an XAF shop with a catalogue of two
// articles (one in francs, one in euros). A draft exists only when it holds
// between 1 and 100 lines, each bound to a catalogue article with a quantity
// of 1 to 999999, and its total is the order's; its edits, written as a saved
// preparation keeps them, apply back onto it unchanged.
#include "core/domain/exact_integer.h"
#include "features/imports/application/shop_draft_edits_codec.h"
#include "features/imports/application/shop_invoice_draft_mapper.h"
#include "features/invoices/domain/invoice_json_values.h"

#include "fuzz_support.h"
#include "shop_order_fixture.h"

#include <algorithm>

using namespace ledgra;

namespace {

void checkDraft(const InvoiceDraft &draft, const Json &snapshot) {
    fuzz::require(draft.lines().size() >= 1 && draft.lines().size() <= ShopInvoiceDraftMapper::kMaxLines,
                  "1 to 100 lines");
    fuzz::require(qsizetype(snapshot.at("lines").size()) == draft.lines().size(), "one line an order line");
    for (const InvoiceLineDraft &line : draft.lines()) {
        fuzz::require(line.quantity() >= 1 && line.quantity() <= ShopInvoiceDraftMapper::kMaxQuantity,
                      "a quantity of 1 to 999999");
        fuzz::require(isExactInteger(line.unitPriceMinor()) && line.unitPriceMinor() >= 0, "an exact price");
        const QList<ConnectedImportCatalogItem> &catalog = fuzz::shopCatalog();
        const bool known = std::any_of(catalog.cbegin(), catalog.cend(), [&](const ConnectedImportCatalogItem &a) {
            return line.catalogItemId() == a.id() && line.sku() == a.sku() && line.description() == a.name();
        });
        fuzz::require(known, "bound to a catalogue article");
    }
    fuzz::require(draft.totalMinor() == ShopInvoiceDraftMapper::orderAmount(snapshot.at("total_minor")),
                  "the order's total");
    fuzz::require(draft.declaredPaidMinor() == 0 && draft.declaredRemainingMinor() == draft.totalMinor(),
                  "nothing paid yet");
    fuzz::require(draft.target() &&
                      qStringToJson(draft.target()->currencyCode()) == draft.sourceAnswers().value("shop_currency"),
                  "issued in the order's currency");
    fuzz::require(!ShopDraftEditsCodec::changesSourcePrice(draft), "the order's own prices");

    // Building the edits may refuse what the document cannot print (a long address).
    Json edits;
    if (!fuzz::accepts<FormatException>([&] { edits = ShopDraftEditsCodec::encode(draft); })) {
        return;
    }
    const InvoiceDraft applied = ShopDraftEditsCodec::apply(draft, edits, std::nullopt, QStringLiteral("1"));
    fuzz::require(ShopDraftEditsCodec::encode(applied) == edits, "the edits apply back unchanged");
    fuzz::require(applied.lines() == draft.lines() && applied.totalMinor() == draft.totalMinor(), "the same lines");
    fuzz::require(ShopDraftEditsCodec::matchesLoadedPreparation(applied), "loaded as it was saved");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::optional<Json> snapshot = tryParseJson(fuzz::bytesOf(data, size), JsonDuplicateKeys::refuse);
    if (!snapshot) {
        return 0;
    }
    std::optional<InvoiceDraft> draft;
    fuzz::accepts<FormatException>(
        [&] { draft = ShopInvoiceDraftMapper().map(*snapshot, fuzz::shopTarget(), fuzz::shopCatalog()); });
    if (draft) {
        checkDraft(*draft, *snapshot);
    }
    return 0;
}
