/*
 * Tests a stock reader that works in two steps: a select on the stores table must first confirm
 * the store for the workspace and brand, and only then is the stock procedure called. The reply is
 * checked as a whole and then narrowed to the articles asked for that track stock. The fixture
 * holds the fake transport, the repository and one fixed question about three articles, so the
 * tests vary only the replies, apart from one malformed store id.
 */
#include "features/catalog/data/supabase_catalog_label_stock_repository.h"

#include "await_task.h"
#include "core/domain/ledgra_errors.h"
#include "fake_ledgra_transport.h"
#include "failure_text.h"
#include "features/catalog/catalog_test_rows.h"

#include <gtest/gtest.h>

namespace ledgra {
namespace {

using test::articleId;
using test::jsonText;

const QString kStores = QStringLiteral("ledgra.stores");
const QString kStock = QStringLiteral("kelvro.list_stock_products_v2");
const QString kStore = QStringLiteral("5e000000-0000-4000-8000-000000000001");
const QString kLocation = QStringLiteral("10000000-0000-4000-8000-000000000001");
const std::string kWorkspace = test::kCatalogWorkspace.toStdString();

// Holds the three columns the select asks for. The active flag is only a filter, so it doesn't
// come back in the row.
Json storeRow() {
    return Json{{"id", kStore.toStdString()},
                {"workspace_id", kWorkspace},
                {"business_profile_id", test::kCatalogBrand.toStdString()}};
}

// The default is a tracked article with a known quantity and no location. The quantity is a JSON
// integer, and the same figure sent as text is refused.
Json stockItem(int n, const Json &changes = Json::object()) {
    Json item{{"catalog_item_id", articleId(n).toStdString()},
              {"track_stock", true},
              {"quantity_known", true},
              {"on_hand_milliunits", 2500},
              {"physical_stock_location_id", nullptr}};
    item.update(changes);
    return item;
}

// A list parameter, not a Json one: a single braced element would be copied, not listed.
Json stockReply(std::vector<Json> items) {
    return Json{{"workspace_id", kWorkspace}, {"store_id", kStore.toStdString()}, {"items", items}};
}

struct StockReaderTest : ::testing::Test {
    test::FakeLedgraTransport transport;
    SupabaseCatalogLabelStockRepository repository{transport};
    // The third id is asked for in upper case while replies use articleId(3) as it stands, so
    // matching must not depend on letter case.
    std::vector<CatalogItemId> asked{CatalogItemId(articleId(1)), CatalogItemId(articleId(2)),
                                     CatalogItemId(articleId(3).toUpper())};

