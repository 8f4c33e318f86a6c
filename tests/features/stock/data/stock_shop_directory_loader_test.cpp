/*
 * Drives StockShopDirectoryLoader through a session transport over fakes, from the workspaces
 * asked for to the shop options returned. A load reads each workspace's directory, sends a binding
 * for unbound shops that may sync, reads a workspace again after a confirmed binding, and asks for
 * identities that supply logos. DirectoryFixture scripts the directory answers as a queue per
 * workspace and takes time from a fake clock, so budgets run out without waiting. A refused
 * directory or a deferred binding lets the load go on, while an unrecognised binding failure or a
 * malformed row ends it.
 */
#include "features/stock/data/stock_shop_directory_loader.h"

#include "await_task.h"
#include "core/async/shared_result.h"
#include "core/persistence/remote_rest_failure.h"
#include "fake_clock.h"
#include "fake_ledgra_transport.h"
#include "fake_session_probe.h"
#include "failure_text.h"
#include "features/stock/stock_test_ids.h"

#include <gtest/gtest.h>

#include <map>

namespace ledgra {
namespace {

using namespace test;
using namespace std::chrono_literals;
using Call = FakeLedgraTransport::Call;

const QString kUser = QStringLiteral("8d6f3c1a-5b2e-4c7d-9a0f-1e2d3c4b5a69");
const QString kReadShops = QStringLiteral("kelvro.read_stock_shops_v1");
const QString kEnsure = QStringLiteral("kelvro.ensure_stock_shop_v1");
const QString kIdentities = QStringLiteral("public.shop_store_catalog_workspace_v1");

const std::string kW1 = stockIdText('a', 1);
const std::string kW2 = stockIdText('a', 2);

// The default row is unbound, may not sync and has no logo, so it triggers no binding by itself.
// Changes overwrite whole top-level keys, and a null change stores null instead of removing the
// key; a test that needs a key to be missing has to erase it.
Json shopRow(const std::string &source, const std::string &sourceStoreId, const Json &changes = Json::object()) {
    Json row{{"source", source},
             {"source_store_id", sourceStoreId},
             {"ledgra_store_id", nullptr},
             {"business_profile_id", stockIdText('1', 1)},
             {"name", "Boutique " + source},
             {"can_sync", false},
             {"logo_url", nullptr}};
    row.update(changes);
    return row;
}

Json directory(const std::string &workspace, std::vector<Json> shops, const Json &changes = Json::object()) {
    // These defaults are what the loader accepts: the workspace that was asked for and no_send
    // exactly true. Changes are applied last so that a test can spoil one of them.
    Json answer{{"workspace_id", workspace}, {"no_send", true}, {"shops", Json(std::move(shops))}};
    answer.update(changes);
    return answer;
}

QString workspaceOf(const Call &call) {
    // A call without the parameter gives an empty string here instead of an exception.
    return QString::fromStdString(call.parameters.value("p_workspace_id", std::string()));
}

struct DirectoryFixture {
    // The handlers are installed in the constructor body, when the members they use already exist.
    // The first one captures this, so a fixture has to stay at the address where it was built.
    DirectoryFixture() {
        // Directories by workspace; every workspace read again gets its next answer.
        inner.answerWith(kReadShops, [this](const Call &call) {
            auto &queue = directories[workspaceOf(call).toStdString()];
            // Looking up a workspace nobody scripted creates an empty queue, and the reply is then
            // a JSON null instead of a directory.
            if (queue.empty()) {
                return FakeLedgraTransport::Reply::text("null");
            }
            const Json answer = queue.front();
            // The last answer stays in the queue and is repeated. With answers A and B the reads
            // give A, B, B; with A alone each read gives A.
            if (queue.size() > 1) {
                queue.erase(queue.begin());
            }
            return FakeLedgraTransport::Reply::text(jsonBytes(answer));
        });
        // The default identity answer is well formed and has no stores, so tests that are not
        // about logos see identities built from the directory rows.
        inner.answerWith(kIdentities, [](const Call &call) {
            return FakeLedgraTransport::Reply::text(jsonBytes(Json{{"workspace_id", workspaceOf(call).toStdString()},
                                                                   {"no_send", true},
                                                                   {"stores", Json::array()},
                                                                   {"has_more", false},
                                                                   {"next_after", nullptr}}));
        });
    }

