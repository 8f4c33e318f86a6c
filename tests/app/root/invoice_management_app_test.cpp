// The invoices destination's real page, reached through the application root:
// a route draft issued from the composer header, the draft's document actions
// and the header as it looks in the shell.
#include "app/root/document_dialog_fakes.h"
#include "features/invoices/application/draft_document_test_support.h"
#include "workspace_test_fixtures.h"

#include "await_task.h"
#include "fake_invoice_composition.h"
#include "screenshots.h"

#include "app/root/presentation/ledgra_app.h"
#include "core/platform/ledgra_url_launcher.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_dialog_title.h"
#include "core/widgets/ledgra_field_row.h"
#include "features/catalog/data/supabase_catalog_administration_repository.h"
#include "features/invoice_screens/presentation/invoice_composer_page.h"
#include "features/invoice_screens/presentation/invoice_composer_sections.h"
#include "features/invoice_screens/presentation/invoice_customer_card.h"
#include "features/invoice_screens/presentation/invoice_payment_terms_card.h"
#include "features/invoice_screens/presentation/invoice_management_page.h"
#include "features/invoices/application/invoice_section_controller.h"
#include "features/invoices/data/supabase_invoice_numbering_repository.h"
#include "features/documents/presentation/ledgra_pdf_bytes_view.h"

#include "features/invoice_screens/presentation/document_exact_preview.h"

#include "features/invoice_screens/presentation/invoice_author_editors.h"
#include "features/invoice_screens/presentation/veyra_invoice_history_dialog.h"

#include <gtest/gtest.h>

#include <QLabel>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

