// The stock area's reads and writes end to end: the signed-in program's own
// backend client and transport against the sample backend. The stock screens
// build on these.
#include "await_task.h"
#include "core/persistence/repository_errors.h"
#include "e2e_program.h"
#include "failure_text.h"
#include "features/stock/data/stock_remote_paging.h"
#include "features/stock/data/supabase_stock_location_repository.h"
#include "integrations/supabase/supabase_ledgra_transport.h"
#include "sample_backend_fixture.h"

#include <gtest/gtest.h>

namespace ledgra::test {
namespace {

const QString kAkwa = QStringLiteral("9d4f1a2b-1111-4c3d-8e5f-0a1b2c3d4001");
const QString kBastos = QStringLiteral("9d4f1a2b-1111-4c3d-8e5f-0a1b2c3d4002");
const QString kAkwaShelf = QStringLiteral("1d2e3f4a-8888-4c9d-8e0f-000000001001");

struct StockScenario : ::testing::Test {
    void signIn(const char *email, const char *password) {
        ASSERT_TRUE(program.signInWithPassword(QString::fromLatin1(email), QString::fromLatin1(password)));
        ASSERT_TRUE(program.waitForShell());
        transport = std::make_unique<SupabaseLedgraTransport>(*program.client, program.clock);
    }

    std::vector<StockLocation> locationsOf(const QString &store) {
        SupabaseStockLocationRepository locations(*transport);
        const auto fetch = [&locations, store](RepositoryPageRequest request) {
            return locations.list(std::move(request), StoreId(store), WorkspaceId(QString::fromLatin1(kKora)));
        };
        return awaitTask(StockRepositoryPageCollector::collect(fetch, 5000, 2));
    }

    E2eProgram program;
    std::unique_ptr<SupabaseLedgraTransport> transport;
};

TEST_F(StockScenario, TheOwnerListsAndCreatesLocations) {
    signIn(kOwnerEmail, kOwnerPassword);
    const std::vector<StockLocation> akwa = locationsOf(kAkwa);
    ASSERT_EQ(akwa.size(), 3u) << "two pages of two";
    EXPECT_EQ(akwa[0].name(), QStringLiteral("Rayon principal"));
    EXPECT_FALSE(akwa[2].isActive());
    EXPECT_EQ(locationsOf(kBastos).size(), 1u);

    SupabaseStockLocationRepository locations(*transport);
    const QString id = QStringLiteral("1d2e3f4a-8888-4c9d-8e0f-00000000a0f1");
    const StockLocation draft(StockLocationId(id), WorkspaceId(QString::fromLatin1(kKora)), StoreId(kBastos),
                              QStringLiteral("VITRINE"), QStringLiteral(" Vitrine Bastos "), StockLocationKind::store,
                              QStringLiteral("stock-location:") + id);
    const StockLocation written = awaitTask(locations.upsertIdempotently(draft));
    EXPECT_EQ(written.name(), QStringLiteral("Vitrine Bastos"));
    EXPECT_EQ(written.storeId(), StoreId(kBastos));
    // The same write again is answered from the backend's ledger.
    EXPECT_EQ(awaitTask(locations.upsertIdempotently(draft)), written);
    EXPECT_EQ(locationsOf(kBastos).size(), 2u);
    EXPECT_EQ(awaitTask(locations.findById(StockLocationId(kAkwaShelf), WorkspaceId(QString::fromLatin1(kKora))))
                  ->code(),
              QStringLiteral("RAYON"));
}

TEST_F(StockScenario, ACashierSeesHerShopOnlyAndMayNotWrite) {
    signIn(kCashierEmail, kCashierPassword);
    EXPECT_EQ(locationsOf(kAkwa).size(), 3u);
    EXPECT_TRUE(locationsOf(kBastos).empty()) << "a member kept to one shop";
    SupabaseStockLocationRepository locations(*transport);
    const QString id = QStringLiteral("1d2e3f4a-8888-4c9d-8e0f-00000000a0f2");
    const StockLocation draft(StockLocationId(id), WorkspaceId(QString::fromLatin1(kKora)), StoreId(kAkwa),
                              QStringLiteral("CAISSE"), QStringLiteral("Caisse"), StockLocationKind::store,
                              QStringLiteral("stock-location:") + id);
    EXPECT_EQ(messageOf<RepositoryScopeViolation>([&] { awaitTask(locations.upsertIdempotently(draft)); }),
              QStringLiteral("Accès refusé pour écriture emplacement."));
}

} // namespace
} // namespace ledgra::test
