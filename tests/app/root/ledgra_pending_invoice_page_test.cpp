// The invoices destination's stand-in page, reached through the application
// root: preview, print and export of the workspace's draft.
#include "app/root/document_dialog_fakes.h"
#include "features/invoices/application/draft_document_test_support.h"
#include "workspace_test_fixtures.h"

#include "await_task.h"
#include "fake_ledgra_transport.h"

#include "app/root/presentation/ledgra_app.h"
#include "app/root/presentation/ledgra_pending_invoice_page.h"
#include "core/platform/ledgra_url_launcher.h"
#include "core/widgets/ledgra_action_button.h"
#include "features/catalog/data/supabase_catalog_administration_repository.h"
#include "features/invoices/data/supabase_invoice_numbering_repository.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPdfPageRenderer>
#include <QPdfView>
#include <QTemporaryDir>
#include <QTest>

namespace ledgra {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::kWorkspaceA;
using test::kWorkspaceB;

// Answers false to each URL without doing anything with it, so the application has a launcher to
// call and the desktop is left alone.
class NoLauncher final : public LedgraUrlLauncher {
public:
    bool openExternal(const QUrl &) override { return false; }
};

// Finishes without suspending and holds an empty list, so start-up never waits on a release
// lookup. It is handed over as a plain function in platform.releases.
QCoro::Task<QList<LedgraAndroidRelease>> noReleases() {
    co_return QList<LedgraAndroidRelease>{};
}

const QString kItem = u"11111111-1111-4111-8111-111111111111"_s;

// Starts from the default draft's fields and replaces what the tests need, then builds a new draft
// from them. Two calls with the same target give equal drafts, which lets a test compare the
// page's draft with a second call.
InvoiceDraft catalogDraft(const InvoiceDraftTarget &on) {
    InvoiceDraftFields fields = InvoiceDraft::defaultDraft().fields();
    fields.customerName = u"Élodie Ngono"_s;
    fields.customerPhone = u"+237 699 11 22 33"_s;
    fields.templateType = InvoiceTemplateType::service;
    fields.target = on;
    fields.lines = {InvoiceLineDraft({.id = 1,
                                      .description = u"Accompagnement comptable — mars"_s,
                                      .quantity = 2,
                                      .unitPriceMinor = 45000,
                                      .catalogPriceMinor = 45000,
                                      .catalogItemId = CatalogItemId(kItem),
                                      .sku = u"ACC-03"_s})};
    return InvoiceDraft(fields);
}

// Builds the signed-in application around a fake transport and two scripted dialogs, then shows
// it. The members declared further down have default initialisers, which run before the
// constructor's body, so shop, transport and the dialogs are ready for use there.
struct PageFixture {
    explicit PageFixture(LedgraBrightness brightness = LedgraBrightness::light) {
        // The answers are scripted before the application exists, so a call made while it starts
        // already finds one.
        transport->answer(u"ledgra.owner_financial_access_v1"_s, "false");
        // This number comes back in the export test, where FA1B2 appears in lower case in the
        // suggested file name.
        transport->answer(u"ledgra.read_invoice_numbering_v1"_s,
                          R"({"format":"compact_alphanumeric","next_number":"FA1B2"})");
        transport->answer(u"ledgra.can_change_invoice_price_v1"_s, "false");
        LedgraApp::Compositions compositions;
        compositions.imports = ImportPageComposition{};
        InvoiceIssueComposition invoices;
        // The order matters: shop comes first, and a draft opened without an argument is expected
        // to land on the first target. The second workspace is there for the test that switches
        // workspaces.
        invoices.targets = {shop, test::targetIn(kWorkspaceB, u"Boutique"_s, u"3"_s)};
        invoices.workspaces = {test::workspaceNamed(kWorkspaceA, u"Atelier"_s),
                               test::workspaceNamed(kWorkspaceB, u"Boutique"_s)};
        invoices.transport = transport;
        invoices.numbering = std::make_shared<SupabaseInvoiceNumberingRepository>(*transport);
        // The target is taken by value, so it is kept in the coroutine's frame. The lambda
        // captures nothing, because captures would live in the lambda object and not in that
        // frame.
        invoices.loadCatalog = [](InvoiceDraftTarget on) -> QCoro::Task<QList<ConnectedImportCatalogItem>> {
            co_return QList<ConnectedImportCatalogItem>{
                invoice_testing::catalogArticle(on, u"ACC-03"_s, 45000, u"Accompagnement"_s)};
        };
        compositions.invoices = invoices;
        compositions.tracking = MetaTrackingPageComposition::local();
        compositions.catalog = std::make_shared<SupabaseCatalogAdministrationRepository>(*transport, true);

        LedgraApp::Platform platform;
        platform.urlLauncher = std::make_shared<NoLauncher>();
        platform.releases = noReleases;
        platform.systemBrightness = brightness;
        // The stand-in stays the fallback of the real pages.
        platform.pages = std::make_shared<LedgraPendingDestinationPages>();
        // The fixture keeps its own pointers to both dialogs, so a test can change their answers
        // and read what they were asked after the application has been built.
        platform.documents.printDialog = printDialog;
        platform.documents.saveDialog = saveDialog;
        app = LedgraApp::authenticatedReadOnly(std::move(compositions), std::move(platform));
        app->resize(1280, 860);
        app->show();
        test::processEvents();
    }