namespace ledgra {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::kWorkspaceA;
using test::kWorkspaceB;

// The fake transport is keyed by this name: the same string sets the answer, holds or fails the
// call and counts it, so a mismatch would leave a test watching a call that is not made.
const QString kIssue = u"ledgra.create_and_issue_invoice_v5"_s;
// Fixed so that the idempotency key sent with the issue request can be predicted; the issue test
// expects it after the prefix "manual:".
const QString kOperation = u"0f0e0d0c-0b0a-4908-8706-050403020100"_s;
const QString kItem = u"11111111-1111-4111-8111-111111111111"_s;

// Refuses each address, so a test cannot open a browser on the machine that runs it.
class NoLauncher final : public LedgraUrlLauncher {
public:
    bool openExternal(const QUrl &) override { return false; }
};

// Completes with an empty list without suspending, which keeps the release lookup off the network.
QCoro::Task<QList<LedgraAndroidRelease>> noReleases() {
    co_return QList<LedgraAndroidRelease>{};
}

// The issuing target in workspace A. The draft, the fixture's catalogue article and the fixture's
// list of targets are built from this one function, so their ids agree.
InvoiceDraftTarget shop() {
    return InvoiceDraftTarget(WorkspaceId(kWorkspaceA), BusinessProfileId(u"b0000000-1111-4111-8111-000000000001"_s),
                              StoreId(u"c0000000-1111-4111-8111-000000000001"_s),
                              u"Atelier"_s, u"Atelier Bissi"_s, u"Bissi Akwa"_s, u"XAF"_s, u"Atelier Bissi SARL"_s);
}

// The member id is the part tests look up later, both as the draft's author and as the key of the
// author's photo, so it is passed in rather than fixed here.
InvoiceAuthorOption authorIn(const QString &workspace, const QString &member) {
    return InvoiceAuthorOption({.membershipId = member,
                                .workspaceId = WorkspaceId(workspace),
                                .displayName = u"Awa Ndiaye"_s,
                                .role = u"cashier"_s});
}

// A route draft with a line bound to a catalogue article and a customer.
InvoiceDraft routeDraft() {
    // Starts from the default draft and replaces only what the tests rely on, so a field added to
    // the draft later keeps its default here. No author is set, which leaves that choice to the
    // composer.
    InvoiceDraftFields fields = InvoiceDraft::defaultDraft().fields();
    fields.customerName = u"Élodie Ngono"_s;
    fields.customerPhone = u"+237 699 11 22 33"_s;
    fields.templateType = InvoiceTemplateType::service;
    fields.target = shop();
    fields.issueOperationId = kOperation;
    // Sku and price repeat those of the article the fixture puts in the catalogue, ACC-03 at
    // 45000. They have to move together: the fixture answers that prices may not be changed.
    fields.lines = {InvoiceLineDraft({.id = 1,
                                      .description = u"Accompagnement comptable — mars"_s,
                                      .quantity = 2,
                                      .unitPriceMinor = 45000,
                                      .catalogPriceMinor = 45000,
                                      .catalogItemId = CatalogItemId(kItem),
                                      .sku = u"ACC-03"_s})};
    return InvoiceDraft(fields);
}

// Builds the whole application over a fake transport and fake dialogs. The members below are
// initialised before the constructor body runs, so the body can wire them into the app. A test may
// prime further answers after construction, then calls open() to reach the invoices page.
struct AppFixture {
    explicit AppFixture(LedgraBrightness brightness = LedgraBrightness::light, int width = 1280) {
        test::FakeLedgraTransport &wire = *fake.transport;
        fake.catalog = {invoice_testing::catalogArticle(shop(), u"ACC-03"_s, 45000, u"Accompagnement"_s)};
        // Answers are registered before the app exists, because building and showing it may
        // already send requests.
        wire.answer(u"ledgra.owner_financial_access_v1"_s, "false");
        wire.answer(u"ledgra.read_invoice_numbering_v1"_s, R"({"format":"compact_alphanumeric","next_number":"FA1B2"})");
        wire.answer(u"ledgra.can_change_invoice_price_v1"_s, "false");
        // Carries the same next number as the numbering answer above, so the proposed number reads
        // FA1B2 whichever of the two a widget draws on. The null source bill marks an ordinary
        // draft; answerHistory() replaces this answer for a historical one.
        wire.answer(u"ledgra.read_veyra_invoice_creation_context_v1"_s,
                    R"({"next_number":"FA1B2","can_change_price":false,"source_bill":null})");
        // Serialised from the program's own defaults rather than written out, so the answer keeps
        // the shape the presentation code itself produces.
        wire.answer(u"ledgra.read_document_presentation_settings_v1"_s,
                    QByteArray::fromStdString(
                        Json{{"can_manage", true}, {"presentation", DocumentPresentation::defaults().toJson()}}.dump()));
        // The id is in upper case on purpose: the issue test expects the opened invoice under the
        // lower-case form, which shows that ids are normalised on the way in.
        wire.answer(kIssue, R"([{"issued_invoice_id":"E2297AF5-46C1-5ADE-9441-B4B456BE9103","invoice_number":"FA1B2",)"
                            R"("invoice_revision":1,"was_replayed":false}])");

        LedgraApp::Compositions compositions;
        compositions.imports = ImportPageComposition{};
        fake.composition.workspaces = {test::workspaceNamed(kWorkspaceA, u"Atelier"_s),
                                       test::workspaceNamed(kWorkspaceB, u"Boutique"_s)};
        // The real repository over the fake transport, so number reads pass through its parsing.
        // It must be set before the composition is assigned to the app's compositions two lines
        // below, since a later change to the fake's own copy would not reach the app.
        fake.composition.numbering = std::make_shared<SupabaseInvoiceNumberingRepository>(*fake.transport);
        compositions.invoices = fake.composition;
        compositions.tracking = MetaTrackingPageComposition::local();
        compositions.catalog = std::make_shared<SupabaseCatalogAdministrationRepository>(*fake.transport, true);

        LedgraApp::Platform platform;
        platform.urlLauncher = std::make_shared<NoLauncher>();
        platform.releases = noReleases;
        platform.systemBrightness = brightness;
        // Both dialogs are shared with the fixture, so a test can choose their answer after the
        // app is built, as the export test does with the save path.
        platform.documents.printDialog = printDialog;
        platform.documents.saveDialog = saveDialog;
        app = LedgraApp::authenticatedReadOnly(std::move(compositions), std::move(platform));
        app->resize(width, 860);
        app->show();
        test::processEvents();
    }
    // Winds the app down while the fakes it uses are still alive.
    ~AppFixture() {
        // A render still running on the worker when the program goes never resumes its task: let it land.
        if (app) {
            // With no preview open, none_of over the empty list is true and the wait ends at once.
            // The app itself may be null here, as the screenshot tests hand it to their helper.
            test::waitUntil([this] {
                const auto previews = app->findChildren<DocumentExactPreview *>();
                return std::none_of(previews.begin(), previews.end(),
                                    [](const DocumentExactPreview *preview) { return preview->isLoading(); });
            });
        }
        // Reset by hand rather than left to member destruction, so that the events its teardown
        // posts can be handled below while the transport still exists.
        app.reset();
        test::processEvents();
        // Deferred deletes wait for an event loop to pick them up, and a test body is not run by
        // one. Sending them explicitly destroys those widgets now instead of during a later test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Opens the invoices route, by default with a fresh routeDraft(); pass std::nullopt for the
    // route without a draft. It returns once the number context has arrived or the wait has run
    // out, and returns null when the route holds no invoice page.
    InvoiceManagementPage *open(std::optional<InvoiceDraft> draft = routeDraft()) {
        if (draft) {
            app->replaceRoute({u"/invoices"_s, *draft});
        } else {
            app->replaceRoute({u"/invoices"_s, {}});
        }
        test::processEvents();
        auto *page = app->currentRoute()->findChild<InvoiceManagementPage *>(u"invoiceManagementPage"_s);
        if (page && page->composer()) {
            // The composer is asked for again at each poll instead of being kept in a variable,
            // because the page may replace or drop it while events are processed.
            test::waitUntil([page] { return page->composer() && page->composer()->numberContext(); });
        }
        return page;
    }
    // Searches by object name through all descendants, so the page or its composer can be passed
    // alike. The result is null when no such button exists.
    static LedgraActionButton *button(QWidget *page, const QString &name) {
        return page->findChild<LedgraActionButton *>(name);
    }

    // One target in each workspace but a single author, who belongs to workspace A. A draft aimed
    // at workspace B therefore has no author to pick, and the blocked screenshot uses that target.
    test::FakeInvoiceComposition fake{{shop(), test::targetIn(kWorkspaceB, u"Boutique"_s, u"3"_s)},
                                      {authorIn(kWorkspaceA, u"dddddddd-0000-4000-8000-000000000001"_s)}};
    std::shared_ptr<test::AnsweringPrintDialog> printDialog = std::make_shared<test::AnsweringPrintDialog>();
    std::shared_ptr<test::AnsweringSaveDialog> saveDialog = std::make_shared<test::AnsweringSaveDialog>();
    // Declared last so that it is destroyed first: members go in reverse order, and the app holds
    // on to the transport inside the fake.
    std::unique_ptr<LedgraApp> app;
};

TEST(InvoiceManagementApp, ARouteDraftIsIssuedFromTheHeaderAndItsInvoiceOpens) {
    AppFixture f;
    InvoiceManagementPage *page = f.open();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->composer(), nullptr);
    // The route draft named no author, so this one was filled in by the composer from the
    // workspace's only member.
    EXPECT_EQ(page->composer()->draft().author()->membershipId(), u"dddddddd-0000-4000-8000-000000000001"_s);
    // The draft is remembered while it is being edited; the last check of this test shows that
    // issuing clears it.
    ASSERT_TRUE(f.app->rememberedDrafts().contains(WorkspaceId(kWorkspaceA)));
    LedgraActionButton *issue = AppFixture::button(page, u"issue-invoice"_s);
    // The tooltip is printed on failure because it can tell why the button is disabled.
    ASSERT_TRUE(issue->isEnabled()) << issue->tooltipText().toStdString();

