/*
 * Checks how the shops offered for product mapping are gathered, and how catalog records and shop
 * products are filtered by their links. The loader asks for the shops of several targets at the
 * same time, merges the answers into one sorted list and remembers which target owns which shop.
 * The tests script a listing per store, then look at the merged list, the number of failed reads
 * and the stores that were asked. The filter tests need no transport and run small tables through
 * the matching functions.
 */
#include "features/catalog/application/catalog_correspondence.h"

#include "await_task.h"
#include "failure_text.h"
#include "fake_clock.h"
#include "fake_ledgra_transport.h"
#include "features/catalog/catalog_screen_rows.h"
#include "features/catalog/catalog_table_rows.h"
#include "features/catalog/data/shop_product_link_codec.h"
#include "features/catalog/data/supabase_shop_mapping_configuration_repository.h"
#include "features/catalog/shop_product_link_rows.h"

#include <gtest/gtest.h>

namespace ledgra {
namespace {

using namespace std::chrono_literals;
using test::catalogTarget;
using test::jsonText;

// Calls are scripted and counted under the schema-qualified function name.
const QString kSources = QStringLiteral("ledgra.list_shop_mapping_sources_v1");
const QString kDirectory = QStringLiteral("public.shop_store_catalog_workspace_v1");

std::string shopId(int n) {
    return test::shopStore(n).toStdString();
}

// The source is fixed, so the owner map's key for such a row is youcan: followed by the shop id,
// the form used in the lookups below.
Json sourceRow(int shop, const std::string &name) {
    return Json{{"source", "youcan"}, {"source_store_id", shopId(shop)}, {"store_name", name}};
}

// Each target's listing, by its store: the reply echoes the call's scope.
test::FakeLedgraTransport::Handler listings(QHash<QString, std::vector<Json>> byStore) {
    // The map is captured by value because the handler is called long after listings() has
    // returned. A store that is not in the map gets an empty item list, not an error.
    return [byStore](const test::FakeLedgraTransport::Call &call) {
        const QString store = QString::fromStdString(call.parameters.at("p_store_id").get<std::string>());
        return test::FakeLedgraTransport::Reply::text(jsonText(Json{
            {"workspace_id", call.parameters.at("p_workspace_id")},
            {"business_profile_id", call.parameters.at("p_business_profile_id")},
            {"store_id", call.parameters.at("p_store_id")},
            {"version", 1},
            {"no_send", true},
            {"items", byStore.value(store)}}));
    };
}

struct SourcesLoaderTest : ::testing::Test {
    test::FakeClock clock;
    test::FakeLedgraTransport transport;
    std::shared_ptr<SupabaseShopMappingConfigurationRepository> repository =
        std::make_shared<SupabaseShopMappingConfigurationRepository>(transport);

