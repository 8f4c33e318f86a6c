// A saved shop preparation as a read or a save answers it, then its stored
// edits applied onto its snapshot mapped afresh. An accepted reply echoes the
// four values sent and carries a snapshot and edits only when saved and
// current; a confirmed save holds the order version sent. Applied edits keep
// the order's articles, add up to the draft's total and leave the draft
// loaded at the stored revision.
#include "core/domain/exact_integer.h"
#include "features/imports/application/shop_draft_edits_codec.h"
#include "features/imports/application/shop_invoice_draft_mapper.h"
#include "features/imports/data/shop_preparation_repository.h"
#include "features/invoices/domain/invoice_json_values.h"

#include "fuzz_support.h"
#include "shop_order_fixture.h"

#include <QRegularExpression>

using namespace ledgra;

namespace {

const QString kReference = QStringLiteral("vantro:6a0f3b1c-2d4e-4f50-9a6b-7c8d9e0f1a2b");
// Sent as the expected order version only when the reply has no text of its own for it.
const QString kSha = QStringLiteral("5f2b9c0e7a1d4e3f8b6c5a4d3e2f1a0b9c8d7e6f5a4b3c2d1e0f9a8b7c6d5e4f");

// Ties the decoded flags to the raw reply first, since the later checks derive from them what the
// preparation may carry.
void checkPreparation(const ShopPreparation &preparation, const Json &reply) {
    // Accepts "1" and "10" but not "0", "01" or "1" followed by a line break: \z matches at the
    // very end only, where $ would let a final line break through.
    static const QRegularExpression revision(QStringLiteral("\\A[1-9][0-9]*\\z"));
    fuzz::require(reply.at("saved") == Json(preparation.saved) && reply.at("stale") == Json(preparation.stale),
                  "the reply's flags");
    fuzz::require(!preparation.saved || (preparation.revision && revision.match(*preparation.revision).hasMatch()),
                  "a saved one has a revision without leading zero");
    const bool current = preparation.saved && !preparation.stale;
    // An equality, so it fails for a stale preparation that still has a snapshot as well as for a
    // current one without.
    fuzz::require(preparation.snapshot.has_value() == current, "a snapshot exactly when current");
    // Edits belong to the snapshot they were made on, so without a current one they must be the
    // empty map.
    fuzz::require(current || preparation.draftEdits == Json::object(), "no edits unless current");
    fuzz::require(preparation.draftEdits.is_object(), "the edits a map");
    fuzz::require(!preparation.author || preparation.author->is_object(), "the author a map");
    if (preparation.snapshot) {
        fuzz::require(preparation.snapshot->at("source_reference") == qStringToJson(kReference) &&
                          preparation.snapshot->at("no_send") == Json(true),
                      "the snapshot of the order asked for");
    }
}

// Compares the edited draft with the fresh mapping it was made from: quantities and prices may
// differ, the articles and the order may not.
void checkApplied(const InvoiceDraft &applied, const InvoiceDraft &mapped, const QString &revision) {
    fuzz::require(applied.shopDraftRevision() == revision, "the stored revision");
    // Comes before the loop, which uses one index for both lists.
    fuzz::require(applied.lines().size() == mapped.lines().size(), "as many lines as the order");
    for (qsizetype i = 0; i < applied.lines().size(); ++i) {
        const InvoiceLineDraft &line = applied.lines()[i];
        const InvoiceLineDraft &order = mapped.lines()[i];
        fuzz::require(line.id() == order.id() && line.catalogItemId() == order.catalogItemId() &&
                          line.description() == order.description() && line.sku() == order.sku(),
                      "the order's article on every line");
        fuzz::require(line.quantity() >= 1 && line.quantity() <= ShopDraftEditsCodec::kMaxQuantity,
                      "a quantity of 1 to 999999");
        fuzz::require(isExactInteger(line.unitPriceMinor()) && line.unitPriceMinor() >= 0, "an exact price");
    }
    // A declared payment does not count as received: with a total of 5000 and 2000 declared paid,
    // the paid amount stays 0 and the remaining amount is 3000.
    fuzz::require(applied.paidMinor() == 0 && applied.remainingMinor() == applied.declaredRemainingMinor(),
                  "nothing paid, the declared remainder due");
    // The first operand is widened before the addition, so two large 64-bit amounts cannot
    // overflow and seem to match the total.
    fuzz::require(Int128(applied.declaredPaidMinor()) + applied.declaredRemainingMinor() == applied.totalMinor(),
                  "declared amounts that add up to the total");
    fuzz::require(applied.sourceReference() == mapped.sourceReference() &&
                      applied.expectedSourceSha256() == mapped.expectedSourceSha256(),
                  "the same order");
    fuzz::require(ShopDraftEditsCodec::matchesLoadedPreparation(applied), "loaded at the stored revision");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::optional<Json> reply = tryParseJson(fuzz::bytesOf(data, size), JsonDuplicateKeys::refuse);
    if (!reply) {
        return 0;
    }
    const InvoiceDraftTarget target = fuzz::shopTarget();
    std::optional<ShopPreparation> preparation;
    fuzz::accepts<FormatException>(
        [&] { preparation = ShopPreparationRepository::decodeReply(*reply, target, kReference); });
    // A refused reply ends the run here, as the later steps all need the decoded preparation.
    if (!preparation) {
        return 0;
    }
    checkPreparation(*preparation, *reply);

    // Takes the version from the reply itself where it can, so that the save decoder's comparison
    // can succeed and its further rules are reached.
    const Json &sha = jsonMember(jsonMember(*reply, "snapshot"), "source_sha256");
    const QString expected = sha.is_string() ? jsonToQString(sha) : kSha;
    // The draft edits sent are likewise the reply's own. A refusal here does not end the run,
    // because a reply can be a proper read without confirming a save.
    fuzz::accepts<FormatException>([&] {
        const ShopPreparation saved = ShopPreparationRepository::decodeSaved(*reply, target, kReference, expected,
                                                                             jsonMember(*reply, "draft_edits"));
        fuzz::require(saved == *preparation, "a confirmed save reads as the reply");
        fuzz::require(saved.saved && !saved.stale && saved.snapshot, "saved and current");
        fuzz::require(jsonMember(*saved.snapshot, "source_sha256") == qStringToJson(expected), "the version sent");
    });

    // Both values are dereferenced below. A preparation that is unsaved or stale has no snapshot
    // and stops here.
    if (!preparation->snapshot || !preparation->revision) {
        return 0;
    }
    std::optional<InvoiceDraft> mapped;
    // Mapped afresh from the stored snapshot, so the edits are applied onto the order and not onto
    // an earlier edited draft.
    fuzz::refusing([&] { mapped = ShopInvoiceDraftMapper().map(*preparation->snapshot, target, fuzz::shopCatalog()); });
    if (!mapped) {
        return 0;
    }
    // Callers treat every failure of an apply alike: any of the program's own will do.
    fuzz::refusing([&] {
        // The mapping is the base of the edits and also what the result is compared with, while
        // the stored revision is both passed in and expected back.
        checkApplied(ShopDraftEditsCodec::apply(*mapped, preparation->draftEdits, preparation->author,
                                                *preparation->revision),
                     *mapped, *preparation->revision);
    });
    return 0;
}
