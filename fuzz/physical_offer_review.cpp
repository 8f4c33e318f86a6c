// The physical offer review reply: the scope check, the locations and every
// proposal row, read through the repository as the page reads it, plus the
// derived offer texts and the failure-text mapping over every text it carries.
// The input is the reply itself (last key wins).
#include "core/domain/ledgra_errors.h"
#include "features/physical_offers/application/physical_offer_messages.h"
#include "features/physical_offers/data/physical_offer_review_codec.h"
#include "features/physical_offers/data/supabase_physical_offer_repository.h"

#include "fuzz_support.h"
#include "scripted_transport.h"

#include <QRegularExpression>
#include <QSet>

using namespace ledgra;

namespace {

// Sends one parsed reply down three paths: its strings through the failure-text mapping, the whole
// reply through the scope check and a repository read, and its rows one by one through the codec.
// The scope check is called separately so that its outcome can be held against what the repository
// did. Proposals from the repository and from single rows go through the same checkProposal.
const QString kWorkspace = QStringLiteral("3f2a4b6c-1d2e-4f50-8a9b-0c1d2e3f4a5b");
const QString kBrand = QStringLiteral("7b1e0c2d-3f4a-4b5c-9d6e-1f2a3b4c5d6e");

bool isLowerUuid(const QString &text) {
    // \A and \z anchor at the very ends of the text; a $ would also match before a final newline
    // and let such an id through.
    static const QRegularExpression pattern(
        QStringLiteral("\\A[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\z"));
    return pattern.match(text).hasMatch();
}

void checkProposal(const PhysicalOfferProposal &proposal) {
    fuzz::require(isLowerUuid(proposal.id()) && isLowerUuid(proposal.articleCatalogItemId()), "lower-case ids");
    for (const PhysicalOfferSpec &offer : proposal.offers()) {
        fuzz::require(isLowerUuid(offer.catalogItemId), "a lower-case offer id");
        fuzz::require(offer.piecesPerOffer >= 1 && offer.piecesPerOffer <= 1'000'000, "pieces within the range");
        fuzz::require(!proposal.offerLabel(offer.catalogItemId).isEmpty(), "an offer label");
        fuzz::require(!proposal.offerShops(offer.catalogItemId).isEmpty(), "offer shops");
        proposal.offerCurrency(offer.catalogItemId);
        fuzz::require(offer.toJson().at("pieces_per_offer").is_number_integer(), "pieces written as an integer");
    }
    for (const Json &row : proposal.catalogSnapshot()) {
        fuzz::require(row.is_object(), "snapshot rows are objects");
    }
    // Whenever approved() tests true there must be an instant; the reverse is not required, so an
    // instant alone passes.
    fuzz::require(!proposal.approved() || proposal.decidedAt(), "an outcome only with its instant");
    physicalOfferInstantText(proposal.proposedAt(), QTimeZone::utc());
    if (proposal.decidedAt()) {
        physicalOfferInstantText(*proposal.decidedAt(), QTimeZone::utc());
    }
}

// Walks the value depth first. Iterating an object yields its values, so keys are not mapped, and
// numbers, booleans and null end the walk.
void mapEveryText(const Json &value) {
    if (value.is_string()) {
        fuzz::require(!physicalOfferErrorOfText(jsonToQString(value)).isEmpty(), "a failure text");
    } else if (value.is_array() || value.is_object()) {
        for (const Json &element : value) {
            mapEveryText(element);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::optional<Json> reply = tryParseJson(fuzz::bytesOf(data, size), JsonDuplicateKeys::lastWins);
    if (!reply) {
        return 0;
    }
    mapEveryText(*reply);

    // The inner list holds the replies to the call, here just one: the input itself.
    fuzz::ScriptedTransport transport(Json{{"read_physical_offer_review_v1", Json::array({*reply})}});
    SupabasePhysicalOfferRepository repository(transport);
    bool scoped = false;
    fuzz::refusing([&] {
        PhysicalOfferReviewCodec::checkScope(*reply, kWorkspace, kBrand);
        // Reached only when checkScope returns without throwing, so a refusal leaves scoped false.
        scoped = true;
    });
    // Reading and checking share one lambda, so a FormatException from either counts as a refused
    // read.
    const bool read = fuzz::accepts<FormatException>([&] {
        for (const PhysicalOfferProposal &proposal : fuzz::settled(repository.read(kWorkspace, kBrand))) {
            checkProposal(proposal);
        }
    });
    // The converse is not required: a reply within the scope may still be refused for its rows.
    fuzz::require(!read || scoped, "a read only within the brand");
    if (!scoped) {
        fuzz::require(repository.locations().empty(), "locations kept as they were outside the brand");
    }
    QSet<QString> ids;
    for (const PhysicalStockLocation &location : repository.locations()) {
        fuzz::require(isLowerUuid(location.id), "a lower-case location id");
        ids.insert(location.id);
    }

    // Each row alone, as a proposal.
    const Json *rows = reply->is_object() && reply->contains("proposals") ? &reply->at("proposals") : nullptr;
    // Without a "proposals" list the whole reply is tried as a single row. The conditional yields
    // a temporary that lives as long as the loop, so the rows stay valid throughout.
    for (const Json &row : rows && rows->is_array() ? *rows : Json::array({*reply})) {
        fuzz::refusing([&] { checkProposal(PhysicalOfferReviewCodec::proposal(row)); });
    }
    return 0;
}
