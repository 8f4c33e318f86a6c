/*
 * Runs the stock composition loader against a fake transport, session probe and clock, and checks
 * both what a load yields and how it stops. The fixture answers the organisation reads, the shop
 * directory and the store catalogue, and the loader joins them into one composition with a
 * repository. Tests change the fakes the loader was built on, either before the load or while a
 * held call keeps it suspended. A hold has to be set before the load starts, because a call that
 * was already answered cannot be held back.
 */
#include "features/stock/data/supabase_stock_retail_composition_loader.h"

#include "await_task.h"
#include "core/async/shared_result.h"
#include "fake_clock.h"
#include "fake_ledgra_transport.h"
#include "fake_session_probe.h"
#include "failure_text.h"
#include "features/stock/data/supabase_stock_retail_repository.h"
#include "features/stock/stock_test_organisation.h"

#include <gtest/gtest.h>

namespace ledgra {
namespace {

using namespace test;
using namespace std::chrono_literals;

const QString kUser = QStringLiteral("8d6f3c1a-5b2e-4c7d-9a0f-1e2d3c4b5a69");
const QString kReadShops = QStringLiteral("kelvro.read_stock_shops_v1");
const std::string kW1 = stockIdText('a', 1);
const std::string kBoundStore = stockIdText('b', 1);

// Echoes the asked workspace and lists one shop whose two store ids are both b/1. The fixture's
// organisation has the same store, so the two reads describe one store and the catalogue must end
// up with one entry, not two.
Json directory(const std::string &workspace) {
    return Json{{"workspace_id", workspace},
                {"no_send", true},
                {"shops", Json::array({Json{{"source", "ledgra"},
                                            {"source_store_id", kBoundStore},
                                            {"ledgra_store_id", kBoundStore},
                                            {"business_profile_id", stockIdText('1', 1)},
                                            {"name", "Boutique Ledgra"},
                                            {"can_sync", false},
                                            {"logo_url", nullptr}}})}};
}

struct LoaderFixture {
    LoaderFixture() {
        organisation.spaces = {{kW1, "Kora", true, {{stockIdText('1', 1), true, {{kBoundStore, true, {{stockIdText('c', 1), true}}}}}}, {}}};
        organisation.serve(transport);
        transport.answerWith(kReadShops, [](const FakeLedgraTransport::Call &call) {
            return FakeLedgraTransport::Reply::text(jsonBytes(directory(call.parameters.at("p_workspace_id"))));
        });
        // A single empty page: has_more is false and next_after is null, so there is no further
        // page to ask for.
        transport.answerWith(QStringLiteral("public.shop_store_catalog_workspace_v1"),
                             [](const FakeLedgraTransport::Call &call) {
                                 return FakeLedgraTransport::Reply::text(
                                     jsonBytes(Json{{"workspace_id", call.parameters.at("p_workspace_id")},
                                                    {"no_send", true},
                                                    {"stores", Json::array()},
                                                    {"has_more", false},
                                                    {"next_after", nullptr}}));
                             });
    }
    QCoro::Task<StockPageComposition> start() { return loader.load(); }