    // Replaces the route, with the draft as its argument or with none, and looks the page up by
    // object name below the new current route. The result is null when no such page is there, so
    // callers assert on it before using it.
    LedgraPendingInvoicePage *open(std::optional<InvoiceDraft> draft = std::nullopt) {
        if (draft) {
            app->replaceRoute({u"/invoices"_s, *draft});
        } else {
            app->replaceRoute({u"/invoices"_s, {}});
        }
        test::processEvents();
        return app->currentRoute()->findChild<LedgraPendingInvoicePage *>(u"invoiceManagementPage"_s);
    }
    // Gives null when the page has no action button of that object name; settled() and the clicks
    // rely on the name being right.
    static LedgraActionButton *button(LedgraPendingInvoicePage *page, const char *name) {
        return page->findChild<LedgraActionButton *>(QString::fromLatin1(name));
    }
    // Takes an enabled preview button as the sign that the running action has ended. Tests wait
    // for it before the next click, since Qt delivers no mouse clicks to a disabled widget. False
    // means the wait ran out.
    static bool settled(LedgraPendingInvoicePage *page) {
        return test::waitUntil([page] { return button(page, "invoicePreviewButton")->isEnabled(); });
    }

    // Belongs to workspace A. Tests pass it to catalogDraft and compare its key with the target a
    // new draft receives.
    InvoiceDraftTarget shop = InvoiceDraftTarget(WorkspaceId(kWorkspaceA), BusinessProfileId(u"brand-1"_s),
                                                 StoreId(u"store-1"_s), u"Atelier"_s, u"Atelier Bissi"_s,
                                                 u"Bissi Akwa"_s, u"XAF"_s, u"Atelier Bissi SARL"_s);
    std::shared_ptr<test::FakeLedgraTransport> transport = std::make_shared<test::FakeLedgraTransport>();
    std::shared_ptr<test::AnsweringPrintDialog> printDialog = std::make_shared<test::AnsweringPrintDialog>();
    std::shared_ptr<test::AnsweringSaveDialog> saveDialog = std::make_shared<test::AnsweringSaveDialog>();
    // Declared last, so that it would go first even without the destructor's reset: the transport
    // and the dialogs it uses must outlive it.
    std::unique_ptr<LedgraApp> app;

