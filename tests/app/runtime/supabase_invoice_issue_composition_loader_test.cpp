#include "../../features/invoices/data/invoice_data_test_support.h"
#include "../root/document_dialog_fakes.h"
#include "await_task.h"
#include "failure_text.h"
#include "fake_clock.h"
#include "fake_session_probe.h"

#include "app/runtime/supabase_invoice_issue_composition_loader.h"
#include "core/async/shared_result.h"
#include "core/persistence/read_only_ledgra_remote_transport.h"
#include "core/persistence/repository_errors.h"
#include "features/documents/data/document_presentation_repository.h"
#include "features/invoices/data/invoice_preparation_repository.h"
#include "features/invoices/data/supabase_invoice_numbering_repository.h"
#include "features/payments/data/sqlite_financial_journal_storage.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace ledgra::invoice_testing {
namespace {

using namespace Qt::Literals::StringLiterals;

const QString kAuthors = u"ledgra.list_invoice_authors_v3"_s;

Json authorRow(int n, int workspace) {
    return Json{{"membership_id", idText(5, n)},
                {"workspace_id", idText(1, workspace)},
                {"display_name", "Auteur " + std::to_string(n)},
                {"role", "cashier"},
                {"avatar_url", nullptr},
                {"author_code", nullptr},
                {"can_edit_code", false}};
}

struct CompositionLoaderTest : ::testing::Test {
    QTemporaryDir folder;
    FakeLedgraTransport transport;
    test::FakeSessionProbe probe;
    test::FakeClock clock;
    ReadOnlyLedgraRemoteTransport readOnly{transport, probe};
    SupabaseInvoiceIssueCompositionLoader loader{transport, probe, readOnly, platform()};
    OrganisationBackend backend;

