/*
 * Checks, against a fake transport, how the repository reads catalog candidates and saves product
 * links. Tests register JSON replies under a procedure name, wait for the task to end, then look
 * at the parsed result, the recorded call or the message of the thrown exception. Candidates
 * arrive in pages of at most 100, each page asked for from the last id of the one before, up to
 * 2000 ids in all. A save counts as confirmed when the reply repeats the target scope, the chosen
 * article and the requested state. The row helpers build valid data, so a test overrides just the
 * fields it is about.
 */
#include "features/catalog/data/supabase_shop_product_links_repository.h"

#include "await_task.h"
#include "core/domain/ledgra_errors.h"
#include "fake_ledgra_transport.h"
#include "failure_text.h"
#include "features/catalog/catalog_test_rows.h"
#include "features/catalog/data/shop_product_link_codec.h"
#include "features/catalog/data/supabase_catalog_administration_repository.h"
#include "features/catalog/shop_product_link_rows.h"

#include <gtest/gtest.h>

namespace ledgra {
namespace {

using test::articleId;
using test::jsonText;

const QString kCandidates = QStringLiteral("ledgra.list_invoice_catalog_v1");
const QString kSaveLink = QStringLiteral("ledgra.save_shop_product_link_v2");
const QString kStore = QStringLiteral("5e000000-0000-4000-8000-000000000001");
const std::string kWorkspace = test::kCatalogWorkspace.toStdString();
const std::string kBrand = test::kCatalogBrand.toStdString();

InvoiceDraftTarget target() {
    return InvoiceDraftTarget(test::catalogWorkspace(), test::catalogBrand(), StoreId(kStore), QStringLiteral("Groupe"),
                              QStringLiteral("Marque"), QStringLiteral("Centre"), QStringLiteral("XAF"), std::nullopt);
}

// Fields in changes overwrite the valid defaults. A null there leaves the key present with a null
// value, which is not the same as a missing key.
Json candidateRow(int n, const Json &changes = Json::object()) {
    Json row{{"id", articleId(n).toStdString()}, {"workspace_id", kWorkspace},
             {"business_profile_id", kBrand},    {"is_active", true},
             {"currency_code", "XAF"},           {"name", "Article " + std::to_string(n)},
             {"sale_price_minor", "1500"},       {"sku", "SKU-" + std::to_string(n)}};
    row.update(changes);
    return row;
}

// A list parameter, not a Json one: a single braced element would be copied, not listed.
Json candidatePage(std::vector<Json> items, bool hasMore) {
    return Json{{"items", items}, {"has_more", hasMore}};
}

// Numbers run upwards from the first one: rows(101, 2) gives articles 101 and 102. The rising
// order matters, because the repository refuses ids that step back.
std::vector<Json> rows(int from, int count) {
    std::vector<Json> items;
    for (int n = from; n < from + count; ++n) {
        items.push_back(candidateRow(n));
    }
    return items;
}

// Pages handed out one after another.
void answerPages(test::FakeLedgraTransport &transport, std::vector<Json> pages) {
    // The counter sits behind a shared pointer, so the lambda can advance it without being mutable
    // and copies of the lambda keep counting together.
    auto index = std::make_shared<std::size_t>(0);
    transport.answerWith(kCandidates, [pages = std::move(pages), index](const test::FakeLedgraTransport::Call &) {
        // Once the pages run out, the last one is served again. At least one page is needed: with
        // none, at(0) throws.
        const Json &page = pages.at(std::min(*index, pages.size() - 1));
        ++*index;
        return test::FakeLedgraTransport::Reply::text(jsonText(page));
    });
}

// The transport is declared before the repository because members are built in that order and the
// repository takes the transport in its constructor.
struct LinksTest : ::testing::Test {
    test::FakeLedgraTransport transport;
    SupabaseShopProductLinksRepository repository{transport};