    FakeClock clock;
    Organisation organisation;
    FakeLedgraTransport transport;
    FakeSessionProbe probe{FakeSessionProbe::signedIn(kUser)};
    // Declared last because it is built from the fakes above. Members are built in this order and
    // destroyed in reverse, so the loader goes away before the transport, probe and clock it was
    // given.
    SupabaseStockRetailCompositionLoader loader{transport, probe, clock};
};

TEST(SupabaseStockRetailCompositionLoaderTest, LoadsTheWritableCompositionWhoseRepositoryOutlivesTheAttempt) {
    LoaderFixture f;
    const StockPageComposition composition = awaitTask(f.start());
    EXPECT_EQ(composition.runtimeMode(), StockPageRuntimeMode::remoteWritable);
    ASSERT_EQ(composition.catalog().workspaces().size(), 1);
    ASSERT_EQ(composition.catalog().stores().size(), 1);
    EXPECT_EQ(composition.catalog().stores()[0].id, QString::fromStdString(kBoundStore));
    // The shop part comes from the directory, so a value here shows that the directory row was
    // matched to the organisation's store by id.
    EXPECT_TRUE(composition.catalog().stores()[0].shop.has_value()) << "the directory's store";
    EXPECT_EQ(composition.catalog().locations().size(), 1);
    ASSERT_TRUE(composition.hasRetailRepository());
    EXPECT_EQ(composition.retailRepository()->userId(), kUser);
    EXPECT_TRUE(composition.policyFor(QString::fromStdString(kW1), QString::fromStdString(kBoundStore)).canRead());

    // Long after the attempt's budget, the repository still answers.
    f.clock.advance(60s);
    // These 60 seconds exceed the 40 that are enough to time a load out in
    // TheBudgetBoundsTheWholeLoad. A repository still bound to the attempt's deadline would fail
    // on the call below.
    f.transport.answer(QStringLiteral("kelvro.read_stock_capabilities_v1"), "{\"can_read\":true}");
    const StockPageSelection selection{QString::fromStdString(kW1), QString::fromStdString(kBoundStore)};
    const Json answer = awaitTask(
        composition.retailRepository()->sessionTransport().rpc(
            RemoteFunction{QStringLiteral("kelvro"), QStringLiteral("read_stock_capabilities_v1")},
            SupabaseStockRetailRepository::scopeParameters(selection)));
    EXPECT_EQ(answer, (Json{{"can_read", true}}));
}

TEST(SupabaseStockRetailCompositionLoaderTest, AUserWithoutWorkspaceGetsAnEmptyCatalog) {
    LoaderFixture f;
    f.organisation.spaces.clear();
    const StockPageComposition composition = awaitTask(f.start());
    EXPECT_TRUE(composition.catalog().workspaces().isEmpty());
    EXPECT_TRUE(composition.catalog().stores().isEmpty());
    // The directory is asked about a workspace, so without one there is nothing to send.
    EXPECT_EQ(f.transport.callCount(kReadShops), 0);
}

TEST(SupabaseStockRetailCompositionLoaderTest, SessionRefusals) {
    {
        LoaderFixture f;
        // A default snapshot carries no signed-in user. That is a StateException, while a session
        // that changes during the load is a FormatException.
        f.probe.setSnapshot(LedgraSessionSnapshot());
        EXPECT_EQ(messageOf<StateException>([&] { awaitTask(f.start()); }),
                  QStringLiteral("Session Ledgra indisponible."));
    }
    {
        // Another user signs in while the directory is read.
        LoaderFixture f;
        f.transport.hold(kReadShops);
        const auto loading = SharedResult<StockPageComposition>::start(f.start());
        // Proves that the load is suspended on the directory read, so the change of user below
        // really falls in the middle of it.
        ASSERT_EQ(f.transport.heldCount(), 1);
        f.probe.setSnapshot(FakeSessionProbe::signedIn(QStringLiteral("0b7c2d1e-4f3a-4b5c-8d6e-7f8091a2b3c4")));
        // The held call now gets its normal answer, so the refusal comes from looking at the
        // session again after the read, not from the data.
        f.transport.release(0);
        EXPECT_EQ(messageOf<FormatException>([&] { loading.get(); }),
                  QStringLiteral("Session modifiée. Rechargez votre espace."));
    }
}

TEST(SupabaseStockRetailCompositionLoaderTest, TheBudgetBoundsTheWholeLoad) {
    LoaderFixture f;
    f.transport.hold(kReadShops);
    const auto loading = SharedResult<StockPageComposition>::start(f.start());
    ASSERT_EQ(f.transport.heldCount(), 1);
    f.clock.advance(40s);
    // The directory call is still held here: the deadline ends the load by itself, without waiting
    // for the answer to arrive.
    EXPECT_EQ(messageOf<TimeoutException>([&] { loading.get(); }), QStringLiteral("Délai de chargement Stock dépassé."));
    f.transport.release(0); // its late answer fails the after-check and is dropped
    EXPECT_EQ(f.transport.callCount(QStringLiteral("kelvro.ensure_stock_shop_v1")), 0);
}

TEST(SupabaseStockRetailCompositionLoaderTest, AReadFailureEndsTheLoadWhileOtherCallsAreHeld) {
    LoaderFixture f;
    f.organisation.spaces.push_back({stockIdText('a', 2), "Deux", true, {{stockIdText('1', 2), true, {{stockIdText('b', 2), true, {}}}}}, {}});
    f.organisation.serve(f.transport);
    f.transport.hold(QStringLiteral("kelvro.locations"));
    const auto loading = SharedResult<StockPageComposition>::start(f.start());
    // One held call per workspace. A load that read the workspaces in turn would be holding just
    // one at this point.
    ASSERT_EQ(f.transport.heldCount(), 2) << "both workspaces read together";
    f.transport.releaseFailure(0, FakeLedgraTransport::restError(QStringLiteral("XX000"), QStringLiteral("boom"), 500));
    // The failed call has left the held list, so index 0 now names the second workspace's call.
    // Its good answer must not rescue the load.
    f.transport.release(0);
    EXPECT_FALSE(messageOf<LedgraException>([&] { loading.get(); }).isEmpty());
    EXPECT_EQ(f.transport.callCount(kReadShops), 0) << "the directory never started";
}

} // namespace
} // namespace ledgra
