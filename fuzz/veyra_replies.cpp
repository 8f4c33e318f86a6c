// The replies of the historical-invoice lineage: history pages and versions,
// lineage rows, copy lists and reads, and the checks of the validation,
// replacement, version and restoration replies. Each decoder is asked for the
// bill, workspace and revision that the reply itself names, so that inputs get
// past the echo checks into the field readers.
#include "features/invoices/domain/veyra_action_replies.h"
#include "features/invoices/domain/veyra_historical_copy.h"
#include "features/invoices/domain/veyra_invoice_history.h"
#include "features/invoices/domain/veyra_reply_values.h"

#include "core/domain/exact_integer.h"

#include "fuzz_support.h"

using namespace ledgra;

namespace {

// Runs one JSON reply through each decoder of the invoice lineage and checks the revisions,
// amounts and hashes that come out. This helper picks the expected id from the reply itself when
// the key holds a text, and otherwise falls back to a fixed bill reference, so the decoders always
// have something to compare with. Decoders that may refuse a reply run inside fuzz::refusing; the
// hash and integer readers at the end run outside it and answer with an optional.
QString echoed(const Json &reply, const char *key) {
    if (reply.is_object()) {
        const auto found = reply.find(key);
        if (found != reply.end() && found->is_string()) {
            return jsonToQString(*found);
        }
    }
    return QStringLiteral("FA1B2");
}

// An absent amount counts as exact; only a present one is tested. Callers that need the amount to
// exist must check that separately.
bool exact(const std::optional<qint64> &amount) {
    return !amount || isExactInteger(*amount);
}

// Shared by the versions of a history page and by a version read on its own, so both paths keep
// the same rules.
void checkVersion(const VeyraInvoiceVersion &version) {
    fuzz::require(version.revision >= 1 && version.revision <= kMaxExactInteger, "a version's revision is exact");
    fuzz::require(exact(version.paidDelta) && exact(version.remainingDelta) && exact(version.totalBefore) &&
                      exact(version.totalAfter),
                  "a version's amounts are exact");
    // This works one way only: a missing delta forces the unverified mark, but a version with both
    // deltas may carry the mark as well.
    fuzz::require(version.hasUnverifiedAmounts() || (version.paidDelta && version.remainingDelta),
                  "a version without both deltas is unverified");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::optional<Json> reply = tryParseJson(fuzz::bytesOf(data, size));
    if (!reply) {
        return 0;
    }
    const QString bill = echoed(*reply, "bill_ref");
    fuzz::refusing([&] {
        const VeyraInvoiceHistory history = VeyraInvoiceHistory::fromRpc(*reply, bill);
        for (const VeyraInvoiceVersion &version : history.versions) {
            checkVersion(version);
        }
        fuzz::require(exact(history.availableBeforeRevision), "the older-page cursor is exact");
    });
    fuzz::refusing([&] { checkVersion(VeyraInvoiceVersion::fromRpc(*reply)); });

    // A reply that is not an array is wrapped into a list of one, so a lone row and a page of rows
    // take the same loop.
    const Json rows = reply->is_array() ? *reply : Json::array({*reply});
    for (const Json &row : rows) {
        fuzz::refusing([&] {
            // The expected ids come from the row, not from the whole reply, because in an array
            // each row names its own workspace and bill.
            const VeyraInvoiceLineage link =
                VeyraInvoiceLineage::fromRpc(row, echoed(row, "workspace_id"), echoed(row, "source_bill"));
            fuzz::require(link.sourceRevision >= 1, "a link's revision is at least 1");
        });
    }
    fuzz::refusing([&] {
        for (const VeyraHistoricalCopySummary &copy : VeyraHistoricalCopySummary::listFromRpc(*reply)) {
            fuzz::require(copy.sourceRevision >= 1, "a listed copy's revision is at least 1");
        }
    });
    fuzz::refusing([&] {
        // All four expected values are taken from the reply, so the comparison with them can
        // succeed and the snapshot is reached. A key that is missing or not a text gives the
        // fallback.
        const VeyraHistoricalCopy copy =
            veyraHistoricalCopyFromRpc(*reply, echoed(*reply, "workspace_id"), echoed(*reply, "id"),
                                         echoed(*reply, "source_bill"), echoed(*reply, "number"));
        fuzz::require(copy.documentSnapshot.is_object(), "a copy carries a snapshot object");
    });

    fuzz::refusing([&] { VeyraActionReplies::validationId(*reply); });
    fuzz::refusing([&] { VeyraActionReplies::checkReplacement(*reply, echoed(*reply, "bill")); });
    // value() throws on anything but an object, so other replies are given a null revision
    // instead.
    const Json revision = reply->is_object() ? reply->value("revision", Json()) : Json();
    const std::optional<qint64> asked = VeyraReplyValues::revision(revision);
    // Without a readable revision, 1 is asked for. The call is not wrapped in fuzz::refusing, so
    // an unsuitable reply has to give an empty optional, not an exception.
    if (const auto sha256 = VeyraActionReplies::restorableSourceSha256(*reply, bill, asked.value_or(1))) {
        fuzz::require(VeyraReplyValues::isLowerSha256(*sha256), "a restorable version names its lower-case hash");
    }
    fuzz::refusing([&] { VeyraActionReplies::restoredCopy(*reply, echoed(*reply, "obligation_bill")); });

    // The integer reader reads its own decimal text back.
    if (const auto number = VeyraReplyValues::integerText(*reply)) {
        // The number is checked first, then written as text and read again: 42 becomes "42" and
        // must come back as 42. An empty result from the second reading fails too.
        fuzz::require(isExactInteger(*number), "a read integer is exact");
        fuzz::require(VeyraReplyValues::integerText(Json(std::to_string(*number))) == number,
                      "a read integer reads back from its text");
    }
    return 0;
}
