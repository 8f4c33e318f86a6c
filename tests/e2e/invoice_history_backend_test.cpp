// The earlier-product history and the issued invoice document, read with the
// real backend client and transport from the sample backend over HTTP. No
// screen reaches them yet (the history browser and the issued-invoice screens
// come with the invoice screens), so the road is driven below the widgets.
#include "await_task.h"
#include "fake_clock.h"
#include "failure_text.h"
#include "sample_backend_fixture.h"

#include "core/persistence/remote_rest_failure.h"
#include "features/invoices/data/supabase_issued_invoice_repository.h"
#include "features/invoices/data/supabase_tellura_repository.h"
#include "features/invoices/domain/tellura_history_filters.h"
#include "features/invoices/domain/tellura_history_view.h"
#include "integrations/supabase/supabase_backend_client.h"
#include "integrations/supabase/supabase_ledgra_transport.h"

#include <gtest/gtest.h>

namespace ledgra::test {
namespace {

using namespace Qt::Literals::StringLiterals;

// These ids must match rows the sample seed already holds, since the tests read them back and
// create none of their own.
const QString kBrand = u"8c3e0f1a-2222-4b3c-9d4e-5f6a7b8c0001"_s;
const QString kAkwa = u"9d4f1a2b-1111-4c3d-8e5f-0a1b2c3d4001"_s;
const QString kBastos = u"9d4f1a2b-1111-4c3d-8e5f-0a1b2c3d4002"_s;
const QString kIssuedInvoice = u"6f2a9c1e-3333-4d4e-9f5a-0b1c2d3e6001"_s;

// Workspace and brand are fixed and just the shop varies, so when one target is answered and the
// other refused, the shop is what made the difference.
InvoiceDraftTarget koraShop(const QString &store) {
    return InvoiceDraftTarget(WorkspaceId(QString::fromLatin1(kKora)), BusinessProfileId(kBrand), StoreId(store),
                              u"Maison Kora"_s, u"Kora Cosmétiques"_s, u"Kora"_s, u"XAF"_s, std::nullopt);
}

// Members are destroyed in reverse order of declaration: transport first, then client, backend and
// clock. Keep that order, because the transport is built on the client, and the client and backend
// are both given the clock.
class InvoiceHistoryBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The cache is reached through a static call and outlives any one repository. The owner's
        // and the cashier's tests both ask for Akwa at offset 40, so it is emptied before and
        // after each test to keep pages from crossing between them.
        SupabaseTelluraRepository::invalidateCache();
        sample::SampleBackendOptions options;
        options.seed = sampleSeed();
        options.publicKey = QString::fromLatin1(kSamplePublicKey);
        options.console = [](const QString &) {};
        backend = std::make_unique<sample::SampleBackend>(std::move(options), clock);
        QString problem;
        // Port 0 lets the system pick a free port, so baseUrl() is read after listen() has
        // succeeded. A fatal failure here makes GoogleTest skip the test body.
        ASSERT_TRUE(backend->listen(QHostAddress::LocalHost, 0, &problem)) << problem.toStdString();
        client = std::make_unique<SupabaseBackendClient>(backend->baseUrl(), QString::fromLatin1(kSamplePublicKey),
                                                         std::make_shared<InMemorySessionStore>(), clock);
        awaitTask(client->start());
        transport = std::make_shared<SupabaseLedgraTransport>(*client, clock);
    }
    void TearDown() override { SupabaseTelluraRepository::invalidateCache(); }

    void signIn(const char *email, const char *password) {
        ASSERT_TRUE(awaitTask(client->signInWithPassword(QString::fromLatin1(email), QString::fromLatin1(password))));
    }

    // Time stands still at 10 March 2026, 10:00 UTC, and the date bound in the paging test is
    // counted from this day.
    FakeClock clock{Instant::parseIso8601OrThrow(u"2026-03-10T10:00:00Z"_s, u"test"_s)};
    std::unique_ptr<sample::SampleBackend> backend;
    std::unique_ptr<SupabaseBackendClient> client;
    std::shared_ptr<SupabaseLedgraTransport> transport;
};

