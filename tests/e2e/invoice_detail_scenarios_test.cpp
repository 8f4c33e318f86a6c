/*
 * Drives the program's screens by object name, from the invoice history into a document and back
 * again. Each test starts its own program, signs in as the owner and waits for the shell before it
 * clicks. Pages load asynchronously, so a click that opens one is followed by a wait for a widget
 * of that page. The first test also corrects the origin of an issued invoice and waits for the
 * saved revision. The second changes workspace first, then opens an earlier record as a rendered
 * copy.
 */
#include "await_task.h"
#include "e2e_program.h"
#include "sample_backend_fixture.h"

#include "features/invoice_screens/presentation/invoice_origin_panel.h"

#include <gtest/gtest.h>

#include <QComboBox>

namespace ledgra::test {
namespace {

using namespace Qt::StringLiterals;

const QString kIssuedInvoice = u"6f2a9c1e-3333-4d4e-9f5a-0b1c2d3e6001"_s;

TEST(InvoiceDetailScenarios, TheHistoryListsAnIssuedInvoiceWhoseDetailOpensAndGoesBackToTheHistory) {
    E2eProgram program;
    ASSERT_TRUE(program.signInWithPassword(u"awa.mballa@example.com"_s, QString::fromLatin1(kOwnerPassword)));
    ASSERT_TRUE(program.waitForShell());
    ASSERT_TRUE(program.click(u"ledgra-nav-invoices"_s));
    // History rows carry the invoice id in their object name, so this finds the one invoice
    // whatever else is listed.
    const QString row = u"invoice-history-row-"_s + kIssuedInvoice;
    ASSERT_TRUE(waitUntil([&] { return program.visible(row) != nullptr; }));
    ASSERT_TRUE(program.click(row));
    ASSERT_TRUE(waitUntil([&] { return program.visible(u"issuedDocumentTitle"_s) != nullptr; }))
        << program.labelText(u"issuedDocumentFailure"_s).toStdString();
    EXPECT_TRUE(program.labelText(u"issuedDocumentTitle"_s).startsWith(u"Facture "_s));
    ASSERT_TRUE(program.visible(u"export-issued-invoice"_s) != nullptr);

    // Below the document, its origin; the owner corrects the lead source.
    ASSERT_TRUE(waitUntil([&] { return program.visible(u"invoiceOriginCreation"_s) != nullptr; }));
    EXPECT_EQ(program.labelText(u"invoiceOriginCreation"_s), u"Création : Manuelle"_s);
    auto *panel = program.find<InvoiceOriginPanel>(u"invoiceOriginPanel"_s);
    ASSERT_NE(panel, nullptr);
    // Read before the edit, because a successful save is recognised by the revision going up by
    // exactly one, for example from 4 to 5.
    const qint64 revision = panel->origin()->originRevision;
    auto *source = program.visible<QComboBox>(u"invoice-origin-source"_s);
    ASSERT_NE(source, nullptr);
    const int facebook = source->findText(u"Facebook"_s);
    ASSERT_GE(facebook, 0);
    source->setCurrentIndex(facebook);
    // Setting the index from code does not emit activated, which Qt keeps for a choice made by the
    // user, so the signal is sent by hand.
    emit source->activated(facebook);
    ASSERT_TRUE(program.type(u"invoice-origin-reason"_s, u"Client venu par la page"_s));
    ASSERT_TRUE(program.click(u"save-invoice-origin"_s));
    // Waits for both conditions: the panel is idle again and holds the new revision. Being idle
    // alone would also be true before the save starts or after it fails.
    ASSERT_TRUE(waitUntil([&] { return !panel->isBusy() && panel->origin()->originRevision == revision + 1; }))
        << panel->message().value_or(QString()).toStdString();
    EXPECT_EQ(panel->origin()->leadSource, u"facebook"_s);

    ASSERT_TRUE(program.click(u"back-from-issued"_s));
    // The same row is visible again, so going back leads to the history and not to another page.
    ASSERT_TRUE(waitUntil([&] { return program.visible(row) != nullptr; }));
}

// A brand that is not retail shows the earlier product's history first; a
// previewable record opens as its non-payable copy, rendered, then back.
TEST(InvoiceDetailScenarios, ATelluraRecordOfANonRetailBrandOpensAsItsCopyAndGoesBack) {
    E2eProgram program;
    ASSERT_TRUE(program.signInWithPassword(QString::fromLatin1(kOwnerEmail), QString::fromLatin1(kOwnerPassword)));
    ASSERT_TRUE(program.waitForShell());
    ASSERT_TRUE(program.click(u"ledgra-header-workspace"_s));
    // The choice is made before the invoices page opens, so that page starts with this workspace's
    // history.
    ASSERT_TRUE(program.click(u"ledgra-workspace-choice-"_s + QString::fromLatin1(kBissi)));
    ASSERT_TRUE(program.click(u"ledgra-nav-invoices"_s));
    ASSERT_TRUE(waitUntil([&] { return program.visible(u"history-switch-tellura"_s) != nullptr; }));
    // The switch and the records are awaited separately, since a record can appear later than the
    // switch.
    ASSERT_TRUE(waitUntil([&] { return program.visible(u"telluraPreview"_s) != nullptr; }));
    ASSERT_TRUE(program.click(u"telluraPreview"_s));
    ASSERT_TRUE(waitUntil([&] { return program.visible(u"telluraDocumentTitle"_s) != nullptr; }));
    EXPECT_EQ(program.labelText(u"telluraDocumentTitle"_s), u"Facture Tellura TEL-2023/88 B"_s);
    EXPECT_EQ(program.labelText(u"telluraDocumentCustomer"_s), u"Clarisse Etoundi"_s);

    ASSERT_TRUE(program.click(u"preview-tellura-copy"_s));
    // Ends on either outcome, the viewer or the retry button, so a failed preparation is reported
    // at once instead of after the full 30 seconds. The check below then tells the two apart.
    ASSERT_TRUE(waitUntil([&] {
        return program.visible(u"telluraDocumentViewer"_s) != nullptr ||
               program.visible(u"retry-tellura-preview"_s) != nullptr;
    }, std::chrono::seconds(30)));
    ASSERT_NE(program.visible(u"telluraDocumentViewer"_s), nullptr) << "the copy could not be prepared";

    ASSERT_TRUE(program.click(u"back-from-copy"_s));
    ASSERT_TRUE(waitUntil([&] { return program.visible(u"history-switch-tellura"_s) != nullptr; }));
}

} // namespace
} // namespace ledgra::test