    std::vector<ShopProductCatalogCandidate> candidates(const QString &currency = QStringLiteral("XAF")) {
        return test::awaitTask(repository.candidates(currency, target()));
    }
    QString candidatesFailure() {
        return test::messageOf<FormatException>([&] { candidates(); });
    }
};

TEST_F(LinksTest, ReadsTheBrandCandidatesPageByPage) {
    Json second = rows(101, 2);
    // These are articles 101 and 102, found later at indexes 100 and 101. One has a blank SKU, the
    // other a null SKU and a different currency.
    second[0]["sku"] = "  ";
    second[1]["sku"] = nullptr;
    second[1]["currency_code"] = "EUR";
    answerPages(transport, {candidatePage(rows(1, 100), true), candidatePage(second, false)});

    // The requested currency matches neither XAF nor EUR, yet all 102 rows come back, so it does
    // not filter the list.
    const auto found = candidates(QStringLiteral("USD"));
    ASSERT_EQ(found.size(), 102u);
    EXPECT_EQ(found[0], ShopProductCatalogCandidate(articleId(1), QStringLiteral("Article 1"), QStringLiteral("XAF"),
                                                    QStringLiteral("SKU-1"), 1500));
    EXPECT_TRUE(found[0].canLink());
    EXPECT_FALSE(found[100].canLink()) << "a blank SKU is listed but cannot be chosen";
    EXPECT_FALSE(found[101].canLink());
    EXPECT_EQ(found[101].currencyCode(), QStringLiteral("EUR")) << "every currency is listed";

    const auto calls = transport.callsTo(kCandidates);
    ASSERT_EQ(calls.size(), 2);
    // The first call has a null cursor. The second resumes after article 100, the last id of the
    // first page.
    EXPECT_EQ(calls[0].parameters, (Json{{"p_workspace_id", kWorkspace},
                                         {"p_business_profile_id", kBrand},
                                         {"p_after_id", nullptr},
                                         {"p_limit", 100}}));
    EXPECT_EQ(calls[1].parameters["p_after_id"], articleId(100).toStdString());
    // Reading leaves the generation untouched, whereas the save test below counts two changes.
    EXPECT_EQ(transport.generationChanges(), 0);

    // Clearing the recorded calls first lets the empty list prove that a lower-case currency is
    // refused before anything is sent.
    transport.clearCalls();
    EXPECT_EQ(test::messageOf<FormatException>([&] { candidates(QStringLiteral("xaf")); }),
              QStringLiteral("Devise de correspondance invalide."));
    EXPECT_TRUE(transport.calls().isEmpty());
}

TEST_F(LinksTest, RefusesCandidatesOutOfScopeOrOrder) {
    // A valid article 1 always comes first, so n = 1 produces a repeat and n = 2 tests the changed
    // field alone.
    const auto withRow = [](int n, const Json &changes) {
        return std::vector<Json>{candidatePage({candidateRow(1), candidateRow(n, changes)}, false)};
    };
    struct Case {
        const char *name;
        std::vector<Json> pages;
        const char *message;
    };
    // Twenty pages of 100 cover ids 1 to 2000, the last of them starting at 1901. The extra page
    // adds id 2001, one above the limit.
    std::vector<Json> fullPages;
    for (int page = 0; page < 20; ++page) {
        fullPages.push_back(candidatePage(rows(1 + page * 100, 100), true));
    }
    fullPages.push_back(candidatePage({candidateRow(2001)}, false));
    // Ids must rise strictly across page borders, and a repeat is caught even when its letters
    // differ in case. So 5 then 4 fails although both are distinct. A page that announces more
    // must hold a row, since the next cursor comes from its last id. Prices must be exact: 15.0 is
    // refused although it has no fraction.
    const std::vector<Case> cases{
        {"an inactive row", withRow(2, {{"is_active", false}}), "Catalogue hors périmètre ou dupliqué."},
        {"a repeat", withRow(1, Json::object()), "Catalogue hors périmètre ou dupliqué."},
        {"a repeat in other case", withRow(1, {{"id", articleId(1).toUpper().toStdString()}}),
         "Catalogue hors périmètre ou dupliqué."},
        {"a repeat on the next page",
         {candidatePage({candidateRow(1)}, true), candidatePage({candidateRow(1)}, false)},
         "Catalogue hors périmètre ou dupliqué."},
        {"a step back",
         {candidatePage({candidateRow(5), candidateRow(4)}, false)},
         "Catalogue hors périmètre ou dupliqué."},
        {"another brand", withRow(2, {{"business_profile_id", test::kOtherBrand.toStdString()}}),
         "Catalogue hors périmètre ou dupliqué."},
        {"the 2001st id", fullPages, "Catalogue hors périmètre ou dupliqué."},
        {"an empty page with more",
         {candidatePage(rows(1, 100), true), candidatePage({}, true)},
         "Catalogue sans curseur."},
        {"a bad id", withRow(2, {{"id", "x"}}), "UUID invalide pour shop_product_link"},
        {"no id", withRow(2, {{"id", nullptr}}), "Identifiant manquant."},
        {"a lower-case currency", withRow(2, {{"currency_code", "eur"}}), "Devise de correspondance invalide."},
        {"a blank name", withRow(2, {{"name", ""}}), "Texte de correspondance invalide."},
        {"a long SKU", withRow(2, {{"sku", std::string(181, 's')}}), "Texte de correspondance invalide."},
        {"a real price", withRow(2, {{"sale_price_minor", 15.0}}), "Montant ou révision non exact."},
        {"a row that is no object", {candidatePage({1}, false)}, "Correspondance invalide."},
        {"a page that is no object", {Json::array()}, "Correspondance invalide."},
        {"101 rows", {candidatePage(rows(1, 101), false)}, "Catalogue indisponible."},
        {"no has_more", {Json{{"items", Json::array()}}}, "Catalogue indisponible."},
    };
    for (const Case &c : cases) {
        // A new transport and repository for each case keep replies and recorded calls from
        // leaking into the next one.
        test::FakeLedgraTransport fresh;
        SupabaseShopProductLinksRepository links(fresh);
        answerPages(fresh, c.pages);
        EXPECT_EQ(test::messageOf<FormatException>(
                      [&] { test::awaitTask(links.candidates(QStringLiteral("XAF"), target())); }),
                  QString::fromUtf8(c.message))
            << c.name;
    }
    // Two thousand distinct ids are still fine.
    fullPages.back() = candidatePage({}, false);
    // The last page is now empty but announces nothing more, so no cursor is needed and the read
    // ends normally at the limit.
    answerPages(transport, fullPages);
    EXPECT_EQ(candidates().size(), 2000u);
}

// A reply that confirms an active link to the article saveLink sends. The revision is text here; a
// later test shows that an integer is accepted too.
Json saveReply(const Json &changes = Json::object()) {
    Json reply{{"workspace_id", kWorkspace},
               {"business_profile_id", kBrand},
               {"store_id", kStore.toStdString()},
               {"version", 1},
               {"no_send", true},
               {"selected_catalog_item_id", test::kLinkedArticle},
               {"was_replayed", false},
               {"mapping_status", "linked"},
               {"link_revision", "4"}};
    reply.update(changes);
    return reply;
}

// The article id goes in upper case while the expected parameters hold the constant as written, so
// the repository has to normalise it before sending.
void saveLink(ShopProductLinksRepository &links, const ShopProductLink &link, bool isActive = true) {
    test::awaitTask(links.save(QString::fromStdString(test::kLinkedArticle).toUpper(), link, target(), isActive));
}

TEST_F(LinksTest, SavesALinkInTheTargetScope) {
    transport.answer(kSaveLink, jsonText(saveReply()));
    saveLink(repository, ShopProductLinkCodec::row(test::linkRow({{"external_variant_id", "v-2"}})));
    const Json expected{{"p_workspace_id", kWorkspace},
                        {"p_business_profile_id", kBrand},
                        {"p_store_id", kStore.toStdString()},
                        {"p_source", "youcan"},
                        {"p_source_store_id", test::kLinkStore},
                        {"p_external_product_id", "prod-1"},
                        {"p_external_variant_id", "v-2"},
                        {"p_currency_code", "XAF"},
                        {"p_catalog_item_id", test::kLinkedArticle},
                        {"p_expected_revision", "3"},
                        {"p_is_active", true}};
    // The whole object is compared, so an added, missing or differently typed parameter fails. The
    // revision read from the link, 3, travels as text.
    EXPECT_EQ(transport.lastCall().parameters, expected);
    // One successful save moves the generation twice.
    EXPECT_EQ(transport.generationChanges(), 2);

    // A link that never had a revision, deactivated: confirmed only as inactive.
    const ShopProductLink fresh = ShopProductLinkCodec::row(
        test::linkRow({{"link_revision", nullptr}, {"mapping_status", "unlinked"}, {"catalog_item_id", nullptr}}));
    // The reply must say inactive because saveLink passes false. The missing revision is sent as
    // an explicit null.
    transport.answer(kSaveLink, jsonText(saveReply({{"mapping_status", "inactive"}})));
    saveLink(repository, fresh, false);
    EXPECT_EQ(transport.lastCall().parameters["p_expected_revision"], nullptr);
    EXPECT_EQ(transport.lastCall().parameters["p_is_active"], false);

    // The default reply says linked, which contradicts the requested deactivation, so the same
    // call now fails.
    transport.answer(kSaveLink, jsonText(saveReply()));
    EXPECT_EQ(test::messageOf<FormatException>([&] { saveLink(repository, fresh, false); }),
              QStringLiteral("Correspondance non confirmée."));
}

TEST_F(LinksTest, ASaveIsConfirmedOnlyByItsWholeEcho) {
    const ShopProductLink link = ShopProductLinkCodec::row(test::linkRow());
    // The key has to be erased, since an override could set it to null but not remove it.
    Json withoutStore = saveReply();
    withoutStore.erase("store_id");
    struct Case {
        Json reply;
        const char *message;
    };
    // Each object below differs from a good reply in one field. Version must be the number 1, so
    // both 2 and the text "1" count as outside the target. A null was_replayed is refused although
    // either boolean would do. The revision has two failures: 0 is exact but out of range, while
    // 4.0 and null are not exact.
    const std::vector<Case> cases{
        {withoutStore, "Correspondance hors de la destination."},
        {saveReply({{"business_profile_id", test::kOtherBrand.toStdString()}}),
         "Correspondance hors de la destination."},
        {saveReply({{"version", 2}}), "Correspondance hors de la destination."},
        {saveReply({{"version", "1"}}), "Correspondance hors de la destination."},
        {saveReply({{"no_send", false}}), "Correspondance hors de la destination."},
        {saveReply({{"selected_catalog_item_id", articleId(8).toStdString()}}), "Correspondance non confirmée."},
        {saveReply({{"was_replayed", nullptr}}), "Correspondance non confirmée."},
        {saveReply({{"mapping_status", "inactive"}}), "Correspondance non confirmée."},
        {saveReply({{"link_revision", "0"}}), "Montant ou révision hors limites."},
        {saveReply({{"link_revision", 4.0}}), "Montant ou révision non exact."},
        {saveReply({{"link_revision", nullptr}}), "Montant ou révision non exact."},
        {Json::array(), "Correspondance invalide."},
    };
    for (const Case &c : cases) {
        transport.answer(kSaveLink, jsonText(c.reply));
        EXPECT_EQ(test::messageOf<FormatException>([&] { saveLink(repository, link); }), QString::fromUtf8(c.message))
            << c.reply.dump();
    }
    // A replayed save is as good as a first one, and the integer 4 is read like the text "4".
    transport.answer(kSaveLink, jsonText(saveReply({{"was_replayed", true}, {"link_revision", 4}})));
    EXPECT_NO_THROW(saveLink(repository, link));

    // An article id that is no UUID is refused before any call goes out.
    transport.clearCalls();
    EXPECT_EQ(test::messageOf<FormatException>(
                  [&] { test::awaitTask(repository.save(QStringLiteral("x"), link, target())); }),
              QStringLiteral("UUID invalide pour shop_product_link"));
    EXPECT_TRUE(transport.calls().isEmpty());
}

// A repository built directly on a transport has no catalog administration to offer and throws.
// One obtained from the catalog repository hands that same repository back.
TEST_F(LinksTest, CreatesArticlesOnlyWithACatalogRepository) {
    EXPECT_EQ(test::messageOf<StateException>([&] { repository.catalogAdministration(); }),
              QStringLiteral("Création catalogue non configurée."));

    const auto catalog = std::make_shared<SupabaseCatalogAdministrationRepository>(transport, true);
    const std::shared_ptr<ShopProductLinksRepository> links = catalog->shopProductLinks();
    EXPECT_EQ(links->catalogAdministration(), catalog);
    transport.answer(kSaveLink, jsonText(saveReply()));
    saveLink(*links, ShopProductLinkCodec::row(test::linkRow()));
    EXPECT_EQ(transport.callCount(kSaveLink), 1) << "on the catalog repository's transport";
}

} // namespace
} // namespace ledgra
