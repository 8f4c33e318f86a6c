/*
 * Checks how invoice targets and catalogue articles are read page by page: the requests sent, the
 * size limits and the failure texts. Targets come from a nested walk over workspaces, brands and
 * shops. A catalogue comes from the scoped function first and, if that leaves no article in the
 * target's currency, from the administrative one. Fixture tests share one fake transport behind
 * the read-only wrapper, so replies must be set up before the load that consumes them. Table cases
 * that need a transport build a fresh one, so no reply or call count carries over to the next
 * case.
 */
#include "await_task.h"
#include "fake_session_probe.h"
#include "invoice_data_test_support.h"

#include "core/persistence/read_only_ledgra_remote_transport.h"
#include "core/persistence/remote_rest_failure.h"
#include "features/invoices/data/invoice_catalog_reply.h"
#include "features/invoices/data/supabase_invoice_targets_loader.h"

#include <gtest/gtest.h>

namespace ledgra::invoice_testing {
namespace {

using namespace Qt::Literals::StringLiterals;

// The loader as the program builds it: over the read-only transport, so
// every relation, function and parameter map must pass its allow-list.
struct TargetsLoaderTest : ::testing::Test {
    FakeLedgraTransport transport;
    test::FakeSessionProbe probe;
    ReadOnlyLedgraRemoteTransport readOnly{transport, probe};
    SupabaseInvoiceTargetsLoader loader{readOnly};
    OrganisationBackend backend;

