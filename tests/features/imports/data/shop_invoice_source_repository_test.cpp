/*
 * Checks the repository that searches and previews online shop orders. Search and preview go
 * through the read-only transport to inner, while shop logos and product links are read through
 * writing, so the recorded calls tell which road was taken. Replies must match in version,
 * workspace and no_send; a search with items also reads the shop directory and adds shop
 * identities to the orders. Losing that directory costs the logos, not the orders.
 */
#include "features/imports/shop_orders_test_support.h"

#include "fake_ledgra_transport.h"
#include "fake_session_probe.h"

#include "core/persistence/read_only_ledgra_remote_transport.h"
#include "core/persistence/remote_rest_failure.h"
#include "features/catalog/data/supabase_shop_product_links_repository.h"
#include "features/imports/data/shop_invoice_source_repository.h"
#include "features/imports/data/shop_preparation_repository.h"
#include "features/imports/data/shop_store_logo_enrichment.h"

namespace ledgra::shop_testing {
namespace {

using test::awaitTask;
using test::FakeLedgraTransport;
using test::FakeSessionProbe;
using test::messageOf;

const QString kSearch = u"ledgra.search_shop_invoice_sources_v1"_s;
const QString kPreview = u"ledgra.shop_invoice_customer_preview_v1"_s;
const QString kDirectory = u"public.shop_store_catalog_workspace_v1"_s;
const QString kOutOfScope = u"Source Shop hors périmètre."_s;
const char *kYouCanStore = "a7d1e2f3-6666-4a7b-9c8d-00000000e001";

// Source, store id and reference vary; the store id is used as given, so a test can pass it in
// capitals to check the matching.
Json item(const char *source, const std::string &storeId, const char *reference) {
    return Json{{"source", source},
                {"source_store_id", storeId},
                {"store_name", "Kora en ligne"},
                {"reference", reference},
                {"source_reference", "shop_order:youcan:x:y"},
                {"total", "9300"},
                {"currency", "XAF"},
                {"match_kind", "reference"},
                {"date_verified", true}};
}

Json searchReply(const Json &items, const Json &changes = Json::object()) {
    Json value{{"version", 1},
               {"workspace_id", kWorkspace.toStdString()},
               {"no_send", true},
               {"items", items},
               {"truncated", false}};
    // merge_patch removes a key whose change is null, so for the search the cases "no workspace"
    // and "no no_send" test an absent key, not a null value. Lists and plain values replace the
    // old ones whole.
    value.merge_patch(changes);
    return value;
}

// One active shop, whose store_id is the one the orders refer to. The workspace appears at the top
// and inside the shop entry; changing the top one alone is enough to have the directory rejected.
Json directory() {
    return Json{{"workspace_id", kWorkspace.toStdString()},
                {"no_send", true},
                {"has_more", false},
                {"next_after", nullptr},
                {"stores", Json::array({Json{{"source", "youcan"},
                                             {"external_store_id", "kora-en-ligne"},
                                             {"workspace_id", kWorkspace.toStdString()},
                                             {"store_id", kYouCanStore},
                                             {"connection_id", kYouCanStore},
                                             {"status", "active"},
                                             {"authorization_status", "authorized"},
                                             {"store_logo_url", "https://cdn.example.com/kora/logo.png"},
                                             {"store_logo_version", "3"},
                                             {"catalog_status", "synchronized"}}})}};
}

// The repository behind the real read-only transport over one scripted
// transport, with the writing transport scripted apart.
struct Sources {
    // inner and probe come before readOnly, and the transports before repository, as members are
    // built in this order. Two scripted transports keep read-only and writing calls in separate
    // records.
    FakeLedgraTransport inner;
    FakeSessionProbe probe;
    ReadOnlyLedgraRemoteTransport readOnly{inner, probe};
    FakeLedgraTransport writing;
    ShopInvoiceSourceRepository repository{std::make_shared<SupabaseShopProductLinksRepository>(writing),
                                           std::make_shared<ShopPreparationRepository>(writing), readOnly, writing};