    // The shop directory is empty and has no further page, so the sources found in these tests
    // come from the scripted listings.
    void SetUp() override {
        transport.answer(kDirectory, jsonText(Json{{"workspace_id", test::kCatalogWorkspace.toStdString()},
                                                   {"no_send", true},
                                                   {"stores", Json::array()},
                                                   {"has_more", false}}));
    }
    // Hands back the running task instead of waiting for it, so that a test can hold replies and
    // move the clock in between.
    QCoro::Task<CatalogCorrespondenceSources> load(const InvoiceDraftTarget &target,
                                                   const QList<InvoiceDraftTarget> &all) {
        return CatalogCorrespondenceSources::load(target, repository, all, clock);
    }
    // Keeps call order and repeats, so the same list shows which target was asked first and
    // whether one was asked twice.
    QStringList storesRead() const {
        QStringList stores;
        for (const auto &call : transport.callsTo(kSources)) {
            stores.append(QString::fromStdString(call.parameters.at("p_store_id").get<std::string>()));
        }
        return stores;
    }
};

TEST_F(SourcesLoaderTest, AShopListedTwiceComesOnceUnderTheDialogsTargetAndOtherBrandsAreNeverRead) {
    const InvoiceDraftTarget own = catalogTarget(test::kCatalogBrand, 1);
    const InvoiceDraftTarget sibling = catalogTarget(test::kCatalogBrand, 2);
    const InvoiceDraftTarget otherBrand = catalogTarget(test::kOtherBrand, 3);
    // Shop 2 is listed by both targets of the brand, which makes it the case that decides
    // ownership. Shop 4 would show up in the result if the other brand were read.
    transport.answerWith(kSources, listings({{test::posStore(1), {sourceRow(1, "Zèbre"), sourceRow(2, "Kora")}},
                                             {test::posStore(2), {sourceRow(2, "Kora"), sourceRow(3, "Akwa")}},
                                             {test::posStore(3), {sourceRow(4, "Autre marque")}}}));

    // The dialog's own target comes first even when the page lists it later.
    const CatalogCorrespondenceSources found = test::awaitTask(load(own, {sibling, otherBrand, own, sibling}));

    QStringList names;
    for (const ShopMappingSource &source : found.sources) {
        names.append(source.storeName());
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("Akwa"), QStringLiteral("Kora"), QStringLiteral("Zèbre")}))
        << "once each, by store name";
    // The dialog's target and its sibling both list shop 2. The dialog's target ranks first and
    // keeps it, while shop 3, listed by the sibling alone, belongs to the sibling.
    EXPECT_EQ(found.ownerBySource.constFind(QStringLiteral("youcan:") + test::shopStore(2))->key(), own.key());
    EXPECT_EQ(found.ownerBySource.constFind(QStringLiteral("youcan:") + test::shopStore(3))->key(), sibling.key());
    EXPECT_EQ(found.failedReads, 0);
    // The sibling is passed twice but read once, and store 3 of the other brand is missing.
    EXPECT_EQ(storesRead(), (QStringList{test::posStore(1), test::posStore(2)}));
}

TEST_F(SourcesLoaderTest, ATargetHeldPastTheTimeLimitLeavesTheOthersOffered) {
    transport.answerWith(kSources, listings({{test::posStore(1), {sourceRow(1, "Un")}},
                                             {test::posStore(2), {sourceRow(2, "Deux")}},
                                             {test::posStore(3), {sourceRow(3, "Trois")}}}));
    transport.hold(kSources);
    // The dialog's own target is not in the list passed along, yet it is read too, which gives
    // three reads from two listed targets.
    QCoro::Task<CatalogCorrespondenceSources> task =
        load(catalogTarget(test::kCatalogBrand, 1),
             {catalogTarget(test::kCatalogBrand, 2), catalogTarget(test::kCatalogBrand, 3)});
    test::processEvents();
    ASSERT_EQ(transport.heldCount(), 3) << "the three reads run together";
    transport.release(0); // the first target
    // Releasing the first reply moved the others down, so position 1 is now the third target and
    // position 0 the second.
    transport.release(1); // the third one; the second stays held
    test::processEvents();
    // The limit is 25 seconds: after 24 the task still waits for the held read, and one second
    // more ends it.
    clock.advance(24s);
    test::processEvents();
    EXPECT_FALSE(task.isReady()) << "still within the limit";
    clock.advance(1s);

    const CatalogCorrespondenceSources found = test::awaitTask(std::move(task));
    // A read that runs out of time is counted as failed and does not spoil the others. The two
    // remaining shops are sorted by name, so Trois comes before Un although its target was listed
    // last.
    ASSERT_EQ(found.sources.size(), 2u);
    EXPECT_EQ(found.sources[0].storeName(), QStringLiteral("Trois"));
    EXPECT_EQ(found.sources[1].storeName(), QStringLiteral("Un"));
    EXPECT_EQ(found.failedReads, 1);
    transport.release(0); // the late answer changes nothing
    test::processEvents();
}

