/*
 * Supplies the surroundings in which the shops page and its dialogs are tested: a signed-in user,
 * one retail workspace and five shops, all behind a fake transport. The constructor registers the
 * list and change replies, composition() and ports() turn the members into what the page expects,
 * and page() builds and shows it. Requests pass from the repository through the session transport
 * to inner, where tests read, hold or answer them. The page receives pointers to members, so it
 * has to be destroyed before the fixture.
 */
#pragma once

#include "../shop_operations_fixture.h"
#include "fake_pickers.h"
#include "fake_session_probe.h"
#include "fake_url_launcher.h"
#include "features/shop_operations/presentation/shop_operations_page.h"
#include "features/stock/data/stock_retail_session_transport.h"
#include "features/stock/data/supabase_stock_retail_repository.h"

#include <QAbstractButton>
#include <QToolButton>

#include <memory>

namespace ledgra::test {

inline const QString kShopsUser = QStringLiteral("8d6f3c1a-5b2e-4c7d-9a0f-1e2d3c4b5a69");
inline const QUrl kConsole(QStringLiteral("https://console.example.test/boutiques"));

// Pads both numbers to twelve digits, so brand 1 becomes bbbbbbbb-1111-4000-8000-000000000001, the
// id that tests write out in full. Targets with the same brand number share a brand id even under
// different names.
inline InvoiceDraftTarget shopTarget(int brand, const QString &brandName, int store,
                                     const QString &workspace = shops::kWorkspaceText) {
    return InvoiceDraftTarget(
        WorkspaceId(workspace),
        BusinessProfileId(QStringLiteral("bbbbbbbb-1111-4000-8000-%1").arg(brand, 12, 10, QLatin1Char('0'))),
        StoreId(QStringLiteral("cccccccc-2222-4000-8000-%1").arg(store, 12, 10, QLatin1Char('0'))),
        QStringLiteral("Atelier"), brandName, QStringLiteral("Boutique %1").arg(store), QStringLiteral("XAF"),
        std::nullopt);
}

// The retail composition of one workspace over the fake transport, with
// five shops: two active, and one Shopify shop whose name does not say so.
struct ShopsScreenFixture {
    ShopsScreenFixture() {
        shops::answerShops(inner, Json::array({
                                      shops::shopRow(1, "youcan", "Akwa en ligne", true),
                                      shops::shopRow(2, "shopify", "Bonapriso", false),
                                      shops::shopRow(3, "ledgra", "Comptoir Deido", true),
                                      shops::shopRow(4, "woocommerce", "Dépôt Bali", false),
                                      shops::shopRow(5, "workspace", "Entrepôt Ndokoti", false),
                                  }));
        shops::answerChanges(inner);
    }

    // The first workspace is the one that shops and targets use by default, and further ones get
    // another id. Without retail the repository is null, which is how the page learns that there
    // is no retail stock.
    StockPageComposition composition(int workspaces = 1, bool retail = true) const {
        QList<StockWorkspaceOption> offered;
        for (int n = 0; n < workspaces; ++n) {
            offered.append({n == 0 ? shops::kWorkspaceText : QStringLiteral("bbbbbbbb-0000-4000-8000-000000000002"),
                            QStringLiteral("Atelier %1").arg(n)});
        }
        return StockPageComposition(StockContextCatalog({}, {}, offered), nullptr, nullptr,
                                    StockPageRuntimeMode::remoteWritable, retail ? repository : nullptr);
    }

    ShopOperationsPagePorts ports() {
        return {.clock = &clock, .random = &random, .launcher = &launcher, .pickers = &pickers,
                .consoleAddress = kConsole};
    }

    std::unique_ptr<ShopOperationsPage> page(QList<InvoiceDraftTarget> targets = {shopTarget(1, "Marque A", 1)},
                                             int workspaces = 1, bool retail = true) {
        auto made = std::make_unique<ShopOperationsPage>(composition(workspaces, retail), targets, ports());
        made->resize(1280, 720);
        made->show();
        // Lets the events queued by showing the page run before the test gets it. The list read
        // may still be pending afterwards, so callers wait on the controller.
        processEvents();
        return made;
    }

    template <typename W = QAbstractButton>
    static W *find(QWidget *root, const QString &name) {
        return root->findChild<W *>(name);
    }

    FakeLedgraTransport inner;
    FakeSessionProbe probe{FakeSessionProbe::signedIn(kShopsUser)};
    // Members are initialised in the order of their declaration: inner and probe have to stand
    // before session, and session before repository. The user id is the same in the probe, the
    // session and the repository.
    std::shared_ptr<StockRetailSessionTransport> session =
        std::make_shared<StockRetailSessionTransport>(inner, probe, kShopsUser);
    std::shared_ptr<SupabaseStockRetailRepository> repository =
        std::make_shared<SupabaseStockRetailRepository>(session, kShopsUser);
    FakeClock clock;
    // A real random source and not a fake one, so tests read the store id back from the dialog
    // instead of expecting a fixed value.
    SystemSecureRandom random;
    FakeUrlLauncher launcher;
    FakePickers pickers;
};

} // namespace ledgra::test