    // Scripts the reply and awaits the search. The directory is not scripted here, so a test that
    // wants logos has to answer kDirectory on writing first.
    Json search(const Json &reply, const QString &identifier = u"YC-1042"_s) {
        inner.answer(kSearch, text(reply));
        return awaitTask(repository.search(shop(), identifier));
    }
    Json preview(const Json &reply, const QString &reference = QString::fromLatin1(kReference)) {
        inner.answer(kPreview, text(reply));
        return awaitTask(repository.preview(shop(), reference));
    }
};

TEST(ShopInvoiceSourceRepository, SearchAndPreviewSendTheirFourKeysThroughTheReadOnlyTransport) {
    Sources sources;
    sources.search(searchReply(Json::array()), u"  YC-1042 \n"_s);
    sources.preview(snapshot(), u" vantro:abc "_s);

    // Both calls share these three scope keys and add one of their own. Comparing whole objects
    // also catches a surplus key.
    const Json scope{{"p_workspace_id", kWorkspace.toStdString()},
                     {"p_business_profile_id", "bbbbbbbb-0000-4000-8000-000000000002"},
                     {"p_store_id", "cccccccc-0000-4000-8000-000000000003"}};
    Json search = scope;
    search["p_identifier"] = "YC-1042";
    Json preview = scope;
    preview["p_source_reference"] = " vantro:abc ";
    ASSERT_EQ(sources.inner.calls().size(), 2);
    EXPECT_EQ(sources.inner.calls()[0].parameters, search) << "the identifier trimmed";
    EXPECT_EQ(sources.inner.calls()[1].parameters, preview) << "the reference as given";
    EXPECT_EQ(sources.inner.calls()[1].target(), kPreview);
    EXPECT_EQ(sources.inner.generationChanges(), 4) << "neither is a fresh read: each empties the read caches";
    // The search reply has no items, so there is no logo to look up and the directory is not read.
    EXPECT_TRUE(sources.writing.calls().isEmpty());
}

TEST(ShopInvoiceSourceRepository, RepliesOutsideTheTargetsWorkspaceAreRefusedWhole) {
    // The version has to be the integer 1: neither 1.0 nor the text "1" passes. no_send has to be
    // true, so an absent flag is refused like a false one.
    const struct {
        const char *name;
        Json changes;
    } cases[] = {
        {"another workspace", {{"workspace_id", kOtherWorkspace.toStdString()}}},
        {"no workspace", {{"workspace_id", nullptr}}},
        {"version 2", {{"version", 2}}},
        {"version 1.0", {{"version", 1.0}}},
        {"version as text", {{"version", "1"}}},
        {"no_send false", {{"no_send", false}}},
        {"no no_send", {{"no_send", nullptr}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Sources sources;
        EXPECT_EQ(messageOf<FormatException>([&] { sources.search(searchReply(Json::array(), c.changes)); }),
                  kOutOfScope);
        EXPECT_EQ(messageOf<FormatException>([&] { sources.preview(snapshotWith(c.changes)); }), kOutOfScope);
    }
    // Replies that are no object, here a list and a plain text, get the same refusal instead of a
    // JSON type error.
    Sources sources;
    EXPECT_EQ(messageOf<FormatException>([&] { sources.search(Json::array()); }), kOutOfScope);
    EXPECT_EQ(messageOf<FormatException>([&] { sources.preview(Json("aperçu")); }), kOutOfScope);

    const Json otherShop = snapshotWith({{"business_profile_id", "bbbbbbbb-0000-4000-8000-00000000000f"},
                                         {"store_id", "cccccccc-0000-4000-8000-00000000000f"}});
    EXPECT_EQ(sources.preview(otherShop), otherShop) << "brand and shop are the mapper's to check";
}

TEST(ShopInvoiceSourceRepository, SearchResultsCarryTheirShopsLogoFromTheWritingTransportsDirectory) {
    Sources sources;
    sources.writing.answer(kDirectory, text(directory()));
    // The id in capitals has to find the directory's lower-case entry. The item keeps its own
    // spelling, while store_identity takes the directory's.
    const Json known = item("youcan", QString::fromLatin1(kYouCanStore).toUpper().toStdString(), "YC-1042");
    const Json unknown = item("vantro", "a7d1e2f3-6666-4a7b-9c8d-00000000e002", "YC-1042-B");
    const Json found = sources.search(searchReply(Json::array({known, unknown})));

    // The expected reply is the original plus additions, so a changed order field would fail the
    // comparison. A shop not in the directory gets a null identity, and the flag stays true, as
    // the directory itself was read.
    Json expected = searchReply(Json::array({known, unknown}));
    expected["store_logos_available"] = true;
    expected["items"][0]["store_identity"] = Json{{"source", "youcan"},
                                                  {"store_id", kYouCanStore},
                                                  {"logo_url", "https://cdn.example.com/kora/logo.png"},
                                                  {"logo_version", "3"},
                                                  {"catalog_status", "synchronized"}};
    expected["items"][1]["store_identity"] = nullptr;
    EXPECT_EQ(found, expected);
    EXPECT_EQ(shopStoreIdentityFromJson(found.at("items").at(0).at("store_identity")),
              ShopStoreIdentity(u"youcan"_s, QString::fromLatin1(kYouCanStore), u"https://cdn.example.com/kora/logo.png"_s,
                                u"3"_s, u"synchronized"_s));
    // Two orders, one directory read: the lookup is done per search, not per order.
    EXPECT_EQ(sources.writing.callCount(kDirectory), 1);
    EXPECT_EQ(sources.writing.lastCall().parameters.at("p_workspace_id"), kWorkspace.toStdString());
    EXPECT_EQ(sources.inner.callCount(kDirectory), 0) << "the read-only transport would refuse it";
}

TEST(ShopInvoiceSourceRepository, ALostDirectoryOnlyHidesTheLogos) {
    const Json orders = Json::array({item("youcan", kYouCanStore, "YC-1042")});
    {
        SCOPED_TRACE("empty items");
        Sources sources;
        const Json reply = searchReply(Json::array());
        EXPECT_EQ(sources.search(reply), reply) << "no flag at all";
        EXPECT_EQ(sources.writing.callCount(kDirectory), 0);
    }
    {
        SCOPED_TRACE("items that are no list");
        Sources sources;
        // The text replaces the empty object through merge_patch. Without a list there is nothing
        // to enrich, so the reply passes through unchanged and without a flag.
        const Json reply = searchReply(Json::object(), {{"items", "aucun"}});
        EXPECT_EQ(sources.search(reply), reply);
    }
    {
        SCOPED_TRACE("a refused directory");
        Sources sources;
        // A refused directory read is turned into a false flag; the exception does not reach the
        // caller, unlike a refusal of the search itself.
        sources.writing.fail(kDirectory, FakeLedgraTransport::restError(u"42501"_s, u"permission denied"_s, 403));
        Json expected = searchReply(orders);
        expected["store_logos_available"] = false;
        EXPECT_EQ(sources.search(searchReply(orders)), expected) << "the items as they came";
    }
    {
        SCOPED_TRACE("a malformed directory");
        Sources sources;
        Json other = directory();
        other["workspace_id"] = kOtherWorkspace.toStdString();
        sources.writing.answer(kDirectory, text(other));
        EXPECT_EQ(sources.search(searchReply(orders)).at("store_logos_available"), false);
    }
    {
        SCOPED_TRACE("an item that is no map");
        Sources sources;
        sources.writing.answer(kDirectory, text(directory()));
        // The first order would find its shop, yet it gets no identity because the second item is
        // no object. No half-enriched list is returned.
        const Json mixed = Json::array({item("youcan", kYouCanStore, "YC-1042"), Json("YC-1043")});
        Json expected = searchReply(mixed);
        expected["store_logos_available"] = false;
        EXPECT_EQ(sources.search(searchReply(mixed)), expected) << "no identity on any item";
    }
}

TEST(ShopInvoiceSourceRepository, TransportFailuresPassUnchanged) {
    Sources sources;
    // The RemoteRestFailure itself comes out, with no repository exception wrapped around it, so a
    // caller has to handle the transport's types.
    sources.inner.fail(kSearch, FakeLedgraTransport::restError(u"42501"_s, u"permission denied"_s, 403));
    EXPECT_THROW(awaitTask(sources.repository.search(shop(), u"YC-1042"_s)), RemoteRestFailure);

    // An empty snapshot means no session. The read-only transport stops the call before it reaches
    // inner, so no preview is recorded.
    sources.probe.setSnapshot(LedgraSessionSnapshot());
    EXPECT_EQ(messageOf<StateException>([&] { awaitTask(sources.repository.preview(shop(), u"vantro:x"_s)); }),
              u"Session Ledgra indisponible."_s);
    EXPECT_EQ(sources.inner.callCount(kPreview), 0);
}

TEST(ShopInvoiceSourceRepository, SourcesAndCollaboratorsComeFromTheProductLinks) {
    Sources sources;
    // sources() needs two replies, both on writing: the list of mapped shops and the directory
    // that supplies their logos.
    sources.writing.answer(u"ledgra.list_shop_mapping_sources_v1"_s, text(Json{
        {"workspace_id", kWorkspace.toStdString()},
        {"business_profile_id", "bbbbbbbb-0000-4000-8000-000000000002"},
        {"store_id", "cccccccc-0000-4000-8000-000000000003"},
        {"version", 1},
        {"no_send", true},
        {"items", Json::array({Json{{"source", "youcan"}, {"source_store_id", kYouCanStore}, {"store_name", "Kora en ligne"}}})}}));
    sources.writing.answer(kDirectory, text(directory()));
    const std::vector<ShopMappingSource> found = awaitTask(sources.repository.sources(shop()));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].key(), u"youcan:"_s + QString::fromLatin1(kYouCanStore));
    ASSERT_TRUE(found[0].storeIdentity());
    EXPECT_EQ(found[0].storeIdentity()->logoUrl(), u"https://cdn.example.com/kora/logo.png"_s);
    EXPECT_TRUE(sources.inner.calls().isEmpty());
    EXPECT_NE(sources.repository.productLinks(), nullptr);
    EXPECT_NE(sources.repository.preparations(), nullptr);

    // The other arguments are valid, so the exception can be put down to the null product links.
    EXPECT_THROW(ShopInvoiceSourceRepository(nullptr, sources.repository.preparations(), sources.readOnly,
                                             sources.writing),
                 ArgumentException);
}

} // namespace
} // namespace ledgra::shop_testing
