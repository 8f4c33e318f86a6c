// The main road from a typed identifier to a draft over the real backend
// client: the read-only transport over the Supabase transport, against the
// loopback server.
#include "features/imports/imports_test_support.h"
#include "integrations/supabase/supabase_client_fixture.h"

#include "core/persistence/ledgra_write_generation.h"
#include "core/persistence/read_only_ledgra_remote_transport.h"
#include "features/imports/application/quorel_invoice_draft_mapper.h"
#include "features/imports/data/quorel_connected_import_repository.h"
#include "integrations/supabase/supabase_ledgra_session_probe.h"
#include "integrations/supabase/supabase_ledgra_transport.h"

namespace ledgra::imports_testing {
namespace {

using test::ScriptedReply;

// PostgREST exposes a function under /rpc/ without its schema; the schema travels in the
// Content-Profile header, which is checked below.
const QByteArray kPath = "/rest/v1/rpc/search_invoice_sources_v1";

struct QuorelSearchWireTest : test::SupabaseClientTest {
    // Pointers, because the client these are built on has to be made in SetUp() first. readOnly is
    // declared last so that it is destroyed before the transport and probe it was built from.
    std::unique_ptr<SupabaseLedgraTransport> transport;
    std::unique_ptr<SupabaseLedgraSessionProbe> probe;
    std::unique_ptr<ReadOnlyLedgraRemoteTransport> readOnly;

    void SetUp() override {
        // The client has to exist before signIn() and before it is dereferenced below. The sign-in
        // supplies the token that the Authorization check expects as access-1.
        makeClient();
        signIn();
        transport = std::make_unique<SupabaseLedgraTransport>(*client, clock);
        probe = std::make_unique<SupabaseLedgraSessionProbe>(*client, clock);
        readOnly = std::make_unique<ReadOnlyLedgraRemoteTransport>(*transport, *probe);
    }
};

TEST_F(QuorelSearchWireTest, SearchesByIdentifierAndMapsTheAnsweredRowToADraft) {
    // The form stores the address under its own key, q_mail, and form_fields ties that key to
    // customer.email. The check of the draft's email below relies on this tie.
    const Json row = submissionRow(
        {{"template_key", "training_member_registration"},
         {"form_title", "Inscription formation"},
         {"answers", {{"q_mail", "awa@example.com"}, {"first_name", "Awa"}, {"last_name", "Mballa"},
                      {"price_paid", "150"}, {"remaining_balance", "0"}, {"payment_date", "2026-03-05"}}},
         {"form_fields", Json::array({Json{{"key", "q_mail"}, {"semanticKey", "customer.email"}}})}});
    const Json reply{{"version", 1},
                     {"items", Json::array({row})},
                     {"forms", Json::array({Json{{"id", "form-9"}, {"title", "Inscription formation"}}})},
                     {"exact_count", 1},
                     {"next_offset", nullptr}};
    server.route("POST", kPath, ScriptedReply::json(200, QByteArray::fromStdString(reply.dump())));

    // The generation comes from a free function, not from the fixture, so the test compares it
    // with its value before the search instead of a fixed number.
    const qint64 generation = ledgraWriteGeneration();
    const QuorelConnectedImportRepository repository(*readOnly);
    const InvoiceSourceSearchPage page =
        test::awaitTask(repository.searchSources(std::nullopt, u" awa@example.com"_s, 0, shop()));

    ASSERT_EQ(server.requests().size(), 1);
    const test::RecordedRequest &request = server.requests().first();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, kPath);
    EXPECT_EQ(request.header("Content-Profile"), "ledgra");
    EXPECT_EQ(request.header("Authorization"), "Bearer access-1");
    EXPECT_EQ(parseJson(request.body, u"corps"_s),
              QuorelConnectedImportRepository::parameters(std::nullopt, u" awa@example.com"_s, 0, shop()));
    // The body is compared with the repository's own parameters(), which would miss a key lost on
    // both sides; the fixed count of 7 catches that.
    EXPECT_EQ(parseJson(request.body, u"corps"_s).size(), 7);
    EXPECT_GT(ledgraWriteGeneration(), generation) << "the search empties the read caches";

    ASSERT_EQ(page.submissions.size(), 1);
    EXPECT_EQ(page.exactCount, 1);
    CountingRandom random;
    const QuorelInvoiceDraftMapper mapper(clock, random, douala());
    const InvoiceDraft draft = mapper.map(page.submissions.first(), shop());
    EXPECT_EQ(draft.customerName(), u"Awa Mballa"_s);
    EXPECT_EQ(draft.customerEmail(), u"awa@example.com"_s) << "filled from the form's own key";
    EXPECT_EQ(draft.sourceReference(), u"quorel:sub-1"_s);
    EXPECT_EQ(draft.templateType(), InvoiceTemplateType::training);
    EXPECT_EQ(draft.paymentTerms().displayCurrency(), u"USD"_s);
    EXPECT_EQ(draft.paymentTerms().paymentAt(), localTime(2026, 3, 5));
    // 150 US dollars become 85050 in the draft, 567 per dollar. The payment is merely declared, so
    // it does not reduce what remains: 85050 is declared paid and 85050 is still open.
    EXPECT_EQ(draft.declaredPaidMinor(), 85050);
    EXPECT_EQ(draft.remainingMinor(), 85050);
    ASSERT_EQ(draft.lines().size(), 1);
    EXPECT_EQ(draft.lines().first().description(), u"Inscription formation"_s);
    EXPECT_EQ(draft.lines().first().unitPriceMinor(), 85050);
}

} // namespace
} // namespace ledgra::imports_testing
