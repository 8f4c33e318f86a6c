/*
 * Drives the shop repository over a fake transport loaded with canned JSON, then compares decoded
 * objects, request parameters and exact error texts. The builders give a reply that is accepted as
 * it stands, and a refusal case usually overrides a single field of it, so the error can be traced
 * to that field. Listing shops joins two replies, the shop list and the store directory, while
 * item pages and saves each have to echo the shop they were asked for. An answer must be
 * registered on the transport before the repository call that consumes it. The last test runs the
 * shop editor over the same transport and shows which calls stay inside the shop.
 */
#include "features/catalog/data/supabase_catalog_shop_repository.h"

#include "await_task.h"
#include "core/domain/ledgra_errors.h"
#include "fake_ledgra_transport.h"
#include "failure_text.h"
#include "features/catalog/application/catalog_shop_editor_repository.h"
#include "features/catalog/catalog_test_rows.h"
#include "features/catalog/data/catalog_administration_codec.h"
#include "features/catalog/data/supabase_catalog_administration_repository.h"

#include <gtest/gtest.h>

namespace ledgra {
namespace {

using test::articleId;
using test::catalogRow;
using test::jsonText;

// Answers are registered and calls counted under these names, so each must match the target the
// repository calls, schema prefix included.
const QString kShops = QStringLiteral("ledgra.list_catalog_shops_v1");
const QString kDirectory = QStringLiteral("public.shop_store_catalog_workspace_v1");
const QString kShopItems = QStringLiteral("ledgra.list_catalog_admin_by_shop_v1");
const QString kSaveInShop = QStringLiteral("ledgra.save_catalog_item_in_shop_v1");
const QString kSources = QStringLiteral("ledgra.catalog_public_product_sources_v1");
// Kept as std::string because the JSON values are built from that type, while the domain objects
// below take QString.
const std::string kWorkspace = test::kCatalogWorkspace.toStdString();
const std::string kBrand = test::kCatalogBrand.toStdString();
// The "5e" prefix matters: it holds a letter, so toUpper() gives a different string and the
// upper-case cases really test something. kStore is the id the directory knows, kConnection
// differs from every store id used here, and kLoose has no directory entry, which makes the
// repository read the row's own identity fields.
const QString kStore = QStringLiteral("5e000000-0000-4000-8000-000000000001");
const QString kConnection = QStringLiteral("5e000000-0000-4000-8000-0000000000c1");
const QString kLoose = QStringLiteral("5e000000-0000-4000-8000-000000000009");

// Builds a complete row with every optional field null. The name takes the last character of the
// id, so an id ending in 1 gives "Boutique 1".
Json shopRow(const char *source, const QString &storeId, const Json &changes = Json::object()) {
    Json row{{"source", source},
             {"source_store_id", storeId.toStdString()},
             {"business_profile_id", kBrand},
             {"name", "Boutique " + storeId.right(1).toStdString()},
             {"ledgra_store_id", nullptr},
             {"connection_id", nullptr},
             {"logo_url", nullptr},
             {"logo_version", nullptr},
             {"logo_mime_type", nullptr},
             {"logo_animated", nullptr}};
    // Merges at the top level: a key in changes replaces the default, and a null there stays in
    // the row as a null instead of removing the key.
    row.update(changes);
    return row;
}

// A list parameter, not a Json one: a single braced element would be copied, not listed.
Json shopsReply(std::vector<Json> shops) {
    // An empty vector still becomes a JSON array, and the scope fields are the ones a listing must
    // carry to be accepted.
    return Json{{"workspace_id", kWorkspace}, {"no_send", true}, {"shops", shops}};
}

// A directory holding one active youcan store. Its logo address and version differ from those in
// the shop rows, so an expected identity shows which of the two replies it came from.
Json directoryWith(const QString &storeId) {
    return Json{{"workspace_id", kWorkspace},
                {"no_send", true},
                {"has_more", false},
                {"stores",
                 {{{"source", "youcan"},
                   {"external_store_id", "ext-1"},
                   {"workspace_id", kWorkspace},
                   {"store_id", storeId.toStdString()},
                   {"connection_id", storeId.toStdString()},
                   {"status", "active"},
                   {"authorization_status", "authorized"},
                   {"store_logo_url", "https://cdn.example.com/directory.png"},
                   {"store_logo_version", "d1"},
                   {"catalog_status", "synced"}}}}};
}

// The shop passed to item reads and saves. Its source and store id are what the replies from
// shopItemsReply and saveReply echo, so changing one side alone makes those calls fail as out of
// scope.
CatalogShop youcanShop() {
    return CatalogShop(QStringLiteral("youcan"), kStore, QStringLiteral("Boutique 1"), test::kCatalogBrand,
                       std::nullopt, ShopStoreIdentity(QStringLiteral("youcan"), kStore));
}

// Waits for the task and lets its exception through, which the refusal cases rely on.
std::vector<CatalogShop> listShops(SupabaseCatalogShopRepository &repository) {
    return test::awaitTask(repository.listShops(test::catalogWorkspace(), test::catalogBrand()));
}

// The transport is declared first because the repository is built on it, and members are
// constructed in declaration order and destroyed in reverse. Each test gets a new fixture, so
// registered answers and recorded calls do not carry over. The row decoder is handed in as a
// function.
struct ShopRepositoryTest : ::testing::Test {
    test::FakeLedgraTransport transport;
    SupabaseCatalogShopRepository repository{transport, &CatalogAdministrationCodec::decode};
};

// Three rows take the three routes to an identity: the directory entry, the row's own connection,
// and the source store id when neither is there.
TEST_F(ShopRepositoryTest, ListsTheBrandShopsWithTheirIdentities) {
    const QString other = QStringLiteral("5e000000-0000-4000-8000-000000000002");
    const QString third = QStringLiteral("5e000000-0000-4000-8000-000000000003");
    transport.answer(kDirectory, jsonText(directoryWith(kStore)));
    // The first row sends its store id in upper case, while the directory has it in lower case.
    // The expected shop carries the lower-case id and the directory logo, so the id has to be
    // normalised before the lookup. That row also names a connection, which must not win over the
    // directory entry.
    transport.answer(
        kShops,
        jsonText(shopsReply(
            {shopRow("youcan", kStore.toUpper(), {{"connection_id", kConnection.toStdString()}}),
             shopRow("shopify", other,
                     {{"business_profile_id", nullptr},
                      {"connection_id", kConnection.toStdString()},
                      {"logo_url", "https://cdn.example.com/own.png"},
                      {"logo_version", "o1"},
                      {"logo_animated", true}}),
             shopRow("ledgra", third,
                     {{"ledgra_store_id", third.toUpper().toStdString()}, {"logo_url", "https://10.0.0.1/x.png"}})})));
    const std::vector<CatalogShop> shops = listShops(repository);
    // An assertion that ends the test, since the lines below index into the vector.
    ASSERT_EQ(shops.size(), 3u);
    // From the directory entry under the shop's key, whatever the row's connection.
    EXPECT_EQ(shops[0], CatalogShop(QStringLiteral("youcan"), kStore, QStringLiteral("Boutique 1"), test::kCatalogBrand,
                                    std::nullopt,
                                    ShopStoreIdentity(QStringLiteral("youcan"), kStore,
                                                      QStringLiteral("https://cdn.example.com/directory.png"),
                                                      QStringLiteral("d1"), QStringLiteral("synced"))));
    // From the connection, with the row's own logo; a null brand is kept as none.
    EXPECT_EQ(shops[1],
              CatalogShop(QStringLiteral("shopify"), other, QStringLiteral("Boutique 2"), std::nullopt, std::nullopt,
                          ShopStoreIdentity(QStringLiteral("shopify"), kConnection,
                                            QStringLiteral("https://cdn.example.com/own.png"), QStringLiteral("o1"))));
    // From the source store id; an unsafe logo is left out.
    EXPECT_EQ(shops[2].identity(), ShopStoreIdentity(QStringLiteral("ledgra"), third));
    // Sent in upper case by the row, so this id is normalised as well.
    EXPECT_EQ(shops[2].ledgraStoreId(), third);

    // Comparing the whole object also catches a parameter added by mistake.
    EXPECT_EQ(transport.callsTo(kShops).first().parameters,
              (Json{{"p_workspace_id", kWorkspace}, {"p_business_profile_id", kBrand}}));
    EXPECT_EQ(transport.callsTo(kDirectory).first().parameters["p_workspace_id"], kWorkspace);
}

// The directory only enriches the list, so its failure must not cost the user the shops. The
// identity then falls back to the source and store id, with no logo.
TEST_F(ShopRepositoryTest, AFailingDirectoryOnlyTakesTheLogosAway) {
    transport.answer(kShops, jsonText(shopsReply({shopRow("youcan", kStore)})));
    // The same directory that would supply a logo, minus the no_send mark, so what is refused is
    // its scope and not its content.
    Json outOfScope = directoryWith(kStore);
    outOfScope.erase("no_send");
    // Three different ways to fail: the call itself throws, the body is a list where an object is
    // expected, and the object lacks a scope field.
    for (const test::FakeLedgraTransport::Reply &directory :
         {test::FakeLedgraTransport::Reply::error(std::make_exception_ptr(TimeoutException(QStringLiteral("Délai")))),
          test::FakeLedgraTransport::Reply::text("[]"), test::FakeLedgraTransport::Reply::text(jsonText(outOfScope))}) {
        // Captured by copy because the transport keeps the handler beyond this pass, when the
        // loop's reference no longer names this reply. Each pass relies on the new handler
        // replacing the previous one.
        transport.answerWith(kDirectory, [directory](const auto &) { return directory; });
        const std::vector<CatalogShop> shops = listShops(repository);
        ASSERT_EQ(shops.size(), 1u);
        EXPECT_EQ(shops[0].identity(), ShopStoreIdentity(QStringLiteral("youcan"), kStore));
    }
}

// Unlike a directory failure, a bad shop list fails the whole call: one wrong row is enough, and
// the good rows beside it are not returned.
TEST_F(ShopRepositoryTest, RefusesShopsOutOfScopeOrRepeated) {
    transport.answer(kDirectory, jsonText(directoryWith(kStore)));
    struct Case {
        Json reply;
        const char *message;
    };
    // The duplicate case repeats the id in upper case, so the comparison has to run on normalised
    // ids. The last two cases have an empty shop list, which shows that the envelope is checked
    // even when there is no row to read.
    const std::vector<Case> cases{
        {shopsReply({shopRow("youcan", kStore, {{"business_profile_id", test::kOtherBrand.toStdString()}})}),
         "Profil de boutique hors périmètre."},
        {shopsReply({shopRow("youcan", kStore), shopRow("youcan", kStore.toUpper())}), "Boutique dupliquée."},
        {shopsReply({shopRow("youcan", QStringLiteral("s-1"))}), "UUID invalide pour catalog shop"},
        // The row's own identity fields are read only for a shop the directory does not know.
        {shopsReply({shopRow("youcan", kLoose, {{"connection_id", "c-1"}})}), "UUID invalide pour catalog shop"},
        {Json{{"workspace_id", kWorkspace}, {"no_send", false}, {"shops", Json::array()}}, "Boutiques hors périmètre."},
        {Json{{"workspace_id", kBrand}, {"no_send", true}, {"shops", Json::array()}}, "Boutiques hors périmètre."},
    };
    // The dump in the failure message tells which reply was being tried, as the cases carry no
    // name. The texts hold accents, hence fromUtf8.
    for (const Case &c : cases) {
        transport.answer(kShops, jsonText(c.reply));
        EXPECT_EQ(test::messageOf<FormatException>([&] { listShops(repository); }), QString::fromUtf8(c.message))
            << c.reply.dump();
    }
    // Two sources may share a store id.
    transport.answer(kShops, jsonText(shopsReply({shopRow("youcan", kStore), shopRow("vantro", kStore)})));
    // Uniqueness is on the pair of source and store id, so youcan and vantro with the same id give
    // two shops.
    EXPECT_EQ(listShops(repository).size(), 2u);

    // A wrong JSON type is reported as TypeException, not FormatException: a list as the envelope,
    // a number as a row or a name, text as a boolean, and a reply without its shops. The two logo
    // cases use kLoose because the directory would otherwise supply the identity and the bad field
    // would not be read.
    for (const Json &reply : {Json::array(), shopsReply({1}), shopsReply({shopRow("youcan", kStore, {{"name", 4}})}),
                              shopsReply({shopRow("youcan", kLoose, {{"logo_animated", "yes"}})}),
                              shopsReply({shopRow("youcan", kLoose, {{"logo_version", 2}})}),
                              Json{{"workspace_id", kWorkspace}, {"no_send", true}}}) {
        transport.answer(kShops, jsonText(reply));
        EXPECT_THROW(listShops(repository), TypeException) << reply.dump();
    }
}

// The label joins the shop name and a provider label. "workspace" gets the generic word, and a
// source with no label of its own, such as "etsy", is shown as it came.
TEST(CatalogShopTest, KeysAndLabelsNameTheProvider) {
    const auto label = [](const char *source) {
        return CatalogShop(QString::fromLatin1(source), kStore, QStringLiteral("Centre"), std::nullopt, std::nullopt,
                           ShopStoreIdentity(QString::fromLatin1(source), kStore))
            .label();
    };
    EXPECT_EQ(label("youcan"), QStringLiteral("Centre · YouCan"));
    EXPECT_EQ(label("shopify"), QStringLiteral("Centre · Shopify"));
    EXPECT_EQ(label("woocommerce"), QStringLiteral("Centre · WooCommerce"));
    EXPECT_EQ(label("vantro"), QStringLiteral("Centre · Vantro"));
    EXPECT_EQ(label("ledgra"), QStringLiteral("Centre · Point de vente Ledgra"));
    EXPECT_EQ(label("workspace"), QStringLiteral("Centre · Boutique"));
    EXPECT_EQ(label("etsy"), QStringLiteral("Centre · etsy"));
    // The key joins source and store id with a colon, which keeps shops of two sources apart when
    // they share an id.
    EXPECT_EQ(youcanShop().key(), QStringLiteral("youcan:") + kStore);
}

// Rows run from "from" up to from + count - 1: (1, 51) gives articles 1 to 51.
Json shopItemsReply(int from, int count, const Json &changes = Json::object()) {
    Json items = Json::array();
    for (int n = from; n < from + count; ++n) {
        items.push_back(catalogRow(n));
    }
    // The four scope fields match youcanShop() and the test brand. Costs are hidden by default, so
    // a page built from this reply has no purchase prices.
    Json reply{{"workspace_id", kWorkspace}, {"business_profile_id", kBrand},
               {"source", "youcan"},         {"source_store_id", kStore.toStdString()},
               {"can_manage", true},         {"no_send", true},
               {"can_view_costs", false},    {"items", items}};
    reply.update(changes);
    return reply;
}

// Reads without a search text. The cursor is optional, and a cursor given here must sort before
// the first row of the reply.
RepositoryPage<CatalogRecord> listItems(SupabaseCatalogShopRepository &repository,
                                        std::optional<CatalogItemId> after = std::nullopt) {
    return test::awaitTask(
        repository.listItems(std::move(after), test::catalogBrand(), youcanShop(), test::catalogWorkspace()));
}

// The page holds 50 items, yet the reply may bring 51. The extra row proves that more exist and is
// dropped, so the cursor is the id of the 50th item and the next read starts again at the 51st.
TEST_F(ShopRepositoryTest, PagesAShopCatalogAndAlwaysReadsItsSources) {
    transport.answer(kShopItems, jsonText(shopItemsReply(1, 51)));
    // The source lookup fails on purpose. The page must still arrive, because that lookup merely
    // adds to the items.
    transport.fail(kSources, std::make_exception_ptr(TimeoutException(QStringLiteral("Délai"))));
    const auto page =
        test::awaitTask(repository.listItems(CatalogItemId(articleId(0)), test::catalogBrand(), youcanShop(),
                                             test::catalogWorkspace(), QStringLiteral(" a ")));
    EXPECT_EQ(page.items().size(), 50u);
    EXPECT_TRUE(page.hasMore());
    EXPECT_EQ(page.nextCursor(), articleId(50));
    EXPECT_FALSE(page.items().front().item().purchasePrice()) << "costs follow the reply's right";
    EXPECT_EQ(transport.callCount(kSources), 1) << "the shop catalog is always enriched";
    // The search text " a " is sent trimmed, and the limit sent is the page size of 50.
    EXPECT_EQ(transport.callsTo(kShopItems).first().parameters, (Json{{"p_workspace_id", kWorkspace},
                                                                      {"p_business_profile_id", kBrand},
                                                                      {"p_source", "youcan"},
                                                                      {"p_source_store_id", kStore.toStdString()},
                                                                      {"p_query", "a"},
                                                                      {"p_after_id", articleId(0).toStdString()},
                                                                      {"p_limit", 50}}));

    struct Case {
        Json reply;
        const char *message;
    };
    // The echoed store id must match exactly, so the upper-case form is refused here although the
    // shop list accepts it. 52 rows is one past the 50 plus the extra row. The range starting at 0
    // repeats the cursor article, and the first row has to come strictly after it.
    const std::vector<Case> cases{
        {shopItemsReply(1, 1, {{"source_store_id", kStore.toUpper().toStdString()}}),
         "Catalogue boutique hors périmètre."},
        {shopItemsReply(1, 1, {{"source", "shopify"}}), "Catalogue boutique hors périmètre."},
        {shopItemsReply(1, 1, {{"business_profile_id", test::kOtherBrand.toStdString()}}),
         "Catalogue boutique hors périmètre."},
        {shopItemsReply(1, 1, {{"can_manage", false}}), "Catalogue boutique hors périmètre."},
        {shopItemsReply(1, 1, {{"no_send", nullptr}}), "Catalogue boutique hors périmètre."},
        {shopItemsReply(1, 52), "Page trop grande."},
        {shopItemsReply(0, 2), "Ordre catalogue invalide."},
    };
    for (const Case &c : cases) {
        transport.answer(kShopItems, jsonText(c.reply));
        EXPECT_EQ(test::messageOf<FormatException>([&] { listItems(repository, CatalogItemId(articleId(0))); }),
                  QString::fromUtf8(c.message))
            << c.reply.dump();
    }
    // Cleared so that the empty list below speaks for the next call alone.
    transport.clearCalls();
    // 121 spaces would trim to nothing, yet they are refused: the length is measured before
    // trimming, and no request goes out.
    EXPECT_EQ(test::messageOf<FormatException>([&] {
                  test::awaitTask(repository.listItems(std::nullopt, test::catalogBrand(), youcanShop(),
                                                       test::catalogWorkspace(), QString(121, QLatin1Char(' '))));
              }),
              QStringLiteral("Recherche trop longue."));
    EXPECT_TRUE(transport.calls().isEmpty());
}

// Goes through the decoder, so the item has the same form as one read from the backend. It carries
// a purchase price, the 900 sent in the save below.
CatalogItem itemOf(int n, const Json &changes = Json::object()) {
    return CatalogAdministrationCodec::decode(catalogRow(n, changes), test::catalogWorkspace(), test::catalogBrand(),
                                              true)
        .item();
}

// The revision comes as text, "9", and must be read as a number. The item sits beside the scope
// fields, so the shop echo and the article can be wrong independently.
Json saveReply(int n, const Json &changes = Json::object()) {
    Json reply{{"no_send", true},
               {"source", "youcan"},
               {"source_store_id", kStore.toStdString()},
               {"can_view_costs", true},
               {"item", catalogRow(n, {{"revision", "9"}})}};
    reply.update(changes);
    return reply;
}

// A save counts as done only when the reply echoes the same shop and article.
TEST_F(ShopRepositoryTest, SavesInsideTheShopAndChecksTheConfirmation) {
    transport.answer(kSaveInShop, jsonText(saveReply(4)));
    const CatalogRecord saved = test::awaitTask(repository.saveInShop(
        itemOf(4, {{"category_id", test::kCategoryB.toStdString()}}), youcanShop(), 8, true, false));
    EXPECT_EQ(saved.revision(), 9);
    EXPECT_TRUE(saved.item().purchasePrice());
    // Revision and amounts travel as decimal text, so 8 is sent as "8" and 1500 as "1500". Each
    // update flag goes beside its value: the purchase price is marked for update, while the null
    // source URL is marked as unchanged and so does not read as a request to clear it.
    EXPECT_EQ(transport.lastCall().parameters, (Json{{"p_workspace_id", kWorkspace},
                                                     {"p_business_profile_id", kBrand},
                                                     {"p_source", "youcan"},
                                                     {"p_source_store_id", kStore.toStdString()},
                                                     {"p_expected_revision", "8"},
                                                     {"p_item",
                                                      {{"id", articleId(4).toStdString()},
                                                       {"name", "Article 4"},
                                                       {"kind", "physical_product"},
                                                       {"sku", "SKU-4"},
                                                       {"currency_code", "XAF"},
                                                       {"sale_price_minor", "1500"},
                                                       {"purchase_price_minor", "900"},
                                                       {"update_purchase_price", true},
                                                       {"source_url", nullptr},
                                                       {"update_source_url", false},
                                                       {"category_id", test::kCategoryB.toStdString()},
                                                       {"track_stock", true},
                                                       {"is_active", true}}}}));
    // One write moves the generation counter by two.
    EXPECT_EQ(transport.generationChanges(), 2);

    struct Case {
        Json reply;
        const char *message;
    };
    // saveReply(5) is a valid article in the right shop, but not the one that was sent, so it does
    // not confirm the save. The upper-case store id is refused as it is for item pages.
    const std::vector<Case> cases{
        {saveReply(4, {{"no_send", false}}), "Rattachement boutique non confirmé."},
        {saveReply(4, {{"source", "vantro"}}), "Rattachement boutique non confirmé."},
        {saveReply(4, {{"source_store_id", kStore.toUpper().toStdString()}}), "Rattachement boutique non confirmé."},
        {saveReply(5), "Identité catalogue invalide."},
        {saveReply(4, {{"item", nullptr}}), "Objet attendu"},
    };
    for (const Case &c : cases) {
        transport.answer(kSaveInShop, jsonText(c.reply));
        EXPECT_EQ(test::messageOf<FormatException>([&] {
                      test::awaitTask(repository.saveInShop(itemOf(4), youcanShop(), std::nullopt, false, false));
                  }),
                  QString::fromUtf8(c.message))
            << c.reply.dump();
    }
    // A list in place of the envelope is a type error, reported apart from a reply that has the
    // right form with wrong values.
    transport.answer(kSaveInShop, "[]");
    EXPECT_THROW(test::awaitTask(repository.saveInShop(itemOf(4), youcanShop(), std::nullopt, false, false)),
                 TypeException);

    transport.clearCalls();
    const Currency xaf = currencyForCode(QStringLiteral("XAF"));
    // The sale price is 2^53, or 9007199254740992, where a double stops telling neighbouring
    // integers apart. The cast to qint64 comes before the shift because a 32-bit int cannot be
    // shifted by 53. The item itself can be built; the save refuses it before any call.
    const CatalogItem tooDear(CatalogItemId(articleId(4)), test::catalogWorkspace(), test::catalogBrand(),
                              QStringLiteral("Or"), CatalogItemKind::service, Money(qint64(1) << 53, xaf), std::nullopt,
                              false, true);
    EXPECT_EQ(test::messageOf<FormatException>(
                  [&] { test::awaitTask(repository.saveInShop(tooDear, youcanShop(), std::nullopt, false, false)); }),
              QStringLiteral("Montant hors précision exacte."));
    EXPECT_TRUE(transport.calls().isEmpty());
}

// The editor stands in for the general catalog repository but is bound to one shop. Its save goes
// to the shop's own function, while access and categories are answered by the administration
// repository.
TEST(CatalogShopEditorRepositoryTest, SavesInItsShopAndAsksTheRestOfTheCatalog) {
    test::FakeLedgraTransport transport;
    transport.answer(QStringLiteral("ledgra.owner_financial_access_v1"), "false");
    transport.answer(QStringLiteral("ledgra.list_catalog_categories_v1"),
                     jsonText(Json{{"can_manage", true}, {"items", Json::array()}}));
    transport.answer(kSaveInShop, jsonText(saveReply(4)));
    // Shared, because the editor keeps using it, and the shop repository it hands out works over
    // the same transport.
    const auto administration = std::make_shared<SupabaseCatalogAdministrationRepository>(transport, true);
    CatalogShopEditorRepository editor(administration, administration->catalogShops(), youcanShop());

    EXPECT_FALSE(test::awaitTask(editor.canViewPrivateFinancials(test::catalogWorkspace())));
    EXPECT_TRUE(test::awaitTask(editor.listCategories(test::catalogWorkspace())).empty());
    // No owner check of its own: the backend decides about private fields.
    const CatalogRecord saved = test::awaitTask(editor.save(itemOf(4), 8, true, false));
    EXPECT_EQ(saved.revision(), 9);
    EXPECT_EQ(transport.lastCall().target(), kSaveInShop);
    // The single call is the one made by canViewPrivateFinancials above, so the save added none,
    // even though it asks to update the purchase price.
    EXPECT_EQ(transport.callCount(QStringLiteral("ledgra.owner_financial_access_v1")), 1);
    EXPECT_EQ(transport.lastCall().parameters["p_source_store_id"], kStore.toStdString());
}

} // namespace
} // namespace ledgra