    CatalogStockQuantities read() {
        return test::awaitTask(
            repository.readStockState(test::catalogBrand(), asked, StoreId(kStore), test::catalogWorkspace()));
    }
    QString failure() {
        return test::messageOf<FormatException>([&] { read(); });
    }
};

TEST_F(StockReaderTest, ReadsOnlyAfterTheStoreIsConfirmed) {
    // Articles 1 to 3 are asked for; 4 and 5 are extra rows that must not show up in the result.
    transport.answer(kStores, jsonText(Json::array({storeRow()})));
    transport.answer(
        kStock, jsonText(stockReply({stockItem(1, {{"physical_stock_location_id", kLocation.toUpper().toStdString()}}),
                                     stockItem(2, {{"quantity_known", false}, {"on_hand_milliunits", nullptr}}),
                                     stockItem(3, {{"on_hand_milliunits", -9007199254740991}}), stockItem(4),
                                     stockItem(5, {{"track_stock", false}})})));
    const CatalogStockQuantities state = read();
    const CatalogItemId first(articleId(1)), second(articleId(2)), third(articleId(3));
    // The first part lists all three tracked articles, the second only those with a known
    // quantity. Article 2 is in the first and absent from the second, so an unknown quantity is
    // not turned into zero. Article 3 shows that negative stock is kept, here down to -(2^53 - 1).
    EXPECT_EQ(state, CatalogStockQuantities({first, second, third}, {{first, 2500}, {third, -9007199254740991}},
                                            {{first, kLocation}}));
    EXPECT_FALSE(state.onHand().contains(second)) << "tracked, quantity unknown";

    ASSERT_EQ(transport.calls().size(), 2);
    // The store has to match id, workspace and brand and be active, all within one select. An
    // inactive store thus gives no row and is treated as unconfirmed.
    const RemoteSelectRequest expected{
        QStringLiteral("ledgra"),
        QStringLiteral("stores"),
        QStringLiteral("id,workspace_id,business_profile_id"),
        QStringLiteral("id"),
        1,
        {{QStringLiteral("id"), kStore, RemoteFilterOperator::equal},
         {QStringLiteral("workspace_id"), test::kCatalogWorkspace, RemoteFilterOperator::equal},
         {QStringLiteral("business_profile_id"), test::kCatalogBrand, RemoteFilterOperator::equal},
         {QStringLiteral("is_active"), QStringLiteral("true"), RemoteFilterOperator::equal}}};
    EXPECT_EQ(transport.calls()[0].request, expected);
    // The procedure receives the workspace and the store but no brand. The store select is what
    // ties the brand to the stock being read.
    EXPECT_EQ(transport.calls()[1].parameters,
              (Json{{"p_workspace_id", kWorkspace}, {"p_store_id", kStore.toStdString()}}));

    // No new reply is set: the two answers above serve again, and readOnHand must give the same
    // quantities as the full state.
    EXPECT_EQ(
        test::awaitTask(repository.readOnHand(test::catalogBrand(), asked, StoreId(kStore), test::catalogWorkspace())),
        state.onHand());
}

TEST_F(StockReaderTest, AnUnconfirmedStoreStopsBeforeTheStockCall) {
    Json otherBrand = storeRow();
    otherBrand["business_profile_id"] = test::kOtherBrand.toStdString();
    // Exactly one matching row confirms a store. No row fails, a row of another brand fails even
    // though the select filters on brand, and two rows fail even when both are correct.
    for (const Json &rows : {Json::array(), Json::array({otherBrand}), Json::array({storeRow(), storeRow()})}) {
        transport.answer(kStores, jsonText(rows));
        EXPECT_EQ(failure(), QStringLiteral("Boutique de stock non vérifiée.")) << rows.dump();
    }
    EXPECT_EQ(transport.callCount(kStock), 0);

    // Drops the store selects recorded by the loop, so the empty list below speaks for the
    // malformed id alone. That id has to be refused before the store select, not just before the
    // stock call.
    transport.clearCalls();
    EXPECT_EQ(test::messageOf<FormatException>([&] {
                  test::awaitTask(repository.readStockState(
                      test::catalogBrand(), asked, StoreId(QStringLiteral("1' or '1'='1")), test::catalogWorkspace()));
              }),
              QStringLiteral("UUID invalide pour store"));
    EXPECT_TRUE(transport.calls().isEmpty()) << "nothing but UUIDs reaches a filter";
}

TEST_F(StockReaderTest, RefusesStockRepliesThatCannotBeTrusted) {
    transport.answer(kStores, jsonText(Json::array({storeRow()})));
    std::vector<Json> tooMany;
    // Makes 10,001 distinct articles, numbered from 10,000 and none of them asked for. The size
    // limit therefore applies to the whole reply, before narrowing to the question.
    for (int n = 0; n < 10'001; ++n) {
        tooMany.push_back(stockItem(10'000 + n));
    }
    struct Case {
        const char *name;
        Json reply;
        const char *message;
    };
    // 12.0 is a whole number but a JSON float, so it is refused like text. 18446744073709551615 is
    // the largest unsigned 64-bit value and would become -1 if simply cast to a signed one.
    // Article 9 is not asked for, yet its repeat or its null quantity_known refuses the reply:
    // identity and state are checked on rows that are later passed over.
    const std::vector<Case> cases{
        {"a text quantity", stockReply({stockItem(1, {{"on_hand_milliunits", "12"}})}), "Quantité exacte attendue."},
        {"a real quantity", stockReply({stockItem(1, {{"on_hand_milliunits", 12.0}})}), "Quantité exacte attendue."},
        {"beyond exact", stockReply({stockItem(1, {{"on_hand_milliunits", 9007199254740992}})}),
         "Quantité exacte attendue."},
        {"huge", stockReply({stockItem(1, {{"on_hand_milliunits", 18446744073709551615u}})}),
         "Quantité exacte attendue."},
        {"known without quantity", stockReply({stockItem(1, {{"on_hand_milliunits", nullptr}})}),
         "Quantité exacte attendue."},
        {"a repeated item", stockReply({stockItem(1), stockItem(1)}), "Quantité produit non vérifiée."},
        {"repeated, not asked for", stockReply({stockItem(9), stockItem(9)}), "Quantité produit non vérifiée."},
        {"unknown state", stockReply({stockItem(9, {{"quantity_known", nullptr}})}), "Quantité produit non vérifiée."},
        {"a bad location", stockReply({stockItem(1, {{"physical_stock_location_id", "pool"}})}),
         "UUID invalide pour stock pool"},
        {"a numeric location", stockReply({stockItem(1, {{"physical_stock_location_id", 4}})}),
         "UUID invalide pour stock pool"},
        {"a bad article id", stockReply({stockItem(1, {{"catalog_item_id", "x"}})}),
         "UUID invalide pour catalog_item_id"},
        {"a blank article id", stockReply({stockItem(1, {{"catalog_item_id", " "}})}),
         "Champ texte invalide: catalog_item_id"},
        {"a list item", stockReply({Json::array({1, 2}), stockItem(2)}), "Réponse RPC invalide"},
        {"too many", stockReply(tooMany), "Stock trop volumineux."},
        {"another store", Json{{"workspace_id", kWorkspace}, {"store_id", "s"}, {"items", Json::array()}},
         "Quantités de boutique non vérifiées."},
        {"no items", Json{{"workspace_id", kWorkspace}, {"store_id", kStore.toStdString()}},
         "Quantités de boutique non vérifiées."},
    };
    for (const Case &c : cases) {
        transport.answer(kStock, jsonText(c.reply));
        EXPECT_EQ(failure(), QString::fromUtf8(c.message)) << c.name;
    }
    // Quantities of articles passed over are not read at all.
    transport.answer(kStock,
                     jsonText(stockReply({stockItem(9, {{"on_hand_milliunits", "x"}}),
                                          stockItem(1, {{"track_stock", false}, {"on_hand_milliunits", 1.5}})})));
    // The result equals a default-built state, so an untracked article leaves no trace in it, not
    // even a zero quantity.
    EXPECT_EQ(read(), CatalogStockQuantities());
}

} // namespace
} // namespace ledgra
