// The invoices destination's main road against the sample backend: a route
// draft opens in the composer, which reads its number context and the shop's
// presentation, and one click on the header issues it.
#include "await_task.h"
#include "e2e_program.h"
#include "sample_backend_fixture.h"
#include "sample_state.h"

#include "app/root/presentation/ledgra_app.h"
#include "core/widgets/ledgra_action_button.h"
#include "features/invoice_screens/presentation/invoice_composer_page.h"
#include "features/invoice_screens/presentation/invoice_management_page.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QTimeZone>

namespace ledgra::test {
namespace {

using namespace Qt::Literals::StringLiterals;

// The shop the draft is issued for, looked up among the targets the program has loaded. The
// membership id below names the draft's author.
const QString kAkwa = u"9d4f1a2b-1111-4c3d-8e5f-0a1b2c3d4001"_s;
const QString kOwnerMembership = u"7a10b2c3-0001-4000-8000-00000000a001"_s;

TEST(InvoiceComposerScenarios, TheOwnerIssuesARouteDraftFromTheComposerHeader) {
    E2eProgram program;
    ASSERT_TRUE(program.signInWithPassword(QString::fromLatin1(kOwnerEmail), QString::fromLatin1(kOwnerPassword)));
    ASSERT_TRUE(program.waitForShell());
    auto *app = qobject_cast<LedgraApp *>(program.screen());
    // The cast gives null when another screen is showing, so this also confirms that the sign-in
    // has led to the app.
    ASSERT_NE(app, nullptr);
    const std::optional<InvoiceIssueComposition> &invoices = app->compositions().invoices;
    ASSERT_TRUE(invoices.has_value());
    // Points into the app's own list of targets and is used until the end of the test, so it stays
    // valid only as long as that list is not rebuilt.
    const InvoiceDraftTarget *akwa = nullptr;
    for (const InvoiceDraftTarget &target : invoices->targets) {
        if (target.storeId().value() == kAkwa) {
            akwa = &target;
        }
    }
    ASSERT_NE(akwa, nullptr);

    InvoiceDraftFields fields;
    fields.customerName = u"Mireille Ngo"_s;
    fields.author = InvoiceAuthorOption({.membershipId = kOwnerMembership,
                                         .workspaceId = akwa->workspaceId(),
                                         .displayName = u"Awa Mballa"_s,
                                         .role = u"owner"_s});
    fields.target = *akwa;
    fields.issueOperationId = u"6b1f2e3d-4c5b-4a69-8877-665544339902"_s;
    // One line of 2 pieces at 3500, so 7000 in all. It carries both the catalogue article and its
    // product code.
    fields.lines = {InvoiceLineDraft({.id = 1,
                                      .description = u"Beurre de karité 100 ml"_s,
                                      .quantity = 2,
                                      .unitPriceMinor = 3500,
                                      .catalogItemId = CatalogItemId(u"e5b1c2d3-4444-4e5f-9a6b-00000000c002"_s),
                                      .sku = u"KC-KAR-100"_s})};
    fields.templateType = InvoiceTemplateType::retail;
    // The workspace is selected before the route is replaced, so the draft arrives in the
    // workspace its target belongs to.
    app->workspaceController().select(akwa->workspaceId());
    app->replaceRoute({u"/invoices"_s, InvoiceDraft(std::move(fields))});
    // Gives the queued events a turn before the page is looked up.
    processEvents();

    auto *page = app->currentRoute()->findChild<InvoiceManagementPage *>(u"invoiceManagementPage"_s);
    ASSERT_NE(page, nullptr);
    // The composer loads its number context and the presentation after it opens. The issue button
    // is checked once both are there, and the order of the conditions keeps a composer that does
    // not exist yet from being dereferenced.
    ASSERT_TRUE(waitUntil([page] {
        return page->composer() && page->composer()->numberContext() && page->composer()->draft().presentation();
    }));
    auto *issue = page->findChild<LedgraActionButton *>(u"issue-invoice"_s);
    ASSERT_TRUE(issue->isEnabled()) << issue->tooltipText().toStdString();
    // Kept for the failure text below, which is evaluated only if the issued view does not appear.
    InvoiceComposerPage *composer = page->composer();
    QTest::mouseClick(issue, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([page] { return page->view() == InvoiceManagementPage::View::issued; }))
        << composer->issueError().toStdString();

    // Stays false if no row matches, so an invoice that is open on the screen but was not stored
    // fails the test instead of passing an empty loop.
    bool stored = false;
    for (const Json &row : program.backend->state().rows(u"ledgra.invoices"_s)) {
        if (sample::valueText(row.value("id", Json())) == page->openInvoiceId()->value()) {
            stored = true;
            EXPECT_TRUE(sample::valueText(row.value("invoice_number", Json())).startsWith(u"F0"_s));
        }
    }
    EXPECT_TRUE(stored);
    // Issuing must also clear the remembered draft of the workspace, or the invoice just issued
    // could come back as a draft.
    EXPECT_FALSE(app->rememberedDrafts().contains(akwa->workspaceId()));
    // The live preview of the replaced composer may still render on the worker: let it land.
    QTest::qWait(1500);
}

} // namespace
} // namespace ledgra::test