    // Takes the application down while the fakes are still alive, then drains the event queue
    // before the members themselves are destroyed.
    ~PageFixture() {
        app.reset();
        // Retired pages and the viewer's render thread go with the deferred deletes.
        test::processEvents();
        // Qt leaves DeferredDelete events queued when events are processed by hand outside an
        // event loop, so they are sent explicitly; the null receiver stands for all objects.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// The viewer draws its pages from a worker thread: the picture waits for them.
void keep(QWidget *widget, const QString &name) {
    // An unset or empty variable turns the function into a no-op, so ordinary runs neither wait
    // for drawing nor write files.
    const QString folder = qEnvironmentVariable("LEDGRA_SHOTS");
    if (folder.isEmpty()) {
        return;
    }
    if (QPdfView *view = widget->findChild<QPdfView *>(u"invoicePreviewView"_s)) {
        int drawn = 0;
        for (QPdfPageRenderer *renderer : view->findChildren<QPdfPageRenderer *>()) {
            QObject::connect(renderer, &QPdfPageRenderer::pageRendered, widget, [&drawn] { ++drawn; });
        }
        view->viewport()->update();
        // One finished page is enough. After 3 seconds without any, the picture is taken all the
        // same, since the result of the wait is not looked at.
        test::waitUntil([&drawn] { return drawn > 0; }, std::chrono::seconds(3));
        test::processEvents(10);
    }
    // The name becomes a PNG file in that folder: invoices-preview-light-wide gives
    // invoices-preview-light-wide.png.
    widget->grab().save(QDir(folder).filePath(name + u".png"_s));
}

// The steps build on each other: the dialog and transport counters run on through the whole test,
// and the page keeps its last message between actions. Moving a step changes the counts and
// messages the later ones expect.
TEST(LedgraPendingInvoicePage, PreviewsPrintsAndExportsTheRoutesDraftThroughTheComposition) {
    PageFixture f;
    LedgraPendingInvoicePage *page = f.open(catalogDraft(f.shop));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->currentDraft(), catalogDraft(f.shop));

    QTest::mouseClick(PageFixture::button(page, "invoicePreviewButton"), Qt::LeftButton);
    // The click only starts the preview; the bytes arrive while events are processed, hence the
    // wait before looking at them.
    ASSERT_TRUE(test::waitUntil([page] { return !page->previewBytes().isEmpty(); }));
    EXPECT_TRUE(page->previewBytes().startsWith("%PDF-"));
    EXPECT_TRUE(page->findChild<QPdfView *>(u"invoicePreviewView"_s)->isVisible());
    EXPECT_EQ(page->message(), QString());
    ASSERT_TRUE(PageFixture::settled(page));
    // The preview is local: it reads nothing remotely.
    EXPECT_EQ(f.transport->callCount(u"ledgra.read_invoice_numbering_v1"_s), 0);
    keep(f.app.get(), u"invoices-preview-light-wide"_s);

    // A dismissed print dialog says nothing.
    QTest::mouseClick(PageFixture::button(page, "invoicePrintButton"), Qt::LeftButton);
    // Waits for the dialog first and for the page second. An empty message checked earlier would
    // prove nothing, as the print could still be running.
    ASSERT_TRUE(test::waitUntil([&] { return f.printDialog->asked == 1; }));
    ASSERT_TRUE(PageFixture::settled(page));
    EXPECT_EQ(page->message(), QString());
    // The count goes from 0 after the preview to 1 here: printing is what reads the number, even
    // when the dialog is then dismissed.
    EXPECT_EQ(f.transport->callCount(u"ledgra.read_invoice_numbering_v1"_s), 1);

    QTemporaryDir folder;
    // Giving the fake dialog an output path is what turns the same click from a dismissal into a
    // print. The file goes away with the temporary folder.
    f.printDialog->outputPath = folder.filePath(u"printed.pdf"_s);
    QTest::mouseClick(PageFixture::button(page, "invoicePrintButton"), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([page] { return !page->message().isEmpty(); }));
    EXPECT_EQ(page->message(), u"Document envoyé à l’impression."_s);

    f.saveDialog->path = folder.filePath(u"facture.pdf"_s);
    ASSERT_TRUE(PageFixture::settled(page));
    QTest::mouseClick(PageFixture::button(page, "invoiceExportButton"), Qt::LeftButton);
    // Waits for the exact text, not just for any message: the one left by the print may still be
    // showing, and a test for non-empty would then pass at once.
    ASSERT_TRUE(test::waitUntil([page] { return page->message() == u"PDF enregistré."_s; }));
    // The suggestion carries the proposed number in lower case, FA1B2 becoming fa1b2, and marks
    // the document as a draft.
    EXPECT_EQ(f.saveDialog->suggested.constLast(), u"facture-brouillon-propose-fa1b2.pdf"_s);
    EXPECT_TRUE(QFile::exists(*f.saveDialog->path));
}

TEST(LedgraPendingInvoicePage, ANewDraftShowsWhyItCannotBePreviewedAndTheKeyboardReachesEveryAction) {
    PageFixture f;
    LedgraPendingInvoicePage *page = f.open();
    ASSERT_NE(page, nullptr);
    // A new draft on the workspace's first target.
    ASSERT_TRUE(page->currentDraft().target());
    EXPECT_EQ(page->currentDraft().target()->key(), f.shop.key());

    // The focus may arrive only after some events, so it is waited for. From here on keys go to
    // whichever widget holds the focus, which makes each check depend on the key before it.
    ASSERT_TRUE(test::waitUntil([page] { return PageFixture::button(page, "invoicePreviewButton")->hasFocus(); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), PageFixture::button(page, "invoicePrintButton"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), PageFixture::button(page, "invoiceExportButton"));
    // Two steps back undo the two steps forward: from export to print, then from print to preview.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), PageFixture::button(page, "invoicePreviewButton"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([page] { return !page->message().isEmpty(); }));
    EXPECT_EQ(page->message(), u"Code produit (SKU) obligatoire : ligne 1. Renseignez le code dans Produits puis "
                               u"sélectionnez l’article du catalogue."_s);
    EXPECT_TRUE(page->previewBytes().isEmpty());
    // Qt takes the focus away from a widget that becomes disabled, so the button must first be
    // enabled again before the check that it holds the focus.
    ASSERT_TRUE(PageFixture::settled(page));
    EXPECT_EQ(QApplication::focusWidget(), PageFixture::button(page, "invoicePreviewButton"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); // nothing to close
    EXPECT_EQ(f.app->currentShell()->destination(), LedgraDestination::invoices);
    keep(f.app.get(), u"invoices-sku-message-light-wide"_s);

    // The draft remembered for another workspace stays with it.
    f.app->workspaceController().select(WorkspaceId(kWorkspaceB));
    // No events are processed after select(), so the same page must already show a draft of
    // workspace B when that call returns.
    EXPECT_EQ(page->currentDraft().target()->workspaceId(), WorkspaceId(kWorkspaceB));
}

// Compares nothing: it only produces four pictures, two brightnesses by two sizes, and is skipped
// when there is no folder to put them in.
TEST(LedgraPendingInvoicePage, LooksRightLightAndDarkWideAndNarrow) {
    if (qEnvironmentVariable("LEDGRA_SHOTS").isEmpty()) {
        GTEST_SKIP() << "LEDGRA_SHOTS names no folder";
    }
    for (const LedgraBrightness brightness : {LedgraBrightness::light, LedgraBrightness::dark}) {
        for (const QSize size : {QSize(1280, 860), QSize(720, 900)}) {
            // The brightness is fixed when the application is built, so each combination gets a
            // fixture of its own; only the size is changed afterwards.
            PageFixture f(brightness);
            f.app->resize(size);
            LedgraPendingInvoicePage *page = f.open(catalogDraft(f.shop));
            QTest::mouseClick(PageFixture::button(page, "invoicePreviewButton"), Qt::LeftButton);
            ASSERT_TRUE(test::waitUntil([page] { return !page->previewBytes().isEmpty(); }));
            ASSERT_TRUE(PageFixture::settled(page));
            test::processEvents(10);
            // Widths above 1000 count as wide, so dark at 720 by 900 is saved as
            // invoices-preview-dark-narrow.
            keep(f.app.get(), u"invoices-preview-%1-%2"_s.arg(brightness == LedgraBrightness::light ? u"light"_s : u"dark"_s,
                                                              size.width() > 1000 ? u"wide"_s : u"narrow"_s));
        }
    }
}

} // namespace
} // namespace ledgra