    InvoiceComposerPage *composer = page->composer();
    QTest::mouseClick(issue, Qt::LeftButton);
    // Issuing is asynchronous: the click starts the request, and the page switches its view once
    // the answer has been handled.
    ASSERT_TRUE(test::waitUntil([page] { return page->view() == InvoiceManagementPage::View::issued; }))
        << composer->issueError().toStdString();
    // Exactly one request: a second call for a single click would mean the same draft was sent
    // twice.
    ASSERT_EQ(f.fake.transport->callCount(kIssue), 1);
    const Json sent = f.fake.transport->callsTo(kIssue).constFirst().parameters;
    // The invoice id travels in the request, so it is settled before the server answers. The
    // answer repeats it in upper case, and the page below must still open the lower-case id.
    EXPECT_EQ(sent["p_invoice_id"], "e2297af5-46c1-5ade-9441-b4b456be9103");
    EXPECT_EQ(sent["p_idempotency_key"], ("manual:" + kOperation).toStdString());
    EXPECT_EQ(page->openInvoiceId(), InvoiceId(u"e2297af5-46c1-5ade-9441-b4b456be9103"_s));
    EXPECT_TRUE(page->findChild<QWidget *>(u"invoiceIssuedDetailPage"_s)->isVisible());
    EXPECT_FALSE(f.app->rememberedDrafts().contains(WorkspaceId(kWorkspaceA)));
}

TEST(InvoiceManagementApp, TheHeaderPreviewsAndExportsTheDraftAndTheKeyboardReachesEveryAction) {
    AppFixture f;
    InvoiceManagementPage *page = f.open();
    ASSERT_NE(page, nullptr);
    InvoiceComposerPage *composer = page->composer();
    ASSERT_NE(composer, nullptr);

    // Focus first, then a key sent to whichever widget holds it: this proves that the button can
    // be used without a mouse, which calling click() would not.
    AppFixture::button(composer, u"show-invoice-preview"_s)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The header opens the preview section, whose live preview renders the draft.
    ASSERT_TRUE(test::waitUntil([composer] {
        return composer->findChild<LedgraPdfBytesView *>(u"documentExactPreviewPages"_s) != nullptr;
    }));
    auto *view = composer->findChild<LedgraPdfBytesView *>(u"documentExactPreviewPages"_s);
    // The number context may land after the preview opened: its re-render waits for the clock.
    ASSERT_TRUE(test::waitUntil([&f, view] {
        // Time moves only when the test moves it. Each poll adds 200 ms, so a render that is
        // waiting for a delay to pass gets to run.
        f.fake.clock.advance(std::chrono::milliseconds(200));
        return view->isLoaded();
    }));
    // A PDF file starts with these bytes, so the view holds a real document and not an error text.
    EXPECT_TRUE(view->bytes().startsWith("%PDF-"));
    // A disabled button takes no focus, so the keyboard walk below has to wait until the header is
    // usable again.
    ASSERT_TRUE(test::waitUntil([composer] {
        return AppFixture::button(composer, u"show-invoice-preview"_s)->isEnabled();
    }));

    // Back from the preview section, Tab walks the header in its order, up to the issue button.
    AppFixture::button(composer, u"back-to-context"_s)->click();
    test::processEvents();
    AppFixture::button(composer, u"show-invoice-preview"_s)->setFocus(Qt::TabFocusReason);
    for (const QString &next :
         {u"export-draft-pdf"_s, u"print-draft"_s, u"print-thermal-draft"_s, u"issue-invoice"_s}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), AppFixture::button(composer, next)) << next.toStdString();
    }
    // Three steps back from the issue button: thermal print, print, then export.
    for (int back = 0; back < 3; ++back) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    }
    ASSERT_EQ(QApplication::focusWidget(), AppFixture::button(composer, u"export-draft-pdf"_s));
    QTemporaryDir folder;
    // The path must be set before Return is pressed, since the save dialog answers with whatever
    // it holds when asked. An unset path would count as the user closing it. The folder and the
    // file are removed when the test ends.
    f.saveDialog->path = folder.filePath(u"facture.pdf"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([composer] { return composer->documentMessage() == u"Aperçu PDF enregistré."_s; }))
        << composer->documentMessage().toStdString();
    // Escape with no dialog open must not leave the page, which the destination check below
    // confirms.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); // nothing to close
    EXPECT_EQ(f.app->currentShell()->destination(), LedgraDestination::invoices);
    // Previewing and exporting work on the draft alone, so no invoice may have been issued along
    // the way.
    EXPECT_EQ(f.fake.transport->callCount(kIssue), 0);
}