    // Attaches the backend on each call, so a test that overrides the answer of one relation has
    // to attach first and then call the loader itself.
    QList<InvoiceDraftTarget> targets() {
        backend.attach(transport);
        return test::awaitTask(loader.loadTargets());
    }
    QString targetsFailure() {
        return failureOf([this] { targets(); });
    }
    // Collects one entry for each shop request that names the brand, taking the value of its last
    // filter. On a first page that is the brand id itself. An empty list means the shops of that
    // brand were never asked for.
    QStringList storeReadsOfBrand(int brand) const {
        QStringList reads;
        for (const auto &call : transport.callsTo(u"ledgra.stores"_s)) {
            if (OrganisationBackend::filterValue(*call.request, "business_profile_id") == idText(2, brand)) {
                reads << call.request->filters.constLast().value;
            }
        }
        return reads;
    }
};

TEST_F(TargetsLoaderTest, OneTargetPerActiveShopOfEveryActiveBrandOfEveryActiveWorkspace) {
    backend.addWorkspace(1);
    backend.addWorkspace(2, false); // never read further
    backend.addWorkspace(3);
    backend.addBrand(1, 1);
    backend.addBrand(1, 2, false); // its shops are never read
    backend.addBrand(3, 3, true, "USD");
    // The arguments are workspace, brand, first shop number and count. Of shops 1 to 4 only 1 and
    // 4 become targets: shop 2 is inactive and shop 3 belongs to the inactive brand 2.
    backend.addStores(1, 1, 1, 1);
    backend.addStores(1, 1, 2, 1, false);
    backend.addStores(1, 2, 3, 1);
    backend.addStores(3, 3, 4, 1);

    const QList<InvoiceDraftTarget> loaded = targets();
    ASSERT_EQ(loaded.size(), 2);
    const InvoiceDraftTarget &first = loaded[0];
    EXPECT_EQ(first.key(), idOf(1, 1) + u'/' + idOf(2, 1) + u'/' + idOf(3, 1));
    EXPECT_EQ(first.workspaceName(), u"Groupe 1"_s);
    EXPECT_EQ(first.businessProfileName(), u"Marque 1"_s);
    EXPECT_EQ(first.storeName(), u"Boutique 1"_s);
    EXPECT_EQ(first.currencyCode(), u"XAF"_s);
    EXPECT_EQ(first.legalName(), u"Marque 1 SARL"_s);
    EXPECT_EQ(loaded[1].key(), idOf(1, 3) + u'/' + idOf(2, 3) + u'/' + idOf(3, 4));
    // The currency follows the brand: brand 3 was added with USD, while brand 1 kept the default.
    EXPECT_EQ(loaded[1].currencyCode(), u"USD"_s);

    // The exact reads: workspaces by the function, brands and shops by keyset
    // pages of 100 (one row more), the inactive workspace and brand skipped.
    const auto workspaceCalls = transport.callsTo(u"ledgra.list_accessible_workspaces_v1"_s);
    ASSERT_EQ(workspaceCalls.size(), 1);
    EXPECT_EQ(workspaceCalls[0].parameters, (Json{{"p_after", nullptr}, {"p_limit", 100}}));
    const auto brandCalls = transport.callsTo(u"ledgra.business_profiles"_s);
    ASSERT_EQ(brandCalls.size(), 2);
    EXPECT_EQ(brandCalls[0].request->filters,
              (QList<RemoteFilter>{{u"workspace_id"_s, idOf(1, 1), RemoteFilterOperator::equal}}));
    // The 101st row only tells that another page exists. The workspace function above is asked for
    // exactly 100.
    EXPECT_EQ(brandCalls[0].request->limit, 101);
    EXPECT_EQ(brandCalls[0].request->orderBy, u"id"_s);
    EXPECT_EQ(brandCalls[1].request->filters.constFirst().value, idOf(1, 3));
    const auto storeCalls = transport.callsTo(u"ledgra.stores"_s);
    ASSERT_EQ(storeCalls.size(), 2);
    EXPECT_EQ(storeCalls[0].request->filters,
              (QList<RemoteFilter>{{u"workspace_id"_s, idOf(1, 1), RemoteFilterOperator::equal},
                                   {u"business_profile_id"_s, idOf(2, 1), RemoteFilterOperator::equal}}));
    EXPECT_EQ(storeCalls[0].request->limit, 101);
    EXPECT_TRUE(storeReadsOfBrand(2).isEmpty());
}

TEST_F(TargetsLoaderTest, LimitsAndMalformedWalks) {
    // A null failure means the load must succeed with the given number of targets. When a failure
    // text is set, the number is not looked at.
    struct Case {
        const char *name;
        std::function<void(OrganisationBackend &)> setUp;
        int targets;
        const char *failure;
    };
    const std::vector<Case> cases{
        {"2000 shops of one brand",
         [](OrganisationBackend &b) {
             b.addWorkspace(1);
             b.addBrand(1, 1);
             // 2000 is the largest number accepted, which takes 20 pages of 100.
             b.addStores(1, 1, 1, 2000);
         },
         2000, nullptr},
        {"2001 shops of two brands in one workspace",
         [](OrganisationBackend &b) {
             b.addWorkspace(1);
             b.addBrand(1, 1);
             b.addBrand(1, 2);
             // Neither brand passes 2000 alone; the sum 1000 + 1001 = 2001 does, so the bound
             // covers all brands of a workspace together.
             b.addStores(1, 1, 1, 1000);
             b.addStores(1, 2, 1001, 1001);
         },
         0, "Trop de destinations de facture."},
        {"2001 shops over two workspaces",
         [](OrganisationBackend &b) {
             b.addWorkspace(1);
             b.addWorkspace(2);
             b.addBrand(1, 1);
             b.addBrand(2, 2);
             // The same sum split over two workspaces fails too, so the count must not start again
             // at each workspace.
             b.addStores(1, 1, 1, 1000);
             b.addStores(2, 2, 1001, 1001);
         },
         0, "Trop de destinations de facture."},
        {"2001 shops of one brand",
         [](OrganisationBackend &b) {
             b.addWorkspace(1);
             b.addBrand(1, 1);
             // Here a single walk runs past 2000 rows, and the failure text differs from the one
             // for too many targets in total.
             b.addStores(1, 1, 1, 2001);
         },
         0, "Trop de données de configuration."},
        {"one shop listed twice",
         [](OrganisationBackend &b) {
             b.addWorkspace(1);
             b.addBrand(1, 1);
             b.addStores(1, 1, 1, 1);
             // The same shop number gives the same ids, and therefore a second target with an
             // equal key.
             b.addStores(1, 1, 1, 1);
         },
         0, "Destination de facture dupliquée."},
        {"inactive shops only",
         [](OrganisationBackend &b) {
             b.addWorkspace(1);
             b.addBrand(1, 1);
             // Having no target is a valid result of this loader and raises no failure.
             b.addStores(1, 1, 1, 3, false);
         },
         0, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The wrapper and the loader keep using this transport, so all three are built anew for
        // each case.
        FakeLedgraTransport fresh;
        ReadOnlyLedgraRemoteTransport wrapped(fresh, probe);
        SupabaseInvoiceTargetsLoader casesLoader(wrapped);
        OrganisationBackend organisation;
        c.setUp(organisation);
        organisation.attach(fresh);
        if (c.failure) {
            EXPECT_EQ(failureOf([&] { test::awaitTask(casesLoader.loadTargets()); }), QString::fromUtf8(c.failure));
        } else {
            EXPECT_EQ(test::awaitTask(casesLoader.loadTargets()).size(), c.targets);
        }
    }
}

TEST_F(TargetsLoaderTest, ARepeatedCursorEndsTheWalk) {
    backend.addWorkspace(1);
    // 101 brands fill one page and leave the extra row that promises another. They are inactive so
    // that no shop read mixes into the walk.
    for (int n = 1; n <= 101; ++n) {
        backend.addBrand(1, n, false);
    }
    backend.attach(transport);
    // A backend that ignores the cursor gives the same full page again.
    transport.answerWith(u"ledgra.business_profiles"_s, [this](const FakeLedgraTransport::Call &call) {
        RemoteSelectRequest first = *call.request;
        // Without the greater-than filter, the second request gets brands 1 to 101 again and so
        // arrives at the same cursor, the id of the 100th.
        first.filters.removeIf([](const RemoteFilter &f) { return f.op == RemoteFilterOperator::greaterThan; });
        return FakeLedgraTransport::Reply::text(jsonText(OrganisationBackend::keyset(backend.brandsOfWorkspace[idText(1, 1)], first)));
    });
    EXPECT_EQ(failureOf([this] { test::awaitTask(loader.loadTargets()); }), u"Pagination des destinations invalide."_s);
    // Two reads are enough to notice the repetition. Without that check the walk would ask for the
    // same page again and again.
    EXPECT_EQ(transport.callCount(u"ledgra.business_profiles"_s), 2);
}

// Exercises the page walk by itself, with integers as items and no transport, so that single
// broken pages can be handed to it.
TEST(InvoiceTargetPagesTest, APageThatPromisesMoreMustCarryItemsAndANewCursor) {
    using Page = RepositoryPage<int>;
    struct Case {
        const char *name;
        // Served in order, one for each request. In the first case the second page has a new
        // cursor but no items, so it is the missing items that must be refused.
        std::vector<Page> pages;
        const char *failure;
    };
    const std::vector<Case> cases{
        {"more without items", {Page({1}, true, u"a"_s), Page({}, true, u"b"_s)}, "Pagination des destinations invalide."},
        {"more without cursor", {Page({1}, true, std::nullopt)}, "Pagination des destinations invalide."},
        {"a cursor used twice", {Page({1}, true, u"a"_s), Page({2}, true, u"a"_s)}, "Pagination des destinations invalide."},
        {"three pages", {Page({1}, true, u"a"_s), Page({2}, true, u"b"_s), Page({3}, false, std::nullopt)}, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<RepositoryPageRequest> requests;
        // A coroutine lambda reaches its captures through the closure object, so the closure must
        // outlive the tasks it returns. Keeping it in this local does that.
        const std::function<QCoro::Task<Page>(RepositoryPageRequest)> read =
            [&](RepositoryPageRequest request) -> QCoro::Task<Page> {
            requests.push_back(request);
            // The request is recorded first, so the first call reads index 0. A walk that asks for
            // more pages than the case provides makes at() throw.
            co_return c.pages.at(requests.size() - 1);
        };
        if (c.failure) {
            EXPECT_EQ(failureOf([&] { test::awaitTask(walkInvoiceTargetPages<int>(read)); }), QString::fromUtf8(c.failure));
        } else {
            EXPECT_EQ(test::awaitTask(walkInvoiceTargetPages<int>(read)), (std::vector<int>{1, 2, 3}));
            EXPECT_EQ(requests[0], (RepositoryPageRequest{100, std::nullopt}));
            // The third request carries the cursor of the second page: each page's cursor opens
            // the next one.
            EXPECT_EQ(requests[2], (RepositoryPageRequest{100, u"b"_s}));
        }
    }
}

// ---------------------------------------------------------------------------
// Catalogue

const QString kCatalog = u"ledgra.list_invoice_catalog_v1"_s;
const QString kAdmin = u"ledgra.list_catalog_admin_v1"_s;

// Uses the same workspace and brand ids as row() below, so rows belong to this target unless a
// test changes them.
InvoiceDraftTarget catalogTarget(const QString &currency = u"XAF"_s) {
    return InvoiceDraftTarget(WorkspaceId(idOf(1, 1)), BusinessProfileId(idOf(2, 1)), StoreId(idOf(3, 1)), u"Groupe"_s,
                              u"Marque"_s, u"Boutique"_s, currency, std::nullopt);
}

Json row(int n, const char *currency = "XAF") {
    return catalogRow(n, idOf(1, 1), idOf(2, 1), currency);
}

// The scoped reply says itself whether more follows, through has_more.
QByteArray scopedPage(std::vector<Json> items, bool more) {
    return jsonText(Json{{"items", items}, {"has_more", more}});
}

// The administrative reply has no has_more, so the number of rows has to tell whether another page
// follows. The first value is Json and not bool so that a test can pass null.
QByteArray adminPage(std::vector<Json> items, Json canManage = true) {
    return jsonText(Json{{"can_manage", canManage}, {"items", items}});
}

// Covers the numbers from up to from + count - 1: rows(101, 2) gives articles 101 and 102.
std::vector<Json> rows(int from, int count, const char *currency = "XAF") {
    std::vector<Json> list;
    for (int n = from; n < from + count; ++n) {
        list.push_back(row(n, currency));
    }
    return list;
}

// Reuses the transport, probe and loader, but leaves the organisation backend unattached: a
// catalogue load gets its target handed in.
struct CatalogTest : TargetsLoaderTest {
    QList<ConnectedImportCatalogItem> catalog(const QString &currency = u"XAF"_s) {
        return test::awaitTask(loader.loadCatalog(catalogTarget(currency)));
    }
    QString catalogFailure() {
        return failureOf([this] { catalog(); });
    }
};

TEST_F(CatalogTest, ScopedPagesFollowTheirCursorAndKeepTheTargetsCurrency) {
    std::vector<Json> first = rows(1, 100);
    // Article 2 is in another currency and is dropped, which leaves 100 + 2 - 1 = 101 items.
    first[1] = row(2, "USD");
    transport.answerOnce(kCatalog, scopedPage(first, true));
    transport.answerOnce(kCatalog, scopedPage(rows(101, 2), false));

    const QList<ConnectedImportCatalogItem> items = catalog();
    ASSERT_EQ(items.size(), 101);
    // The expected name starts with a blank, so a mapping that trims names would fail here.
    EXPECT_EQ(items[0], ConnectedImportCatalogItem({.id = CatalogItemId(idOf(4, 1)),
                                                    .workspaceId = WorkspaceId(idOf(1, 1)),
                                                    .businessProfileId = BusinessProfileId(idOf(2, 1)),
                                                    .name = u" Article 1"_s,
                                                    .unitPriceMinor = 1500,
                                                    .currencyCode = u"XAF"_s,
                                                    .sku = u"SKU-1"_s}));
    EXPECT_TRUE(items[0].matches(catalogTarget()));
    EXPECT_FALSE(items[0].matches(catalogTarget(u"USD"_s)));
    const auto calls = transport.callsTo(kCatalog);
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].parameters, (Json{{"p_workspace_id", idText(1, 1)},
                                         {"p_business_profile_id", idText(2, 1)},
                                         {"p_after_id", nullptr},
                                         {"p_limit", 100}}));
    // The cursor is the id of the last article of the first page.
    EXPECT_EQ(calls[1].parameters["p_after_id"], idText(4, 100));
    EXPECT_EQ(transport.callCount(kAdmin), 0);
}

TEST_F(CatalogTest, AnEmptyScopedCatalogFallsBackToTheAdministrativeOne) {
    // The scoped reply has two articles, but none in XAF. Emptiness is judged after the currency
    // filter, so the fallback still runs.
    transport.answer(kCatalog, scopedPage(rows(1, 2, "USD"), false));
    transport.answerOnce(kAdmin, adminPage(rows(10, 1)));
    const QList<ConnectedImportCatalogItem> items = catalog();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].id().value(), idOf(4, 10));
    EXPECT_EQ(transport.callsTo(kAdmin)[0].parameters, (Json{{"p_workspace_id", idText(1, 1)},
                                                             {"p_business_profile_id", idText(2, 1)},
                                                             {"p_query", ""},
                                                             {"p_after_id", nullptr},
                                                             {"p_limit", 100}}));
}