TEST_F(InvoiceHistoryBackendTest, TheOwnerPagesThroughAShopsHistoryWithItsSummary) {
    signIn(kOwnerEmail, kOwnerPassword);
    SupabaseTelluraRepository repository(transport, clock);
    TelluraHistoryFilters filters(clock, QTimeZone::utc());
    filters.preset(0);
    // The repository cuts pages at 40 records. Of the shop's 44, the first page brings 40 and
    // names 40 as the next offset.
    const TelluraPage first = awaitTask(repository.list(koraShop(kAkwa), {.from = filters.from(), .until = filters.until()}));
    EXPECT_TRUE(first.canViewSummary);
    EXPECT_EQ(first.items.size(), 40);
    EXPECT_EQ(first.total, 44);
    EXPECT_EQ(first.counts.value(u"total"_s), 44);
    // The three categories add up to the total, so each record is counted in one of them and in no
    // other.
    EXPECT_EQ(first.counts.value(u"paid"_s) + first.counts.value(u"open"_s) + first.counts.value(u"suspended"_s), 44);
    ASSERT_EQ(first.nextOffset, 40);
    const TelluraHistoryView view(first.items.front(), clock, QTimeZone::utc());
    EXPECT_FALSE(view.name().isEmpty());
    EXPECT_TRUE(view.money(u"history.paid"_s).endsWith(u" FCFA"_s));

    // This request gives no dates, yet it continues the first page, because the range of preset(0)
    // also held all 44 records. The remaining 44 - 40 = 4 come back, and an empty nextOffset marks
    // the last page.
    const TelluraPage second = awaitTask(repository.list(koraShop(kAkwa), {.offset = 40}));
    EXPECT_EQ(second.items.size(), 4);
    EXPECT_EQ(second.nextOffset, std::nullopt);

    // The last seven days only, open bills only; asked again, the page comes from the cache.
    filters.preset(7);
    const TelluraHistoryRequest recent{.from = filters.from(), .status = u"open"_s, .until = filters.until()};
    const TelluraPage open = awaitTask(repository.list(koraShop(kAkwa), recent));
    // The loop below would pass on an empty page, so the page is first required to hold something.
    EXPECT_FALSE(open.items.isEmpty());
    EXPECT_LT(open.items.size(), 44);
    for (const ConnectedImportSubmission &record : open.items) {
        EXPECT_EQ(record.answerText(u"history.category"_s), u"open"_s);
        // ISO dates sort as text in calendar order, so a string comparison is enough. Seven days
        // counted with today, 10 March, begin on 4 March.
        EXPECT_GE(record.answerText(u"payment_date"_s), u"2026-03-04"_s);
    }
    // The count is taken just before the repeated request. A page fetched again would add its own
    // call to that of the access check.
    const qsizetype calls = backend->exchanges().size();
    EXPECT_EQ(awaitTask(repository.list(koraShop(kAkwa), recent)), open);
    EXPECT_EQ(backend->exchanges().size(), calls + 1) << "only the access check goes out";
}

TEST_F(InvoiceHistoryBackendTest, ACashierKeptToOneShopSeesItWithoutSummaryAndIsRefusedTheOthers) {
    signIn(kCashierEmail, kCashierPassword);
    SupabaseTelluraRepository repository(transport, clock);
    // The cashier gets the same total of 44 as the owner: the role takes away the summary and its
    // counts, not the records of the shop.
    const TelluraPage page = awaitTask(repository.list(koraShop(kAkwa), {.offset = 40}));
    EXPECT_FALSE(page.canViewSummary);
    EXPECT_TRUE(page.counts.isEmpty());
    EXPECT_EQ(page.total, 44);
    // 42501 is PostgreSQL's code for insufficient privilege, so the other shop is refused outright
    // and not shown as an empty history.
    const QString code = failureOf<RemoteRestFailure>([&] { awaitTask(repository.list(koraShop(kBastos))); },
                                                      [](const RemoteRestFailure &e) { return e.restCode(); });
    EXPECT_EQ(code, u"42501"_s);
}

TEST_F(InvoiceHistoryBackendTest, AnIssuedInvoiceIsReadBackFromItsFourReplies) {
    signIn(kOwnerEmail, kOwnerPassword);
    SupabaseIssuedInvoiceRepository repository(transport);
    const IssuedInvoiceDocument document =
        awaitTask(repository.read(WorkspaceId(QString::fromLatin1(kKora)), InvoiceId(kIssuedInvoice)));
    const BillDocumentSnapshot &snapshot = document.snapshot();
    EXPECT_EQ(snapshot.documentNumber(), u"KOR-AKW-2026-0001"_s);
    EXPECT_EQ(snapshot.lines().size(), 3);
    EXPECT_EQ(snapshot.lines()[2].quantityLabel(), u"2,500"_s);
    EXPECT_EQ(snapshot.amounts().balance().minorUnits(), 25000);
    EXPECT_EQ(snapshot.payment()->methodLabel(), u"Mobile money"_s);
    EXPECT_EQ(snapshot.authorCode(), u"JE-1"_s);
    // The repository was given no shop target, so this name can come from the stored invoice
    // alone.
    EXPECT_EQ(snapshot.storeName(), u"Kora Akwa"_s);
    EXPECT_EQ(document.documentTemplate().presentation(), std::nullopt);
    // A SHA-256 digest is 32 bytes, which makes 64 characters in hexadecimal.
    EXPECT_EQ(document.snapshotSha256().size(), 64);

    // The invoice exists, but it is asked for under another workspace. P0002 is PostgreSQL's "no
    // data found", so the answer is the same kind as for an unknown id.
    const QString code = failureOf<RemoteRestFailure>(
        [&] { awaitTask(repository.read(WorkspaceId(QString::fromLatin1(kBissi)), InvoiceId(kIssuedInvoice))); },
        [](const RemoteRestFailure &e) { return e.restCode(); });
    EXPECT_EQ(code, u"P0002"_s);
}

} // namespace
} // namespace ledgra::test