    QList<StockWorkspaceOption> workspaces(std::initializer_list<std::string> ids) {
        QList<StockWorkspaceOption> options;
        for (const std::string &id : ids) {
            options.append({QString::fromStdString(id), QStringLiteral("Espace")});
        }
        return options;
    }
    // With a null attempt the load runs under its own budget; BudgetOfALoad passes an attempt to
    // show the other case.
    QCoro::Task<QList<StockStoreOption>> start(QList<StockWorkspaceOption> options,
                                               std::shared_ptr<StockLoadAttempt> attempt = nullptr) {
        return loader.load(std::move(options), std::move(attempt));
    }
    QList<StockStoreOption> load(std::initializer_list<std::string> ids) { return awaitTask(start(workspaces(ids))); }

    FakeClock clock;
    FakeLedgraTransport inner;
    FakeSessionProbe probe{FakeSessionProbe::signedIn(kUser)};
    // Declaration order carries the wiring: the session needs inner and probe, and the loader
    // needs the session and the clock, so these lines cannot be moved above what they use.
    StockRetailSessionTransport session{inner, probe, kUser};
    StockShopDirectoryLoader loader{session, {}, clock};
    std::map<std::string, std::vector<Json>> directories;
};

TEST(StockShopDirectoryLoaderTest, ARefusedWorkspaceOffersNoShop) {
    DirectoryFixture f;
    // Replaces the queue handler of the fixture, so that the first workspace fails with the token
    // the session transport turns into the access marker while the second answers normally.
    f.inner.answerWith(kReadShops, [](const Call &call) {
        if (workspaceOf(call) == QString::fromStdString(kW1)) {
            return FakeLedgraTransport::Reply::error(
                FakeLedgraTransport::restError(QStringLiteral("42501"), QStringLiteral("kelvro_permission_denied")));
        }
        return FakeLedgraTransport::Reply::text(
            jsonBytes(directory(kW2, {shopRow("ledgra", stockIdText('B', 1), {{"ledgra_store_id", stockIdText('B', 1)}})})));
    });
    const QList<StockStoreOption> options = f.load({kW1, kW2});
    // The refusal costs the first workspace its shops but not the whole load. The remaining id was
    // answered with capital letters and is offered in lower case.
    ASSERT_EQ(options.size(), 1);
    EXPECT_EQ(options[0].workspaceId, QString::fromStdString(kW2));
    EXPECT_EQ(options[0].id, stockId('b', 1));
    const auto identityReads = f.inner.callsTo(kIdentities);
    ASSERT_EQ(identityReads.size(), 1) << "no identity read for a workspace without rows";
    EXPECT_EQ(workspaceOf(identityReads[0]), QString::fromStdString(kW2));
}

TEST(StockShopDirectoryLoaderTest, OnlyUnboundShopsThatMaySyncAreBound) {
    DirectoryFixture f;
    // Five rows, one binding expected. The ledgra row may sync but is already bound, vantro has
    // can_sync false, shopify lacks the key, woocommerce has the text "true" instead of the
    // boolean, and youcan alone is unbound with a boolean true.
    Json absent = shopRow("shopify", stockIdText('B', 4));
    absent.erase("can_sync");
    f.directories[kW1] = {directory(kW1, {shopRow("ledgra", stockIdText('b', 1),
                                                  {{"ledgra_store_id", stockIdText('b', 1)}, {"can_sync", true}}),
                                          shopRow("vantro", stockIdText('b', 2)), absent,
                                          shopRow("woocommerce", stockIdText('b', 5), {{"can_sync", "true"}}),
                                          shopRow("youcan", stockIdText('B', 3),
                                                  {{"can_sync", true}, {"business_profile_id", nullptr}})})};
    // The session transport turns this refusal into the binding marker, which the loader takes as
    // "not now": the shop stays in the list, unbound, and the load succeeds.
    f.inner.fail(kEnsure, FakeLedgraTransport::restError(QStringLiteral("22023"),
                                                         QStringLiteral("kelvro_shop_business_choice_required")));
    const QList<StockStoreOption> options = f.load({kW1});
    const auto bindings = f.inner.callsTo(kEnsure);
    ASSERT_EQ(bindings.size(), 1);
    // The request repeats the row's capital letters and its null profile, although the option
    // built from the same row uses the lower-case id. Normalising before sending would change what
    // the server is asked about.
    EXPECT_EQ(bindings[0].parameters, (Json{{"p_workspace_id", kW1},
                                            {"p_source", "youcan"},
                                            {"p_source_store_id", stockIdText('B', 3)},
                                            {"p_business_profile_id", nullptr}}))
        << "the values as answered";
    EXPECT_EQ(f.inner.callCount(kReadShops), 1) << "a deferred binding reads nothing again";
    ASSERT_EQ(options.size(), 5);
    EXPECT_EQ(options[4].id, stockId('b', 3)) << "an unbound shop under its source store id";
    EXPECT_EQ(options[4].shop->key(), QStringLiteral("youcan:") + stockId('b', 3));
    EXPECT_FALSE(options[4].shop->ledgraStoreId());
}

TEST(StockShopDirectoryLoaderTest, AConfirmedBindingReadsItsWorkspaceAgain) {
    DirectoryFixture f;
    const std::string youcan = stockIdText('b', 3);
    // Two answers are queued for the first workspace: unbound on the first read, bound on the
    // second. The result can show the bound id only if the loader really reads again after the
    // binding.
    f.directories[kW1] = {directory(kW1, {shopRow("youcan", youcan, {{"can_sync", true}})}),
                          directory(kW1, {shopRow("youcan", youcan, {{"ledgra_store_id", stockIdText('C', 9)}})})};
    f.directories[kW2] = {directory(kW2, {shopRow("ledgra", stockIdText('b', 4), {{"ledgra_store_id", stockIdText('b', 4)}})})};
    f.inner.answerWith(kEnsure, [](const Call &call) {
        // The confirmation echoes the workspace, source and store id of the request, which is what
        // the loader compares before it accepts a binding.
        return FakeLedgraTransport::Reply::text(jsonBytes(Json{{"workspace_id", call.parameters.at("p_workspace_id")},
                                                               {"source", call.parameters.at("p_source")},
                                                               {"source_store_id", call.parameters.at("p_source_store_id")}}));
    });
    const QList<StockStoreOption> options = f.load({kW1, kW2});
    QStringList reads;
    for (const Call &call : f.inner.callsTo(kReadShops)) {
        reads << workspaceOf(call);
    }
    // Both workspaces are read first, then the first one again; the second had nothing to bind and
    // is read once. The options still follow the order in which the workspaces were given, not the
    // order of the reads.
    EXPECT_EQ(reads, (QStringList{QString::fromStdString(kW1), QString::fromStdString(kW2), QString::fromStdString(kW1)}));
    ASSERT_EQ(options.size(), 2);
    EXPECT_EQ(options[0].id, stockId('c', 9)) << "the bound store id once bound";
    EXPECT_EQ(options[0].shop->ledgraStoreId(), stockId('c', 9));
    EXPECT_EQ(options[1].workspaceId, QString::fromStdString(kW2));
}

TEST(StockShopDirectoryLoaderTest, BindingAnswersAreCheckedAndFailuresEndTheLoad) {
    {
        DirectoryFixture f;
        f.directories[kW1] = {directory(kW1, {shopRow("youcan", stockIdText('b', 3), {{"can_sync", true}})})};
        // The request carried the lower-case id and the answer comes back in capitals. Ids are
        // compared as text here, so even the same UUID in another letter case counts as out of
        // scope.
        f.inner.answer(kEnsure, jsonBytes(Json{{"workspace_id", kW1}, {"source", "youcan"},
                                               {"source_store_id", stockIdText('B', 3)}}));
        EXPECT_EQ(messageOf<FormatException>([&] { f.load({kW1}); }),
                  QStringLiteral("Raccordement boutique hors périmètre."))
            << "the store id as answered, letter case included";
    }
    {
        DirectoryFixture f;
        f.directories[kW1] = {directory(kW1, {shopRow("youcan", stockIdText('b', 3), {{"can_sync", true}})})};
        // This code and message match none of the binding refusals that become a marker, so the
        // failure is not deferred and reaches the caller with its original type.
        f.inner.fail(kEnsure, FakeLedgraTransport::restError(QStringLiteral("XX000"), QStringLiteral("boom")));
        EXPECT_EQ(failureOf<RemoteRestFailure>([&] { f.load({kW1}); },
                                               [](const RemoteRestFailure &e) { return e.restMessage(); }),
                  QStringLiteral("boom"))
            << "unmapped";
    }
    // The second binding fails while the first is in flight: the first then
    // fails its after-check, and being first in order it is what the load raises.
    DirectoryFixture f;
    f.directories[kW1] = {directory(kW1, {shopRow("youcan", stockIdText('b', 3), {{"can_sync", true}}),
                                          shopRow("shopify", stockIdText('b', 4), {{"can_sync", true}})})};
    f.inner.hold(kEnsure);
    const auto loading = SharedResult<QList<StockStoreOption>>::start(f.start(f.workspaces({kW1})));
    // Two held calls at once show that the bindings of a workspace are sent together, not one
    // after the other. The scenario depends on this, since the first has to be in flight while the
    // second fails.
    ASSERT_EQ(f.inner.heldCount(), 2);
    // The later call is released first, then the earlier one gets a correct confirmation. That
    // confirmation no longer helps: the load was already interrupted, so the caller sees the
    // interruption instead of "boom".
    f.inner.releaseFailure(1, FakeLedgraTransport::restError(QStringLiteral("XX000"), QStringLiteral("boom")));
    f.inner.release(0, jsonBytes(Json{{"workspace_id", kW1}, {"source", "youcan"}, {"source_store_id", stockIdText('b', 3)}}));
    ASSERT_TRUE(loading.isDone());
    EXPECT_EQ(messageOf<TimeoutException>([&] { loading.get(); }), QStringLiteral("Chargement Stock interrompu."));
}

TEST(StockShopDirectoryLoaderTest, RowsAreValidated) {
    struct Case {
        const char *what;
        std::vector<std::string> workspaces;
        std::map<std::string, Json> answers;
        QString message;
    };
    // The same id in two letter cases. A duplicate check on the raw text would let the pair
    // through, so the first row below requires ids to be compared after normalising.
    const std::string lower = stockIdText('b', 7);
    const std::string upper = stockIdText('B', 7);
    const std::vector<Case> cases{
        {"a duplicate in one workspace", {kW1},
         {{kW1, directory(kW1, {shopRow("youcan", lower), shopRow("youcan", upper)})}},
         QStringLiteral("Boutique source dupliquée.")},
        {"no_send not true", {kW1}, {{kW1, directory(kW1, {}, {{"no_send", false}})}},
         QStringLiteral("Annuaire stock hors workspace.")},
        {"another workspace", {kW1}, {{kW1, directory(kW2, {})}}, QStringLiteral("Annuaire stock hors workspace.")},
        {"a source store id that is no UUID", {kW1}, {{kW1, directory(kW1, {shopRow("youcan", "kora")})}},
         QStringLiteral("UUID invalide pour stock")},
        {"a blank name", {kW1}, {{kW1, directory(kW1, {shopRow("youcan", lower, {{"name", " "}})})}},
         QStringLiteral("Texte stock invalide.")},
        {"a workspace twice", {kW1, kW1}, {{kW1, directory(kW1, {})}}, QStringLiteral("Workspace stock dupliqué.")},
    };
    for (const Case &c : cases) {
        DirectoryFixture f;
        QList<StockWorkspaceOption> options;
        for (const auto &[workspace, answer] : c.answers) {
            // Each workspace has a single scripted answer, which the fixture repeats. In the "a
            // workspace twice" row the list names kW1 twice but the map holds it once, so the
            // fault lies in the request and not in the answer.
            f.directories[workspace] = {answer};
        }
        for (const std::string &id : c.workspaces) {
            options.append({QString::fromStdString(id), QStringLiteral("Espace")});
        }
        EXPECT_EQ(messageOf<FormatException>([&] { awaitTask(f.start(options)); }), c.message) << c.what;
    }
    // Uniqueness is judged within one workspace. The pair that is refused above as a duplicate is
    // accepted here because each row belongs to a different workspace.
    DirectoryFixture f;
    f.directories[kW1] = {directory(kW1, {shopRow("youcan", lower)})};
    f.directories[kW2] = {directory(kW2, {shopRow("youcan", upper)})};
    EXPECT_EQ(f.load({kW1, kW2}).size(), 2) << "the same shop in two workspaces";
}

TEST(StockShopDirectoryLoaderTest, IdentitiesGiveLogosWithinTheirOwnBudget) {
    const std::string youcan = stockIdText('b', 3);
    // Builds a new list for each block, because every block sets up its own fixture. One row has
    // an https logo and the other an http logo, so both outcomes of the logo check appear in the
    // results.
    const auto rows = [&] {
        return std::vector<Json>{shopRow("youcan", youcan, {{"logo_url", "https://cdn.example.com/fallback.png"}}),
                                 shopRow("vantro", stockIdText('b', 4), {{"logo_url", "http://cdn.example.com/x.png"}})};
    };
    {
        DirectoryFixture f;
        f.directories[kW1] = {directory(kW1, rows())};
        // The identity matches the youcan row through store_id, while external_store_id holds an
        // unrelated text. Its logo replaces the fallback.png of the row; vantro has no entry and
        // keeps an identity made from its own row, where the http logo is dropped.
        f.inner.answer(kIdentities, jsonBytes(Json{{"workspace_id", kW1},
                                                   {"no_send", true},
                                                   {"stores", Json::array({Json{{"source", "youcan"},
                                                                                {"external_store_id", "kora"},
                                                                                {"workspace_id", kW1},
                                                                                {"store_id", youcan},
                                                                                {"connection_id", youcan},
                                                                                {"status", "active"},
                                                                                {"authorization_status", "authorized"},
                                                                                {"store_logo_url", "https://cdn.example.com/kora.png"},
                                                                                {"store_logo_mime_type", "image/png"},
                                                                                {"store_logo_version", "3"},
                                                                                {"catalog_status", nullptr}}})},
                                                   {"has_more", false},
                                                   {"next_after", nullptr}}));
        const QList<StockStoreOption> options = f.load({kW1});
        ASSERT_EQ(options.size(), 2);
        EXPECT_EQ(options[0].shop->identity().logoUrl(), QStringLiteral("https://cdn.example.com/kora.png"))
            << "the identity read";
        EXPECT_EQ(options[0].shop->identity().logoVersion(), QStringLiteral("3"));
        EXPECT_EQ(options[1].shop->identity(), ShopStoreIdentity(QStringLiteral("vantro"), stockId('b', 4)))
            << "built from the row, without an unsafe logo";
    }
    {
        DirectoryFixture f;
        f.directories[kW1] = {directory(kW1, rows())};
        // Identities are an extra: when their read fails, the shops are still offered and the logo
        // falls back to the one in the directory row.
        f.inner.fail(kIdentities, FakeLedgraTransport::restError(QStringLiteral("XX000"), QStringLiteral("boom")));
        const QList<StockStoreOption> options = f.load({kW1});
        ASSERT_EQ(options.size(), 2) << "a failed identity call does not fail the load";
        EXPECT_EQ(options[0].shop->identity().logoUrl(), QStringLiteral("https://cdn.example.com/fallback.png"));
    }
    DirectoryFixture f;
    f.directories[kW1] = {directory(kW1, rows())};
    f.inner.hold(kIdentities);
    const auto loading = SharedResult<QList<StockStoreOption>>::start(f.start(f.workspaces({kW1})));
    EXPECT_FALSE(loading.isDone());
    // The load is still waiting for identities before this step and ends once two seconds have
    // passed, with both shops present. The clock has to be the one given to the loader, or the
    // budget would not move.
    f.clock.advance(2s);
    ASSERT_TRUE(loading.isDone()) << "the 2 s budget stops quietly";
    EXPECT_EQ(loading.get().size(), 2);
    f.inner.release(0); // the late answer is dropped
}

TEST(StockShopDirectoryLoaderTest, BudgetOfALoad) {
    {
        DirectoryFixture f;
        f.directories[kW1] = {directory(kW1, {})};
        f.inner.hold(kReadShops);
        const auto loading = SharedResult<QList<StockStoreOption>>::start(f.start(f.workspaces({kW1})));
        // With no attempt passed in, the load gives up when 28 seconds are reached. The message
        // speaks of an exceeded delay, unlike the interruption text that follows a failed sibling
        // call.
        f.clock.advance(28s);
        ASSERT_TRUE(loading.isDone());
        EXPECT_EQ(messageOf<TimeoutException>([&] { loading.get(); }),
                  QStringLiteral("Délai de chargement Stock dépassé."));
        f.inner.release(0);
    }
    // Inside a given attempt the directory adds no budget of its own.
    DirectoryFixture f;
    f.directories[kW1] = {directory(kW1, {})};
    f.inner.hold(kReadShops);
    // The attempt shares the fixture's clock and allows 40 seconds. At 30 seconds the load is past
    // the 28 that would have ended it alone, yet it is still waiting, so the outer limit is the
    // one that applies.
    const auto attempt = StockLoadAttempt::create(40s, f.clock);
    const auto loading = SharedResult<QList<StockStoreOption>>::start(f.start(f.workspaces({kW1}), attempt));
    f.clock.advance(30s);
    EXPECT_FALSE(loading.isDone());
    f.inner.release(0);
    ASSERT_TRUE(loading.isDone());
    // An empty directory is a valid result: the load succeeds with an empty list.
    EXPECT_TRUE(loading.get().isEmpty());
}

} // namespace
} // namespace ledgra
