// The quick form-invoice action through the application root: the dashboard's
// "Créer depuis Quorel" opens the fast form-invoice dialog on the invoices
// destination, which searches the clipboard's identifier; the draft it gives
// becomes the workspace's draft.
#include "workspace_test_fixtures.h"

#include "await_task.h"
#include "fake_clipboard.h"
#include "fake_clock.h"
#include "fake_ledgra_transport.h"
#include "fake_session_probe.h"

#include "app/root/presentation/ledgra_app.h"
#include "app/root/presentation/ledgra_pending_invoice_page.h"
#include "core/domain/secure_random.h"
#include "core/persistence/read_only_ledgra_remote_transport.h"
#include "core/platform/ledgra_url_launcher.h"
#include "core/widgets/ledgra_field_row.h"
#include "features/imports/application/connected_import_controller.h"
#include "features/imports/application/quorel_import_composition.h"
#include "features/imports/data/quorel_connected_import_repository.h"
#include "features/imports/presentation/quorel_fast_invoice_dialog.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

namespace ledgra {
namespace {

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using test::kWorkspaceA;
using test::kWorkspaceB;

// Every search passes through this one remote call, so its recorded parameters show exactly what
// left the dialog as an identifier.
const QString kSearch = u"ledgra.search_invoice_sources_v1"_s;

class NoLauncher final : public LedgraUrlLauncher {
public:
    // False reports that nothing was opened, and no browser starts during the test.
    bool openExternal(const QUrl &) override { return false; }
};

QCoro::Task<QList<LedgraAndroidRelease>> noReleases() {
    co_return QList<LedgraAndroidRelease>{};
}

// The shop is left unnamed because the answer is the same for each: no articles.
QCoro::Task<QList<ConnectedImportCatalogItem>> noArticles(InvoiceDraftTarget) {
    co_return QList<ConnectedImportCatalogItem>{};
}

// The search reply for one submitted form in workspace A. The test later finds its id sub-awa in
// the draft as quorel:sub-awa, and first_name as the customer name. The count agrees with the
// single item, and the null offset says there is no further page.
QByteArray awaFound() {
    const Json row{{"id", "sub-awa"},
                   {"form_id", "form-9"},
                   {"template_key", "service_request"},
                   {"status", "submitted"},
                   {"answers",
                    {{"first_name", "Awa"}, {"email", "awa@example.com"}, {"price_paid", "15000"}, {"service_name", "Soin"}}},
                   {"workspace_id", kWorkspaceA.toStdString()}};
    const Json reply{{"version", 1},
                     {"items", Json::array({row})},
                     {"forms", Json::array()},
                     {"exact_count", 1},
                     {"next_offset", nullptr}};
    return QByteArray::fromStdString(reply.dump());
}

// Builds the application with two workspaces, a scripted search and a clock that the tests move.
// The read-only transport is constructed from the transport and the probe, so both must be
// declared before it. The app comes last, since it uses all the others.
struct RouteFixture {
    test::FakeLedgraTransport transport;
    test::FakeSessionProbe probe;
    ReadOnlyLedgraRemoteTransport readOnly{transport, probe};
    test::FakeClock clock;
    SystemSecureRandom random;
    // The spaces and the line break around the address are deliberate: the dialog is expected to
    // show it without them.
    std::shared_ptr<test::FakeClipboard> clipboard = std::make_shared<test::FakeClipboard>(u" awa@example.com\n"_s);
    std::unique_ptr<LedgraApp> app;

