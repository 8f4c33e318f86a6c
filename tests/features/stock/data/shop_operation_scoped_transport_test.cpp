/*
 * Checks how a stock call is routed according to the shop key of the page selection. Calls go
 * through the scoped transport, then the session transport, and end in a fake that records what
 * would have been sent. Without a key they reach the stock schema with their parameters untouched.
 * With a key, commands are checked against the selection and wrapped in one shop command, while
 * reads still go straight to the stock schema. A refused command must leave the fake's record
 * empty.
 */
#include "features/stock/data/shop_operation_scoped_transport.h"

#include "await_task.h"
#include "fake_ledgra_transport.h"
#include "fake_session_probe.h"
#include "failure_text.h"
#include "features/stock/stock_test_ids.h"

#include <gtest/gtest.h>

namespace ledgra {
namespace {

using namespace test;

const QString kUser = QStringLiteral("8d6f3c1a-5b2e-4c7d-9a0f-1e2d3c4b5a69");
const QString kShop = stockId('f', 7);
const QString kOutOfShop = QStringLiteral("Commande stock hors boutique.");

struct ScopedFixture {
    explicit ScopedFixture(std::optional<QString> shopKey) : scoped(session, selection(std::move(shopKey))) {
        inner.setCountsWrites(false);
        // Direct calls are answered under "kelvro" even though some tests call through "ledgra",
        // because the schema is rewritten on the way down. The last target is the wrapper used for
        // shop commands.
        for (const char *target : {"kelvro.record_stock_movement_v1", "kelvro.record_inventory_entry_v1",
                                   "kelvro.preview_inventory_entry_v1", "kelvro.read_inventory_entries_v1",
                                   "ledgra.shop_operation_stock_command_v1"}) {
            inner.answer(QString::fromLatin1(target), "{\"ok\":true}");
        }
    }
    static StockPageSelection selection(std::optional<QString> shopKey) {
        return StockPageSelection{kStockWorkspace, kStockStore, kStockLocation, std::move(shopKey)};
    }
    // The schema is a parameter so that a test can name one schema here and check which one
    // arrives at the inner transport.
    Json call(const char *schema, const char *name, Json parameters) {
        return awaitTask(scoped.rpc(RemoteFunction{QString::fromLatin1(schema), QString::fromLatin1(name)},
                                    std::move(parameters)));
    }

