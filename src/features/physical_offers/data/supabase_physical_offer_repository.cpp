/*
 * Reads, proposes and decides physical offer groupings through three remote functions of one
 * schema. Each method builds its parameters from the same scope() pair of workspace and business
 * ids, then awaits a single call. The two writes check their input first and ignore the content of
 * the reply; read() checks and decodes its reply through the codec. The only state kept between
 * calls is the list of stock locations, which read() alone replaces.
 */
#include "features/physical_offers/data/supabase_physical_offer_repository.h"

#include "core/domain/ledgra_errors.h"
#include "core/persistence/ledgra_remote_value_codec.h"
#include "features/physical_offers/data/physical_offer_review_codec.h"

#include <QSet>

namespace ledgra {

namespace {

using Values = LedgraRemoteValueCodec;

const QString kStock = QStringLiteral("kelvro");

// Both ids pass through Values::uuid(), and read() takes the resulting texts back out to compare
// them with the reply's echo.
Json scope(const QString &workspaceId, const QString &businessProfileId) {
    return Json{{"p_workspace_id", Values::uuid(workspaceId, QStringLiteral("workspace")).toStdString()},
                {"p_business_profile_id", Values::uuid(businessProfileId, QStringLiteral("business")).toStdString()}};
}

// True when the offers may be sent as a grouping of the base article. With base A, {A:1, B:6}
// holds; {A:2, B:6} fails because no entry has A at one piece, and {A:1, A:6} fails on the
// repeated id. Ids are compared as exact text.
bool offersHold(const std::vector<PhysicalOfferSpec> &offers, const QString &baseArticleId) {
    using Repository = PhysicalOfferReviewRepository;
    if (offers.size() < std::size_t(Repository::kMinimumOffers) ||
        offers.size() > std::size_t(Repository::kMaximumOffers)) {
        return false;
    }
    QSet<QString> seen;
    bool holdsBase = false;
    for (const PhysicalOfferSpec &offer : offers) {
        if (seen.contains(offer.catalogItemId)) {
            return false;
        }
        seen.insert(offer.catalogItemId);
        if (offer.piecesPerOffer < PhysicalOfferSpec::kMinimumPieces ||
            offer.piecesPerOffer > PhysicalOfferSpec::kMaximumPieces) {
            return false;
        }
        if (offer.catalogItemId == baseArticleId && offer.piecesPerOffer == 1) {
            holdsBase = true;
        }
    }
    return holdsBase;
}

} // namespace

// The transport is kept by reference and must outlive the calls made through it. The shared vector
// exists from the start, so locations() can be dereferenced before the first read.
SupabasePhysicalOfferRepository::SupabasePhysicalOfferRepository(LedgraRemoteTransport &transport)
    : m_transport(transport), m_locations(std::make_shared<std::vector<PhysicalStockLocation>>()) {}

QCoro::Task<std::vector<PhysicalOfferProposal>> SupabasePhysicalOfferRepository::read(QString workspaceId,
                                                                                       QString businessProfileId) {
    // What is needed after the await is held in locals, which live in the coroutine's frame. The
    // repository may be gone by then, so no member is touched after the suspension.
    LedgraRemoteTransport &transport = m_transport;
    const std::shared_ptr<std::vector<PhysicalStockLocation>> locations = m_locations;
    Json parameters = scope(workspaceId, businessProfileId);
    // Taken out before the parameters are moved into the call, and in the form that was sent,
    // since checkScope() compares exact text.
    const QString workspace = jsonToQString(parameters["p_workspace_id"]);
    const QString business = jsonToQString(parameters["p_business_profile_id"]);
    QCoro::Task<Json> call =
        transport.rpc(RemoteFunction{kStock, QStringLiteral("read_physical_offer_review_v1")}, std::move(parameters));
    const Json reply = co_await std::move(call);

    // The order matters: a reply for another brand must not replace the locations. They are
    // assigned only once fully decoded, so a bad location leaves the old list. A bad proposal is
    // found later, when the new locations are already in place, and the read still throws.
    PhysicalOfferReviewCodec::checkScope(reply, workspace, business);
    *locations = PhysicalOfferReviewCodec::locations(reply);
    co_return PhysicalOfferReviewCodec::proposals(reply);
}

// Being a coroutine, it delivers even the local format error through the task, so the caller sees
// it on awaiting.
QCoro::Task<void> SupabasePhysicalOfferRepository::propose(QString workspaceId, QString businessProfileId,
                                                           QString articleCatalogItemId, QString articleName,
                                                           QString stockLocationId, QString baseUnit,
                                                           std::vector<PhysicalOfferSpec> offers, QString reason,
                                                           QString idempotencyKey) {
    LedgraRemoteTransport &transport = m_transport;
    // The base article is matched on the texts as given, before Values::uuid() runs, so the caller
    // spells its id the same way in the offers and in articleCatalogItemId.
    if (!offersHold(offers, articleCatalogItemId) ||
        reason.trimmed().size() < PhysicalOfferReviewRepository::kMinimumReasonLength) {
        throw FormatException(QStringLiteral("Offres, article de base et conversions à vérifier."));
    }
    Json parameters = scope(workspaceId, businessProfileId);
    parameters["p_article_catalog_item_id"] =
        Values::uuid(articleCatalogItemId, QStringLiteral("article")).toStdString();
    parameters["p_stock_location_id"] = Values::uuid(stockLocationId, QStringLiteral("location")).toStdString();
    parameters["p_article_name"] = articleName.trimmed().toStdString();
    parameters["p_base_unit"] = baseUnit.trimmed().toStdString();
    Json list = Json::array();
    for (const PhysicalOfferSpec &offer : offers) {
        list.push_back(offer.toJson());
    }
    parameters["p_offers"] = std::move(list);
    parameters["p_reason"] = reason.trimmed().toStdString();
    // Sent exactly as received, unlike the name, unit and reason, which are trimmed.
    parameters["p_idempotency_key"] = idempotencyKey.toStdString();
    QCoro::Task<Json> call =
        transport.rpc(RemoteFunction{kStock, QStringLiteral("propose_physical_offers_v1")}, std::move(parameters));
    // Awaited only for completion or failure. The locations stay as they were until the next
    // read().
    co_await std::move(call);
}

QCoro::Task<void> SupabasePhysicalOfferRepository::decide(QString workspaceId, QString businessProfileId,
                                                          QString proposalId, bool approve, QString reason) {
    LedgraRemoteTransport &transport = m_transport;
    // The length counts after trimming: "  ok " has two characters and is refused, while "non"
    // passes.
    if (reason.trimmed().size() < PhysicalOfferReviewRepository::kMinimumReasonLength) {
        throw FormatException(QStringLiteral("Motif requis."));
    }
    Json parameters = scope(workspaceId, businessProfileId);
    parameters["p_proposal_id"] = Values::uuid(proposalId, QStringLiteral("proposal")).toStdString();
    parameters["p_approve"] = approve;
    parameters["p_reason"] = reason.trimmed().toStdString();
    QCoro::Task<Json> call =
        transport.rpc(RemoteFunction{kStock, QStringLiteral("decide_physical_offers_v1")}, std::move(parameters));
    co_await std::move(call);
}

} // namespace ledgra
