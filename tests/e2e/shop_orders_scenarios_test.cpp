// The shop-order road below the screens: an order found by its number and its
// snapshot read over the read-only transport, the brand's linked articles read,
// the order turned into an unissued draft, the user's edits saved under a
// revision and the preparation read back onto a fresh mapping, all with the
// real backend client against the sample backend over HTTP.
#include "await_task.h"
#include "fake_clock.h"
#include "failure_text.h"
#include "sample_backend_fixture.h"

#include "core/formatters/orvane_currencies.h"
#include "core/persistence/read_only_ledgra_remote_transport.h"
#include "core/persistence/remote_rest_failure.h"
#include "features/catalog/data/supabase_shop_product_links_repository.h"
#include "features/imports/application/shop_draft_edits_codec.h"
#include "features/imports/application/shop_invoice_catalog_reader.h"
#include "features/imports/application/shop_invoice_draft_mapper.h"
#include "features/imports/data/shop_invoice_source_repository.h"
#include "features/imports/data/shop_preparation_repository.h"
#include "features/invoices/data/supabase_invoice_targets_loader.h"
#include "features/invoices/domain/invoice_customer_profile.h"
#include "integrations/supabase/supabase_backend_client.h"
#include "integrations/supabase/supabase_ledgra_session_probe.h"
#include "integrations/supabase/supabase_ledgra_transport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ledgra::test {
namespace {

using namespace Qt::Literals::StringLiterals;

// Ids the seed holds. This one is the shop that receives the invoice; the online store further
// down is where the orders come from, and the two must not be mixed up.
const QString kAkwa = u"9d4f1a2b-1111-4c3d-8e5f-0a1b2c3d4001"_s;
const QString kSoap = u"e5b1c2d3-4444-4e5f-9a6b-00000000c001"_s;
const QString kOwnerMembership = u"7a10b2c3-0001-4000-8000-00000000a001"_s;
const QString kOnlineStore = u"a7d1e2f3-6666-4a7b-9c8d-00000000e001"_s;

// Each test gets its own backend, client and signed-in session, so preparations saved by one test
// are not seen by the next.
class ShopOrdersScenarioTest : public ::testing::Test {
protected:
    void SetUp() override {
        sample::SampleBackendOptions options;
        options.seed = sampleSeed();
        options.publicKey = QString::fromLatin1(kSamplePublicKey);
        // Drops the backend's console lines, which these tests do not read.
        options.console = [](const QString &) {};
        backend = std::make_unique<sample::SampleBackend>(std::move(options), clock);
        QString problem;
        // Port 0 lets the system pick a free port, so the base address can be read only after
        // listening has succeeded.
        ASSERT_TRUE(backend->listen(QHostAddress::LocalHost, 0, &problem)) << problem.toStdString();
        client = std::make_unique<SupabaseBackendClient>(backend->baseUrl(), QString::fromLatin1(kSamplePublicKey),
                                                         std::make_shared<InMemorySessionStore>(), clock);
        // The client is started and awaited before anything is built on it; the session store in
        // memory leaves nothing behind for another run.
        awaitTask(client->start());
        transport = std::make_unique<SupabaseLedgraTransport>(*client, clock);
        probe = std::make_unique<SupabaseLedgraSessionProbe>(*client, clock);
        readOnly = std::make_unique<ReadOnlyLedgraRemoteTransport>(*transport, *probe);
        // Shared ownership, because the source repository below and the tests work with the same
        // two instances.
        links = std::make_shared<SupabaseShopProductLinksRepository>(*transport);
        preparations = std::make_shared<ShopPreparationRepository>(*transport);
        sources = std::make_unique<ShopInvoiceSourceRepository>(links, preparations, *readOnly, *transport);
        // Signing in comes last. The transports refer to the client itself, so they serve calls
        // with a session that began after they were built.
        ASSERT_TRUE(awaitTask(client->signInWithPassword(QString::fromLatin1(kOwnerEmail),
                                                         QString::fromLatin1(kOwnerPassword))));
    }

    InvoiceDraftTarget akwa() {
        // Targets are read over the read-only transport, after sign-in, as the signed-in owner.
        SupabaseInvoiceTargetsLoader loader(*readOnly);
        const QList<InvoiceDraftTarget> targets = awaitTask(loader.loadTargets());
        const auto found = std::find_if(targets.cbegin(), targets.cend(),
                                        [](const InvoiceDraftTarget &t) { return t.storeId().value() == kAkwa; });
        if (found == targets.cend()) {
            // A function that returns a value cannot use the fatal assertions of GoogleTest, so
            // the failure is recorded and the function goes on.
            ADD_FAILURE() << "no target for the shop";
            return targets.first();
        }
        return *found;
    }

