#pragma once

#include "core/json/canonical_json.h"
#include "features/physical_offers/domain/physical_offer_proposal.h"

#include <QString>

#include <vector>

namespace ledgra {

// The strict reader of the review reply. Every departure raises
// FormatException with a short French text.
class PhysicalOfferReviewCodec {
public:
    PhysicalOfferReviewCodec() = delete;

    // The reply must be an object that echoes the brand and holds a proposal
    // list, else "Revue hors périmètre.".
    static void checkScope(const Json &reply, const QString &workspaceId, const QString &businessProfileId);
    static std::vector<PhysicalStockLocation> locations(const Json &reply);
    static std::vector<PhysicalOfferProposal> proposals(const Json &reply);
    static PhysicalOfferProposal proposal(const Json &row);
};

} // namespace ledgra
