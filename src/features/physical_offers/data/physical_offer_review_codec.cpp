/*
 * Decodes the JSON reply of the proposal review into domain objects and refuses it at the first
 * departure from the expected shape. The small readers at the top check one field each and throw
 * through fail(); the public methods build on them, from the whole reply down to one proposal and
 * its offers. Nothing is skipped or repaired, so a single bad entry makes its whole list fail.
 * checkScope() is separate from the decoding and has to be called by whoever needs the reply tied
 * to a brand.
 */
#include "features/physical_offers/data/physical_offer_review_codec.h"

#include "core/domain/ledgra_errors.h"
#include "core/persistence/ledgra_remote_value_codec.h"

namespace ledgra {

namespace {

using Values = LedgraRemoteValueCodec;

[[noreturn]] void fail(const QString &message) {
    throw FormatException(message);
}

// A missing key reads as JSON null, so callers test only the type and need no separate case for
// absence. The null is static because a reference to it is returned.
const Json &fieldOf(const Json &row, const char *key) {
    static const Json missing;
    const auto value = row.find(key);
    return value == row.end() ? missing : *value;
}

// Any text, blank included: only the type is checked.
QString textOf(const Json &row, const char *key) {
    const Json &value = fieldOf(row, key);
    if (!value.is_string()) {
        fail(QStringLiteral("Champ texte invalide: ") + QLatin1String(key));
    }
    return jsonToQString(value);
}

QString uuidOf(const Json &row, const char *key, const QString &label) {
    return Values::uuid(textOf(row, key), label);
}

// The piece count is checked before the id, so an entry wrong in both reports the conversion.
PhysicalOfferSpec offerOf(const Json &entry) {
    if (!entry.is_object()) {
        fail(QStringLiteral("Offre invalide"));
    }
    // An integer on the wire: 3.0 and "3" are not one.
    const Json &pieces = fieldOf(entry, "pieces_per_offer");
    if (!pieces.is_number_integer()) {
        fail(QStringLiteral("Conversion invalide."));
    }
    qint64 count = 0;
    if (pieces.is_number_unsigned()) {
        const auto value = pieces.get<std::uint64_t>();
        // A value above the maximum becomes 1,000,001 before it is narrowed to a signed number,
        // and the range test below then refuses it. 5,000,000 takes this path; 12 passes as it is.
        count = value > std::uint64_t(PhysicalOfferSpec::kMaximumPieces) ? PhysicalOfferSpec::kMaximumPieces + 1
                                                                         : qint64(value);
    } else {
        count = pieces.get<std::int64_t>();
    }
    if (count < PhysicalOfferSpec::kMinimumPieces || count > PhysicalOfferSpec::kMaximumPieces) {
        fail(QStringLiteral("Conversion invalide."));
    }
    return PhysicalOfferSpec{uuidOf(entry, "catalog_item_id", QStringLiteral("offer")), count};
}

} // namespace

// is_object() comes first so that the field lookups run on an object only. Ids are compared as
// exact text, so the caller passes them in the form the backend echoes; a null or missing echo
// fails like a foreign one.
void PhysicalOfferReviewCodec::checkScope(const Json &reply, const QString &workspaceId,
                                          const QString &businessProfileId) {
    const auto echoes = [&reply](const char *key, const QString &expected) {
        const Json &value = fieldOf(reply, key);
        return value.is_string() && jsonToQString(value) == expected;
    };
    if (!reply.is_object() || !echoes("workspace_id", workspaceId) ||
        !echoes("business_profile_id", businessProfileId) || !fieldOf(reply, "proposals").is_array()) {
        fail(QStringLiteral("Revue hors périmètre."));
    }
}

// An empty list is valid and gives no locations. A blank label passes, since textOf() checks only
// the type.
std::vector<PhysicalStockLocation> PhysicalOfferReviewCodec::locations(const Json &reply) {
    const Json &list = fieldOf(reply, "locations");
    if (!list.is_array()) {
        fail(QStringLiteral("Emplacements invalides"));
    }
    std::vector<PhysicalStockLocation> locations;
    locations.reserve(list.size());
    for (const Json &entry : list) {
        if (!entry.is_object()) {
            fail(QStringLiteral("Emplacements invalides"));
        }
        locations.push_back({uuidOf(entry, "id", QStringLiteral("location")), textOf(entry, "label")});
    }
    return locations;
}

// Checks the list again, so it can be called without checkScope() before it.
std::vector<PhysicalOfferProposal> PhysicalOfferReviewCodec::proposals(const Json &reply) {
    const Json &list = fieldOf(reply, "proposals");
    if (!list.is_array()) {
        fail(QStringLiteral("Revue hors périmètre."));
    }
    std::vector<PhysicalOfferProposal> proposals;
    proposals.reserve(list.size());
    for (const Json &row : list) {
        proposals.push_back(proposal(row));
    }
    return proposals;
}

// Fields are read in a fixed order and the first bad one decides the message.
// PhysicalOfferProposal is built only at the end, once every part has been read.
PhysicalOfferProposal PhysicalOfferReviewCodec::proposal(const Json &row) {
    if (!row.is_object()) {
        fail(QStringLiteral("Proposition invalide"));
    }
    QString id = uuidOf(row, "id", QStringLiteral("proposal"));
    QString article = uuidOf(row, "article_catalog_item_id", QStringLiteral("article"));
    QString articleName = textOf(row, "article_name");
    // Required to be text but not kept: the proposal object carries only the location's label.
    textOf(row, "stock_location_id");
    QString locationLabel = textOf(row, "stock_location_label");
    QString baseUnit = textOf(row, "base_unit");
    const Instant proposedAt = Values::dateTime(row, "proposed_at");

    // Without a decision both values stay empty. A decision must have a readable decided_at; its
    // approved flag may be true, false, or null or missing, and in the last case decidedAt is set
    // while approved stays empty.
    std::optional<bool> approved;
    std::optional<Instant> decidedAt;
    const Json &decision = fieldOf(row, "decision");
    if (!decision.is_null()) {
        if (!decision.is_object()) {
            fail(QStringLiteral("Décision invalide"));
        }
        decidedAt = Values::dateTime(decision, "decided_at");
        const Json &outcome = fieldOf(decision, "approved");
        if (outcome.is_boolean()) {
            approved = outcome.get<bool>();
        } else if (!outcome.is_null()) {
            fail(QStringLiteral("Décision invalide"));
        }
    }

    const Json &offerList = fieldOf(row, "offers");
    if (!offerList.is_array()) {
        fail(QStringLiteral("Offres invalides"));
    }
    std::vector<PhysicalOfferSpec> offers;
    offers.reserve(offerList.size());
    // Checks each offer by itself. The number of offers and repeated ids are not looked at here.
    for (const Json &entry : offerList) {
        offers.push_back(offerOf(entry));
    }

    const Json &snapshotList = fieldOf(row, "catalog_snapshot");
    if (!snapshotList.is_array()) {
        fail(QStringLiteral("Instantané catalogue invalide"));
    }
    std::vector<Json> snapshot;
    snapshot.reserve(snapshotList.size());
    // Rows are copied whole with only their object type checked. The readers in
    // PhysicalOfferProposal cope with missing or mistyped fields later.
    for (const Json &entry : snapshotList) {
        if (!entry.is_object()) {
            fail(QStringLiteral("Instantané catalogue invalide"));
        }
        snapshot.push_back(entry);
    }

    return PhysicalOfferProposal(std::move(id), std::move(article), std::move(articleName), std::move(baseUnit),
                                 std::move(locationLabel), std::move(offers), std::move(snapshot), proposedAt,
                                 approved, decidedAt);
}

} // namespace ledgra
