// The fast form-invoice road below the screens: the user's targets and a
// shop's catalogue read over the read-only transport, a submission searched
// by what the user typed, and the chosen one turned into an unissued draft,
// all with the real backend client against the sample backend over HTTP.
#include "await_task.h"
#include "fake_clock.h"
#include "failure_text.h"
#include "sample_backend_fixture.h"

#include "core/domain/secure_random.h"
#include "core/persistence/read_only_ledgra_remote_transport.h"
#include "core/persistence/repository_errors.h"
#include "features/imports/application/quorel_invoice_draft_mapper.h"
#include "features/imports/data/quorel_connected_import_repository.h"
#include "features/invoices/data/supabase_invoice_targets_loader.h"
#include "integrations/supabase/supabase_backend_client.h"
#include "integrations/supabase/supabase_ledgra_session_probe.h"
#include "integrations/supabase/supabase_ledgra_transport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ledgra::test {
namespace {

using namespace Qt::Literals::StringLiterals;

// Selects a shop from the targets the loader returns, so it has to match a shop in the sample
// seed. kBastos below is never looked up that way: the last test builds a target from it by hand.
// kAcademy is a form id, passed as the filter of a search.
const QString kAkwa = u"9d4f1a2b-1111-4c3d-8e5f-0a1b2c3d4001"_s;
const QString kBastos = u"9d4f1a2b-1111-4c3d-8e5f-0a1b2c3d4002"_s;
const QString kAcademy = u"f7a1c2d3-0001-4000-8000-00000000f001"_s;

// Stacks the reading chain in SetUp: client, transport, session probe, read-only transport,
// repository. Each layer is built on references to the ones before it, and members are destroyed
// in reverse order of declaration, so the declaration order below keeps a layer's base alive until
// the layer is gone. Moving a member up or down can break that.
class ImportsScenarioTest : public ::testing::Test {
protected:
    // A failed ASSERT here ends SetUp, and GoogleTest then skips the test body, so the tests can
    // use the pointers without checking them.
    void SetUp() override {
        sample::SampleBackendOptions options;
        options.seed = sampleSeed();
        options.publicKey = QString::fromLatin1(kSamplePublicKey);
        // Swallows the backend's console messages so they don't mix with the test output.
        options.console = [](const QString &) {};
        backend = std::make_unique<sample::SampleBackend>(std::move(options), clock);
        QString problem;
        // Port 0 lets the system pick a free port, so parallel runs don't collide. The real
        // address is known only once listening has succeeded, which is why baseUrl() is read after
        // this line.
        ASSERT_TRUE(backend->listen(QHostAddress::LocalHost, 0, &problem)) << problem.toStdString();
        client = std::make_unique<SupabaseBackendClient>(backend->baseUrl(), QString::fromLatin1(kSamplePublicKey),
                                                         std::make_shared<InMemorySessionStore>(), clock);
        // The client is started and awaited here, before a test signs anyone in.
        awaitTask(client->start());
        transport = std::make_unique<SupabaseLedgraTransport>(*client, clock);
        probe = std::make_unique<SupabaseLedgraSessionProbe>(*client, clock);
        // The repository and the targets loaders of these tests get this wrapper and not the plain
        // transport, so their reads work under the read-only rule. Signing in goes to the client
        // directly.
        readOnly = std::make_unique<ReadOnlyLedgraRemoteTransport>(*transport, *probe);
        repository = std::make_unique<QuorelConnectedImportRepository>(*readOnly);
    }

    // Returns void because the ASSERT macros can only be used in a function that returns nothing.
    // It must run before target() or search(), which read as the signed-in user.
    void signIn(const char *email, const char *password) {
        ASSERT_TRUE(awaitTask(client->signInWithPassword(QString::fromLatin1(email), QString::fromLatin1(password))));
    }

    // Loads the targets afresh for whoever is signed in and picks one by store id. A missing shop
    // is recorded with ADD_FAILURE, which fails the test without leaving this function, so a value
    // still has to be returned.
    InvoiceDraftTarget target(const QString &store) {
        SupabaseInvoiceTargetsLoader loader(*readOnly);
        const QList<InvoiceDraftTarget> targets = awaitTask(loader.loadTargets());
        const auto found = std::find_if(targets.cbegin(), targets.cend(),
                                        [&](const InvoiceDraftTarget &t) { return t.storeId().value() == store; });
        if (found == targets.cend()) {
            ADD_FAILURE() << "no target for the shop";
            return targets.first();
        }
        return *found;
    }