// blocked, issuing, error, unconfirmed and issued, in the shell.
TEST(InvoiceManagementApp, TheHeaderLooksRightInEveryStateLightAndDarkWideAndNarrow) {
    // Skipped rather than passed: the screenshots are the whole result, and without a folder
    // nothing would be examined.
    if (test::screenshotFolder().isEmpty()) {
        GTEST_SKIP() << "LEDGRA_SCREENSHOT_DIR names no folder";
    }
    enum class State { blocked, issuing, error, unconfirmed, issued };
    const std::pair<State, QString> states[] = {{State::blocked, u"blocked"_s},
                                                {State::issuing, u"issuing"_s},
                                                {State::error, u"error"_s},
                                                {State::unconfirmed, u"unconfirmed"_s},
                                                {State::issued, u"issued"_s}};
    for (const auto &[state, name] : states) {
        // Holds the fixtures beyond the callback. The helper uses the app after the callback has
        // returned, and the app still needs its transport and clock.
        std::vector<std::unique_ptr<AppFixture>> kept;
        // The state is captured under its own name because it comes from a structured binding,
        // which a plain reference capture does not take in older language modes.
        test::saveScreenshots(u"invoices-composer-"_s + name, [&, state = state](int width) -> QWidget * {
            // The helper has applied its theme: the program follows it.
            const bool dark = qApp->palette().color(QPalette::Window).lightness() < 128;
            auto fixture =
                std::make_unique<AppFixture>(dark ? LedgraBrightness::dark : LedgraBrightness::light, width);
            AppFixture &f = *fixture;
            InvoiceDraft draft = routeDraft();
            // Moves both the draft and the selected workspace to B. Changing the draft alone would
            // leave it aimed at a workspace that is not the current one.
            if (state == State::blocked) {
                InvoiceDraftFields fields = draft.fields();
                fields.target = test::targetIn(kWorkspaceB, u"Boutique"_s, u"3"_s);
                draft = InvoiceDraft(fields);
                f.app->workspaceController().select(WorkspaceId(kWorkspaceB));
            }
            // A held call gets no answer, so the header stays in its issuing state for as long as
            // the screenshot takes.
            if (state == State::issuing) {
                f.fake.transport->hold(kIssue);
            } else if (state == State::error) {
                // P0001 is the code PostgreSQL gives to an exception raised by a function, so this
                // stands for a refusal the server has stated clearly.
                f.fake.transport->fail(kIssue, test::FakeLedgraTransport::restError(u"P0001"_s,
                                                                                    u"ledgra_catalog_sku_changed"_s));
            } else if (state == State::unconfirmed) {
                // The connection fails instead of the server refusing, so the program cannot tell
                // whether the invoice was issued. That is why this state differs from the error
                // above.
                f.fake.transport->fail(kIssue, std::make_exception_ptr(RepositoryUnavailable(u"Hors ligne."_s)));
            }
            InvoiceManagementPage *page = f.open(draft);
            // The blocked state is photographed as it opens; the other four need a press on the
            // issue button to come about.
            if (state != State::blocked && page && page->composer()) {
                // Held before the click and released just after it, so the answer arrives while
                // the test controls how many events are processed.
                if (state == State::issued) {
                    // The issued line, as the composer shows it the moment before the host moves on.
                    f.fake.transport->hold(kIssue);
                }
                QTest::mouseClick(AppFixture::button(page, u"issue-invoice"_s), Qt::LeftButton);
                if (state == State::issued) {
                    f.fake.transport->release(0);
                }
                test::processEvents(10);
            }
            kept.push_back(std::move(fixture));
            // The helper deletes what it gets: hand it the app and keep the rest.
            return kept.back()->app.release();
        }, 640);
        // Calls still held belong to suspended tasks, so they are let go before the fixtures
        // disappear. Holding is switched off first, or a call made in response would be held in
        // turn and the loop might not end. Index 0 is used each time because the list shrinks as
        // calls are released.
        for (auto &fixture : kept) {
            fixture->fake.transport->hold(kIssue, false);
            while (fixture->fake.transport->heldCount() > 0) {
                fixture->fake.transport->release(0);
            }
            test::processEvents();
        }
    }
}