    RouteFixture() {
        transport.answer(u"ledgra.owner_financial_access_v1"_s, "false");
        // Only the exact, trimmed address finds the submission. Any other identifier, the empty
        // one included, gets a valid reply with no items, so a search made before the field is
        // filled does no harm.
        transport.answerWith(kSearch, [](const test::FakeLedgraTransport::Call &call) {
            return test::FakeLedgraTransport::Reply::text(
                call.parameters.at("p_identifier") == "awa@example.com"
                    ? awaFound()
                    : R"({"version":1,"items":[],"forms":[],"exact_count":0,"next_offset":null})");
        });
        // Both workspaces have a shop, so the choice of workspace A in the dialog is a real
        // choice. The same list goes to the imports and to the invoices, which must agree on the
        // targets.
        const QList<InvoiceDraftTarget> targets{test::targetIn(kWorkspaceA, u"Atelier"_s, u"1"_s),
                                                test::targetIn(kWorkspaceB, u"Boutique"_s, u"3"_s)};
        LedgraApp::Compositions compositions;
        compositions.imports = quorelReadOnlyImportComposition(
            noArticles, std::make_shared<QuorelConnectedImportRepository>(readOnly), nullptr, targets, clock, random);
        compositions.invoices = InvoiceIssueComposition{};
        compositions.invoices->targets = targets;
        compositions.invoices->workspaces = {test::workspaceNamed(kWorkspaceA, u"Atelier"_s),
                                             test::workspaceNamed(kWorkspaceB, u"Boutique"_s)};
        compositions.tracking = MetaTrackingPageComposition::local();

        LedgraApp::Platform platform;
        platform.urlLauncher = std::make_shared<NoLauncher>();
        platform.releases = noReleases;
        // The fixture keeps its own pointer to this clipboard, so a test can change the contents
        // after the app is built and count the reads.
        platform.clipboard = clipboard;
        platform.systemBrightness = LedgraBrightness::light;
        app = LedgraApp::authenticatedReadOnly(std::move(compositions), std::move(platform));
        app->resize(1280, 860);
        app->show();
        test::processEvents();
    }
    // The app is destroyed while the transport, clock and random source it was given still exist.
    // Deferred deletions are sent explicitly, as processing events alone may leave them pending.
    ~RouteFixture() {
        app.reset();
        test::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A closed dialog can remain a child of the app until its deferred deletion, so only a visible
    // one counts. Null therefore means that no dialog is open, which the tests use to wait for
    // closing.
    QuorelFastInvoiceDialog *dialog() const {
        for (QuorelFastInvoiceDialog *found : app->findChildren<QuorelFastInvoiceDialog *>()) {
            if (found->isVisible()) {
                return found;
            }
        }
        return nullptr;
    }
    QWidget *page() const { return app->currentRoute()->findChild<QWidget *>(u"invoiceManagementPage"_s); }
    // The unissued draft the invoices page keeps for the workspace.
    std::optional<InvoiceDraft> draftOf(const QString &workspace) const {
        // A workspace with no remembered draft gives an empty optional, so a test can tell no
        // draft from a draft without a source.
        const auto found = app->rememberedDrafts().constFind(WorkspaceId(workspace));
        return found == app->rememberedDrafts().cend() ? std::nullopt : std::optional<InvoiceDraft>(*found);
    }
};

TEST(LedgraFastInvoiceRoute, TheQuickActionOpensTheDialogWhoseDraftBecomesTheWorkspacesDraft) {
    RouteFixture f;
    auto *action = f.app->currentRoute()->findChild<QAbstractButton *>(u"dashboardCreateFromFormButton"_s);
    ASSERT_TRUE(action);
    QTest::mouseClick(action, Qt::LeftButton);
    // The dialog appears after a change of destination, not during the click, so the test waits
    // for it instead of looking at once.
    ASSERT_TRUE(test::waitUntil([&] { return f.dialog() != nullptr; }));
    EXPECT_EQ(f.app->currentShell()->destination(), LedgraDestination::invoices);
    // One read in total means the text was handed over to the dialog, which did not ask the
    // clipboard a second time.
    EXPECT_EQ(f.clipboard->reads, 1) << "the shell's one read reached the dialog";

    QuorelFastInvoiceDialog *dialog = f.dialog();
    EXPECT_EQ(dialog->identifierField()->text(), u"awa@example.com"_s);
    ASSERT_TRUE(dialog->controller().selectedTarget());
    EXPECT_EQ(dialog->controller().selectedTarget()->workspaceId(), WorkspaceId(kWorkspaceA))
        << "the selected workspace's shop";
    const auto searches = f.transport.callsTo(kSearch);
    ASSERT_FALSE(searches.isEmpty());
    // Only the last search is checked, because earlier ones may have been sent before the
    // identifier was in place.
    EXPECT_EQ(searches.constLast().parameters.at("p_identifier"), "awa@example.com");

    // Time in the import flow stands still until the test moves this clock. After the advance the
    // dialog closes without any button being pressed, its single result having become the draft.
    f.clock.advance(450ms);
    ASSERT_TRUE(test::waitUntil([&] { return f.dialog() == nullptr; }));
    test::processEvents();
    ASSERT_TRUE(f.page());
    const std::optional<InvoiceDraft> draft = f.draftOf(kWorkspaceA);
    ASSERT_TRUE(draft);
    EXPECT_EQ(draft->sourceReference(), u"quorel:sub-awa"_s);
    EXPECT_EQ(draft->customerName(), u"Awa"_s);

    // It stays the workspace's draft on the way back to the invoices.
    f.app->replaceRoute({u"/"_s, {}});
    f.app->replaceRoute({u"/invoices"_s, {}});
    test::processEvents();
    ASSERT_TRUE(f.page());
    EXPECT_EQ(f.draftOf(kWorkspaceA)->sourceReference(), u"quorel:sub-awa"_s);
    EXPECT_EQ(f.dialog(), nullptr) << "only the quick action opens the dialog";
}

TEST(LedgraFastInvoiceRoute, ClosingTheDialogKeepsTheWorkspacesDraft) {
    RouteFixture f;
    // The contents are replaced before the dialog is requested, since the clipboard is read on the
    // way to opening it.
    f.clipboard->contents = u"mot de passe: Summer2024"_s;
    // Calling the shell directly skips the dashboard button, which the previous test already
    // covers.
    f.app->currentShell()->createFromForm();
    ASSERT_TRUE(test::waitUntil([&] { return f.dialog() != nullptr; }));
    EXPECT_TRUE(f.dialog()->identifierField()->text().isEmpty()) << "clipboard text that names no one stays out";
    EXPECT_EQ(f.dialog()->message(), QuorelFastInvoiceDialog::kClipboardMessage);
    // The loop accepts that no search was made at all. If one was, its identifier must be empty,
    // so the rejected clipboard text was not sent.
    for (const auto &call : f.transport.callsTo(kSearch)) {
        EXPECT_EQ(call.parameters.at("p_identifier"), "");
    }
    // The key goes to the widget that has the focus, as it would for a user, so Escape must work
    // from wherever the dialog puts the focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return f.dialog() == nullptr; }));
    const std::optional<InvoiceDraft> draft = f.draftOf(kWorkspaceA);
    // Either no draft or a draft without a source reference is accepted: what matters is that
    // closing the dialog brought in nothing from a form.
    EXPECT_FALSE(draft && draft->sourceReference());
}

} // namespace
} // namespace ledgra