    SupabaseInvoiceIssueCompositionLoader::Platform platform() {
        SupabaseInvoiceIssueCompositionLoader::Platform platform;
        platform.documents.printDialog = std::make_shared<test::AnsweringPrintDialog>();
        platform.documents.saveDialog = std::make_shared<test::AnsweringSaveDialog>();
        platform.documents.clock = &clock;
        platform.journal = std::make_shared<SqliteFinancialJournalStorage>(folder.filePath(u"journal.sqlite"_s));
        return platform;
    }
    // Workspaces 1..n, each with one brand (same number) and one shop.
    void workspacesWithOneShop(int count) {
        for (int n = 1; n <= count; ++n) {
            backend.addWorkspace(n);
            backend.addBrand(n, n);
            backend.addStores(n, n, n, 1);
        }
    }
    std::optional<InvoiceIssueComposition> load() {
        backend.attach(transport);
        return test::awaitTask(loader.load());
    }
};

TEST_F(CompositionLoaderTest, WiresEveryServiceWithTheAuthorsOfEachTargetWorkspaceFourReadsAtATime) {
    workspacesWithOneShop(5);
    backend.attach(transport);
    transport.hold(kAuthors);
    SharedResult<std::optional<InvoiceIssueComposition>> loading =
        SharedResult<std::optional<InvoiceIssueComposition>>::start(loader.load());
    ASSERT_TRUE(test::waitUntil([&] { return transport.heldCount() == 4; }));
    test::processEvents();
    EXPECT_EQ(transport.heldCount(), 4); // the fifth waits for the first four
    for (int n = 4; n >= 1; --n) {       // answers out of order keep the workspace order
        transport.release(n - 1, jsonText(Json::array({authorRow(n, n)})));
    }
    ASSERT_TRUE(test::waitUntil([&] { return transport.heldCount() == 1; }));
    EXPECT_EQ(transport.callsTo(kAuthors).constLast().parameters, (Json{{"p_workspace_id", idText(1, 5)}}));
    transport.release(0, jsonText(Json::array({authorRow(5, 5), authorRow(6, 5)})));
    ASSERT_TRUE(test::waitUntil([&] { return loading.isDone(); }));

    const std::optional<InvoiceIssueComposition> composition = loading.get();
    ASSERT_TRUE(composition.has_value());
    EXPECT_EQ(composition->workspaceId, WorkspaceId(idOf(1, 1)));
    EXPECT_EQ(composition->targets.size(), 5);
    EXPECT_EQ(composition->workspaces.size(), 5);
    QStringList authors;
    for (const InvoiceAuthorOption &author : composition->authors) {
        authors << author.membershipId();
    }
    EXPECT_EQ(authors, (QStringList{idOf(5, 1), idOf(5, 2), idOf(5, 3), idOf(5, 4), idOf(5, 5), idOf(5, 6)}));
    EXPECT_TRUE(composition->issue && composition->listAuthors && composition->updateAuthorCode &&
                composition->loadCatalog);
    EXPECT_TRUE(composition->preparations && composition->issuedInvoices && composition->issuedDocumentActions &&
                composition->financialRepository && composition->paymentStatementActions &&
                composition->presentationRepository && composition->numbering);
    EXPECT_EQ(&composition->presentationRepository->transport(), &transport);
    EXPECT_EQ(&composition->numbering->transport(), &transport);
    EXPECT_EQ(composition->transport.get(), &transport);
    EXPECT_EQ(composition->clock, &clock);
    EXPECT_NE(composition->random, nullptr);

    // listAuthors reads afresh over the writing transport.
    transport.hold(kAuthors, false);
    transport.answer(kAuthors, jsonText(Json::array({authorRow(7, 2)})));
    EXPECT_EQ(test::awaitTask(composition->listAuthors(WorkspaceId(idOf(1, 2)))).size(), 1);
}

TEST_F(CompositionLoaderTest, OneFailingAuthorReadFailsTheLoad) {
    workspacesWithOneShop(2);
    transport.answerWith(kAuthors, [](const FakeLedgraTransport::Call &call) {
        if (call.parameters["p_workspace_id"] == idText(1, 2)) {
            return FakeLedgraTransport::Reply::error(FakeLedgraTransport::restError(u"42501"_s, u"denied"_s, 403));
        }
        return FakeLedgraTransport::Reply::text(jsonText(Json::array({authorRow(1, 1)})));
    });
    EXPECT_THROW(load(), RepositoryException);
}

TEST_F(CompositionLoaderTest, NoTargetOrNoSessionAfterTheTargetsIsNoComposition) {
    backend.addWorkspace(1);
    EXPECT_EQ(load(), std::nullopt);
    EXPECT_EQ(transport.callCount(kAuthors), 0);

    backend.addBrand(1, 1);
    backend.addStores(1, 1, 1, 1);
    // The session ends with the last shop read.
    transport.answerWith(u"ledgra.stores"_s, [this](const FakeLedgraTransport::Call &call) {
        probe.setSnapshot(LedgraSessionSnapshot());
        return FakeLedgraTransport::Reply::text(jsonText(OrganisationBackend::keyset(
            backend.storesOfBrand[OrganisationBackend::filterValue(*call.request, "business_profile_id")],
            *call.request)));
    });
    EXPECT_EQ(test::awaitTask(loader.load()), std::nullopt);
    EXPECT_EQ(transport.callCount(kAuthors), 0);
}

struct IssueCheckCase {
    const char *name;
    bool otherKey;
    const char *currency;
    std::optional<QString> sourceReference;
    bool passesTargetCheck;
};

TEST_F(CompositionLoaderTest, IssueChecksTheTargetBeforeAnyCallThenTheProductCodesBeforeTheIssuer) {
    workspacesWithOneShop(1);
    transport.answer(kAuthors, "[]");
    const std::optional<InvoiceIssueComposition> composition = load();
    ASSERT_TRUE(composition.has_value());
    const InvoiceDraftTarget &loaded = composition->targets.constFirst();
    ASSERT_EQ(loaded.currencyCode(), u"XAF"_s);

    const IssueCheckCase cases[] = {
        {"another key", true, "XAF", std::nullopt, false},
        {"manual draft in another currency", false, "EUR", std::nullopt, false},
        {"shop order in an accepted currency", false, "USD", u"shop_order:youcan:1042"_s, true},
        {"shop product order in an accepted currency", false, "USD", u"vantro:77"_s, true},
        {"manual draft on the loaded target", false, "XAF", std::nullopt, true},
    };
    for (const IssueCheckCase &c : cases) {
        SCOPED_TRACE(c.name);
        const InvoiceDraftTarget target(loaded.workspaceId(),
                                        c.otherKey ? BusinessProfileId(idOf(2, 9)) : loaded.businessProfileId(),
                                        loaded.storeId(), loaded.workspaceName(), loaded.businessProfileName(),
                                        loaded.storeName(), QString::fromLatin1(c.currency), loaded.legalName());
        InvoiceDraftChanges changes;
        changes.target = target;
        changes.sourceReference = c.sourceReference;
        const InvoiceDraft draft = InvoiceDraft::defaultDraft().copyWith(changes);
        // Its empty line is no catalogue article: a draft past the target check
        // stops at the product codes, before the issuer.
        transport.clearCalls();
        const QString failure = test::messageOf<LedgraException>([&] { test::awaitTask(composition->issue(draft)); });
        if (c.passesTargetCheck) {
            EXPECT_NE(failure, u"Choisissez une destination autorisée"_s);
            EXPECT_FALSE(failure.isEmpty());
        } else {
            EXPECT_EQ(failure, u"Choisissez une destination autorisée"_s);
            EXPECT_TRUE(transport.calls().isEmpty());
        }
        for (const FakeLedgraTransport::Call &call : transport.calls()) {
            EXPECT_FALSE(call.target().contains(u"create_"_s)) << call.target().toStdString();
        }
    }
    // "FCFA" only names XAF: no draft target can carry it, shop order or not.
    EXPECT_THROW(InvoiceDraftTarget(loaded.workspaceId(), loaded.businessProfileId(), loaded.storeId(),
                                    loaded.workspaceName(), loaded.businessProfileName(), loaded.storeName(),
                                    u"FCFA"_s, loaded.legalName()),
                 ArgumentException);
}

} // namespace
} // namespace ledgra::invoice_testing