// The composer's body in the shell: the split at 1280, the form at 560, and the preview section.
TEST(InvoiceManagementApp, TheComposerBodyLooksRightInTheShell) {
    if (test::screenshotFolder().isEmpty()) {
        GTEST_SKIP() << "LEDGRA_SCREENSHOT_DIR names no folder";
    }
    // The same fixture twice: first the page as it opens, then with the preview section opened
    // from the header.
    for (const bool preview : {false, true}) {
        std::vector<std::unique_ptr<AppFixture>> kept;
        test::saveScreenshots(preview ? u"invoices-composer-body-preview"_s : u"invoices-composer-body"_s,
                              [&](int width) -> QWidget * {
                                  const bool dark = qApp->palette().color(QPalette::Window).lightness() < 128;
                                  auto fixture = std::make_unique<AppFixture>(
                                      dark ? LedgraBrightness::dark : LedgraBrightness::light, width);
                                  InvoiceManagementPage *page = fixture->open();
                                  if (preview && page && page->composer()) {
                                      QTest::mouseClick(AppFixture::button(page, u"show-invoice-preview"_s),
                                                        Qt::LeftButton);
                                  }
                                  // A plain pointer for the wait below; the fixture itself is
                                  // moved into the kept list only after the wait is over.
                                  AppFixture *held = fixture.get();
                                  test::waitUntil([page, held] {
                                      // As in the keyboard test, the fake clock has to be pushed
                                      // forward or a delayed render would not start. The
                                      // screenshot is taken once the pages are loaded, not while
                                      // the preview is blank.
                                      held->fake.clock.advance(std::chrono::milliseconds(200));
                                      auto *view = page->findChild<LedgraPdfBytesView *>(u"documentExactPreviewPages"_s);
                                      return view && view->isLoaded();
                                  });
                                  kept.push_back(std::move(fixture));
                                  return kept.back()->app.release();
                              },
                              860);
    }
}

