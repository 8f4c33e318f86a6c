/*
 * Exercises ShopOrderLookupController from loading the connected shops to offering one order for
 * opening by itself. A Lookup builds the controller over the real repository and fake transports:
 * load() reads the shops, changeIdentifier() arms a pause on the fake clock, and a search fills
 * items() and message(). takeAutoSource() then hands out the order's reference if the match leaves
 * no doubt. Time and replies are under the tests' control, so they advance the clock or call
 * settle() before they look at a result.
 */
#include "features/imports/shop_orders_test_support.h"

#include "fake_clock.h"
#include "fake_ledgra_transport.h"
#include "fake_session_probe.h"

#include "core/persistence/read_only_ledgra_remote_transport.h"
#include "features/catalog/data/supabase_shop_product_links_repository.h"
#include "features/imports/application/shop_order_lookup_controller.h"
#include "features/imports/data/shop_invoice_source_repository.h"
#include "features/imports/data/shop_preparation_repository.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace ledgra::shop_testing {
namespace {

using namespace std::chrono_literals;
using test::FakeClock;
using test::FakeLedgraTransport;
using test::FakeSessionProbe;

const QString kSources = u"ledgra.list_shop_mapping_sources_v1"_s;
const QString kSearch = u"ledgra.search_shop_invoice_sources_v1"_s;
const QString kDirectory = u"public.shop_store_catalog_workspace_v1"_s;
const std::string kStoreA = "5e000000-0000-4000-8000-00000000000a";
const std::string kStoreB = "5e000000-0000-4000-8000-00000000000b";

Json sourcesReply(const Json &rows) {
    const InvoiceDraftTarget target = shop();
    return Json{{"workspace_id", target.workspaceId().value().toStdString()},
                {"business_profile_id", target.businessProfileId().value().toStdString()},
                {"store_id", target.storeId().value().toStdString()},
                {"version", 1},
                {"no_send", true},
                {"items", rows}};
}

Json sourceRow(const std::string &storeId, const char *provider = "youcan") {
    // substr(34) keeps the last two characters of a 36-character UUID, so kStoreA is named "Kora
    // 0a"; an id shorter than 34 characters would throw.
    return Json{{"source", provider}, {"source_store_id", storeId}, {"store_name", "Kora " + storeId.substr(34)}};
}

Json order(const Json &changes = Json::object()) {
    Json value{{"source", "youcan"},
               {"source_store_id", kStoreA},
               {"store_name", "Kora en ligne"},
               {"reference", "YC-1042"},
               {"source_reference", "youcan:order-1042"},
               {"total", "9300"},
               {"currency", "XAF"},
               {"match_kind", "reference"},
               {"date_verified", true},
               {"issued_invoice_id", nullptr}};
    // A null in the changes removes the key instead of storing null; issued_invoice_id is null in
    // the base because it is set there directly.
    value.merge_patch(changes);
    return value;
}

Json searchReply(const Json &items, bool truncated = false) {
    return Json{{"version", 1},
                {"workspace_id", kWorkspace.toStdString()},
                {"no_send", true},
                {"items", items},
                {"truncated", truncated}};
}

// Runs queued events in several passes, so that a finished step which queues another gets that one
// run too. It does not move the FakeClock: a pause needs clock.advance() first.
void settle() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
    }
}

// The controller over the real source repository; the sources and the
// directory come from the writing transport, searches from the read-only one.
struct Lookup {
    // Declaration order matters. readOnly refers to inner and probe, and the controller is built
    // from the repository and the clock, so these come first; destruction runs the other way and
    // takes the controller down before them.
    FakeLedgraTransport inner;
    FakeSessionProbe probe;
    ReadOnlyLedgraRemoteTransport readOnly{inner, probe};
    FakeLedgraTransport writing;
    FakeClock clock;
    ShopInvoiceSourceRepository repository{std::make_shared<SupabaseShopProductLinksRepository>(writing),
                                           std::make_shared<ShopPreparationRepository>(writing), readOnly, writing};
    ShopOrderLookupController controller;

    explicit Lookup(const Json &sourceRows = Json::array({sourceRow(kStoreA)}),
                    QList<InvoiceDraftTarget> targets = {shop()})
        : controller(repository, std::move(targets), clock) {
        // The replies are registered after the controller is built, which works because the shops
        // are not asked for until start(). A test can replace a reply between the two.
        writing.answer(kSources, text(sourcesReply(sourceRows)));
        writing.answer(kDirectory, text(Json{{"workspace_id", kWorkspace.toStdString()},
                                             {"no_send", true},
                                             {"has_more", false},
                                             {"stores", Json::array()}}));
        inner.answer(kSearch, text(searchReply(Json::array({order()}))));
    }
    // The body runs before the members are destroyed, so the controller lets go of its timer while
    // the clock and transports still exist. A test may already have called dispose(), so a second
    // call must be accepted.
    ~Lookup() { controller.dispose(); }

