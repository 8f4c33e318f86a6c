/*
 * Builds the read-only stock page on the real loader, with a scripted transport standing in for
 * the server. The constructor scripts the tables and the capabilities function, then creates the
 * loader on that same transport, which stays reachable so that a test can script other answers.
 * make() joins catalogue, loader and policy in a composition and gives the page a controller from
 * it. find() searches the content of that page, so make() has to run first.
 */
#pragma once

#include "await_task.h"
#include "fake_ledgra_transport.h"
#include "features/stock/application/stock_page_composition.h"
#include "features/stock/data/supabase_stock_page_loader.h"
#include "features/stock/presentation/stock_read_only_page.h"
#include "features/stock/stock_test_rows.h"

#include <QApplication>
#include <QString>

#include <memory>

namespace ledgra::test {

using namespace Qt::Literals::StringLiterals;

inline const QString kBalancesTable = QStringLiteral("kelvro.stock_balances");
inline const QString kReservationsTable = QStringLiteral("kelvro.stock_reservations");
inline const QString kMovementsTable = QStringLiteral("kelvro.stock_movements");
inline const QString kInventoriesTable = QStringLiteral("kelvro.inventory_counts");
inline const QString kLocationsTable = QStringLiteral("kelvro.locations");
inline const QString kAlertsTable = QStringLiteral("kelvro.reorder_alerts_v1");
inline const QString kCapabilitiesFunction = QStringLiteral("kelvro.read_stock_capabilities_v1");

// Two shops of one workspace, the first with two locations, the second with
// none, read through the real loader over the scripted transport.
struct StockPageFixture {
    // The parameter hides the member of the same name, so the initialiser moves the argument into
    // the field.
    explicit StockPageFixture(StockPolicyFor policy = [](const QString &, const QString &) {
        return StockAccessPolicy::readOnly();
    }) : policy(std::move(policy)) {
        transport = std::make_shared<FakeLedgraTransport>();
        for (const QString &table :
             {kBalancesTable, kReservationsTable, kMovementsTable, kInventoriesTable, kLocationsTable, kAlertsTable}) {
            transport->answer(table, "[]");
        }
        summary(true);
        loader = SupabaseStockPageLoader::fromTransport(
            [](const CatalogItemId &id) {
                // Display texts come from the end of the id: one ending in 012 gives PRD-012 and
                // Article 2, so ids that share a last digit share a name but not a code.
                return StockItemDisplay{u"PRD-"_s + id.value().right(3), u"Article "_s + id.value().right(1)};
            },
            transport);
    }

    void summary(bool canView) {
        transport->answer(kCapabilitiesFunction, jsonBytes(Json{{"workspace_id", kStockWorkspace.toStdString()},
                                                                {"store_id", kStockStore.toStdString()},
                                                                {"timezone", "Africa/Douala"},
                                                                {"can_read", true},
                                                                {"can_manage", false},
                                                                {"can_view_summary", canView}}));
    }

    static StockContextCatalog catalog() {
        return StockContextCatalog(
            {{kStockLocation, kStockStore, u"Rayon principal"_s, u"Boutique"_s},
             {stockId('c', 2), kStockStore, u"Dépôt"_s, u"Entrepôt"_s}},
            {{kStockStore, kStockWorkspace, u"Akwa"_s, std::nullopt},
             {stockId('b', 2), kStockWorkspace, u"Bastos"_s, std::nullopt}},
            {{kStockWorkspace, u"Kora"_s}});
    }

    // The fixture owns the page, and a second call destroys the one before, so pointers returned
    // earlier or obtained from find() must not be used after it.
    StockReadOnlyPage *make(StockContextCatalog offered = catalog()) {
        StockPageComposition composition(std::move(offered), loader, policy, StockPageRuntimeMode::remoteReadOnly);
        page = std::make_unique<StockReadOnlyPage>(composition.createController());
        page->resize(1280, 900);
        QApplication::processEvents();
        return page.get();
    }

    // Gives null both when the page has no content yet and when no child of type W has that name.
    template <typename W = QWidget>
    W *find(const QString &name) const {
        return page->content() ? page->content()->findChild<W *>(name) : nullptr;
    }

    // Members are destroyed in reverse order, so the page goes before the fixture lets go of the
    // loader and transport.
    StockPolicyFor policy;
    std::shared_ptr<FakeLedgraTransport> transport;
    std::shared_ptr<SupabaseStockPageLoader> loader;
    std::unique_ptr<StockReadOnlyPage> page;
};

} // namespace ledgra::test