TEST_F(CatalogTest, OnlyARefusalToManageTheCatalogueReadsAsAnEmptyCatalogue) {
    // This reply stands for all the loads below, while the administrative replies are queued one
    // at a time, each just before the load that uses it.
    transport.answer(kCatalog, scopedPage({}, false));
    // The reply carries an article all the same; can_manage decides, and the article must not show
    // up.
    transport.answerOnce(kAdmin, adminPage(rows(1, 1), false));
    EXPECT_TRUE(catalog().isEmpty());
    transport.answerOnce(kAdmin, adminPage(rows(1, 1), Json(nullptr)));
    EXPECT_TRUE(catalog().isEmpty());
    // 42501 is PostgreSQL's code for insufficient privilege, so this refusal counts like
    // can_manage being false.
    transport.failOnce(kAdmin, FakeLedgraTransport::restError(u"42501"_s, u"permission denied"_s, 403));
    EXPECT_TRUE(catalog().isEmpty());

    // Anything else is no empty catalogue: it reaches the caller as it is.
    transport.failOnce(kAdmin, std::make_exception_ptr(TimeoutException(u"Délai dépassé."_s)));
    EXPECT_THROW(catalog(), TimeoutException);
    transport.failOnce(kAdmin, FakeLedgraTransport::restError(u"503"_s, u"unavailable"_s, 503));
    EXPECT_THROW(catalog(), RemoteRestFailure);
    // The items are a text where a list is due. That is a malformed reply and must not pass for an
    // empty catalogue.
    transport.answerOnce(kAdmin, jsonText(Json{{"can_manage", true}, {"items", "none"}}));
    EXPECT_EQ(catalogFailure(), u"Pagination catalogue invalide."_s);
    probe.setSnapshot(LedgraSessionSnapshot());
    EXPECT_THROW(catalog(), StateException);
    // Six loads ran with a session; the seventh threw before it reached the fake transport.
    EXPECT_EQ(transport.callCount(kCatalog), 6); // nothing sent without a session
}

