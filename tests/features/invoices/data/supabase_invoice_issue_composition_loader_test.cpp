/*
 * Runs the composition loader against a fake transport filled from an organisation kept in memory,
 * and checks what it returns and which transport each part of the result works over. The read-only
 * wrapper hands its requests to the same fake, so canned answers and call counts cover both
 * routes. The probe holds the session, and emptying it during a test shows where the session is
 * checked.
 */
#include "await_task.h"
#include "fake_session_probe.h"
#include "invoice_data_test_support.h"

#include "core/persistence/read_only_ledgra_remote_transport.h"
#include "features/invoices/data/supabase_invoice_issue_composition_loader.h"
#include "features/invoices/data/supabase_invoice_numbering_repository.h"

#include <gtest/gtest.h>

namespace ledgra::invoice_testing {
namespace {

using namespace Qt::Literals::StringLiterals;

struct CompositionLoaderTest : ::testing::Test {
    FakeLedgraTransport transport;
    test::FakeSessionProbe probe;
    ReadOnlyLedgraRemoteTransport readOnly{transport, probe};
    SupabaseInvoiceIssueCompositionLoader loader{transport, probe, readOnly};
    OrganisationBackend backend;

    // Workspace 3 is inactive, which is why two workspaces are expected below although three are
    // registered.
    CompositionLoaderTest() {
        backend.addWorkspace(1);
        backend.addWorkspace(2);
        backend.addWorkspace(3, false);
        backend.addBrand(1, 1);
        backend.addBrand(2, 2);
    }
    std::optional<InvoiceIssueComposition> load() {
        backend.attach(transport);
        return test::awaitTask(loader.load());
    }
};

TEST_F(CompositionLoaderTest, LoadsTheActiveWorkspacesAndTheirTargetsAndWiresCatalogueAndNumbering) {
    // Shops 1 and 2 both belong to brand 1. Workspace 2 has a brand but no shop, so it is listed
    // without adding a target.
    backend.addStores(1, 1, 1, 2);
    const std::optional<InvoiceIssueComposition> composition = load();
    ASSERT_TRUE(composition.has_value());
    ASSERT_EQ(composition->workspaces.size(), 2);
    EXPECT_EQ(composition->workspaces[1].name(), u"Groupe 2"_s);
    ASSERT_EQ(composition->targets.size(), 2);
    EXPECT_EQ(composition->targets[0].workspaceId().value(), idOf(1, 1));
    EXPECT_EQ(transport.callCount(u"ledgra.list_accessible_workspaces_v1"_s), 1);
    EXPECT_EQ(composition->transport.get(), &transport);

    // The catalogue goes through the read-only transport, the numbering over the writing one.
    transport.answer(u"ledgra.list_invoice_catalog_v1"_s,
                     jsonText(Json{{"items", {catalogRow(1, idOf(1, 1), idOf(2, 1))}}, {"has_more", false}}));
    ASSERT_TRUE(composition->loadCatalog);
    EXPECT_EQ(test::awaitTask(composition->loadCatalog(composition->targets[0])).size(), 1);
    // An empty snapshot means no session. The function that has just succeeded now throws, so the
    // session is checked at each call and not captured at load time.
    probe.setSnapshot(LedgraSessionSnapshot());
    EXPECT_THROW(test::awaitTask(composition->loadCatalog(composition->targets[0])), StateException);

    transport.answer(u"ledgra.read_invoice_numbering_v1"_s, R"({"format":"legacy_alphanumeric","next_number":"FA1B2"})");
    ASSERT_NE(composition->numbering, nullptr);
    // The probe still reports no session here, yet the read succeeds, because numbering does not
    // pass through the read-only transport.
    EXPECT_EQ(test::awaitTask(composition->numbering->read(composition->targets[1])).nextNumber, u"FA1B2"_s);
    EXPECT_EQ(&composition->numbering->transport(), &transport);
}

TEST_F(CompositionLoaderTest, NoTargetOrNoSessionAfterTheLoadIsNoComposition) {
    // Both active workspaces have a brand, but no shop exists yet, so there is no target.
    EXPECT_EQ(load(), std::nullopt);

    backend.addStores(2, 2, 1, 1);
    // The session ends with the last shop read.
    transport.answerWith(u"ledgra.stores"_s, [this](const FakeLedgraTransport::Call &call) {
        // Emptying the probe inside the answer places the loss after the request has been sent,
        // where a check made only before the first read would miss it.
        if (OrganisationBackend::filterValue(*call.request, "business_profile_id") == idText(2, 2)) {
            probe.setSnapshot(LedgraSessionSnapshot());
        }
        return FakeLedgraTransport::Reply::text(
            jsonText(OrganisationBackend::keyset(
                backend.storesOfBrand[OrganisationBackend::filterValue(*call.request, "business_profile_id")],
                *call.request)));
    });
    // Calls the loader directly, since load() would attach the backend again after the override
    // above.
    EXPECT_EQ(test::awaitTask(loader.load()), std::nullopt);
}

} // namespace
} // namespace ledgra::invoice_testing
