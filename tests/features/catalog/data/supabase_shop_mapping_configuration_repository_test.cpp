/*
 * Drives the shop mapping configuration over a fake transport: listing sources, paging products,
 * and reading and saving address rules. Each reply must repeat the workspace, brand and store it
 * was asked for, and the product and address replies the source shop too, or the call fails with a
 * FormatException. The sources are joined with the store directory, whose failure is tolerated and
 * recorded on each source. Product pages depend on ordered keys, and a save depends on an exact
 * echo of the rules sent. The tables of cases start from accepted replies and name what they
 * break.
 */
#include "features/catalog/data/supabase_shop_mapping_configuration_repository.h"

#include "await_task.h"
#include "core/domain/ledgra_errors.h"
#include "failure_text.h"
#include "fake_ledgra_transport.h"
#include "features/catalog/data/supabase_shop_product_links_repository.h"
#include "features/catalog/shop_mapping_rows.h"

#include <gtest/gtest.h>

namespace ledgra {
namespace {

using test::jsonText;
using test::mappingSource;
using test::mappingTarget;
using test::scopedReply;
using Reply = test::FakeLedgraTransport::Reply;

const QString kSources = QStringLiteral("ledgra.list_shop_mapping_sources_v1");
const QString kProducts = QStringLiteral("ledgra.list_shop_product_links_v3");
const QString kDirectory = QStringLiteral("public.shop_store_catalog_workspace_v1");
const std::string kWorkspace = test::kCatalogWorkspace.toStdString();
const std::string kBrand = test::kCatalogBrand.toStdString();
const std::string kStore = test::kMappingStore.toStdString();

// Pads n to twelve decimal digits, so 9 ends in 000000000009 and the result has the form of a
// UUID. The "e" in the prefix makes the upper-case variants differ from the original.
std::string storeId(int n) {
    return QStringLiteral("5e000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')).toStdString();
}

// The changes replace top-level fields of an otherwise acceptable youcan row.
Json sourceRow(int n, const Json &changes = Json::object()) {
    Json row{{"source", "youcan"}, {"source_store_id", storeId(n)}, {"store_name", "Boutique " + std::to_string(n)}};
    row.update(changes);
    return row;
}

// A vector parameter, so that one braced row still gives a list of one. scopedReply adds the
// envelope that the scope check reads.
Json sourcesReply(std::vector<Json> rows) {
    return scopedReply({{"items", rows}});
}

// The source can be changed while the store id stays the same, which lets a test offer an entry
// that matches by id and not by provider. The logo address carries n, so an identity can be traced
// to its entry.
Json directoryStore(int n, const std::string &source = "youcan") {
    return Json{{"source", source},
                {"external_store_id", "ext-" + std::to_string(n)},
                {"workspace_id", kWorkspace},
                {"store_id", storeId(n)},
                {"connection_id", storeId(n)},
                {"status", "active"},
                {"authorization_status", "authorized"},
                {"store_logo_url", "https://cdn.example.com/logo-" + std::to_string(n) + ".png"},
                {"store_logo_mime_type", "image/png"},
                {"store_logo_version", "v1"},
                {"store_logo_animated", false},
                {"catalog_status", "authorization_required"}};
}

// An empty vector gives a readable directory without stores, which is not the same outcome as a
// directory that failed.
Json directoryReply(std::vector<Json> stores) {
    return Json{{"workspace_id", kWorkspace}, {"no_send", true}, {"stores", stores}, {"has_more", false}};
}

// Ascending paging keys: 64 lower-case hexadecimal characters.
std::string key(int n) {
    // Zero padding to a fixed width makes text order agree with numeric order. key(10) is 63 zeros
    // and an "a", and it sorts after key(9); without the padding "10" would sort before "9".
    return QStringLiteral("%1").arg(n, 64, 16, QLatin1Char('0')).toStdString();
}

// The key and the external id both follow n, so rows with different numbers differ in both.
Json product(int n, const Json &changes = Json::object()) {
    Json row = test::linkRow({{"key", key(n)}, {"external_product_id", "prod-" + std::to_string(n)}});
    row.update(changes);
    return row;
}

// Consecutive products in ascending key order: (2, 50) gives 2 to 51.
std::vector<Json> products(int from, int count) {
    std::vector<Json> rows;
    for (int n = from; n < from + count; ++n) {
        rows.push_back(product(n));
    }
    return rows;
}

Json productsReply(std::vector<Json> rows, const Json &changes = Json::object()) {
    const bool more = false;
    // A last page by default: has_more is false and next_key null. A test that sets has_more must
    // also set next_key to the key of the last row.
    Json reply = scopedReply({{"source", "youcan"},
                              {"source_store_id", test::kLinkStore},
                              {"items", rows},
                              {"has_more", more},
                              {"can_manage", true},
                              {"inventory_scope", "synchronized_order_products"},
                              {"price_priority", "source_order"},
                              {"next_key", nullptr}});
    reply.update(changes);
    return reply;
}

// The repository is built on the transport, so the transport has to be declared first. The helpers
// fix the target and the source shop, which leaves each test to vary the reply, the cursor or the
// query.
struct MappingRepositoryTest : ::testing::Test {
    test::FakeLedgraTransport transport;
    SupabaseShopMappingConfigurationRepository repository{transport};

    std::vector<ShopMappingSource> sources() { return test::awaitTask(repository.sources(mappingTarget())); }
    // Mind the argument order: products takes the source before the target, while the address
    // calls take the target first.
    ShopProductLinkPage page(const std::optional<QString> &after = std::nullopt, const QString &query = {}) {
        return test::awaitTask(repository.products(after, query, mappingSource(), mappingTarget()));
    }
    // Gives the text of the FormatException that the action raises. The wrapper discards the
    // action's result, so a lambda of any return type will do.
    template <typename Action> QString failure(Action action) {
        return test::messageOf<FormatException>([&] { action(); });
    }
};

// The three rows cover a match, a store the directory does not have, and a store id that the
// directory has under another provider.
TEST_F(MappingRepositoryTest, ListsTheTargetSourcesWithTheirDirectoryIdentity) {
    transport.answer(
        kSources, jsonText(sourcesReply(
                      {sourceRow(1, {{"source_store_id", QString::fromStdString(storeId(1)).toUpper().toStdString()}}),
                       sourceRow(2, {{"source", "vantro"}}), sourceRow(3)})));
    // Entry 1 is a youcan store like row 1. Entry 3 has the id of row 3 but belongs to vantro, so
    // looking up by id alone would give row 3 a wrong logo.
    transport.answer(kDirectory, jsonText(directoryReply({directoryStore(1), directoryStore(3, "vantro")})));

    const std::vector<ShopMappingSource> found = sources();
    ASSERT_EQ(found.size(), 3u);
    const QString first = QString::fromStdString(storeId(1));
    EXPECT_EQ(found[0].sourceStoreId(), first);
    EXPECT_EQ(found[0].key(), QStringLiteral("youcan:") + first);
    // Asserted because the next lines dereference the optional.
    ASSERT_TRUE(found[0].storeIdentity()) << "an upper-case id still finds its directory entry";
    EXPECT_EQ(found[0].storeIdentity()->logoUrl(), QStringLiteral("https://cdn.example.com/logo-1.png"));
    EXPECT_EQ(found[0].storeIdentity()->catalogStatus(), QStringLiteral("authorization_required"));
    EXPECT_TRUE(found[0].directoryChecked());
    EXPECT_EQ(found[1].providerLabel(), QStringLiteral("Vantro"));
    EXPECT_FALSE(found[1].storeIdentity());
    EXPECT_FALSE(found[2].storeIdentity()) << "the directory's entry is another provider's";
    // Checked with no identity means that the directory was read and has no such store. A failed
    // read leaves both unset, as the next test shows.
    EXPECT_TRUE(found[2].directoryChecked());

    // All three ids of the target are sent, and comparing the whole object rules out further
    // parameters.
    EXPECT_EQ(transport.callsTo(kSources).constFirst().parameters,
              (Json{{"p_workspace_id", kWorkspace}, {"p_business_profile_id", kBrand}, {"p_store_id", kStore}}));
    // Two calls for three sources: the directory is read once for the whole listing, not once per
    // source.
    ASSERT_EQ(transport.calls().size(), 2);
    EXPECT_EQ(transport.calls()[1].target(), kDirectory) << "the listing first, then the directory";
    EXPECT_EQ(transport.generationChanges(), 0) << "reads only";
}

// The sources are still usable without the directory, so its error is not passed on. The unchecked
// flag is what separates "could not look" from "looked and found nothing".
TEST_F(MappingRepositoryTest, AFailedDirectoryLeavesTheSourcesUnchecked) {
    transport.answer(kSources, jsonText(sourcesReply({sourceRow(1), sourceRow(2)})));
    transport.fail(kDirectory, test::FakeLedgraTransport::restError(QStringLiteral("42501"), QStringLiteral("denied")));
    std::vector<ShopMappingSource> found = sources();
    ASSERT_EQ(found.size(), 2u);
    for (const ShopMappingSource &source : found) {
        EXPECT_FALSE(source.storeIdentity());
        EXPECT_FALSE(source.directoryChecked());
    }
    // A directory that answers but cannot be read counts the same.
    transport.answer(kDirectory, jsonText(Json{{"workspace_id", kWorkspace}}));
    // This reply has the right workspace but neither the stores nor the other envelope fields.
    found = sources();
    EXPECT_FALSE(found[0].directoryChecked());
}

TEST_F(MappingRepositoryTest, RefusesSourceListingsOutOfScopeOrMalformed) {
    // A valid, empty directory, so the errors below can come from the listing alone.
    transport.answer(kDirectory, jsonText(directoryReply({})));
    std::vector<Json> many;
    // One row more than a listing may hold. Ids and names all differ, so the count is the sole
    // reason for refusal.
    for (int n = 1; n <= 2001; ++n) {
        many.push_back(sourceRow(n));
    }
    struct Case {
        const char *name;
        Json reply;
        const char *message;
    };
    // The repeated store stands two rows after the first and in upper case. Comparing neighbours
    // or raw text would miss it, so the check has to remember the normalised ids already seen. The
    // scope cases have an empty item list, which shows that the envelope is judged without any
    // row.
    const std::vector<Case> cases{
        {"2001 rows", sourcesReply(many), "Sources indisponibles."},
        {"no list", scopedReply({{"items", Json::object()}}), "Sources indisponibles."},
        {"a shopify source", sourcesReply({sourceRow(1), sourceRow(2, {{"source", "shopify"}})}), "Source invalide."},
        {"a woocommerce source", sourcesReply({sourceRow(1, {{"source", "woocommerce"}})}), "Source invalide."},
        {"a repeated source and store",
         sourcesReply(
             {sourceRow(1), sourceRow(2),
              sourceRow(1, {{"source_store_id", QString::fromStdString(storeId(1)).toUpper().toStdString()}})}),
         "Source invalide."},
        {"a bad store id", sourcesReply({sourceRow(1, {{"source_store_id", "x"}})}),
         "UUID invalide pour shop_product_link"},
        {"a blank store name", sourcesReply({sourceRow(1, {{"store_name", " "}})}),
         "Texte de correspondance invalide."},
        {"a row that is no object", sourcesReply({Json(1)}), "Correspondance invalide."},
        {"another store", scopedReply({{"store_id", storeId(9)}, {"items", Json::array()}}),
         "Correspondances hors périmètre."},
        {"another brand",
         scopedReply({{"business_profile_id", test::kOtherBrand.toStdString()}, {"items", Json::array()}}),
         "Correspondances hors périmètre."},
        {"version 2", scopedReply({{"version", 2}, {"items", Json::array()}}), "Correspondances hors périmètre."},
        {"no no_send", scopedReply({{"no_send", nullptr}, {"items", Json::array()}}),
         "Correspondances hors périmètre."},
        {"a list", Json::array(), "Correspondance invalide."},
    };
    // The case name is added to the failure message, as many cases share one text.
    for (const Case &c : cases) {
        transport.answer(kSources, jsonText(c.reply));
        EXPECT_EQ(failure([&] { sources(); }), QString::fromUtf8(c.message)) << c.name;
    }
    // 2000 rows are still a listing.
    many.pop_back();
    // The row removed is the last, leaving stores 1 to 2000. The case above kept its own copy of
    // the 2001 rows.
    transport.answer(kSources, jsonText(sourcesReply(many)));
    EXPECT_EQ(sources().size(), 2000u);
}

// Covers the upper limits that are still accepted: 50 rows and a query of 120 characters.
TEST_F(MappingRepositoryTest, ReadsAProductPageAfterItsKey) {
    // The page starts at key 2, directly after the cursor key 1, and ends at key 51. next_key
    // repeats that last key, which is what a page with more to come must do. The scope differs
    // from the builder's default, so both accepted values are exercised across the two pages.
    Json reply = productsReply(products(2, 50), {{"has_more", true},
                                                 {"next_key", key(51)},
                                                 {"can_manage", false},
                                                 {"inventory_scope", "synchronized_order_and_catalog_products"}});
    transport.answer(kProducts, jsonText(reply));
    const QString query(120, QLatin1Char('q'));
    const ShopProductLinkPage found = page(QString::fromStdString(key(1)), query);
    ASSERT_EQ(found.items.size(), 50u);
    EXPECT_EQ(found.items.front().key(), QString::fromStdString(key(2)));
    EXPECT_TRUE(found.hasMore);
    EXPECT_EQ(found.nextKey, QString::fromStdString(key(51)));
    // The right to manage is read from the reply and does not affect whether the page can be
    // listed.
    EXPECT_FALSE(found.canManage);
    EXPECT_EQ(found.inventoryScope, QStringLiteral("synchronized_order_and_catalog_products"));
    // The cursor goes out as the key given by the caller, and the source shop is sent beside the
    // target store because the two are different stores.
    EXPECT_EQ(transport.lastCall().parameters, (Json{{"p_workspace_id", kWorkspace},
                                                     {"p_business_profile_id", kBrand},
                                                     {"p_store_id", kStore},
                                                     {"p_source", "youcan"},
                                                     {"p_source_store_id", test::kLinkStore},
                                                     {"p_query", query.toStdString()},
                                                     {"p_after_key", key(1)},
                                                     {"p_limit", 50}}));

    // The last page: no next key even when the reply repeats one; the query goes unchanged.
    transport.answer(kProducts, jsonText(productsReply({product(1)}, {{"next_key", key(1)}})));
    // No cursor is given, so the row with key 1 is acceptable as the first.
    const ShopProductLinkPage last = page(std::nullopt, QStringLiteral("  savon "));
    EXPECT_FALSE(last.hasMore);
    EXPECT_FALSE(last.nextKey);
    EXPECT_EQ(transport.lastCall().parameters["p_after_key"], nullptr);
    // The spaces are kept, unlike in the shop catalog search, which trims its text.
    EXPECT_EQ(transport.lastCall().parameters["p_query"], "  savon ");
    EXPECT_EQ(transport.generationChanges(), 0);
}

// The cursor is key 5 throughout, so an acceptable page has to start at key 6 or later.
TEST_F(MappingRepositoryTest, RefusesProductPagesThatBreakTheShopOrTheCursor) {
    const std::optional<QString> after = QString::fromStdString(key(5));
    struct Case {
        const char *name;
        Json reply;
        const char *message;
    };
    // 51 rows are refused outright: this listing announces more through has_more and has no use
    // for an extra row. Keys must rise strictly, from the cursor to the first row and from row to
    // row, so an equal key fails as a lower one does. With rows 6 and 7 and more to come, next_key
    // has to be key 7; key 6 would serve row 7 twice. The store id echoed in upper case is
    // refused, as the echo is compared as it stands.
    const std::vector<Case> cases{
        {"51 rows", productsReply(products(6, 51)), "Page invalide."},
        {"another price priority", productsReply({}, {{"price_priority", "catalog"}}), "Page invalide."},
        {"an unknown inventory scope", productsReply({}, {{"inventory_scope", "all"}}), "Page invalide."},
        {"can_manage missing", productsReply({}, {{"can_manage", nullptr}}), "Page invalide."},
        {"has_more as text", productsReply({}, {{"has_more", "false"}}), "Page invalide."},
        {"a first key equal to the after key", productsReply({product(5)}), "Produit hors boutique."},
        {"a first key before the after key", productsReply({product(4)}), "Produit hors boutique."},
        {"keys out of order", productsReply({product(7), product(6)}), "Produit hors boutique."},
        {"a repeated key", productsReply({product(7), product(7)}), "Produit hors boutique."},
        {"a row of another store", productsReply({product(6, {{"source_store_id", storeId(9)}})}),
         "Produit hors boutique."},
        {"a row of another provider", productsReply({product(6, {{"source", "vantro"}})}), "Produit hors boutique."},
        {"more with an empty page", productsReply({}, {{"has_more", true}, {"next_key", key(6)}}), "Curseur invalide."},
        {"more with another next key",
         productsReply({product(6), product(7)}, {{"has_more", true}, {"next_key", key(6)}}), "Curseur invalide."},
        {"more without next key", productsReply({product(6)}, {{"has_more", true}}), "Curseur invalide."},
        {"another source echo", productsReply({}, {{"source", "vantro"}}), "Boutique différente."},
        {"an upper-case store echo",
         productsReply({}, {{"source_store_id", QString::fromStdString(test::kLinkStore).toUpper().toStdString()}}),
         "Boutique différente."},
        {"out of scope", productsReply({}, {{"no_send", false}}), "Correspondances hors périmètre."},
        {"a bad row", productsReply({product(6, {{"mapping_status", "lost"}})}),
         "Identité de correspondance invalide."},
    };
    // The cursor is passed on each time, which is what makes the rows with keys 4 and 5 wrong.
    for (const Case &c : cases) {
        transport.answer(kProducts, jsonText(c.reply));
        EXPECT_EQ(failure([&] { page(after); }), QString::fromUtf8(c.message)) << c.name;
    }
}

// Query and cursor are checked before the transport is reached, so a malformed cursor costs no
// request.
TEST_F(MappingRepositoryTest, RefusesABadSearchBeforeAnyCall) {
    transport.answer(kProducts, jsonText(productsReply({})));
    // A cursor is exactly 64 lower-case hexadecimal characters. key(0xabc) has letters, so
    // upper-casing it really changes it; a number without letters would stay valid. The others are
    // one character short, outside the hexadecimal letters, and followed by a newline. The newline
    // has its own case because a pattern ending in a plain "$" also matches just before a final
    // newline.
    const std::vector<std::pair<std::optional<QString>, QString>> refused{
        {std::nullopt, QString(121, QLatin1Char('q'))},
        {QString::fromStdString(key(0xabc)).toUpper(), QString()},
        {QString(63, QLatin1Char('a')), QString()},
        {QString(64, QLatin1Char('g')), QString()},
        {QString::fromStdString(key(1)) + QLatin1Char('\n'), QString()},
    };
    for (const auto &[after, query] : refused) {
        EXPECT_EQ(failure([&] { page(after, query); }), QStringLiteral("Recherche invalide."));
    }
    // An acceptable reply was registered above, so the empty list shows that nothing was sent, not
    // that a call failed.
    EXPECT_TRUE(transport.calls().isEmpty());
}

// Rules map an address field to text. The text is kept as it came: a path, the word "ignored" and
// 300 letters all pass, so the limits are on the field names, the type and the length.
TEST_F(MappingRepositoryTest, ReadsTheAddressRulesOfTheSource) {
    transport.answer(test::kReadAddress, jsonText(test::addressReply({{"line1", "/payload/extra_fields/Adresse"},
                                                                      {"postal_code", "ignored"},
                                                                      {"city", std::string(300, 'c')}})));
    const ShopAddressMapping mapping = test::awaitTask(repository.address(mappingTarget(), mappingSource()));
    EXPECT_EQ(mapping, ShopAddressMapping({{QStringLiteral("line1"), QStringLiteral("/payload/extra_fields/Adresse")},
                                           {QStringLiteral("postal_code"), QStringLiteral("ignored")},
                                           {QStringLiteral("city"), QString(300, QLatin1Char('c'))}},
                                          true, 4));
    // The mapping belongs to the pair of target store and source shop, so both are sent.
    EXPECT_EQ(transport.lastCall().parameters, (Json{{"p_workspace_id", kWorkspace},
                                                     {"p_business_profile_id", kBrand},
                                                     {"p_store_id", kStore},
                                                     {"p_source", "youcan"},
                                                     {"p_source_store_id", test::kLinkStore}}));
    EXPECT_EQ(transport.generationChanges(), 0);

    // A shop without saved rules has no revision. It reads as an empty mapping with no revision,
    // not as an error or a zero.
    transport.answer(test::kReadAddress,
                     jsonText(test::addressReply(Json::object(), {{"revision", nullptr}, {"can_manage", false}})));
    EXPECT_EQ(test::awaitTask(repository.address(mappingTarget(), mappingSource())),
              ShopAddressMapping({}, false, std::nullopt));

    struct Case {
        const char *name;
        Json reply;
        const char *message;
    };
    // 301 characters is one past the length accepted above. A null value is refused, so a field
    // without a rule has to be left out of the map. The revision must be positive and an integer
    // in form as well as in value: 4.0 is written with its decimal part, read back as a real
    // number and refused although it equals 4.
    const std::vector<Case> cases{
        {"an unknown key", test::addressReply({{"street", "/order/street"}}), "Adresse invalide."},
        {"a value that is no text", test::addressReply({{"city", 3}}), "Adresse invalide."},
        {"a null value", test::addressReply({{"city", nullptr}}), "Adresse invalide."},
        {"301 characters", test::addressReply({{"city", std::string(301, 'c')}}), "Adresse invalide."},
        {"can_manage missing", test::addressReply(Json::object(), {{"can_manage", nullptr}}), "Adresse invalide."},
        {"fields as a list", test::addressReply(Json::array()), "Correspondance invalide."},
        {"a zero revision", test::addressReply(Json::object(), {{"revision", "0"}}),
         "Montant ou révision hors limites."},
        {"a real revision", test::addressReply(Json::object(), {{"revision", 4.0}}), "Montant ou révision non exact."},
        {"another shop", test::addressReply(Json::object(), {{"source_store_id", storeId(9)}}), "Boutique différente."},
        {"another workspace", test::addressReply(Json::object(), {{"workspace_id", storeId(9)}}),
         "Correspondances hors périmètre."},
    };
    for (const Case &c : cases) {
        transport.answer(test::kReadAddress, jsonText(c.reply));
        EXPECT_EQ(failure([&] { test::awaitTask(repository.address(mappingTarget(), mappingSource())); }),
                  QString::fromUtf8(c.message))
            << c.name;
    }
}

// The reply to a save has to return the same rules, neither fewer nor more, along with a revision
// and a boolean was_replayed. Anything else is reported as unconfirmed, even if the backend may
// have stored something.
TEST_F(MappingRepositoryTest, ASaveIsConfirmedOnlyByAnExactEcho) {
    // The same two rules in both forms: the domain map that is sent and compared, and the JSON
    // expected in the request and returned by the reply.
    const ShopAddressRules rules{{QStringLiteral("line1"), QStringLiteral("/payload/extra_fields/Adresse")},
                                 {QStringLiteral("email"), QStringLiteral("ignore")}};
    const Json echoed{{"line1", "/payload/extra_fields/Adresse"}, {"email", "ignore"}};
    // Returns the mapping decoded from the reply, so a test can compare it with the rules it sent.
    const auto save = [&](const ShopAddressRules &sent, std::optional<qint64> revision) {
        return test::awaitTask(repository.saveAddress(mappingTarget(), mappingSource(), sent, revision));
    };
    transport.answer(test::kSaveAddress,
                     jsonText(test::addressReply(echoed, {{"revision", "5"}, {"was_replayed", false}})));
    // Revision 4 is what the caller last saw and goes out as the text "4"; the mapping returned
    // carries the new revision 5 from the reply.
    EXPECT_EQ(save(rules, 4), ShopAddressMapping(rules, true, 5));
    EXPECT_EQ(transport.lastCall().parameters, (Json{{"p_workspace_id", kWorkspace},
                                                     {"p_business_profile_id", kBrand},
                                                     {"p_store_id", kStore},
                                                     {"p_source", "youcan"},
                                                     {"p_source_store_id", test::kLinkStore},
                                                     {"p_fields", echoed},
                                                     {"p_expected_revision", "4"}}));
    EXPECT_EQ(transport.generationChanges(), 2) << "a write";

    // The automatic rules throughout: an empty map, from a shop that had no revision.
    transport.answer(test::kSaveAddress,
                     jsonText(test::addressReply(Json::object(), {{"revision", 1}, {"was_replayed", true}})));
    // This reply gives the revision as a JSON number, where the first gave text, and both are
    // accepted. A replayed save also counts as confirmed: was_replayed has to be a boolean, but
    // either value will do.
    EXPECT_EQ(save({}, std::nullopt), ShopAddressMapping({}, true, 1));
    // An empty map is sent as an empty object, not as null or a list.
    EXPECT_EQ(transport.lastCall().parameters["p_fields"], Json::object());
    EXPECT_EQ(transport.lastCall().parameters["p_expected_revision"], nullptr);

    // Each variant starts from its own copy of the full echo, so it differs from what was sent in
    // one rule: one missing, one with another value, one extra.
    Json dropped = echoed;
    dropped.erase("email");
    Json changed = echoed;
    changed["email"] = "auto";
    Json added = echoed;
    added["city"] = "/order/city";
    struct Case {
        const char *name;
        Json reply;
        const char *message;
    };
    // The three altered echoes are valid mappings by themselves, so only the comparison with the
    // rules sent can refuse them. The missing revision is likewise fine when reading and is
    // refused just for a save. The source is part of the envelope and fails with its own message.
    const std::vector<Case> cases{
        {"no revision", test::addressReply(echoed, {{"revision", nullptr}, {"was_replayed", false}}),
         "Enregistrement non confirmé."},
        {"no was_replayed", test::addressReply(echoed, {{"revision", "5"}}), "Enregistrement non confirmé."},
        {"was_replayed as text", test::addressReply(echoed, {{"revision", "5"}, {"was_replayed", "false"}}),
         "Enregistrement non confirmé."},
        {"a dropped rule", test::addressReply(dropped, {{"revision", "5"}, {"was_replayed", false}}),
         "Enregistrement non confirmé."},
        {"a changed value", test::addressReply(changed, {{"revision", "5"}, {"was_replayed", false}}),
         "Enregistrement non confirmé."},
        {"a rule more", test::addressReply(added, {{"revision", "5"}, {"was_replayed", false}}),
         "Enregistrement non confirmé."},
        {"another source", test::addressReply(echoed, {{"source", "vantro"}, {"was_replayed", false}}),
         "Boutique différente."},
    };
    for (const Case &c : cases) {
        transport.answer(test::kSaveAddress, jsonText(c.reply));
        EXPECT_EQ(failure([&] { save(rules, 4); }), QString::fromUtf8(c.message)) << c.name;
    }
}

// The links repository acts as a factory: each call gives a new configuration object, owned by the
// caller through the shared pointer.
TEST_F(MappingRepositoryTest, TheLinksRepositoryHandsOutOneOnItsTransport) {
    SupabaseShopProductLinksRepository links(transport);
    const std::shared_ptr<ShopMappingConfigurationRepository> configuration = links.configuration();
    ASSERT_TRUE(configuration);
    // Compares pointers. The one from the second call is a temporary that ends with this
    // statement, while the first stays alive for the calls below.
    EXPECT_NE(configuration, links.configuration()) << "a new one each time";
    transport.answer(test::kReadAddress, jsonText(test::addressReply()));
    test::awaitTask(configuration->address(mappingTarget(), mappingSource()));
    // The request is recorded by the transport given to the links repository, so the configuration
    // uses that same one.
    EXPECT_EQ(transport.callCount(test::kReadAddress), 1);
}

} // namespace
} // namespace ledgra
