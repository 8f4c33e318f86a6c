/*
 * Supplies fixed demonstration stock data together with the catalog and the access rule that go
 * with it. local() builds the catalog and one loader and returns them with a pointer to access(),
 * so a page gets all three from one place. load() waits on the given clock and then chooses its
 * answer from the text of the location id alone. The ids in local() and the fragments tested in
 * load() therefore have to change together.
 */
#include "features/stock/application/synthetic_stock_page_source.h"

#include "core/async/shared_result.h"
#include "core/domain/ledgra_errors.h"

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

QCoro::Task<void> wait(LedgraClock &clock, std::chrono::milliseconds delay) {
    SharedResult<void> elapsed;
    // The callback completes its own copy of the shared result, and the coroutine resumes from the
    // await below. The timer handle stays in the coroutine frame until then.
    const std::unique_ptr<ScheduledCall> timer = clock.schedule(delay, [elapsed]() mutable { elapsed.setValue({}); });
    co_await elapsed;
}

} // namespace

QCoro::Task<StockPageData> SyntheticStockPageLoader::load(StockPageSelection selection) {
    QCoro::Task<void> waiting = wait(m_clock, kDelay);
    co_await std::move(waiting);
    // Tested after the wait, so a selection without a location also fails only once the delay has
    // passed.
    if (!selection.locationId) {
        throw StateException(u"Un emplacement est requis pour charger le stock."_s);
    }
    const QString &location = *selection.locationId;
    // Has to come before the choice of city: "location-douala-empty" would otherwise receive
    // Douala's rows instead of an empty page.
    if (location.endsWith(u"-empty"_s)) {
        co_return StockPageData();
    }
    // An id with neither fragment counts as Douala. "location-abidjan-main" gives Abidjan, hence
    // the inventory INV-Abidjan-08 and the location code LOC-ABIDJAN below.
    const QString city = location.contains(u"abidjan"_s)   ? u"Abidjan"_s
                         : location.contains(u"fitness"_s) ? u"Fitness"_s
                                                           : u"Douala"_s;
    co_return StockPageData(
        {{u"PRD-001"_s, u"T-shirt Orvane"_s, 48000, 7000}, {u"PRD-002"_s, u"Kit formation imprimé"_s, 9000, 5000}},
        {{u"RSV-2026-014"_s, u"T-shirt Orvane"_s, 7000, StockReservationViewStatus::active}},
        {{u"MVT-2026-041"_s, u"Kit formation imprimé"_s, u"Réception"_s, 9000},
         {u"MVT-2026-042"_s, u"T-shirt Orvane"_s, u"Sortie vente"_s, -3000}},
        {{u"INV-"_s + city + u"-08"_s, 12, StockInventoryViewStatus::draft}},
        {{u"Kit formation imprimé"_s, 5000, 11000, StockAlertViewSeverity::low}},
        {{u"Stock "_s + city, u"LOC-"_s + city.toUpper(), u"Emplacement actif"_s, true}}, false);
}

StockAccessPolicy SyntheticStockPageComposition::access(const QString &workspaceId, const QString &storeId) {
    // Any workspace id other than this one gets the inventory manager role without a store limit.
    // The auditor's assignment is limited to the very store being asked about.
    const bool fitness = workspaceId == u"workspace-fitness"_s;
    const WorkspaceMemberAssignment assignment(
        WorkspaceMemberId(u"membership-"_s + workspaceId), WorkspaceId(workspaceId),
        fitness ? WorkspaceRole::auditor : WorkspaceRole::inventoryManager,
        fitness ? std::optional<StoreId>(StoreId(storeId)) : std::nullopt, true);
    return StockAccessPolicy::evaluate(assignment, StoreId(storeId), WorkspaceId(workspaceId));
}

SyntheticStockPageComposition SyntheticStockPageComposition::local(LedgraClock &clock) {
    // Locations name their store by id and stores name their workspace by id, so an id changed in
    // one list must be changed in the others.
    auto catalog = std::make_shared<const StockContextCatalog>(
        QList<StockLocationOption>{
            {u"location-douala-main"_s, u"store-douala"_s, u"Rayon principal"_s, u"Boutique"_s},
            {u"location-douala-empty"_s, u"store-douala"_s, u"Nouveau dépôt"_s, u"Entrepôt"_s},
            {u"location-abidjan-main"_s, u"store-abidjan"_s, u"Stock Abidjan"_s, u"Boutique"_s},
            {u"location-fitness-main"_s, u"store-fitness"_s, u"Réserve équipements"_s, u"Entrepôt"_s}},
        QList<StockStoreOption>{{u"store-douala"_s, u"workspace-products"_s, u"Boutique Douala"_s, std::nullopt},
                                {u"store-abidjan"_s, u"workspace-products"_s, u"Boutique Abidjan"_s, std::nullopt},
                                {u"store-fitness"_s, u"workspace-fitness"_s, u"Salle principale"_s, std::nullopt}},
        QList<StockWorkspaceOption>{{u"workspace-products"_s, u"Produits Démo"_s},
                                    {u"workspace-fitness"_s, u"Fitness Démo"_s}});
    return {std::move(catalog), std::make_shared<SyntheticStockPageLoader>(clock), &SyntheticStockPageComposition::access};
}

} // namespace ledgra