TEST_F(SourcesLoaderTest, FailsWhenEveryReadFailedOrTheTargetsAreTooMany) {
    transport.fail(kSources, test::FakeLedgraTransport::restError(QStringLiteral("42501"), QStringLiteral("denied")));
    const InvoiceDraftTarget own = catalogTarget(test::kCatalogBrand, 1);
    // A partial failure is just counted, but when no read succeeds there is nothing to offer and
    // the loader throws instead of returning an empty list.
    EXPECT_EQ(test::messageOf<FormatException>(
                  [&] { test::awaitTask(load(own, {catalogTarget(test::kCatalogBrand, 2)})); }),
              QStringLiteral("Boutiques indisponibles."));

    QList<InvoiceDraftTarget> many;
    for (int n = 1; n <= 2001; ++n) {
        // The targets share workspace and brand and differ by store, with the number padded to
        // twelve digits: 2001 becomes 000000002001. Repeated stores would be merged and might not
        // reach the limit.
        many.append(InvoiceDraftTarget(test::catalogWorkspace(), test::catalogBrand(),
                                       StoreId(QStringLiteral("5e000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'))),
                                       QStringLiteral("Maison"), QStringLiteral("Marque"), QStringLiteral("B"),
                                       QStringLiteral("XAF"), std::nullopt));
    }
    // Forgets the reads of the first half, so that the zero below speaks for the oversized list
    // alone.
    transport.clearCalls();
    EXPECT_EQ(test::messageOf<FormatException>([&] { test::awaitTask(load(many.constFirst(), many)); }),
              QStringLiteral("Trop de destinations."));
    EXPECT_EQ(transport.callCount(kSources), 0) << "refused before any read";
}

TEST(CorrespondenceFilterTest, RecordsPassByTheirPublicSources) {
    using test::publicSource;
    const CatalogRecord::Sources withPage{publicSource(QStringLiteral("Kora"), QStringLiteral("https://kora.example.com/p"))};
    // A source without a page address still counts as a link, so such a record passes the linked
    // and the unavailable filter at once.
    const CatalogRecord::Sources withoutPage{publicSource(QStringLiteral("Kora"), std::nullopt, true)};
    struct Case {
        const char *name;
        // No value means the sources are not known, which differs from a known empty list: the
        // first passes as unavailable, the second as missing.
        std::optional<CatalogRecord::Sources> sources;
        bool all, linked, missing, unavailable;
    };
    const Case cases[] = {
        {"unknown list", std::nullopt, true, false, false, true},
        {"known empty list", CatalogRecord::Sources{}, true, false, true, false},
        {"a public page", withPage, true, true, false, false},
        {"no usable public page", withoutPage, true, true, false, true},
    };
    for (const Case &c : cases) {
        const CatalogRecord row = test::record({.sources = c.sources});
        EXPECT_EQ(matchesCorrespondence(row, CorrespondenceFilter::all), c.all) << c.name;
        EXPECT_EQ(matchesCorrespondence(row, CorrespondenceFilter::linked), c.linked) << c.name;
        EXPECT_EQ(matchesCorrespondence(row, CorrespondenceFilter::missing), c.missing) << c.name;
        EXPECT_EQ(matchesCorrespondence(row, CorrespondenceFilter::unavailable), c.unavailable) << c.name;
    }
    // The text carries the type name as well as the value, so code that compares or stores it must
    // use the whole string.
    EXPECT_EQ(correspondenceFilterText(CorrespondenceFilter::unavailable),
              QStringLiteral("CorrespondenceFilter.unavailable"));
}

TEST(CorrespondenceFilterTest, ShopProductsPassByTheirMappingStatus) {
    for (const char *status : {"linked", "unlinked", "inactive", "catalog_unavailable", "source_changed"}) {
        Json row = test::linkRow({{"mapping_status", status}});
        // Just the linked row keeps its catalog item id. The row then goes through the real codec,
        // so status and id have to agree.
        if (std::string(status) != "linked") {
            row["catalog_item_id"] = nullptr;
        }
        const ShopProductLink link = ShopProductLinkCodec::row(row);
        // The status is a plain character pointer; without the std::string the comparison would be
        // between addresses, not text.
        const bool linked = std::string(status) == "linked";
        EXPECT_EQ(matchesMappingStatus(link, CorrespondenceFilter::linked), linked) << status;
        // For shop products the missing filter takes whatever is not linked, so an inactive or
        // changed mapping counts as missing too.
        EXPECT_EQ(matchesMappingStatus(link, CorrespondenceFilter::missing), !linked) << status;
        EXPECT_TRUE(matchesMappingStatus(link, CorrespondenceFilter::all)) << status;
    }
}

} // namespace
} // namespace ledgra
