#pragma once

#include "features/physical_offers/domain/physical_offer_proposal.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <memory>
#include <vector>

namespace ledgra {

// The proposals of a brand's physical offer groupings and the two writes on
// them. The program never moves stock: an approval lets the backend do it.
class PhysicalOfferReviewRepository {
public:
    static constexpr int kMinimumOffers = 2;
    static constexpr int kMaximumOffers = 50;
    static constexpr int kMinimumReasonLength = 3;

    virtual ~PhysicalOfferReviewRepository() = default;

    // The brand's proposals; replaces locations() once the reply is known to
    // be the brand's and its locations decoded.
    virtual QCoro::Task<std::vector<PhysicalOfferProposal>> read(QString workspaceId, QString businessProfileId) = 0;
    // Local checks first (nothing is sent when they fail); the texts are trimmed.
    virtual QCoro::Task<void> propose(QString workspaceId, QString businessProfileId, QString articleCatalogItemId,
                                      QString articleName, QString stockLocationId, QString baseUnit,
                                      std::vector<PhysicalOfferSpec> offers, QString reason,
                                      QString idempotencyKey) = 0;
    virtual QCoro::Task<void> decide(QString workspaceId, QString businessProfileId, QString proposalId,
                                     bool approve, QString reason) = 0;

    // The stock locations of the last successful read (none before it).
    virtual const std::vector<PhysicalStockLocation> &locations() const = 0;
};

// Hands out a new review repository, with no locations, on each call.
class PhysicalOfferReviewProvider {
public:
    virtual ~PhysicalOfferReviewProvider() = default;
    virtual std::shared_ptr<PhysicalOfferReviewRepository> physicalOffers() = 0;
};

} // namespace ledgra