// A training draft of three payments, shown in dollars.
InvoiceDraft dollarTrainingDraft() {
    // Keeps the customer, target and operation id of the route draft but replaces its line with
    // one that has no catalogue article. The amounts agree: 50000 paid and 100000 remaining make
    // up the 150000 of the line.
    InvoiceDraftFields fields = routeDraft().fields();
    fields.templateType = InvoiceTemplateType::training;
    fields.lines = {InvoiceLineDraft({.id = 1, .description = u"Formation couture — niveau 1"_s,
                                      .quantity = 1, .unitPriceMinor = 150000})};
    fields.declaredPaidMinor = 50000;
    fields.declaredRemainingMinor = 100000;
    fields.declaredInstallmentCount = 3;
    fields.paymentTerms = InvoicePaymentTerms({.displayCurrency = u"USD"_s, .xafPerUsd = 600});
    return InvoiceDraft(fields);
}

// A training draft made from a Tellura record.
InvoiceDraft telluraDraft() {
    InvoiceDraftFields fields = dollarTrainingDraft().fields();
    // Puts the payment terms back to their defaults, which drops the dollar display and its rate.
    // The paid and remaining amounts of the training draft stay.
    fields.paymentTerms = InvoicePaymentTerms();
    fields.sourceReference = u"tellura:B-2024-118"_s;
    // The answers are keyed by the source's own question labels with its prefix, and they name the
    // same customer as the draft.
    fields.sourceAnswers = InvoiceSourceAnswers(
        Json{{"Tellura:First Name", "Élodie"}, {"Tellura:Name", "Ngono"}, {"Tellura:City", "Douala"}});
    return InvoiceDraft(fields);
}

TEST(InvoiceManagementApp, PaiementAndClientAreReachedFromTheComposer) {
    AppFixture f;
    InvoiceManagementPage *page = f.open(dollarTrainingDraft());
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->composer(), nullptr);
    InvoiceComposerSections *body = page->composer()->body();
    // The customer card is what the entry form shows first, so no tab is selected before this
    // check.
    EXPECT_TRUE(body->customerCard()->isVisible());
    EXPECT_EQ(body->customerCard()->contact(InvoiceCustomerContactKind::name)->field()->text(), u"Élodie Ngono"_s);
    body->tabs()->select(InvoiceEntryTab::payment);
    test::processEvents();
    // Tabs are exclusive: showing the payment card has to hide the customer card.
    EXPECT_TRUE(body->paymentTermsCard()->isVisible());
    EXPECT_FALSE(body->customerCard()->isVisible());
    // This goes through the shell's section list rather than the form's tabs, and it shows a
    // separate card, not the one checked above.
    f.app->currentShell()->sections().select(InvoiceSection::client);
    test::processEvents();
    EXPECT_TRUE(body->customerSectionCard()->isVisible());
}

TEST(InvoiceManagementApp, PaiementAndClientLookRightInTheShell) {
    if (test::screenshotFolder().isEmpty()) {
        GTEST_SKIP() << "LEDGRA_SCREENSHOT_DIR names no folder";
    }
    enum class View { payment, clientTab, clientSection };
    const std::pair<View, QString> views[] = {
        {View::payment, u"payment-tab"_s}, {View::clientTab, u"client-tab"_s}, {View::clientSection, u"client-section"_s}};
    for (const auto &[view, name] : views) {
        std::vector<std::unique_ptr<AppFixture>> kept;
        test::saveScreenshots(u"invoices-composer-"_s + name, [&, view = view](int width) -> QWidget * {
            const bool dark = qApp->palette().color(QPalette::Window).lightness() < 128;
            auto fixture = std::make_unique<AppFixture>(dark ? LedgraBrightness::dark : LedgraBrightness::light, width);
            // The payment view needs the dollar draft for its rate and instalments; both client
            // views use the Tellura draft, whose source answers give them more to show.
            InvoiceManagementPage *page = fixture->open(view == View::payment ? dollarTrainingDraft() : telluraDraft());
            if (page && page->composer()) {
                // The client tab has no branch of its own because it is the tab the form opens on.
                if (view == View::payment) {
                    page->composer()->body()->tabs()->select(InvoiceEntryTab::payment);
                } else if (view == View::clientSection) {
                    fixture->app->currentShell()->sections().select(InvoiceSection::client);
                }
                test::processEvents(5);
            }
            kept.push_back(std::move(fixture));
            return kept.back()->app.release();
        }, 1300);
    }
}

