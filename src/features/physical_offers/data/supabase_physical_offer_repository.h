#pragma once

#include "core/persistence/ledgra_remote_transport.h"
#include "features/physical_offers/application/physical_offer_review_repository.h"

#include <memory>

namespace ledgra {

// The review over the stock schema's three functions. It sets no time-out and
// never retries (its screens bound every call); failures of the transport pass
// unchanged so that the screens can read the backend's code. The locations
// live in a shared block, so a read that ends after the repository went
// writes nowhere harmful.
class SupabasePhysicalOfferRepository final : public PhysicalOfferReviewRepository {
public:
    explicit SupabasePhysicalOfferRepository(LedgraRemoteTransport &transport);

    QCoro::Task<std::vector<PhysicalOfferProposal>> read(QString workspaceId, QString businessProfileId) override;
    // Format error "Offres, article de base et conversions à vérifier." when
    // the offers are not 2 to 50 distinct entries holding the base article at
    // one piece, each at 1 to 1,000,000 pieces, or the reason is shorter than
    // three characters once trimmed.
    QCoro::Task<void> propose(QString workspaceId, QString businessProfileId, QString articleCatalogItemId,
                              QString articleName, QString stockLocationId, QString baseUnit,
                              std::vector<PhysicalOfferSpec> offers, QString reason,
                              QString idempotencyKey) override;
    // Format error "Motif requis." for a reason shorter than three characters.
    QCoro::Task<void> decide(QString workspaceId, QString businessProfileId, QString proposalId, bool approve,
                             QString reason) override;

    const std::vector<PhysicalStockLocation> &locations() const override { return *m_locations; }

private:
    LedgraRemoteTransport &m_transport;
    std::shared_ptr<std::vector<PhysicalStockLocation>> m_locations;
};

} // namespace ledgra