TEST_F(CatalogTest, AdministrativePagesOf101RowsContinueFromThe100th) {
    transport.answer(kCatalog, scopedPage({}, false));
    std::vector<Json> first = rows(1, 101);
    first[0]["physical_product_code"] = "H-0001";       // skipped
    first[1]["physical_product_code"] = "PHY-2";        // becomes the SKU
    first[2]["physical_product_code"] = nullptr;        // keeps its own
    transport.answerOnce(kAdmin, adminPage(first));
    // A single row is short of 101, so the walk ends after this page.
    transport.answerOnce(kAdmin, adminPage(rows(101, 1)));

    const QList<ConnectedImportCatalogItem> items = catalog();
    ASSERT_EQ(items.size(), 100); // 99 of the first page, the 101st row read again on the second
    // Article 1 was skipped, so positions shift by one: index 0 is article 2 and index 1 is
    // article 3.
    EXPECT_EQ(items[0].id().value(), idOf(4, 2));
    EXPECT_EQ(items[0].sku(), u"PHY-2"_s);
    EXPECT_EQ(items[1].sku(), u"SKU-3"_s);
    EXPECT_EQ(items.constLast().id().value(), idOf(4, 101));
    const auto calls = transport.callsTo(kAdmin);
    ASSERT_EQ(calls.size(), 2);
    // The second page starts after the 100th row. A cursor taken from the 101st would lose that
    // article, since the first page does not deliver it.
    EXPECT_EQ(calls[1].parameters["p_after_id"], idText(4, 100));
}