    // Asks for the first page, offset 0. The form filter comes last here so that it can be left
    // out; without it the search covers the shop's forms together.
    InvoiceSourceSearchPage search(const QString &identifier, const InvoiceDraftTarget &at,
                                   std::optional<QString> formId = std::nullopt) {
        return awaitTask(repository->searchSources(std::move(formId), identifier, 0, at));
    }

    // Shared by the backend, the client and the mapper, so both ends of the connection agree on
    // the time. It stands still during these tests: 10:00 UTC, which is 11:00 in Douala.
    FakeClock clock{Instant::parseIso8601OrThrow(u"2026-03-10T10:00:00Z"_s, u"test"_s)};
    SystemSecureRandom random;
    // Takes the clock and the random source declared above it, and members are initialised in
    // declaration order, so it must stay below them. The explicit time zone keeps draft dates
    // independent of the machine's own zone.
    QuorelInvoiceDraftMapper mapper{clock, random, QTimeZone("Africa/Douala")};
    std::unique_ptr<sample::SampleBackend> backend;
    std::unique_ptr<SupabaseBackendClient> client;
    std::unique_ptr<SupabaseLedgraTransport> transport;
    std::unique_ptr<SupabaseLedgraSessionProbe> probe;
    std::unique_ptr<ReadOnlyLedgraRemoteTransport> readOnly;
    std::unique_ptr<QuorelConnectedImportRepository> repository;
};

TEST_F(ImportsScenarioTest, APhoneNumberFindsOneSubmissionThatBecomesADraftWithTheChosenArticle) {
    signIn(kOwnerEmail, kOwnerPassword);
    const InvoiceDraftTarget akwa = target(kAkwa);
    const InvoiceSourceSearchPage page = search(u"+237 677 45 67 89"_s, akwa);
    // ASSERT and not EXPECT, because first() below needs an element.
    ASSERT_EQ(page.submissions.size(), 1);
    EXPECT_EQ(page.exactCount, 1);
    // No next offset means that the single hit is also the last page.
    EXPECT_EQ(page.nextOffset, std::nullopt);
    const ConnectedImportSubmission &found = page.submissions.first();
    EXPECT_EQ(found.sourceReference(), u"quorel:qrl-kora-0002"_s);

    SupabaseInvoiceTargetsLoader loader(*readOnly);
    const QList<ConnectedImportCatalogItem> catalog = awaitTask(loader.loadCatalog(akwa));
    const auto care = std::find_if(catalog.cbegin(), catalog.cend(), [](const ConnectedImportCatalogItem &item) {
        return item.name() == u"Atelier soin du visage"_s;
    });
    // Stops the test before the iterator is dereferenced, should the article be missing from the
    // catalogue.
    ASSERT_NE(care, catalog.cend());

    // The third argument ties the draft's line to a catalogue article; the other tests leave it
    // out and map the submission alone.
    const InvoiceDraft draft = mapper.map(found, akwa, *care);
    EXPECT_EQ(draft.customerName(), u"Brice Kamga"_s);
    EXPECT_EQ(draft.customerPhone(), u"+237 677 45 67 89"_s);
    EXPECT_EQ(draft.templateType(), InvoiceTemplateType::service);
    // The two declared amounts add up to the total of the single line: 10000 paid + 5000 remaining
    // = 15000.
    EXPECT_EQ(draft.declaredPaidMinor(), 10000);
    EXPECT_EQ(draft.declaredRemainingMinor(), 5000);
    ASSERT_EQ(draft.lines().size(), 1);
    EXPECT_EQ(draft.lines().first().catalogItemId(), care->id());
    EXPECT_EQ(draft.totalMinor(), 15000);
    EXPECT_EQ(draft.paymentTerms().paymentAt()->date(), QDate(2026, 3, 4));
    EXPECT_EQ(draft.target()->key(), akwa.key());
}

TEST_F(ImportsScenarioTest, AnEmailFindsEveryRegistrationOfThePersonAndTheFormFilterNarrowsIt) {
    signIn(kOwnerEmail, kOwnerPassword);
    const InvoiceDraftTarget akwa = target(kAkwa);
    // Typed with capitals and a trailing space on purpose: it must find the same two registrations
    // as the plain lower-case address searched further down.
    const InvoiceSourceSearchPage page = search(u"Awa.Ndongo@example.com "_s, akwa);
    ASSERT_EQ(page.submissions.size(), 2);
    EXPECT_EQ(page.exactCount, 2);
    // The mapping below relies on this order: index 0 is the newest registration, index 1 the
    // older one.
    EXPECT_EQ(page.submissions[0].id(), u"qrl-kora-0004"_s) << "newest first";
    // The page lists the shop's forms whether or not they have a hit. Both hits belong to one
    // form, as the filtered search on the next line shows, yet three forms are listed.
    EXPECT_EQ(page.forms.size(), 3);
    EXPECT_EQ(search(u"awa.ndongo@example.com"_s, akwa, kAcademy).submissions.size(), 2);
    // A form without a matching registration gives an empty page, not a failure.
    EXPECT_TRUE(search(u"awa.ndongo@example.com"_s, akwa, u"f7a1c2d3-0002-4000-8000-00000000f002"_s)
                    .submissions.isEmpty());

    // The older registration paid a few dollars: a USD draft, issued in francs.
    const InvoiceDraft draft = mapper.map(page.submissions[1], akwa);
    EXPECT_EQ(draft.customerEmail(), u"awa.ndongo@example.com"_s);
    EXPECT_EQ(draft.customerPhone(), u"+237 699 12 34 56"_s);
    EXPECT_EQ(draft.paymentTerms().displayCurrency(), u"USD"_s);
    EXPECT_EQ(draft.declaredPaidMinor(), 85050);
    EXPECT_EQ(draft.lines().first().description(), u"Maquillage professionnel"_s);
    // QDateTime compares moments, not zones or wall clocks, so a draft holding 09:15 UTC would be
    // equal to this 10:15 in Douala.
    EXPECT_EQ(*draft.paymentTerms().paymentAt(),
              QDateTime(QDate(2026, 3, 2), QTime(10, 15), QTimeZone("Africa/Douala")));

    // Without an identifier the shop's recent submissions come, none counted as exact.
    const InvoiceSourceSearchPage recent = search(QString(), akwa);
    EXPECT_EQ(recent.submissions.size(), 4);
    EXPECT_EQ(recent.exactCount, 0);
}

TEST_F(ImportsScenarioTest, AnEarlierProductRecordIsFoundByItsNumberAndStaysInFrancs) {
    signIn(kOwnerEmail, kOwnerPassword);
    const InvoiceDraftTarget akwa = target(kAkwa);
    // Typed in lower case, while the stored number is in capitals, so the search must ignore case
    // here too.
    const InvoiceSourceSearchPage page = search(u"tel-2024-101"_s, akwa);
    ASSERT_EQ(page.submissions.size(), 1);
    const ConnectedImportSubmission &record = page.submissions.first();
    EXPECT_TRUE(record.isHistorical());

    const InvoiceDraft draft = mapper.map(record, akwa);
    // The part before the colon tells which source a record came from; the first test's submission
    // carries another prefix.
    EXPECT_EQ(draft.sourceReference(), u"tellura:TEL-2024-101"_s);
    EXPECT_EQ(draft.paymentTerms().displayCurrency(), u"XAF"_s);
    EXPECT_EQ(draft.declaredPaidMinor(), 30000);
    EXPECT_EQ(draft.declaredRemainingMinor(), 12500);
    EXPECT_EQ(draft.customerName(), u"Jean Abena"_s);
    EXPECT_EQ(draft.customerPhone(), u"+237 691 01 03 07"_s);
    EXPECT_EQ(draft.lines().first().description(), u"Coaching boutique"_s);
    EXPECT_EQ(draft.paymentTerms().paymentAt()->date(), QDate(2026, 3, 8));
}

TEST_F(ImportsScenarioTest, ACashierKeptToOneShopIsRefusedTheOthers) {
    signIn(kCashierEmail, kCashierPassword);
    const InvoiceDraftTarget akwa = target(kAkwa);
    EXPECT_EQ(search(u"+237 677 45 67 89"_s, akwa).submissions.size(), 1);
    // Built by hand from the Akwa target with another store id and shop name. Workspace, brand and
    // currency stay the same, so the shop is what the refusal depends on.
    const InvoiceDraftTarget bastos(akwa.workspaceId(), akwa.businessProfileId(), StoreId(kBastos),
                                    akwa.workspaceName(), akwa.businessProfileName(), u"Kora Bastos"_s,
                                    akwa.currencyCode(), akwa.legalName());
    // Repeats the identifier that has just succeeded for the cashier's own shop, which rules out
    // the search text as the cause. The expected text pins both the kind of failure and the
    // message shown to the user.
    EXPECT_EQ(failureOf<RepositoryException>([&] { search(u"+237 677 45 67 89"_s, bastos); },
                                             [](const RepositoryException &e) { return e.toString(); }),
              u"RepositoryScopeViolation: Accès refusé pour recherche de sources de facture."_s);
}

} // namespace
} // namespace ledgra::test