TEST(InvoiceManagementApp, TheNumberCardAndTheAuthorRowAreReachedFromTheComposer) {
    AppFixture f;
    InvoiceManagementPage *page = f.open();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->composer(), nullptr);
    InvoiceComposerSections *body = page->composer()->body();
    ASSERT_TRUE(body->authorSection()->isVisible());
    // The photo is looked up by membership id, so this also shows that the selector lists the
    // fixture's author.
    EXPECT_NE(body->authorSection()->selector()->photo(u"dddddddd-0000-4000-8000-000000000001"_s), nullptr);
    f.app->currentShell()->sections().select(InvoiceSection::numbering);
    // Asserted here although open() waits for the same thing, because open() does not report a
    // wait that ran out. The label read below depends on it.
    ASSERT_TRUE(test::waitUntil([page] { return page->composer()->numberContext().has_value(); }));
    auto *number = page->findChild<QLabel *>(u"proposed-invoice-number"_s);
    ASSERT_NE(number, nullptr);
    EXPECT_TRUE(number->isVisible());
    EXPECT_EQ(number->text(), u"FA1B2"_s);
}

// A training draft reopened from an earlier bill, whose history the numbering card opens.
InvoiceDraft historicalDraft() {
    InvoiceDraftFields fields = routeDraft().fields();
    fields.templateType = InvoiceTemplateType::training;
    // The bill reference after the prefix, T-118, must match the one in answerHistory(), otherwise
    // the draft and the answered history would speak of different bills.
    fields.sourceReference = u"tellura:T-118"_s;
    return InvoiceDraft(fields);
}

// Call this after the fixture is built and before open(): it replaces the creation context that
// the constructor registered, and the composer reads that context while opening.
void answerHistory(test::FakeLedgraTransport &wire) {
    // The source bill is what makes the draft historical here, with its own next number T-119
    // beside the regular FA1B2. The digest is filled with 64 characters, the length of a SHA-256
    // written in hexadecimal.
    wire.answer(u"ledgra.read_veyra_invoice_creation_context_v1"_s,
                R"({"next_number":"FA1B2","can_change_price":true,"source_bill":"T-118","legacy_next_number":"T-119",)"
                R"("source_total_minor":"90000","source_sha256":")" +
                    QByteArray(64, 'b') + R"("})");
    // Two versions, newest first. Revision 2 lowers the total from 90000 to 75000, so with nothing
    // more paid the remaining amount changes by -15000. Revision 1 is the import: it has no
    // earlier total, so its differences are null, which the dialog must accept.
    wire.answer(u"ledgra.read_veyra_invoice_history_v1"_s,
                R"({"bill_ref":"T-118","retention":"indefinite","available_before_revision":null,"versions":[)"
                R"({"revision":2,"operation":"replace","field_transfers":{"total_minor":{"before":90000,"after":75000}},)"
                R"("paid_delta_minor":0,"remaining_delta_minor":-15000,"total_before_minor":90000,"total_after_minor":75000,)"
                R"("reason":"Remise de fidélité","captured_at":"2026-01-12T10:05:00Z","owner_approved":true,"can_restore":true},)"
                R"({"revision":1,"operation":"tellura_import","field_transfers":{},"paid_delta_minor":null,)"
                R"("remaining_delta_minor":null,"total_before_minor":null,"total_after_minor":90000,"reason":null,)"
                R"("captured_at":"2025-11-04T08:30:00Z","owner_approved":false,"can_restore":true,)"
                R"("financial_quality_before":"unverified","financial_quality_after":"unverified"}]})");
    // The workspace id is spliced in from the constant so that the lineage belongs to the
    // workspace the draft is in.
    wire.answer(u"ledgra.read_veyra_invoice_lineage_v1"_s,
                R"([{"workspace_id":")" + kWorkspaceA.toUtf8() +
                    R"(","source_bill":"T-118","destination_bill":"T-118-C1","source_revision":1,)"
                    R"("operation":"restore","reason":"Copie demandée par la cliente"}])");
    wire.answer(u"ledgra.list_veyra_historical_copies_v1"_s, "[]");
}