TEST_F(CatalogTest, MalformedWalksFailTheWholeLoad) {
    struct Case {
        const char *name;
        std::vector<QByteArray> pages;
        const char *failure;
    };
    // The cursor case ends its pages at article 5 and then 3. In the case of an id seen earlier,
    // article 1 returns on a page that ends at 9, so the cursor rises and only the duplicate check
    // can object. The two USD rows show that ids are compared before the currency filter drops
    // them; otherwise the result would be an empty list.
    const std::vector<Case> cases{
        {"a reply that is no object", {"[]"}, "Objet catalogue attendu."},
        {"an entry that is no object", {jsonText(Json{{"items", Json::array({1})}, {"has_more", false}})}, "Objet catalogue attendu."},
        {"more than 100 items", {scopedPage(rows(1, 101), false)}, "Pagination catalogue invalide."},
        {"has_more not a boolean", {jsonText(Json{{"items", Json::array()}, {"has_more", 1}})},
         "Pagination catalogue invalide."},
        {"more without items", {scopedPage({}, true)}, "Curseur catalogue invalide."},
        {"a cursor that does not rise",
         {scopedPage(rows(5, 1), true), scopedPage(rows(3, 1), true)},
         "Curseur catalogue invalide."},
        {"an id seen on an earlier page",
         {scopedPage(rows(1, 2), true), scopedPage({row(1), row(9)}, false)},
         "Catalogue non borné ou dupliqué."},
        {"an id repeated in other currencies",
         {scopedPage({row(1, "USD"), row(1, "USD")}, false)},
         "Catalogue non borné ou dupliqué."},
        {"an article of another brand",
         {scopedPage({catalogRow(1, idOf(1, 1), idOf(2, 2))}, false)},
         "Article catalogue hors destination."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeLedgraTransport fresh;
        ReadOnlyLedgraRemoteTransport wrapped(fresh, probe);
        SupabaseInvoiceTargetsLoader casesLoader(wrapped);
        for (const QByteArray &page : c.pages) {
            fresh.answerOnce(kCatalog, page);
        }
        EXPECT_EQ(failureOf([&] { test::awaitTask(casesLoader.loadCatalog(catalogTarget())); }),
                  QString::fromUtf8(c.failure));
        // A broken scoped reply must not lead to the administrative fallback, which is reserved
        // for a scoped catalogue that was read properly and left nothing.
        EXPECT_EQ(fresh.callCount(kAdmin), 0);
    }
}

TEST_F(CatalogTest, MoreThan2000ArticlesFailEvenInOtherCurrencies) {
    int page = 0;
    transport.answerWith(kCatalog, [&page](const FakeLedgraTransport::Call &) {
        ++page;
        // Page 1 holds articles 1 to 100, page 20 ends at 2000 and page 21 starts at 2001. The ids
        // never repeat and page 21 promises no more, so only the total can cause the failure,
        // although no USD row would be kept for this target.
        return FakeLedgraTransport::Reply::text(scopedPage(rows((page - 1) * 100 + 1, 100, "USD"), page < 21));
    });
    EXPECT_EQ(catalogFailure(), u"Catalogue non borné ou dupliqué."_s);
    EXPECT_EQ(page, 21);
}

// Checks the mapping of one row directly, without a transport, for prices, instalments and
// ownership.
TEST(InvoiceCatalogRowTest, RowMappingCases) {
    struct Case {
        const char *name;
        // Top-level keys that replace those of row(1); the other keys stay as they are.
        Json changes;
        const char *failure;
    };
    // 3 x 500 = 1500 equals the price of row(1), so this block fits the unchanged row and fails
    // once the price becomes 1501.
    const Json setup3x500{{"setup_bill_v1", {{"installment_count", 3}, {"installment_price_minor", 500}, {"source_row", 12}}}};
    // Amounts may be integers or plain digit texts, so 1500.0 is refused in spite of its equal
    // value. The two large numbers fail at different steps: 99999999999999999999 does not fit in
    // 64 bits and is no amount at all, while 9007199254740992 is read but lies one above the
    // largest price allowed. An instalment price is parsed even when no count is given, which is
    // why "7.0" fails and 7 passes.
    const std::vector<Case> cases{
        {"three instalments of 500 for 1500", {{"metadata_safe", setup3x500}}, nullptr},
        {"three instalments of 500 for 1501",
         {{"metadata_safe", setup3x500}, {"sale_price_minor", 1501}},
         "Tarif et quantité catalogue incohérents."},
        {"a count without instalment price",
         {{"metadata_safe", {{"setup_bill_v1", {{"installment_count", 3}}}}}},
         "Tarif et quantité catalogue incohérents."},
        {"a count of 3.0", {{"metadata_safe", {{"setup_bill_v1", {{"installment_count", 3.0}}}}}},
         "Quantité catalogue invalide."},
        {"a count of 0", {{"metadata_safe", {{"setup_bill_v1", {{"installment_count", 0}}}}}},
         "Quantité catalogue invalide."},
        {"a count of 1000000", {{"metadata_safe", {{"setup_bill_v1", {{"installment_count", 1000000}}}}}},
         "Quantité catalogue invalide."},
        {"an instalment price with no count", {{"metadata_safe", {{"setup_bill_v1", {{"installment_price_minor", 7}}}}}},
         nullptr},
        {"an instalment price of \"7.0\"", {{"metadata_safe", {{"setup_bill_v1", {{"installment_price_minor", "7.0"}}}}}},
         "Montant catalogue invalide."},
        {"a digit text", {{"sale_price_minor", "1500"}}, nullptr},
        {"1500.0", {{"sale_price_minor", 1500.0}}, "Montant catalogue invalide."},
        {"15.00", {{"sale_price_minor", "15.00"}}, "Montant catalogue invalide."},
        {"+15", {{"sale_price_minor", "+15"}}, "Montant catalogue invalide."},
        {"a leading blank", {{"sale_price_minor", " 15"}}, "Montant catalogue invalide."},
        {"an empty text", {{"sale_price_minor", ""}}, "Montant catalogue invalide."},
        {"digits past 64 bits", {{"sale_price_minor", "99999999999999999999"}}, "Montant catalogue invalide."},
        {"past 2^53 - 1", {{"sale_price_minor", "9007199254740992"}}, "Article catalogue hors destination."},
        {"a negative price", {{"sale_price_minor", -1}}, "Article catalogue hors destination."},
        {"an inactive article", {{"is_active", false}}, "Article catalogue hors destination."},
        {"another workspace", {{"workspace_id", idText(1, 2)}}, "Article catalogue hors destination."},
        {"an upper-case id of this brand", {{"business_profile_id", QString(idOf(2, 1)).toUpper().toStdString()}},
         nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Json entry = row(1);
        // update() replaces metadata_safe as a whole and does not merge into it, so each case sees
        // just the metadata it lists.
        entry.update(c.changes);
        if (c.failure) {
            EXPECT_EQ(failureOf([&] { invoiceCatalogItemFromRow(entry, catalogTarget()); }), QString::fromUtf8(c.failure));
        } else {
            EXPECT_NO_THROW(invoiceCatalogItemFromRow(entry, catalogTarget()));
        }
    }

    Json instalments = row(1);
    instalments["metadata_safe"] = setup3x500;
    // A SKU that is a number and not a text is read as absent, without failing the row.
    instalments["sku"] = 12;
    const ConnectedImportCatalogItem item = invoiceCatalogItemFromRow(instalments, catalogTarget());
    EXPECT_EQ(item.installmentCount(), 3);
    EXPECT_EQ(item.installmentPriceMinor(), 500);
    EXPECT_EQ(item.sourceRow(), 12);
    EXPECT_EQ(item.sku(), std::nullopt);
    // A row left as the helper builds it counts as one instalment.
    EXPECT_EQ(invoiceCatalogItemFromRow(row(2), catalogTarget()).installmentCount(), 1);
}

} // namespace
} // namespace ledgra::invoice_testing