    // Declaration order matters: session is built on inner and probe, and scoped on session, so
    // each must exist before the next is constructed.
    FakeLedgraTransport inner;
    FakeSessionProbe probe{FakeSessionProbe::signedIn(kUser)};
    StockRetailSessionTransport session{inner, probe, kUser};
    ShopOperationScopedTransport scoped;
};

// A set of parameters that matches the fixture's selection. update() overwrites or adds keys but
// does not remove them, so passing nullptr for the store leaves the key present with a null value;
// a test that needs the key absent has to erase it.
Json scope(const Json &changes = Json::object()) {
    Json parameters{{"p_workspace_id", kStockWorkspace.toStdString()},
                    {"p_store_id", kStockStore.toStdString()},
                    {"p_quantity_milliunits", 2000}};
    parameters.update(changes);
    return parameters;
}

TEST(ShopOperationScopedTransportTest, WithoutAShopKeyEverythingGoesToTheStockSchema) {
    ScopedFixture f(std::nullopt);
    // The workspace differs from the selected one on purpose: with no shop key there is no scope
    // check to refuse it.
    const Json parameters{{"p_workspace_id", "autre"}, {"p_location_id", kStockLocation.toStdString()}};
    EXPECT_EQ(f.call("ledgra", "record_stock_movement_v1", parameters), (Json{{"ok", true}}));
    ASSERT_EQ(f.inner.calls().size(), 1);
    EXPECT_EQ(f.inner.lastCall().target(), QStringLiteral("kelvro.record_stock_movement_v1"));
    EXPECT_EQ(f.inner.lastCall().parameters, parameters) << "unchecked and unchanged";
}

TEST(ShopOperationScopedTransportTest, AShopCommandIsWrappedWithTheCallersMapUnchanged) {
    // The key has two parts around the colon, which come out below as p_source ("youcan") and
    // p_source_store_id (the shop's id).
    ScopedFixture f(QStringLiteral("youcan:") + kShop);
    const Json parameters = scope({{"p_entry_id", stockIdText('9', 1)}});
    EXPECT_EQ(f.call("kelvro", "record_inventory_entry_v1", parameters), (Json{{"ok", true}}));
    ASSERT_EQ(f.inner.calls().size(), 1);
    EXPECT_EQ(f.inner.lastCall().target(), QStringLiteral("ledgra.shop_operation_stock_command_v1"));
    // The caller's map travels whole under p_parameters, so the workspace appears twice: once for
    // the wrapper and once inside the original parameters.
    EXPECT_EQ(f.inner.lastCall().parameters, (Json{{"p_workspace_id", kStockWorkspace.toStdString()},
                                                   {"p_source", "youcan"},
                                                   {"p_source_store_id", kShop.toStdString()},
                                                   {"p_command", "record_inventory_entry_v1"},
                                                   {"p_parameters", parameters}}));

    // A movement names no store: the backend checks its location's shop.
    Json movement = scope();
    // An absent store passes, whereas a store that is present but null is refused in the next
    // test. The two cases must stay distinct.
    movement.erase("p_store_id");
    f.call("kelvro", "record_stock_movement_v1", movement);
    EXPECT_EQ(f.inner.lastCall().target(), QStringLiteral("ledgra.shop_operation_stock_command_v1"));

    // Reads are not wrapped even when a shop key is set; just their schema changes, and the
    // parameters arrive as given.
    for (const char *read : {"preview_inventory_entry_v1", "read_inventory_entries_v1"}) {
        f.call("ledgra", read, scope());
        EXPECT_EQ(f.inner.lastCall().target(), QStringLiteral("kelvro.") + QString::fromLatin1(read));
        EXPECT_EQ(f.inner.lastCall().parameters, scope());
    }
}

TEST(ShopOperationScopedTransportTest, ACommandOutsideTheShopSendsNothing) {
    struct Case {
        const char *what;
        QString shopKey;
        Json parameters;
    };
    const QString key = QStringLiteral("youcan:") + kShop;
    // Each case spoils one thing. In the last one the parameters match the selection, so the
    // refusal can come from nothing but the malformed key.
    const std::vector<Case> cases{
        {"another workspace", key, scope({{"p_workspace_id", stockIdText('a', 2)}})},
        {"no workspace", key, Json{{"p_store_id", kStockStore.toStdString()}}},
        {"workspace not a text", key, scope({{"p_workspace_id", 1}})},
        {"another store", key, scope({{"p_store_id", stockIdText('b', 2)}})},
        {"store null", key, scope({{"p_store_id", nullptr}})},
        {"three-part key", key + QStringLiteral(":x"), scope()},
    };
    for (const Case &c : cases) {
        // A new fixture for each case keeps the record of calls empty at the start, so an empty
        // list proves that this command sent nothing.
        ScopedFixture f(c.shopKey);
        EXPECT_EQ(messageOf<FormatException>([&] { f.call("kelvro", "upsert_stock_location_v1", c.parameters); }),
                  kOutOfShop)
            << c.what;
        EXPECT_TRUE(f.inner.calls().isEmpty()) << c.what;
        // The parameters just refused for a command are accepted for a read, since the shop check
        // applies to commands alone. Even the malformed key does not block it.
        f.call("kelvro", "read_inventory_entries_v1", c.parameters);
        EXPECT_EQ(f.inner.lastCall().target(), QStringLiteral("kelvro.read_inventory_entries_v1")) << c.what;
    }
}

} // namespace
} // namespace ledgra