TEST(InvoiceManagementApp, TheNumberingSectionOpensTheHistoryOfAHistoricalDraft) {
    AppFixture f;
    answerHistory(*f.fake.transport);
    InvoiceManagementPage *page = f.open(historicalDraft());
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->composer(), nullptr);
    f.app->currentShell()->sections().select(InvoiceSection::numbering);
    ASSERT_TRUE(test::waitUntil([page] { return page->composer()->numberContext().has_value(); }));
    auto *history = page->findChild<LedgraActionButton *>(u"open-veyra-invoice-history"_s);
    ASSERT_NE(history, nullptr);
    ASSERT_TRUE(history->isVisible());
    QTest::mouseClick(history, Qt::LeftButton);
    VeyraInvoiceHistoryDialog *dialog = nullptr;
    // The dialog is created and filled asynchronously, so each poll looks it up again and leaves
    // it in the outer variable. Two tiles match the two versions answered above.
    ASSERT_TRUE(test::waitUntil([&] {
        dialog = f.app->findChild<VeyraInvoiceHistoryDialog *>();
        return dialog && dialog->isVisible() && dialog->tiles().size() == 2;
    }));
    EXPECT_EQ(dialog->titleRow()->title(), u"Historique · T-118"_s);
    // Both answered versions can be restored, so the check does not depend on which of them comes
    // first.
    EXPECT_TRUE(dialog->tiles().first()->restoreButton()->isEnabled());
    // Closes the dialog before the fixture takes the app down.
    dialog->reject();
}

TEST(InvoiceManagementApp, TheHistoryDialogLooksRightInTheShell) {
    if (test::screenshotFolder().isEmpty()) {
        GTEST_SKIP() << "LEDGRA_SCREENSHOT_DIR names no folder";
    }
    std::vector<std::unique_ptr<AppFixture>> kept;
    test::saveScreenshots(u"invoices-composer-history"_s, [&](int width) -> QWidget * {
        const bool dark = qApp->palette().color(QPalette::Window).lightness() < 128;
        auto fixture = std::make_unique<AppFixture>(dark ? LedgraBrightness::dark : LedgraBrightness::light, width);
        answerHistory(*fixture->fake.transport);
        InvoiceManagementPage *page = fixture->open(historicalDraft());
        if (page && page->composer()) {
            fixture->app->currentShell()->sections().select(InvoiceSection::numbering);
            test::waitUntil([page] { return page->composer()->numberContext().has_value(); });
            // Not asserted: if the button were missing, the screenshot would still be taken and
            // show the page without it.
            if (auto *history = page->findChild<LedgraActionButton *>(u"open-veyra-invoice-history"_s)) {
                history->click();
            }
            // The fixture is captured by reference, which works because it is moved into the kept
            // list only after this wait has returned.
            test::waitUntil([&fixture] {
                auto *dialog = fixture->app->findChild<VeyraInvoiceHistoryDialog *>();
                return dialog && dialog->tiles().size() == 2;
            });
            if (auto *dialog = fixture->app->findChild<VeyraInvoiceHistoryDialog *>()) {
                // Opened so that the picture also shows the details of a version, not just the row
                // of titles.
                dialog->tiles().first()->setExpanded(true);
            }
            test::processEvents(5);
        }
        kept.push_back(std::move(fixture));
        return kept.back()->app.release();
    }, 860);
}

TEST(InvoiceManagementApp, TheNumberingSectionLooksRightInTheShell) {
    if (test::screenshotFolder().isEmpty()) {
        GTEST_SKIP() << "LEDGRA_SCREENSHOT_DIR names no folder";
    }
    std::vector<std::unique_ptr<AppFixture>> kept;
    test::saveScreenshots(u"invoices-composer-numbering"_s, [&](int width) -> QWidget * {
        const bool dark = qApp->palette().color(QPalette::Window).lightness() < 128;
        auto fixture = std::make_unique<AppFixture>(dark ? LedgraBrightness::dark : LedgraBrightness::light, width);
        InvoiceManagementPage *page = fixture->open();
        if (page && page->composer()) {
            fixture->app->currentShell()->sections().select(InvoiceSection::numbering);
            // Without this wait the picture could show the card before its number has arrived.
            test::waitUntil([page] { return page->composer()->numberContext().has_value(); });
            test::processEvents(5);
        }
        kept.push_back(std::move(fixture));
        return kept.back()->app.release();
    }, 860);
}

} // namespace
} // namespace ledgra