    void start() {
        controller.load();
        settle();
    }
    int searches() const { return inner.callCount(kSearch); }
};

TEST(ShopOrderLookupController, OneTargetWithOneSourceSelectsItAndSearchesAfterThePause) {
    Lookup lookup;
    lookup.start();
    ASSERT_TRUE(lookup.controller.store());
    EXPECT_EQ(lookup.controller.provider(), u"youcan"_s);
    EXPECT_FALSE(lookup.controller.message());

    lookup.controller.changeIdentifier(u"  YC-1042 "_s);
    EXPECT_EQ(lookup.controller.identifier(), u"YC-1042"_s);
    // 279 + 1 = 280 ms: the two steps pin the pause to the millisecond, with nothing sent before
    // and one search after.
    lookup.clock.advance(279ms);
    settle();
    EXPECT_EQ(lookup.searches(), 0) << "still inside the pause";
    lookup.clock.advance(1ms);
    settle();
    ASSERT_EQ(lookup.searches(), 1);
    EXPECT_EQ(lookup.controller.items().size(), 1);
    EXPECT_EQ(lookup.controller.message(), u"Vérifiez la commande et ses montants source."_s);
    EXPECT_EQ(lookup.controller.takeAutoSource(), u"youcan:order-1042"_s);
    EXPECT_FALSE(lookup.controller.takeAutoSource()) << "taken once";
}

TEST(ShopOrderLookupController, TargetsAndSourcesGiveTheirMessages) {
    {
        Lookup none(Json::array(), {});
        none.start();
        EXPECT_EQ(none.controller.message(), u"Aucune destination Ledgra autorisée."_s);
    }
    {
        // With two destinations none is preselected, and start() does not request the shops, hence
        // the call count of 0.
        Lookup two(Json::array(), {shop(), shop(u"XAF"_s, u"eeeeeeee-0000-4000-8000-000000000005"_s)});
        two.start();
        EXPECT_EQ(two.controller.message(), u"Choisissez la destination Ledgra."_s);
        EXPECT_EQ(two.writing.callCount(kSources), 0);
    }
    {
        Lookup empty(Json::array());
        empty.start();
        EXPECT_EQ(empty.controller.message(), u"Aucune boutique connectée et autorisée pour cette destination."_s);
    }
    {
        // Two providers: nothing chosen for the user.
        Lookup mixed(Json::array({sourceRow(kStoreA), sourceRow(kStoreB, "vantro")}));
        mixed.start();
        EXPECT_FALSE(mixed.controller.provider());
        EXPECT_EQ(mixed.controller.message(), u"Choisissez la source puis la boutique de la commande."_s);
        // The order is that of the rows received, not the alphabet, which would put vantro first
        // only by accident.
        EXPECT_EQ(mixed.controller.providers(), (QStringList{u"youcan"_s, u"vantro"_s}));
        mixed.controller.selectProvider(u"vantro"_s);
        ASSERT_TRUE(mixed.controller.store()) << "the provider's only shop";
        EXPECT_EQ(mixed.controller.store()->sourceStoreId(), QString::fromStdString(kStoreB));
    }
}

TEST(ShopOrderLookupController, FailingSourcesNeverSearch) {
    Lookup lookup;
    lookup.writing.fail(kSources, FakeLedgraTransport::restError(u"42501"_s, u"permission denied"_s, 403));
    lookup.start();
    EXPECT_EQ(lookup.controller.message(), u"Boutiques indisponibles ou accès refusé. Réessayez."_s);
    // Tries both ways a search starts in these tests, search() and the pause after typing; with no
    // shop loaded neither may send one.
    lookup.controller.changeIdentifier(u"YC-1042"_s);
    lookup.controller.search();
    lookup.clock.advance(1s);
    settle();
    EXPECT_EQ(lookup.searches(), 0);
    EXPECT_FALSE(lookup.controller.isLoading());
}

