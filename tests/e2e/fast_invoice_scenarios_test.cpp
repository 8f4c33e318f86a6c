// The fast form invoice through the widgets of the whole program: the
// dashboard's "Créer depuis Quorel" opens the dialog on the invoices
// destination, a typed phone number is searched in the sample backend's form
// submissions, and the one sure match becomes the workspace's draft by itself.
#include "app/root/presentation/ledgra_app.h"
#include "app/root/presentation/ledgra_pending_invoice_page.h"
#include "await_task.h"
#include "e2e_program.h"
#include "sample_backend_fixture.h"

#include "features/imports/application/connected_import_controller.h"
#include "features/imports/application/quorel_auto_draft.h"
#include "features/imports/presentation/quorel_fast_invoice_dialog.h"
#include "features/imports/presentation/quorel_submission_result_tile.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

namespace ledgra::test {
namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

const QString kKoraAkwa = u"9d4f1a2b-1111-4c3d-8e5f-0a1b2c3d4001"_s;

TEST(FastInvoiceScenarios, ATypedNumberFindsOneSubmissionWhoseDraftOpensOnTheInvoicesPage) {
    // Nothing on the clipboard names anyone: the dialog waits for the user.
    QGuiApplication::clipboard()->setText(u"Bonjour, merci pour votre commande"_s);
    E2eProgram program;
    ASSERT_TRUE(program.signInWithPassword(u"awa.mballa@example.com"_s, QString::fromLatin1(kOwnerPassword)));
    ASSERT_TRUE(program.waitForShell());
    ASSERT_TRUE(program.click(u"dashboardCreateFromFormButton"_s));

    QuorelFastInvoiceDialog *dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = program.visible<QuorelFastInvoiceDialog>(u"quorelFastInvoiceDialog"_s)); }));
    ASSERT_TRUE(waitUntil([&] { return dialog->message() == QuorelFastInvoiceDialog::kClipboardMessage; }));
    ASSERT_TRUE(waitUntil([&] {
        const auto &target = dialog->controller().selectedTarget();
        return target && target->storeId().value() == kKoraAkwa && !dialog->controller().isCatalogLoading() &&
               !dialog->controller().isSearching();
    }));
    EXPECT_FALSE(dialog->controller().catalogError());

    auto *field = program.visible<QLineEdit>(u"quorelIdentifierField"_s);
    ASSERT_TRUE(field);
    QTest::keyClicks(field, u"+237 677 45 67 89"_s);
    program.clock.advance(QuorelFastInvoiceDialog::kDebounce);
    ASSERT_TRUE(waitUntil([&] {
        return !dialog->controller().isSearching() && dialog->controller().lastIdentifier() == u"+237 677 45 67 89"_s;
    }));
    EXPECT_EQ(dialog->controller().exactCount(), 1);
    EXPECT_EQ(program.visible<QuorelSubmissionResultTile>(u"quorelResult-quorel:qrl-kora-0002"_s) != nullptr, true);

    QPointer<QuorelFastInvoiceDialog> open(dialog);
    program.clock.advance(QuorelAutoDraft::kDelay);
    ASSERT_TRUE(waitUntil([&] { return open.isNull() || !open->isVisible(); }));

    auto *app = qobject_cast<LedgraApp *>(program.screen());
    ASSERT_TRUE(app);
    ASSERT_TRUE(app->currentRoute()->findChild<QWidget *>(u"invoiceManagementPage"_s));
    // The draft becomes the invoices page's draft of the selected workspace.
    ASSERT_TRUE(waitUntil([&] {
        for (const InvoiceDraft &kept : app->rememberedDrafts()) {
            if (kept.sourceReference()) {
                return true;
            }
        }
        return false;
    }));
    InvoiceDraft draft = *app->rememberedDrafts().cbegin();
    for (const InvoiceDraft &kept : app->rememberedDrafts()) {
        if (kept.sourceReference()) {
            draft = kept;
        }
    }
    EXPECT_EQ(draft.sourceReference(), u"quorel:qrl-kora-0002"_s);
    EXPECT_EQ(draft.customerName(), u"Brice Kamga"_s);
    EXPECT_EQ(draft.totalMinor(), 15000);
    ASSERT_TRUE(draft.target());
    EXPECT_EQ(draft.target()->storeId().value(), kKoraAkwa);
    EXPECT_FALSE(program.exchanges("/rest/v1/rpc/search_invoice_sources_v1").isEmpty());
}

} // namespace
} // namespace ledgra::test
