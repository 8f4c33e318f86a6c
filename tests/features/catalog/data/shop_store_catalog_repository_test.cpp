/*
 * Tests the reading of a workspace's store directory, page by page, from a fake transport that
 * hands out scripted replies. The builders make well-formed stores and pages, and the cases alter
 * them to reach one rule at a time: the scope of a page, the identity of a store, duplicates, or
 * cursors. Inactive or unauthorised stores are skipped, whereas contradictory data makes the whole
 * read fail with a FormatException. The last test checks on its own which logo addresses may be
 * shown.
 */
#include "features/catalog/data/shop_store_catalog_repository.h"

#include "await_task.h"
#include "core/domain/ledgra_errors.h"
#include "fake_ledgra_transport.h"
#include "failure_text.h"
#include "features/catalog/catalog_test_rows.h"

#include <gtest/gtest.h>

namespace ledgra {
namespace {

using test::jsonText;

const QString kDirectory = QStringLiteral("public.shop_store_catalog_workspace_v1");
const std::string kWorkspace = test::kCatalogWorkspace.toStdString();

// Pads n to 12 decimal digits, so storeId(7) ends in 000000000007 and each number used here gives
// a distinct UUID.
std::string storeId(int n) {
    return QStringLiteral("5e000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')).toStdString();
}

Json store(int n, const Json &changes = Json::object()) {
    // store_id and connection_id are the same by default, and a row where they name different
    // stores is refused. A case that moves a row to another store therefore changes both, or it
    // would fail for the wrong reason.
    Json row{{"source", "youcan"},
             {"external_store_id", "ext-" + std::to_string(n)},
             {"workspace_id", kWorkspace},
             {"store_id", storeId(n)},
             {"connection_id", storeId(n)},
             {"status", "active"},
             {"authorization_status", "authorized"},
             {"store_logo_url", "https://cdn.example.com/logo-" + std::to_string(n) + ".png"},
             {"store_logo_mime_type", "image/png"},
             {"store_logo_version", "v" + std::to_string(n)},
             {"store_logo_animated", false},
             {"catalog_status", "synced"}};
    row.update(changes);
    return row;
}

// A list parameter, not a Json one: a single braced element would be copied, not listed.
Json directoryPage(std::vector<Json> stores, const Json &nextAfter = nullptr) {
    // has_more follows from the cursor, so pages built here agree with themselves: a null cursor
    // means the last page. A test that wants a mismatch has to overwrite a key afterwards.
    return Json{{"workspace_id", kWorkspace},
                {"no_send", true},
                {"stores", stores},
                {"has_more", !nextAfter.is_null()},
                {"next_after", nextAfter}};
}

// Pages handed out one after another, whatever the cursor asked.
void answerPages(test::FakeLedgraTransport &transport, std::vector<Json> pages) {
    // The lambda is not mutable, so the position lives behind a shared pointer, which any copy of
    // the callable goes on using.
    auto index = std::make_shared<std::size_t>(0);
    transport.answerWith(kDirectory, [pages = std::move(pages), index](const test::FakeLedgraTransport::Call &) {
        // Once the list is used up the last page is repeated: with two pages, a third call finds
        // *index at 2 and gets page min(2, 1) = 1. A read that asks too often thus meets repeated
        // data and not an out-of-range error.
        const Json &page = pages.at(std::min(*index, pages.size() - 1));
        ++*index;
        return test::FakeLedgraTransport::Reply::text(jsonText(page));
    });
}

ShopStoreDirectory readDirectory(test::FakeLedgraTransport &transport) {
    // A new repository for each read, so no state passes from one read to the next.
    ShopStoreCatalogRepository repository(transport);
    return test::awaitTask(repository.readWorkspace(test::catalogWorkspace()));
}

TEST(ShopStoreCatalogRepositoryTest, ReadsEveryPageInDirectoryOrder) {
    test::FakeLedgraTransport transport;
    // store(2) comes before store(1) so that the entries below prove that the directory's order is
    // kept and not sorted by id.
    answerPages(transport, {directoryPage({store(2), store(1)}, "cursor-1"),
                            directoryPage({store(3, {{"source", "vantro"},
                                                     {"store_logo_url", "http://cdn.example.com/x"},
                                                     {"store_logo_version", nullptr},
                                                     {"catalog_status", nullptr}})})});
    const ShopStoreDirectory directory = readDirectory(transport);

    QStringList keys;
    for (const auto &entry : directory.entries()) {
        keys.append(entry.first);
    }
    // Keys join the source and the store id; the external id plays no part in them.
    EXPECT_EQ(keys, (QStringList{QStringLiteral("youcan:") + QString::fromStdString(storeId(2)),
                                 QStringLiteral("youcan:") + QString::fromStdString(storeId(1)),
                                 QStringLiteral("vantro:") + QString::fromStdString(storeId(3))}));
    EXPECT_EQ(directory.entries()[0].second,
              ShopStoreIdentity(QStringLiteral("youcan"), QString::fromStdString(storeId(2)),
                                QStringLiteral("https://cdn.example.com/logo-2.png"), QStringLiteral("v2"),
                                QStringLiteral("synced")));
    EXPECT_EQ(directory.entries()[2].second,
              ShopStoreIdentity(QStringLiteral("vantro"), QString::fromStdString(storeId(3))))
        << "an unsafe logo is dropped, not refused";

    const auto calls = transport.callsTo(kDirectory);
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].parameters,
              (Json{{"p_workspace_id", kWorkspace}, {"p_product", "ledgra"}, {"p_after", nullptr}, {"p_limit", 100}}));
    // The cursor is the first page's next_after, passed on as it was. The second page has has_more
    // false, which ends the read after two calls.
    EXPECT_EQ(calls[1].parameters["p_after"], "cursor-1");