TEST(ShopOrderLookupController, OpensByItselfOnlyOnOneCleanExactOrder) {
    struct Case {
        const char *name;
        Json items;
        bool truncated;
        bool opens;
    };
    // Rows after the first break one condition each. YC-10420 begins with the typed YC-1042 yet is
    // no exact match; a second order makes the choice ambiguous; a truncated list could hide
    // another order, so it does not open either.
    const Case cases[] = {
        {"the clean case", Json::array({order()}), false, true},
        {"two exact orders", Json::array({order(), order({{"source_reference", "youcan:order-1043"}})}), false, false},
        {"date not verified", Json::array({order({{"date_verified", false}})}), false, false},
        {"already invoiced", Json::array({order({{"issued_invoice_id", "7e0b8f4a-1111-4222-8333-444455556666"}})}),
         false, false},
        {"truncated", Json::array({order()}), true, false},
        {"another reference", Json::array({order({{"reference", "YC-10420"}})}), false, false},
        {"matched by e-mail", Json::array({order({{"match_kind", "email"}})}), false, false},
    };
    for (const Case &c : cases) {
        Lookup lookup;
        lookup.inner.answer(kSearch, text(searchReply(c.items, c.truncated)));
        lookup.start();
        lookup.controller.changeIdentifier(u"YC-1042"_s);
        lookup.controller.search();
        settle();
        EXPECT_EQ(lookup.controller.takeAutoSource().has_value(), c.opens) << c.name;
        if (c.truncated) {
            EXPECT_EQ(lookup.controller.message(),
                      u"Résultats incomplets : précisez le numéro exact. Aucune préparation automatique."_s);
        }
    }
}

TEST(ShopOrderLookupController, LongNumbersOtherShopsAndOvertakenAnswers) {
    Lookup lookup(Json::array({sourceRow(kStoreA), sourceRow(kStoreB)}));
    lookup.start();
    // Two shops of one provider leave the choice open, so the test makes it; front() is kStoreA,
    // the first row.
    lookup.controller.selectStore(lookup.controller.sources().front());

    // Too long for either route: search() sends nothing, and neither does the pause once the clock
    // has moved on by a second.
    lookup.controller.changeIdentifier(QString(101, QLatin1Char('7')));
    lookup.controller.search();
    lookup.clock.advance(1s);
    settle();
    EXPECT_EQ(lookup.searches(), 0) << "101 characters";

    // The other shop of the same provider answers too; its order is left out,
    // and a store id in capitals still counts as the chosen shop.
    lookup.inner.answer(kSearch,
                        text(searchReply(Json::array({order({{"source_store_id", kStoreB}}),
                                                      order({{"source_store_id", QString::fromStdString(kStoreA)
                                                                                         .toUpper()
                                                                                         .toStdString()}})}))));
    lookup.controller.changeIdentifier(u"YC-1042"_s);
    lookup.controller.search();
    settle();
    ASSERT_EQ(lookup.controller.items().size(), 1);
    // The ids are compared without regard to case, while the item keeps the spelling it came with.
    EXPECT_EQ(lookup.controller.items().front()["source_store_id"], QString::fromStdString(kStoreA).toUpper().toStdString());

    // Held calls stay open in the order sent: 0 is YC-1, 1 is YC-2. Two open calls show that a new
    // search does not wait for the old one to end.
    lookup.inner.hold(kSearch);
    lookup.controller.changeIdentifier(u"YC-1"_s);
    lookup.controller.search();
    lookup.controller.changeIdentifier(u"YC-2"_s);
    lookup.controller.search();
    settle();
    ASSERT_EQ(lookup.inner.heldCount(), 2);
    lookup.inner.release(1, text(searchReply(Json::array())));
    settle();
    EXPECT_EQ(lookup.controller.message(), u"Aucune commande pour cette source et cette boutique."_s);
    // This late reply carries an order of the chosen shop, which would fill the list if it were
    // accepted; the empty list therefore proves that it was ignored.
    lookup.inner.release(0, text(searchReply(Json::array({order()}))));
    settle();
    EXPECT_TRUE(lookup.controller.items().isEmpty()) << "the older answer, arriving last, is dropped";
    EXPECT_EQ(lookup.controller.message(), u"Aucune commande pour cette source et cette boutique."_s);
}

TEST(ShopOrderLookupController, DisposeDropsTheTimerAndLateAnswers) {
    Lookup lookup;
    lookup.start();
    int changes = 0;
    // Connected after start(), so the changes made by loading are not counted. The one expected
    // comes from changeIdentifier(); dispose() and the second that follows, well past the 280 ms
    // pause, add none.
    QObject::connect(&lookup.controller, &ShopOrderLookupController::changed, [&] { ++changes; });
    lookup.controller.changeIdentifier(u"YC-1042"_s);
    lookup.controller.dispose();
    lookup.clock.advance(1s);
    settle();
    EXPECT_EQ(lookup.searches(), 0);
    EXPECT_EQ(changes, 1);
}

} // namespace
} // namespace ledgra::shop_testing
