/*
 * Runs invoice creation through the real client and transport against a local scripted server, to
 * check what the fake transport cannot: path, headers, body bytes and the mapping of network and
 * HTTP errors. Each test scripts the server, issues the same draft, then examines the result or
 * the refusal text. Setup must sign in first, because the bearer token is among the things
 * checked.
 */
#include "integrations/supabase/supabase_client_fixture.h"
#include "invoice_issuer_test_support.h"

#include "core/persistence/repository_errors.h"
#include "features/invoices/data/supabase_invoice_draft_issuer.h"
#include "integrations/supabase/supabase_ledgra_transport.h"

#include <gtest/gtest.h>

namespace ledgra::invoice_testing {
namespace {

using test::ScriptedReply;

const QByteArray kPath = "/rest/v1/rpc/create_and_issue_invoice_v5";

// The issuer over the real backend client and transport, against the loopback server.
struct InvoiceIssueWireTest : test::SupabaseClientTest {
    std::unique_ptr<SupabaseLedgraTransport> transport;

    void SetUp() override {
        // The order matters: the client must exist before it can sign in, and the transport is
        // built on that client.
        makeClient();
        signIn();
        transport = std::make_unique<SupabaseLedgraTransport>(*client, clock);
    }

    QCoro::Task<IssueInvoiceResult> issue() {
        const InvoiceDraftTarget home = target();
        const SupabaseInvoiceDraftIssuer issuer(*transport, home.workspaceId(), home.businessProfileId(),
                                                home.storeId());
        return issuer.issue(draftFrom(manualFields()));
    }

    QString refusal() {
        // toString puts the kind of repository error before the message, so one comparison checks
        // both.
        return ledgra::test::failureOf<RepositoryException>(
            [this] { test::awaitTask(issue()); }, [](const RepositoryException &e) { return e.toString(); });
    }
};

TEST_F(InvoiceIssueWireTest, PostsTheCreationCallAndDecodesTheIssuedInvoice) {
    server.route("POST", kPath, ScriptedReply::json(200, issuedReply()));
    EXPECT_EQ(test::awaitTask(issue()),
              (IssueInvoiceResult{InvoiceId(u"e2297af5-46c1-5ade-9441-b4b456be9103"_s), u"FA2B3"_s}));

    ASSERT_EQ(server.requests().size(), 1);
    const test::RecordedRequest &request = server.requests().first();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, kPath);
    // The path names no schema; these two headers select it.
    EXPECT_EQ(request.header("Content-Profile"), "ledgra");
    EXPECT_EQ(request.header("Accept-Profile"), "ledgra");
    EXPECT_EQ(request.header("Authorization"), "Bearer access-1");
    // Compared as parsed JSON, so key order and spacing do not count here, unlike in the repeat
    // test below.
    EXPECT_EQ(parseJson(request.body, u"corps"_s), manualParameters());
}

TEST_F(InvoiceIssueWireTest, ADroppedConnectionIsUnavailableAndTheRepeatSendsTheSameBody) {
    // Qt sends a request dropped on a kept-alive connection once more by itself: drop both.
    server.enqueue(ScriptedReply::dropped());
    server.enqueue(ScriptedReply::dropped());
    server.route("POST", kPath, ScriptedReply::json(200, issuedReply(true)));
    const QString unavailable = refusal();
    EXPECT_EQ(unavailable, u"RepositoryUnavailable: création de facture est temporairement indisponible."_s)
        << unavailable.toStdString();
    // Taken from the server rather than assumed, as it includes whatever Qt resent by itself.
    const qsizetype dropped = server.requests().size();
    ASSERT_GE(dropped, 1);

    // issue() builds a new issuer each time, so the equal body cannot come from anything the first
    // issuer remembered.
    EXPECT_EQ(test::awaitTask(issue()).invoiceNumber, u"FA2B3"_s);
    ASSERT_EQ(server.requests().size(), dropped + 1);
    for (const test::RecordedRequest &request : server.requests()) {
        EXPECT_EQ(request.body, server.requests().first().body) << "a repeat is a replay only when every byte matches";
    }
}

TEST_F(InvoiceIssueWireTest, ANumberCollisionIsTheWriteConflictTheComposerRecognises) {
    // Status 409 with code 23505 becomes a write conflict that keeps the server's message, whereas
    // the dropped connection above gets a general text.
    server.route("POST", kPath,
                 ScriptedReply::json(409, R"({"code":"23505","message":"ledgra_invoice_number_already_exists",)"
                                          R"("details":null,"hint":null})"));
    const QString conflict = refusal();
    EXPECT_EQ(conflict, u"RepositoryWriteConflict: ledgra_invoice_number_already_exists"_s) << conflict.toStdString();
}

} // namespace
} // namespace ledgra::invoice_testing