    // The snapshot mapped onto the target with the brand's articles in the order's currency.
    InvoiceDraft mapped(const Json &snapshot, const InvoiceDraftTarget &target) {
        // The articles are asked for in the normalized code, for instance XAF where the order says
        // FCFA. A currency that cannot be normalized becomes an empty code.
        const QString currency = OrvaneCurrencies::normalize(snapshot.at("currency")).value_or(QString());
        const QList<ConnectedImportCatalogItem> catalog = awaitTask(readShopInvoiceCatalog(*links, target, currency));
        // Nothing is caught in this helper, so the refusal of an order that cannot be mapped
        // reaches the test.
        return ShopInvoiceDraftMapper().map(snapshot, target, catalog);
    }

    // The backend and the client share this clock and so agree on the time. Members are destroyed
    // in reverse order: keep each one below those it refers to, so that the repositories go before
    // the transports, the client, the backend and the clock.
    FakeClock clock{Instant::parseIso8601OrThrow(u"2026-03-10T10:00:00Z"_s, u"test"_s)};
    std::unique_ptr<sample::SampleBackend> backend;
    std::unique_ptr<SupabaseBackendClient> client;
    std::unique_ptr<SupabaseLedgraTransport> transport;
    std::unique_ptr<SupabaseLedgraSessionProbe> probe;
    std::unique_ptr<ReadOnlyLedgraRemoteTransport> readOnly;
    std::shared_ptr<SupabaseShopProductLinksRepository> links;
    std::shared_ptr<ShopPreparationRepository> preparations;
    std::unique_ptr<ShopInvoiceSourceRepository> sources;
};

// One order goes the whole way: search, preview, mapping, first save, reading back, and two more
// saves that show how revisions guard against overwriting.
TEST_F(ShopOrdersScenarioTest, AnOrderFoundByItsNumberBecomesADraftWhoseSavedEditsComeBack) {
    const InvoiceDraftTarget target = akwa();

    // Blanks around the number and small letters do not matter: this still finds YC-1042, and
    // nothing else.
    const Json found = awaitTask(sources->search(target, u" yc-1042 "_s));
    ASSERT_EQ(found.at("items").size(), 1u);
    const Json &order = found.at("items").at(0);
    EXPECT_EQ(order.at("reference"), "YC-1042");
    EXPECT_EQ(order.at("match_kind"), "reference");
    EXPECT_EQ(found.at("store_logos_available"), true);
    EXPECT_EQ(order.at("store_identity").at("logo_url"), "https://cdn.example.com/kora/logo.png");
    // The reference is the key for all that follows: the preview, the reading of a preparation and
    // its saving.
    const QString reference = jsonToQString(order.at("source_reference"));
    EXPECT_EQ(reference, u"shop_order:youcan:"_s + kOnlineStore + u":b9a0c1d2-bbbb-4d3e-8f4a-00000000b301"_s);

    const Json snapshot = awaitTask(sources->preview(target, reference));
    const InvoiceDraft draft = mapped(snapshot, target);
    EXPECT_EQ(draft.customerName(), u"Mireille Ngo"_s);
    EXPECT_EQ(draft.currencyCode(), u"XAF"_s) << "the order's FCFA";
    ASSERT_EQ(draft.lines().size(), 1);
    // The line carries the linked article's id and its catalog name, while the price below stays
    // the order's.
    EXPECT_EQ(draft.lines()[0].catalogItemId(), CatalogItemId(kSoap));
    EXPECT_EQ(draft.lines()[0].description(), u"Savon noir 250 g"_s);
    EXPECT_EQ(draft.lines()[0].unitPriceMinor(), 2400) << "the order's price, below the catalogue's";
    EXPECT_EQ(draft.lines()[0].catalogPriceMinor(), 2500);
    EXPECT_EQ(draft.shippingMinor(), 1000);
    // Two soaps at 2400 make 4800, and the shipping of 1000 brings the total to 5800.
    EXPECT_EQ(draft.totalMinor(), 5800);
    EXPECT_EQ(draft.sourceAnswers().value("shop_reference"), "YC-1042");

    // Before the first save the answer is an empty preparation, not an error. Its missing revision
    // is what the first save passes on.
    const ShopPreparation none = awaitTask(preparations->read(target, reference));
    EXPECT_FALSE(none.saved);
    EXPECT_EQ(none.revision, std::nullopt);

    // The user adds a soap, signs as the owner and prints the customer fields.
    QList<InvoiceLineDraft> lines = draft.lines();
    // The list is a copy, so the draft first mapped stays as it was.
    lines[0] = lines[0].copyWith({.quantity = 3});
    // The amounts agree with the new quantity: 3 × 2400 + 1000 = 8200, of which 3000 is paid and
    // 5200 remains. Designated initializers must follow the order in which the fields are
    // declared.
    const InvoiceDraft changed = draft.copyWith({.author = InvoiceAuthorOption({.membershipId = kOwnerMembership,
                                                                                .workspaceId = target.workspaceId(),
                                                                                .displayName = u"Awa Mballa"_s,
                                                                                .role = u"owner"_s,
                                                                                .canEditCode = true}),
                                                 .customerPhone = u"+237 690 99 88 77"_s,
                                                 .declaredPaidMinor = 3000,
                                                 .declaredRemainingMinor = 5200,
                                                 .lines = lines,
                                                 .remainingMinor = 5200});
    // Enriched from the changed draft and not the first one, so that the printed customer fields
    // take in the new phone number.
    const InvoiceDraft edited = changed.copyWith({.presentation = InvoiceCustomerProfile::enriched(changed)});
    EXPECT_EQ(edited.totalMinor(), 8200);

    // A save names the fingerprint of the source it was made from and the revision it replaces; no
    // revision means that none is expected to exist.
    const ShopPreparation saved = awaitTask(preparations->save(target, reference, *edited.expectedSourceSha256(),
                                                               ShopDraftEditsCodec::encode(edited), std::nullopt));
    EXPECT_TRUE(saved.saved);
    EXPECT_EQ(saved.revision, u"1"_s);
    // The local draft takes the revision the backend gave, then is remembered as the accepted
    // state. Later comparisons measure changes against that state.
    const InvoiceDraft kept = ShopDraftEditsCodec::rememberAcceptedPreparation(
        edited.copyWith({.shopDraftRevision = saved.revision}));
    EXPECT_TRUE(ShopDraftEditsCodec::matchesLoadedPreparation(kept));

    // Opened again later: the saved snapshot mapped afresh, the edits on top.
    const ShopPreparation read = awaitTask(preparations->read(target, reference));
    // The optional values are dereferenced below, so all of them are required here. The order has
    // not changed since, so the preparation is not stale.
    ASSERT_TRUE(read.saved && !read.stale && read.snapshot && read.revision);
    EXPECT_EQ(read.revision, u"1"_s);
    EXPECT_EQ(read.snapshot->at("source_sha256"), snapshot.at("source_sha256"));
    ASSERT_TRUE(read.author);
    EXPECT_EQ(read.author->at("membership_id"), kOwnerMembership.toStdString());
    // Reopening repeats the first mapping on the saved snapshot, then lays the edits, the author
    // and the revision over it.
    const InvoiceDraft reopened =
        ShopDraftEditsCodec::apply(mapped(*read.snapshot, target), read.draftEdits, read.author, *read.revision);
    // The whole draft is compared, so an edit lost in encoding, storage or decoding that changes
    // the result shows up here.
    EXPECT_EQ(reopened, kept);
    EXPECT_TRUE(ShopDraftEditsCodec::matchesLoadedPreparation(reopened));
    // A single changed field is enough to count as unsaved.
    EXPECT_FALSE(ShopDraftEditsCodec::matchesLoadedPreparation(reopened.copyWith({.customerName = u"Mireille"_s})));

    // A save over the revision it read moves it on; one over an older revision is refused.
    const Json renamed = ShopDraftEditsCodec::encode(reopened.copyWith({.customerName = u"Mireille Ngo Bell"_s}));
    const QString sha = *reopened.expectedSourceSha256();
    // Both saves send the same edits and differ only in what the backend holds by then. The first
    // finds revision 1 and makes it 2; the second still claims 1 and is refused.
    EXPECT_EQ(awaitTask(preparations->save(target, reference, sha, renamed, u"1"_s)).revision, u"2"_s);
    EXPECT_THROW(awaitTask(preparations->save(target, reference, sha, renamed, u"1"_s)), RemoteRestFailure)
        << "the backend's refusal, for the caller to show";
}

// The search and the preview both succeed for such an order; the refusal comes when the snapshot
// is to be mapped.
TEST_F(ShopOrdersScenarioTest, AnOrderWithAnUnlinkedProductCannotBecomeADraft) {
    const InvoiceDraftTarget target = akwa();
    // A part of the number is enough for the search, and YC-104 begins both YC-1042 and YC-1043.
    const Json found = awaitTask(sources->search(target, u"YC-104"_s));
    ASSERT_EQ(found.at("items").size(), 2u) << "both orders of the online shop hold the number";
    // Picked by its number, so the order of the results does not matter.
    const auto second = std::find_if(found.at("items").begin(), found.at("items").end(),
                                     [](const Json &item) { return item.at("reference") == "YC-1043"; });
    // Required, because the iterator is dereferenced next.
    ASSERT_NE(second, found.at("items").end());

    const Json snapshot = awaitTask(sources->preview(target, jsonToQString(second->at("source_reference"))));
    EXPECT_EQ(snapshot.at("catalog_complete"), false);
    // The missing product link surfaces under this general message, which speaks of a changed
    // source or destination.
    EXPECT_EQ(messageOf<FormatException>([&] { mapped(snapshot, target); }),
              u"La source ou la destination Shop a changé."_s);
}

} // namespace
} // namespace ledgra::test
