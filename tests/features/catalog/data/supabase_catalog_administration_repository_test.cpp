/*
 * Tests the catalogue administration repository on a fake transport that records calls and returns
 * scripted replies. A read is a list call, which fails on a wrong scope, order or size, followed
 * when enabled by a sources call whose failure only leaves the page without sources. A save first
 * asks the owner question, then sends the write and checks the returned row against the item. The
 * helpers build valid replies for one workspace and brand, and the tests change what is to be
 * refused. Call counts show at which point a request was stopped.
 */
#include "features/catalog/data/supabase_catalog_administration_repository.h"

#include "await_task.h"
#include "features/catalog/catalog_test_rows.h"
#include "core/domain/ledgra_errors.h"
#include "core/persistence/remote_rest_failure.h"
#include "fake_ledgra_transport.h"
#include "failure_text.h"
#include "features/catalog/data/catalog_administration_codec.h"

#include <gtest/gtest.h>

namespace ledgra {
namespace {

using test::articleId;
using test::catalogRow;
using test::jsonText;

const QString kWorkspace = test::kCatalogWorkspace;
// The fake transport addresses a function as schema and name joined by a dot, and a recorded
// call's target() has the same form.
const QString kList = QStringLiteral("ledgra.list_catalog_admin_v1");
const QString kSources = QStringLiteral("ledgra.catalog_public_product_sources_v1");
const QString kSave = QStringLiteral("ledgra.save_catalog_item_v3");
const QString kOwner = QStringLiteral("ledgra.owner_financial_access_v1");

// Articles are numbered upward from the first argument, and their ids rise with the number, so
// page(1, 51) is in the strict order that the repository requires.
Json page(int from, int count, const Json &extra = Json::object()) {
    Json items = Json::array();
    for (int n = from; n < from + count; ++n) {
        items.push_back(catalogRow(n));
    }
    Json reply{{"can_manage", true}, {"can_view_costs", true}, {"items", items}};
    reply.update(extra);
    return reply;
}

Json sourceRow(int item, const char *product, const char *variant = "") {
    return Json{{"catalog_item_id", articleId(item).toStdString()},
                {"source", "youcan"},
                {"source_store_id", "5e4d3c2b-1a09-4f8e-9d7c-6b5a4f3e2d1c"},
                {"external_product_id", product},
                {"external_variant_id", variant},
                {"shop_name", "Boutique Centre"},
                {"url_status", "available"},
                {"provenance", "synchronisation"},
                {"original_name", nullptr},
                {"public_url", "https://shop.example.com/p"},
                {"technical_url", nullptr}};
}

// item_ids names the articles the reply covers, apart from the sources themselves, so an article
// without a source can still be reported as read.
Json sourcesReply(const std::vector<int> &items, std::vector<Json> sources) {
    Json ids = Json::array();
    for (const int n : items) {
        ids.push_back(articleId(n).toStdString());
    }
    return Json{{"workspace_id", kWorkspace.toStdString()},
                {"business_profile_id", test::kCatalogBrand.toStdString()},
                {"no_send", true},
                {"item_ids", ids},
                {"sources", sources}};
}

Json changed(Json value, const char *key, Json replacement) {
    value[key] = std::move(replacement);
    return value;
}

// An exception raised by the task comes out of awaitTask, which is what lets messageOf wrap a call
// to this helper.
RepositoryPage<CatalogRecord> listPage(SupabaseCatalogAdministrationRepository &repository,
                                       std::optional<CatalogItemId> after = std::nullopt, const QString &query = {}) {
    return test::awaitTask(repository.list(std::move(after), test::catalogBrand(), test::catalogWorkspace(), query));
}

// Goes through the decoder so that changes can be given as row keys. With the last argument true
// the item keeps its purchase price and supplier link, which the save tests need.
CatalogItem itemOf(int n, const Json &changes = Json::object()) {
    return CatalogAdministrationCodec::decode(catalogRow(n, changes), test::catalogWorkspace(), test::catalogBrand(),
                                              true)
        .item();
}

TEST(SupabaseCatalogAdministrationRepositoryTest, ListsPagesOfFiftyByTheLastId) {
    struct Case {
        int rows;
        qsizetype items;
        bool hasMore;
        const char *failure;
    };
    // The request asks for 50, and a 51st row is the sign that more follow. So 50 rows give 50
    // items and no next page, 51 give 50 items and a next page, and 52 are one too many and fail.
    for (const Case &c : {Case{50, 50, false, nullptr}, Case{51, 50, true, nullptr},
                          Case{52, 0, false, "Page trop grande"}, Case{0, 0, false, nullptr}}) {
        test::FakeLedgraTransport transport;
        transport.answer(kList, jsonText(page(1, c.rows)));
        SupabaseCatalogAdministrationRepository repository(transport, false);
        if (c.failure) {
            EXPECT_EQ(test::messageOf<FormatException>([&] { listPage(repository); }), QString::fromUtf8(c.failure));
            continue;
        }
        // The rows start at article 1, so article 0 as the cursor leaves them in order. The blanks
        // around the query are there to be trimmed.
        const auto result = listPage(repository, CatalogItemId(articleId(0)), QStringLiteral("  savon "));
        EXPECT_EQ(qsizetype(result.items().size()), c.items) << c.rows;
        EXPECT_EQ(result.hasMore(), c.hasMore) << c.rows;
        // The cursor is the last article kept, 50, and not the surplus row 51. With 51 as the
        // cursor, that article would be missing from both pages.
        EXPECT_EQ(result.nextCursor(), c.hasMore ? std::optional<QString>(articleId(50)) : std::nullopt) << c.rows;
        ASSERT_EQ(transport.calls().size(), 1);
        EXPECT_EQ(transport.lastCall().schema, QStringLiteral("ledgra"));
        EXPECT_EQ(transport.lastCall().parameters, (Json{{"p_workspace_id", kWorkspace.toStdString()},
                                                         {"p_business_profile_id", test::kCatalogBrand.toStdString()},
                                                         {"p_query", "savon"},
                                                         {"p_after_id", articleId(0).toStdString()},
                                                         {"p_limit", 50}}));
        if (c.rows > 0) {
            EXPECT_FALSE(result.items().front().publicSources()) << "no enrichment without the flag";
        }
    }
}

TEST(SupabaseCatalogAdministrationRepositoryTest, RefusesPagesOutOfKeysetOrderOrShape) {
    struct Case {
        std::vector<int> ids;
        std::optional<int> after;
        Json extra;
        const char *message;
    };
    // Ids must rise strictly, starting above the cursor. Rows 5 and 6 fail after cursor 5 because
    // the first repeats it, and after cursor 7 because they lie behind it. The list 5, 7, 6 goes
    // back and 5, 5 repeats, so both fail even without a cursor.
    const std::vector<Case> cases{
        {{5, 6}, 5, Json::object(), "Ordre catalogue invalide"},
        {{5, 6}, 7, Json::object(), "Ordre catalogue invalide"},
        {{5, 7, 6}, std::nullopt, Json::object(), "Ordre catalogue invalide"},
        {{5, 5}, std::nullopt, Json::object(), "Ordre catalogue invalide"},
        {{5}, std::nullopt, {{"can_manage", false}}, "Réponse catalogue invalide"},
        {{5}, std::nullopt, {{"items", nullptr}}, "Réponse catalogue invalide"},
    };
    for (const Case &c : cases) {
        Json items = Json::array();
        for (const int n : c.ids) {
            items.push_back(catalogRow(n));
        }
        Json reply{{"can_manage", true}, {"items", items}};
        reply.update(c.extra);
        test::FakeLedgraTransport transport;
        transport.answer(kList, jsonText(reply));
        // Enrichment is on, so the zero count below means that a refused page ends the read before
        // sources are asked for, and not that the feature was off.
        SupabaseCatalogAdministrationRepository repository(transport, true);
        std::optional<CatalogItemId> after;
        if (c.after) {
            after = CatalogItemId(articleId(*c.after));
        }
        EXPECT_EQ(test::messageOf<FormatException>([&] { listPage(repository, after); }), QString::fromUtf8(c.message))
            << reply.dump();
        EXPECT_EQ(transport.callCount(kSources), 0);
    }

    test::FakeLedgraTransport transport;
    transport.answer(kList, "[]");
    SupabaseCatalogAdministrationRepository repository(transport, false);
    EXPECT_EQ(test::messageOf<FormatException>([&] { listPage(repository); }), QStringLiteral("Objet attendu"));
    // A row of another brand fails the whole page.
    transport.answer(
        kList,
        jsonText(Json{
            {"can_manage", true},
            {"items", {catalogRow(1), catalogRow(2, {{"business_profile_id", test::kOtherBrand.toStdString()}})}}}));
    EXPECT_EQ(test::messageOf<FormatException>([&] { listPage(repository); }),
              QStringLiteral("Catalogue hors périmètre"));
}

TEST(SupabaseCatalogAdministrationRepositoryTest, ChecksTheQueryAndTheIdsBeforeAnyCall) {
    test::FakeLedgraTransport transport;
    transport.answer(kList, jsonText(page(1, 1)));
    SupabaseCatalogAdministrationRepository repository(transport, false);
    // The limit applies before trimming: 121 blanks are refused although they would trim to
    // nothing, while the 120 blanks at the end of this test pass and go out as an empty p_query.
    EXPECT_EQ(
        test::messageOf<FormatException>([&] { listPage(repository, std::nullopt, QString(121, QLatin1Char(' '))); }),
        QStringLiteral("Recherche trop longue"));
    EXPECT_EQ(test::messageOf<FormatException>([&] { listPage(repository, CatalogItemId(QStringLiteral("x"))); }),
              QStringLiteral("UUID invalide pour catalog"));
    EXPECT_EQ(test::messageOf<FormatException>([&] {
                  test::awaitTask(repository.list(std::nullopt, BusinessProfileId(QStringLiteral("brand")),
                                                  test::catalogWorkspace()));
              }),
              QStringLiteral("UUID invalide pour catalog"));
    // All three refusals came before the transport was used, even though a valid list reply was
    // ready.
    EXPECT_TRUE(transport.calls().isEmpty());

    listPage(repository, std::nullopt, QString(120, QLatin1Char(' ')));
    EXPECT_EQ(transport.lastCall().parameters["p_query"], "");
    EXPECT_EQ(transport.lastCall().parameters["p_after_id"], nullptr);
}

TEST(SupabaseCatalogAdministrationRepositoryTest, EnrichesEachRecordWithItsSources) {
    test::FakeLedgraTransport transport;
    transport.answer(kList, jsonText(page(1, 3)));
    // The sources arrive for articles 1, 3, 1 to show that they are grouped by article id and not
    // by position. Article 1 has product p-1 twice, once without a variant and once as v-2, which
    // counts as two sources.
    transport.answer(kSources, jsonText(sourcesReply(
                                   {1, 2, 3}, {sourceRow(1, "p-1"), sourceRow(3, "p-3"), sourceRow(1, "p-1", "v-2")})));
    SupabaseCatalogAdministrationRepository repository(transport, true);

    const auto result = listPage(repository);
    ASSERT_EQ(result.items().size(), 3u);
    const auto &first = result.items()[0].publicSources();
    ASSERT_TRUE(first);
    ASSERT_EQ(first->size(), 2u);
    EXPECT_EQ(first->at(0).externalVariantId(), QString());
    EXPECT_EQ(first->at(1).externalVariantId(), QStringLiteral("v-2"));
    EXPECT_EQ(first->at(0), CatalogPublicProductSource(QStringLiteral("youcan"), QStringLiteral("Boutique Centre"),
                                                       QStringLiteral("p-1"), QString(), QStringLiteral("available"),
                                                       QStringLiteral("synchronisation"), std::nullopt,
                                                       QStringLiteral("https://shop.example.com/p"), std::nullopt));
    // An empty list and an absent one differ: empty means that the sources were read and there are
    // none, absent means that they were not read or could not be.
    ASSERT_TRUE(result.items()[1].publicSources());
    EXPECT_TRUE(result.items()[1].publicSources()->empty()) << "read, and nothing linked";
    EXPECT_EQ(result.items()[2].publicSources()->size(), 1u);

    // One call serves the whole page, not one per article.
    ASSERT_EQ(transport.callCount(kSources), 1);
    EXPECT_EQ(
        transport.callsTo(kSources).first().parameters,
        (Json{{"p_workspace_id", kWorkspace.toStdString()},
              {"p_business_profile_id", test::kCatalogBrand.toStdString()},
              {"p_item_ids", {articleId(1).toStdString(), articleId(2).toStdString(), articleId(3).toStdString()}}}));

    // An empty page asks for nothing.
    transport.answer(kList, jsonText(page(1, 0)));
    EXPECT_TRUE(listPage(repository).items().empty());
    EXPECT_EQ(transport.callCount(kSources), 1);
}

// Whatever goes wrong in the sources call here, the list still comes back, with publicSources()
// absent on its records.
TEST(SupabaseCatalogAdministrationRepositoryTest, AFailedEnrichmentLeavesThePageWithoutSources) {
    // Two articles but a source for the first only, which leaves room for ids that are missing,
    // repeated or foreign.
    const Json good = sourcesReply({1, 2}, {sourceRow(1, "p-1")});
    std::vector<std::pair<std::string, Json>> malformed;
    auto with = [&](const char *key, Json value) {
        Json reply = good;
        reply[key] = std::move(value);
        return reply;
    };
    malformed.emplace_back("another brand", with("business_profile_id", test::kOtherBrand.toStdString()));
    malformed.emplace_back("no no_send", with("no_send", false));
    // item_ids must name the requested articles 1 and 2 once each. This case and the two after it
    // break that with the lists 1, then 1 and 1, then 1 and 9.
    malformed.emplace_back("missing id", with("item_ids", Json::array({articleId(1).toStdString()})));
    malformed.emplace_back("repeated id", with("item_ids", {articleId(1).toStdString(), articleId(1).toStdString()}));
    malformed.emplace_back("foreign id", with("item_ids", {articleId(1).toStdString(), articleId(9).toStdString()}));
    // Lists of one element use Json::array, since a lone braced Json value would be copied and not
    // wrapped in a list.
    malformed.emplace_back("source of another item", with("sources", Json::array({sourceRow(9, "p-9")})));
    // Same article, product and variant; with a different variant the pair would be accepted.
    malformed.emplace_back("repeated source", with("sources", {sourceRow(1, "p-1"), sourceRow(1, "p-1")}));
    malformed.emplace_back("number for a text",
                           with("sources", Json::array({changed(sourceRow(1, "p-1"), "shop_name", 4)})));
    malformed.emplace_back("bad store id",
                           with("sources", Json::array({changed(sourceRow(1, "p-1"), "source_store_id", "s")})));
    malformed.emplace_back("sources not a list", with("sources", nullptr));
    malformed.emplace_back("a list", Json::array());

    {
        // Each malformed reply is this one with one thing changed.
        test::FakeLedgraTransport transport;
        transport.answer(kList, jsonText(page(1, 2)));
        transport.answer(kSources, jsonText(good));
        SupabaseCatalogAdministrationRepository repository(transport, true);
        const auto result = listPage(repository);
        ASSERT_TRUE(result.items()[0].publicSources());
        ASSERT_EQ(result.items()[0].publicSources()->size(), 1u);
    }
    // Sources are taken whole or not at all. In the case of the missing id, the source of article
    // 1 is itself well-formed, yet neither article gets any.
    for (const auto &[name, reply] : malformed) {
        test::FakeLedgraTransport transport;
        transport.answer(kList, jsonText(page(1, 2)));
        transport.answer(kSources, jsonText(reply));
        SupabaseCatalogAdministrationRepository repository(transport, true);
        const auto result = listPage(repository);
        ASSERT_EQ(result.items().size(), 2u) << name;
        EXPECT_FALSE(result.items()[0].publicSources()) << name;
        EXPECT_FALSE(result.items()[1].publicSources()) << name;
    }
    // A timeout, a refusal by the server and a plain standard exception: the read has to absorb
    // each of them.
    for (const std::exception_ptr &failure :
         {std::make_exception_ptr(TimeoutException(QStringLiteral("Délai"))),
          test::FakeLedgraTransport::restError(QStringLiteral("42501"), QStringLiteral("denied"), 403),
          std::make_exception_ptr(std::runtime_error("boom"))}) {
        test::FakeLedgraTransport transport;
        transport.answer(kList, jsonText(page(1, 2)));
        transport.fail(kSources, failure);
        SupabaseCatalogAdministrationRepository repository(transport, true);
        const auto result = listPage(repository);
        ASSERT_EQ(result.items().size(), 2u);
        EXPECT_FALSE(result.items()[0].publicSources());
    }
}

// The members follow the order of the last two arguments of save, because cases are written as
// bare pairs such as {true, false}.
struct SaveCase {
    bool updatePurchasePrice;
    bool updateSourceUrl;
};

TEST(SupabaseCatalogAdministrationRepositoryTest, SavesWithTheSixteenParametersOfEachFlagCombination) {
    for (const SaveCase &c :
         {SaveCase{false, false}, SaveCase{true, false}, SaveCase{false, true}, SaveCase{true, true}}) {
        test::FakeLedgraTransport transport;
        transport.answer(kOwner, "true");
        // The reply has revision 8 while 7 is sent, so the checked revision is known to come from
        // the reply.
        transport.answer(kSave, jsonText(catalogRow(4, {{"revision", "8"}, {"can_view_costs", true}})));
        SupabaseCatalogAdministrationRepository repository(transport, true);
        const CatalogItem item = itemOf(4, {{"category_id", test::kCategoryA.toStdString()}, {"sku", nullptr}});

        const CatalogRecord saved = test::awaitTask(repository.save(item, 7, c.updatePurchasePrice, c.updateSourceUrl));
        EXPECT_EQ(saved.revision(), 8);
        EXPECT_TRUE(saved.item().purchasePrice()) << "the owner sees the saved costs";

        ASSERT_EQ(transport.calls().size(), 2);
        // The order counts: the owner's answer decides whether a save with private fields may be
        // sent.
        EXPECT_EQ(transport.calls()[0].target(), kOwner);
        EXPECT_EQ(transport.calls()[1].target(), kSave);
        // The item holds a price of 900 and a supplier link in all four cases. Each value is sent
        // only when its flag is true; otherwise null goes out next to the false flag, so the same
        // sixteen keys are present whatever the flags.
        const Json expected{
            {"p_workspace_id", kWorkspace.toStdString()},
            {"p_business_profile_id", test::kCatalogBrand.toStdString()},
            {"p_item_id", articleId(4).toStdString()},
            {"p_expected_revision", "7"},
            {"p_name", "Article 4"},
            {"p_kind", "physical_product"},
            {"p_currency_code", "XAF"},
            {"p_sale_price_minor", "1500"},
            {"p_purchase_price_minor", c.updatePurchasePrice ? Json("900") : Json(nullptr)},
            {"p_update_purchase_price", c.updatePurchasePrice},
            {"p_sku", nullptr},
            {"p_source_url", c.updateSourceUrl ? Json("https://supplier.example.com/p") : Json(nullptr)},
            {"p_update_source_url", c.updateSourceUrl},
            {"p_category_id", test::kCategoryA.toStdString()},
            {"p_track_stock", true},
            {"p_is_active", true}};
        EXPECT_EQ(transport.calls()[1].parameters, expected);
        EXPECT_EQ(transport.calls()[1].parameters.size(), 16u);
    }
}

TEST(SupabaseCatalogAdministrationRepositoryTest, OnlyTheOwnerWritesPrivateFields) {
    struct Case {
        const char *name;
        Json changes;
        SaveCase flags;
        bool allowed;
    };
    // For a non-owner, holding a private value is enough to be refused, even with both flags
    // false, and so is either flag with both values null. An empty supplier link counts as no
    // value, so that item may be saved.
    const std::vector<Case> cases{
        {"purchase price held", {{"source_url", nullptr}}, {false, false}, false},
        {"supplier link held", {{"purchase_price_minor", nullptr}}, {false, false}, false},
        {"purchase flag", {{"purchase_price_minor", nullptr}, {"source_url", nullptr}}, {true, false}, false},
        {"source flag", {{"purchase_price_minor", nullptr}, {"source_url", nullptr}}, {false, true}, false},
        {"empty supplier link", {{"purchase_price_minor", nullptr}, {"source_url", ""}}, {false, false}, true},
        {"nothing private", {{"purchase_price_minor", nullptr}, {"source_url", nullptr}}, {false, false}, true},
    };
    for (const Case &c : cases) {
        test::FakeLedgraTransport transport;
        transport.answer(kOwner, "false");
        // The row carries costs and says they may be viewed, so when the saved record shows none,
        // it is the owner's answer that hid them.
        transport.answer(kSave, jsonText(catalogRow(4, {{"can_view_costs", true}})));
        SupabaseCatalogAdministrationRepository repository(transport, true);
        const CatalogItem item = itemOf(4, c.changes);
        if (!c.allowed) {
            EXPECT_EQ(test::messageOf<FormatException>([&] {
                          test::awaitTask(repository.save(item, std::nullopt, c.flags.updatePurchasePrice,
                                                          c.flags.updateSourceUrl));
                      }),
                      QStringLiteral("Modification des informations privées réservée au propriétaire."))
                << c.name;
            // Just the owner question went out; the save itself was not sent.
            ASSERT_EQ(transport.calls().size(), 1) << c.name;
            EXPECT_EQ(transport.lastCall().target(), kOwner);
            continue;
        }
        const CatalogRecord saved = test::awaitTask(repository.save(item, std::nullopt));
        EXPECT_FALSE(saved.item().purchasePrice()) << "a non-owner never gets the costs back: " << c.name;
        EXPECT_FALSE(saved.item().sourceUrl()) << c.name;
        // Without an expected revision, null is sent in place of a number in text.
        EXPECT_EQ(transport.lastCall().parameters["p_expected_revision"], nullptr);
        EXPECT_EQ(transport.lastCall().parameters["p_source_url"], nullptr);
    }
}

TEST(SupabaseCatalogAdministrationRepositoryTest, ChecksTheSaveBeforeAndAfterTheCall) {
    test::FakeLedgraTransport transport;
    transport.answer(kOwner, "true");
    // The reply is article 5 while the test saves article 4; it serves the identity check further
    // down.
    transport.answer(kSave, jsonText(catalogRow(5)));
    SupabaseCatalogAdministrationRepository repository(transport, true);
    const Currency xaf = currencyForCode(QStringLiteral("XAF"));
    const auto saveOf = [&](const CatalogItem &item, std::optional<qint64> revision) {
        return test::messageOf<FormatException>([&] { test::awaitTask(repository.save(item, revision)); });
    };
    // 1 << 53 is 9007199254740992, from where a double can no longer hold every whole number. The
    // amount is tried as sale price here and as purchase price below, since both need the check.
    const CatalogItem tooDear(CatalogItemId(articleId(4)), test::catalogWorkspace(), test::catalogBrand(),
                              QStringLiteral("Or"), CatalogItemKind::service, Money(qint64(1) << 53, xaf), std::nullopt,
                              false, true);
    const CatalogItem dearCost(CatalogItemId(articleId(4)), test::catalogWorkspace(), test::catalogBrand(),
                               QStringLiteral("Or"), CatalogItemKind::service, Money(1, xaf),
                               Money(qint64(1) << 53, xaf), false, true);
    EXPECT_EQ(saveOf(tooDear, std::nullopt), QStringLiteral("Montant hors précision exacte"));
    EXPECT_EQ(saveOf(dearCost, std::nullopt), QStringLiteral("Montant hors précision exacte"));
    // Revision 0 is refused, so a save without a known revision has to pass std::nullopt and not
    // 0.
    EXPECT_EQ(saveOf(itemOf(4), 0), QStringLiteral("Révision invalide"));
    // Not even the owner question was sent for these three.
    EXPECT_TRUE(transport.calls().isEmpty());

    // From here on the save call is sent, and only its reply shows that the row is another
    // article's. An exception of this kind therefore does not mean that nothing was written.
    EXPECT_EQ(saveOf(itemOf(4), 1), QStringLiteral("Identité catalogue invalide"));
    transport.answer(kSave, jsonText(catalogRow(4, {{"business_profile_id", test::kOtherBrand.toStdString()}})));
    EXPECT_EQ(saveOf(itemOf(4), 1), QStringLiteral("Catalogue hors périmètre"));
    transport.answer(kSave, "[]");
    EXPECT_EQ(saveOf(itemOf(4), 1), QStringLiteral("Objet attendu"));
    // Three saves got as far as the transport, so the owner's answer is not kept from one save to
    // the next.
    EXPECT_EQ(transport.callCount(kOwner), 3) << "asked before every save";

    transport.fail(kSave,
                   test::FakeLedgraTransport::restError(QStringLiteral("40001"), QStringLiteral("conflict"), 409));
    // A conflict on the save keeps its own type, so that callers can tell it from a malformed
    // reply.
    EXPECT_THROW(test::awaitTask(repository.save(itemOf(4), 1)), RemoteRestFailure);
}

TEST(SupabaseCatalogAdministrationRepositoryTest, WritesMoveTheGenerationAndReadsDoNot) {
    test::FakeLedgraTransport transport;
    transport.answer(kOwner, "true");
    transport.answer(kList, jsonText(page(1, 2)));
    transport.answer(kSources, jsonText(sourcesReply({1, 2}, {})));
    transport.answer(kSave, jsonText(catalogRow(4)));
    SupabaseCatalogAdministrationRepository repository(transport, true);
    listPage(repository);
    test::awaitTask(repository.canViewPrivateFinancials(test::catalogWorkspace()));
    // The list with its sources and the owner question leave the counter at 0.
    EXPECT_EQ(transport.generationChanges(), 0);
    test::awaitTask(repository.save(itemOf(4), 3));
    // One save moves the counter by two, from 0 to 2.
    EXPECT_EQ(transport.generationChanges(), 2);
}

TEST(SupabaseCatalogAdministrationRepositoryTest, AsksTheOwnerFinancialAccessOfTheWorkspace) {
    test::FakeLedgraTransport transport;
    transport.answer(kOwner, "true");
    SupabaseCatalogAdministrationRepository repository(transport, true);

    // The workspace id goes in as capitals and has to reach the parameters in the spelling of
    // kWorkspace.
    EXPECT_TRUE(test::awaitTask(repository.canViewPrivateFinancials(WorkspaceId(kWorkspace.toUpper()))));
    ASSERT_EQ(transport.calls().size(), 1);
    EXPECT_EQ(transport.lastCall().parameters, (Json{{"p_workspace_id", kWorkspace.toStdString()}}));
    EXPECT_TRUE(repository.enrichesWithPublicSources());
}

TEST(SupabaseCatalogAdministrationRepositoryTest, RefusesWhatIsNotATruthValueOrAUuid) {
    test::FakeLedgraTransport transport;
    SupabaseCatalogAdministrationRepository repository(transport, true);
    // All four replies are valid JSON and none is a boolean. The text "true", the number 1 and a
    // list holding true are not taken for a yes, and null is not taken for a no.
    for (const QByteArray &reply :
         {QByteArray("null"), QByteArray("\"true\""), QByteArray("1"), QByteArray("[true]")}) {
        transport.answerOnce(kOwner, reply);
        EXPECT_EQ(test::messageOf<FormatException>(
                      [&] { test::awaitTask(repository.canViewPrivateFinancials(WorkspaceId(kWorkspace))); }),
                  QStringLiteral("Droit financier indisponible."))
            << reply.constData();
    }
    EXPECT_THROW(test::awaitTask(repository.canViewPrivateFinancials(WorkspaceId(QStringLiteral("not-a-uuid")))),
                 FormatException);
    // Four calls from the loop; the malformed workspace id was refused without a fifth.
    EXPECT_EQ(transport.calls().size(), 4);
}

// Unlike a failed sources call, which is absorbed, a failure of the list or of the owner question
// reaches the caller with its own type.
TEST(SupabaseCatalogAdministrationRepositoryTest, TransportFailuresPassUnchanged) {
    test::FakeLedgraTransport transport;
    transport.fail(kOwner, std::make_exception_ptr(TimeoutException(QStringLiteral("Délai dépassé"))));
    transport.fail(kList, test::FakeLedgraTransport::restError(QStringLiteral("42501"), QStringLiteral("denied"), 403));
    SupabaseCatalogAdministrationRepository repository(transport, false);
    EXPECT_THROW(test::awaitTask(repository.canViewPrivateFinancials(WorkspaceId(kWorkspace))), TimeoutException);
    EXPECT_THROW(listPage(repository), RemoteRestFailure);
}

TEST(SupabaseCatalogAdministrationRepositoryTest, CreationCurrencyIsAKnownCodeOrNone) {
    const QString target = QStringLiteral("ledgra.catalog_creation_currency_v1");
    const Json base{{"workspace_id", kWorkspace.toStdString()},
                    {"source", "workspace_owner_country"},
                    {"no_send", true},
                    {"configured", true},
                    {"currency_code", "EUR"}};
    struct Case {
        Json changes;
        std::optional<QString> code;
        const char *message;
    };
    // configured and currency_code must agree. True with EUR gives EUR, and false with null gives
    // no currency, which is a normal result. False with EUR and true with null both fail, each
    // with its own message. The code is compared as it stands: "EUR " is not trimmed, "eur" is not
    // raised to capitals, and KRW has the right form but is not accepted.
    const std::vector<Case> cases{
        {Json::object(), QStringLiteral("EUR"), nullptr},
        {{{"configured", false}, {"currency_code", nullptr}}, std::nullopt, nullptr},
        {{{"currency_code", "EUR "}}, std::nullopt, "Devise du propriétaire non reconnue."},
        {{{"currency_code", "eur"}}, std::nullopt, "Devise du propriétaire non reconnue."},
        {{{"currency_code", "KRW"}}, std::nullopt, "Devise du propriétaire non reconnue."},
        {{{"currency_code", nullptr}}, std::nullopt, "Devise du propriétaire non reconnue."},
        {{{"configured", false}}, std::nullopt, "Devise manquante incohérente."},
        {{{"configured", "true"}}, std::nullopt, "Devise du propriétaire non vérifiée."},
        {{{"source", "workspace"}}, std::nullopt, "Devise du propriétaire non vérifiée."},
        {{{"no_send", nullptr}}, std::nullopt, "Devise du propriétaire non vérifiée."},
        {{{"workspace_id", test::kOtherBrand.toStdString()}}, std::nullopt, "Devise du propriétaire non vérifiée."},
    };
    for (const Case &c : cases) {
        Json reply = base;
        // update replaces the named keys and keeps the others, so a case differs from base only
        // where it says.
        reply.update(c.changes);
        test::FakeLedgraTransport transport;
        transport.answer(target, jsonText(reply));
        SupabaseCatalogAdministrationRepository repository(transport, true);
        const auto read = [&] { return test::awaitTask(repository.catalogCreationCurrency(test::catalogWorkspace())); };
        if (c.message) {
            EXPECT_EQ(test::messageOf<FormatException>([&] { read(); }), QString::fromUtf8(c.message)) << reply.dump();
        } else {
            EXPECT_EQ(read(), c.code) << reply.dump();
        }
        // Checked for failing cases too, since the request has already gone out by the time its
        // reply is refused.
        EXPECT_EQ(transport.lastCall().parameters, (Json{{"p_workspace_id", kWorkspace.toStdString()}}));
        EXPECT_EQ(transport.generationChanges(), 0) << "a fresh read";
    }
}

} // namespace
} // namespace ledgra