    // A target reads its workspace's directory.
    ShopStoreCatalogRepository repository(transport);
    const InvoiceDraftTarget target(test::catalogWorkspace(), test::catalogBrand(),
                                    StoreId(QString::fromStdString(storeId(1))), QStringLiteral("Groupe"),
                                    QStringLiteral("Marque"), QStringLiteral("Centre"), QStringLiteral("XAF"),
                                    std::nullopt);
    transport.answer(kDirectory, jsonText(directoryPage({store(1)})));
    EXPECT_EQ(test::awaitTask(repository.read(target)).entries().size(), 1u);
    EXPECT_EQ(transport.lastCall().parameters["p_workspace_id"], kWorkspace);
}

TEST(ShopStoreCatalogRepositoryTest, SkipsRefusesAndPagesAsTheDirectoryRuleSays) {
    struct Case {
        const char *name;
        std::vector<Json> pages;
        int entries;         // when it reads
        const char *failure; // else
    };
    // Duplicates are told by the external id, not the store id: in those cases the second row has
    // another store id but the same ext-1, and a paused row that is skipped still counts. A null
    // store_id passes with authorization_required but fails with pending. Cursors are compared
    // with all the earlier ones, so c1, c2, c1 fails just as c1, c1 does.
    const std::vector<Case> cases{
        {"awaiting authorisation is skipped",
         {directoryPage(
             {store(1, {{"store_id", nullptr}, {"authorization_status", "authorization_required"}}), store(2)})},
         1,
         nullptr},
        {"an inactive store is skipped", {directoryPage({store(1, {{"status", "paused"}}), store(2)})}, 1, nullptr},
        {"an unauthorised store is skipped",
         {directoryPage({store(1, {{"authorization_status", "revoked"}})})},
         0,
         nullptr},
        {"a skipped store still counts for duplicates",
         {directoryPage(
             {store(1, {{"status", "paused"}}), store(1, {{"store_id", storeId(9)}, {"connection_id", storeId(9)}})})},
         0,
         "Boutique dupliquée ou hors workspace."},
        {"a duplicate across pages",
         {directoryPage({store(1)}, "c1"),
          directoryPage({store(1, {{"store_id", storeId(8)}, {"connection_id", storeId(8)}})})},
         0,
         "Boutique dupliquée ou hors workspace."},
        {"another workspace",
         {directoryPage({store(1, {{"workspace_id", test::kOtherBrand.toStdString()}})})},
         0,
         "Boutique dupliquée ou hors workspace."},
        {"pending without store",
         {directoryPage({store(1, {{"store_id", nullptr}, {"authorization_status", "pending"}})})},
         0,
         "Autorisation boutique non confirmée."},
        {"a connection of another store",
         {directoryPage({store(1, {{"connection_id", storeId(7)}})})},
         0,
         "Identité connexion différente."},
        {"a numeric store id", {directoryPage({store(1, {{"store_id", 5}})})}, 0, "Identifiant manquant."},
        {"a bad store id",
         {directoryPage({store(1, {{"store_id", "s-1"}})})},
         0,
         "UUID invalide pour shop_product_link"},
        {"one connection under two external ids",
         {directoryPage({store(1), store(2, {{"store_id", storeId(1)}, {"connection_id", storeId(1)}})})},
         0,
         "Connexion boutique dupliquée."},
        {"a blank source", {directoryPage({store(1, {{"source", " "}})})}, 0, "Texte de correspondance invalide."},
        {"a long external id",
         {directoryPage({store(1, {{"external_store_id", std::string(181, 'e')}})})},
         0,
         "Texte de correspondance invalide."},
        {"a numeric logo version",
         {directoryPage({store(1, {{"store_logo_version", 3}})})},
         0,
         "Texte de correspondance invalide."},
        {"a long catalog status",
         {directoryPage({store(1, {{"catalog_status", std::string(513, 's')}})})},
         0,
         "Texte de correspondance invalide."},
        {"a store that is no object", {directoryPage({Json(1)})}, 0, "Correspondance invalide."},
        {"a page that is no object", {Json::array()}, 0, "Correspondance invalide."},
        {"more without stores", {directoryPage({}, "c1")}, 0, "Pagination boutiques interrompue."},
        {"a cursor repeated two pages later",
         {directoryPage({store(1)}, "c1"), directoryPage({store(2)}, "c2"), directoryPage({store(3)}, "c1")},
         0,
         "Pagination boutiques interrompue."},
        {"the same cursor again",
         {directoryPage({store(1)}, "c1"), directoryPage({store(2)}, "c1")},
         0,
         "Pagination boutiques interrompue."},
        {"a blank cursor", {directoryPage({store(1)}, " ")}, 0, "Texte de correspondance invalide."},
    };
    for (const Case &c : cases) {
        test::FakeLedgraTransport transport;
        answerPages(transport, c.pages);
        // A case with a message must fail; its number of entries is not looked at.
        if (c.failure) {
            EXPECT_EQ(test::messageOf<FormatException>([&] { readDirectory(transport); }), QString::fromUtf8(c.failure))
                << c.name;
        } else {
            EXPECT_EQ(int(readDirectory(transport).entries().size()), c.entries) << c.name;
        }
    }
}

TEST(ShopStoreCatalogRepositoryTest, RefusesPagesOutOfScopeAndStopsAtAThousandPages) {
    struct Case {
        Json page;
        const char *failure;
    };
    // 101 stores, one more than the p_limit of 100 that the read asks for. Each is well-formed and
    // distinct, so only their number can be at fault.
    std::vector<Json> tooMany;
    for (int n = 0; n < 101; ++n) {
        tooMany.push_back(store(n));
    }
    // The cursor is set after building, because directoryPage would otherwise turn has_more to
    // true as well. Here has_more stays false while next_after is c9, a contradiction with its own
    // message.
    Json finalCursor = directoryPage({store(1)});
    finalCursor["next_after"] = "c9";
    // Keeps one valid store in the page, so that the changed key alone decides the result.
    const auto changed = [](const char *key, Json value) {
        Json page = directoryPage({store(1)});
        page[key] = std::move(value);
        return page;
    };
    for (const Case &c :
         {Case{changed("workspace_id", test::kOtherBrand.toStdString()), "Annuaire boutiques hors périmètre."},
          Case{changed("no_send", false), "Annuaire boutiques hors périmètre."},
          Case{changed("stores", nullptr), "Annuaire boutiques hors périmètre."},
          Case{changed("has_more", "false"), "Annuaire boutiques hors périmètre."},
          Case{directoryPage(tooMany), "Annuaire boutiques hors périmètre."},
          Case{finalCursor, "Curseur final inattendu."}}) {
        test::FakeLedgraTransport transport;
        answerPages(transport, {c.page});
        EXPECT_EQ(test::messageOf<FormatException>([&] { readDirectory(transport); }), QString::fromUtf8(c.failure))
            << c.page.dump();
    }

    // Every page new and well-formed, and still more after the thousandth.
    test::FakeLedgraTransport transport;
    auto served = std::make_shared<int>(0);
    transport.answerWith(kDirectory, [served](const test::FakeLedgraTransport::Call &) {
        // Counted before the page is built, so page n holds store n and cursor cn, starting with
        // store 1 and c1. Neither the duplicate check nor the cursor check can then end the read
        // before the limit on pages does.
        ++*served;
        return test::FakeLedgraTransport::Reply::text(
            jsonText(directoryPage({store(*served)}, "c" + std::to_string(*served))));
    });
    EXPECT_EQ(test::messageOf<FormatException>([&] { readDirectory(transport); }),
              QStringLiteral("Annuaire trop volumineux : lecture incomplète."));
    // The thousandth page is still fetched, and the failure comes without a request for a page
    // 1001. The stores read so far are not returned.
    EXPECT_EQ(transport.callCount(kDirectory), 1000);
}

// For an address that may not be shown, publicLogoUrl gives an empty optional and does not throw,
// so a bad logo does not cost the store its entry.
TEST(ShopStoreCatalogRepositoryTest, LogoAddressesFollowTheirOwnRule) {
    struct Case {
        Json value;
        bool shown;
    };
    // The accepted addresses have https, a dotted host name and the default port: 443 may be
    // written out, 8443 may not. Numeric hosts, local or single-word names, user information, a
    // query, a fragment and a space are refused. The long case has 24 + 2030 = 2054 characters.
    // Null and a number give no address either.
    const std::vector<Case> cases{
        {"https://cdn.example.com/logo.png", true},
        {"https://cdn.example.com:443/logo.png", true},
        {"https://cdn.example.com:8443/logo.png", false},
        {"https://10.0.0.1/logo.png", false},
        {"https://123.45/logo.png", false},
        {"https://cdn.example.com/logo.png?v=2", false},
        {"https://cdn.example.com/logo.png#x", false},
        {"https://localhost/logo.png", false},
        {"https://printer.local/logo.png", false},
        {"https://intranet/logo.png", false},
        {"https://user@cdn.example.com/logo.png", false},
        {"http://cdn.example.com/logo.png", false},
        {"https://cdn.example.com/my logo.png", false},
        {"https:///logo.png", false},
        {"https://cdn.example.com/" + std::string(2030, 'a'), false},
        {nullptr, false},
        {7, false},
    };
    for (const Case &c : cases) {
        const auto logo = ShopStoreCatalogRepository::publicLogoUrl(c.value);
        EXPECT_EQ(logo.has_value(), c.shown) << c.value.dump();
        if (logo) {
            // The case with :443 gives this check its point: the port is the https default, yet it
            // has to stay in the text.
            EXPECT_EQ(*logo, QString::fromStdString(c.value.get<std::string>())) << "kept unchanged";
        }
    }
}

} // namespace
} // namespace ledgra
