// The composer's body: sections and tabs kept mounted, the split from 1000 px,
// the amounts-error row, the lock, and the exact preview on a hand-moved clock.
#include "features/invoice_screens/presentation/document_exact_preview.h"
#include "features/invoice_screens/presentation/invoice_composer_page.h"
#include "features/invoice_screens/presentation/invoice_composer_sections.h"

#include "await_task.h"
#include "deferred.h"
#include "fake_clock.h"
#include "fake_invoice_composition.h"
#include "screenshots.h"
#include "workspace_test_fixtures.h"

#include "core/domain/secure_random.h"
#include "core/persistence/repository_errors.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_menu_button.h"
#include "features/invoices/application/invoice_draft_controller.h"
#include "features/invoices/application/invoice_section_controller.h"
#include "features/invoices/presentation/document_presentation_card.h"
#include "core/widgets/keyed_slot.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

namespace ledgra {
namespace {

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using test::kWorkspaceA;
using test::kWorkspaceB;

using Render = test::Deferred<QByteArray, InvoiceDraft, std::optional<QString>>;

// The two byte strings differ after the header, so comparing bytes() with them tells which
// rendering the view is holding.
const QByteArray kFirstPdf = "%PDF-1.4 first";
const QByteArray kSecondPdf = "%PDF-1.4 second";

// The store becomes part of the target, so drafts for stores 1 and 2 count as different targets
// with different keys. The tests use that difference as the change that must discard earlier
// state. With withPresentation false the changes carry no presentation.
InvoiceDraft draftFor(const QString &store, bool withPresentation = true) {
    InvoiceDraftChanges changes{.target = test::targetIn(kWorkspaceA, u"Atelier"_s, store)};
    if (withPresentation) {
        changes.presentation = DocumentPresentation::defaults();
    }
    return InvoiceDraft::defaultDraft().copyWith(changes);
}

// Changes the customer name and leaves the target as it was, so a view receives it as an edit of
// the same document and not as a move to another shop.
InvoiceDraft named(const InvoiceDraft &draft, const QString &name) {
    return draft.copyWith({.customerName = name});
}

// Holds a shown composer body with the real controllers, a hand-moved clock and renderings that
// stay pending until a test answers them. The body receives pointers to its sibling members and is
// therefore created in the constructor's block, once all of them exist.
struct Body {
    explicit Body(int width, InvoiceSection section = InvoiceSection::edit) : sections(section) {
        body = std::make_unique<InvoiceComposerSections>(InvoiceComposerSectionsInputs{
            .controller = &controller, .sections = &sections, .clock = &clock, .previewPdf = render.operation()});
        // The width is set before the body is shown, because it decides whether form and preview
        // stand side by side.
        body->resize(width, 800);
        body->show();
        test::processEvents();
    }

    // The search starts at the client tab's content, so the field is found even while another tab
    // covers it. The result is null when no such field exists, hence the ASSERT_NE in the test
    // that types into it first.
    QLineEdit *standIn() const {
        return body->tabs()->content(InvoiceEntryTab::client)->findChild<QLineEdit *>(u"customer-contact-name"_s);
    }
    LedgraActionButton *tab(const QString &name) const {
        return body->findChild<LedgraActionButton *>(u"entry-tab-"_s + name);
    }

    test::FakeClock clock;
    SystemSecureRandom random;
    // The controller is initialised from the clock and the random source, so both must stay
    // declared above it.
    InvoiceDraftController controller{clock, random, draftFor(u"1"_s)};
    InvoiceSectionController sections;
    Render render;
    // Declared last so that it is destroyed first, while the controllers, clock and rendering it
    // points to are still alive.
    std::unique_ptr<InvoiceComposerSections> body;
};

TEST(InvoiceComposerSections, TypedTextSurvivesAnotherTabAndAnotherSection) {
    Body f(1280);
    QLineEdit *field = f.standIn();
    ASSERT_NE(field, nullptr);
    field->setFocus();
    // The keys go through the widget itself, so the next check covers the whole path from the
    // field to the draft.
    QTest::keyClicks(field, u"Awa"_s);
    EXPECT_EQ(f.controller.draft().customerName(), u"Awa"_s);

    QTest::mouseClick(f.tab(u"products"_s), Qt::LeftButton);
    EXPECT_EQ(f.body->tabs()->current(), InvoiceEntryTab::products);
    EXPECT_FALSE(field->isVisible());
    EXPECT_FALSE(field->hasFocus()) << "the tab change takes the focus from the field first";
    // The visit to numbering happens while products is the open tab. A body that rebuilt its form
    // on the way back would fall back to the client tab and lose the typed name.
    f.sections.select(InvoiceSection::numbering);
    EXPECT_TRUE(f.body->slot(u"invoiceReferenceCardSlot"_s)->isVisible());
    f.sections.select(InvoiceSection::edit);
    EXPECT_EQ(f.body->tabs()->current(), InvoiceEntryTab::products) << "the tab survives a visit to another section";
    QTest::mouseClick(f.tab(u"client"_s), Qt::LeftButton);
    EXPECT_TRUE(field->isVisible());
    EXPECT_EQ(field->text(), u"Awa"_s);
}

TEST(InvoiceComposerSections, Below1000PxNoPreviewIsBuiltUntilThePreviewSectionThenItStaysMounted) {
    struct Case {
        int width;
        bool split;
    };
    // One width on each side of the threshold: 999 px gives a single column with no preview panel,
    // 1000 px gives the split with form and panel both visible.
    for (const Case c : {Case{999, false}, Case{1000, true}}) {
        SCOPED_TRACE(c.width);
        Body f(c.width);
        EXPECT_EQ(f.body->isSplit(), c.split);
        EXPECT_EQ(f.body->previewPanel() != nullptr, c.split);
        if (c.split) {
            EXPECT_TRUE(f.body->previewPanel()->isVisible());
            EXPECT_TRUE(f.body->findChild<QWidget *>(u"invoiceComposerForm"_s)->isVisible());
            continue;
        }
        EXPECT_EQ(f.render.callCount(), 0) << "a narrow composer renders no PDF";
        f.sections.select(InvoiceSection::preview);
        test::processEvents();
        InvoicePreviewPanel *panel = f.body->previewPanel();
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->isVisible());
        // In a narrow body the form and the preview take turns: selecting one section hides the
        // other part, which stays mounted.
        EXPECT_FALSE(f.body->findChild<QWidget *>(u"invoiceComposerForm"_s)->isVisible());
        EXPECT_EQ(f.render.callCount(), 1);
        f.sections.select(InvoiceSection::edit);
        test::processEvents();
        EXPECT_EQ(f.body->previewPanel(), panel) << "kept, not rebuilt";
        EXPECT_FALSE(panel->isVisible());
        EXPECT_TRUE(f.body->findChild<QWidget *>(u"invoiceComposerForm"_s)->isVisible());
    }
}

TEST(InvoiceComposerSections, AChangeOfShopStartsTheBrandLoaderAgain) {
    Body b(1400);
    KeyedSlot *brand = b.body->brandLoader();
    ASSERT_TRUE(qobject_cast<DocumentPresentationCard *>(brand->child()));
    // Taken as a baseline, so the test depends on the increase and not on how many builds the
    // first display needed.
    const int builds = brand->builds();
    // The customer name is no part of the target, so the slot's key stays the same and the brand
    // card is not built again.
    b.controller.updateCustomerName(u"Awa"_s);
    EXPECT_EQ(brand->builds(), builds);
    // Moving from store 1 to store 2 changes the target's key, and one new key means exactly one
    // more build.
    b.controller.updateTarget(test::targetIn(kWorkspaceA, u"Atelier"_s, u"2"_s));
    EXPECT_EQ(brand->builds(), builds + 1);
    EXPECT_EQ(brand->key(), test::targetIn(kWorkspaceA, u"Atelier"_s, u"2"_s).key());
}

TEST(InvoiceComposerSections, TheAmountsErrorRowOpensPaiement) {
    Body f(999);
    QWidget *row = f.body->tabs()->errorRow();
    EXPECT_FALSE(row->isVisible());
    // An advance this large makes declaredAmountsError() hold a value. The test asserts that
    // before it looks at the row, so a failure shows whether the controller or the row is at
    // fault.
    f.controller.updateDeclaredAdvance(999'999'999);
    ASSERT_TRUE(f.controller.declaredAmountsError().has_value());
    ASSERT_TRUE(row->isVisible());
    QTest::mouseClick(row, Qt::LeftButton);
    EXPECT_EQ(f.body->tabs()->current(), InvoiceEntryTab::payment);
    // And from the keyboard.
    f.body->tabs()->select(InvoiceEntryTab::client);
    // The mouse click above left the payment tab open. Without the return to the client tab the
    // last check would pass even if the Return key did nothing.
    row->setFocus();
    QTest::keyClick(row, Qt::Key_Return);
    EXPECT_EQ(f.body->tabs()->current(), InvoiceEntryTab::payment);
}

TEST(InvoiceComposerSections, ALockedBodyIgnoresClicksKeysAndTheFormatMenu) {
    Body f(1280);
    f.body->setLocked(true);
    QTest::mouseClick(f.tab(u"products"_s), Qt::LeftButton);
    EXPECT_EQ(f.body->tabs()->current(), InvoiceEntryTab::client);
    // Keys are sent straight to the field, past the tab that did not react. The draft's name was
    // empty to begin with and must still be empty.
    QTest::keyClicks(f.standIn(), u"x"_s);
    EXPECT_EQ(f.controller.draft().customerName(), QString());
    LedgraMenuButton *format = f.body->previewPanel()->formatMenu();
    EXPECT_FALSE(format->isEnabled());
    f.body->setLocked(false);
    // The signal is emitted by hand in place of a choice from the opened menu. It comes after
    // unlocking, so it shows that the menu works on the draft again.
    emit format->chosen(u"pos58"_s);
    EXPECT_EQ(f.controller.draft().documentFormat(), InvoiceDocumentFormat::pos58);
}

// ---- The exact preview ----

struct Preview {
    // Creating the view already starts rendering number 0, so every test below begins with one
    // call waiting for an answer.
    Preview() {
        view = std::make_unique<DocumentExactPreview>(clock, render.operation(), draft, std::nullopt, 400);
        view->show();
    }
    // The index counts calls from 0 in the order they were made, which lets a test answer them out
    // of order. Events are then processed so that the view has taken the result before the test
    // reads it.
    void answer(int index, const QByteArray &bytes) {
        render.resolveAt(index, bytes);
        test::processEvents();
    }

    test::FakeClock clock;
    Render render;
    InvoiceDraft draft = draftFor(u"1"_s);
    // Declared last so that the view goes before the clock and the rendering operation it works
    // with.
    std::unique_ptr<DocumentExactPreview> view;
};

TEST(DocumentExactPreview, FiveChangesInABurstRenderOnce180MsAfterTheLast) {
    Preview f;
    ASSERT_EQ(f.render.callCount(), 1) << "the first rendering runs at once";
    f.answer(0, kFirstPdf);
    // The changes fall at 0, 100, 200, 300 and 400 ms, each less than 180 ms after the one before,
    // so each restarts the wait. The loop ends at 500 ms, only 100 ms after the last change, and
    // the further 80 ms complete the 180.
    for (int change = 1; change <= 5; ++change) {
        f.view->update(named(f.draft, u"Awa "_s + QString::number(change)), std::nullopt);
        f.clock.advance(100ms);
    }
    EXPECT_EQ(f.render.callCount(), 1);
    f.clock.advance(80ms);
    ASSERT_EQ(f.render.callCount(), 2);
    EXPECT_EQ(std::get<0>(f.render.arguments()).customerName(), u"Awa 5"_s);
    EXPECT_TRUE(f.view->isLoading());
    EXPECT_EQ(f.view->bytes(), kFirstPdf) << "the old pages stay while the new ones render";

    // The very same draft and number render nothing.
    f.view->update(named(f.draft, u"Awa 5"_s), std::nullopt);
    // A second is far longer than the 180 ms wait, so a rendering scheduled by mistake would have
    // started by now.
    f.clock.advance(1s);
    EXPECT_EQ(f.render.callCount(), 2);
}

TEST(DocumentExactPreview, AStaleRenderingIsNeverShown) {
    Preview f;
    // Rendering 0 is still unanswered when this change starts rendering 1. The answers then arrive
    // in reverse order, and the late answer to 0 must neither replace the newer pages nor bring
    // back the loading state.
    f.view->update(named(f.draft, u"Awa"_s), std::nullopt);
    f.clock.advance(180ms);
    ASSERT_EQ(f.render.callCount(), 2);
    f.answer(1, kSecondPdf);
    f.answer(0, kFirstPdf);
    EXPECT_EQ(f.view->bytes(), kSecondPdf);
    EXPECT_FALSE(f.view->isLoading());
}

TEST(DocumentExactPreview, AFailureKeepsTheOldPagesUnderTheRetryCover) {
    struct Case {
        std::exception_ptr failure;
        QString shown;
    };
    // Both failures set hasError(), but only the validation failure passes its own sentence on to
    // errorText(). For the unavailable repository errorText() stays empty.
    const QList<Case> cases{
        {std::make_exception_ptr(RepositoryValidationFailure(u"Ajoutez au moins une ligne."_s)),
         u"Ajoutez au moins une ligne."_s},
        {std::make_exception_ptr(RepositoryUnavailable(u"Réseau indisponible."_s)), QString()},
    };
    for (const Case &c : cases) {
        Preview f;
        f.answer(0, kFirstPdf);
        f.view->update(named(f.draft, u"Awa"_s), std::nullopt);
        f.clock.advance(180ms);
        f.render.rejectAt(1, c.failure);
        test::processEvents();
        EXPECT_TRUE(f.view->hasError());
        EXPECT_EQ(f.view->errorText(), c.shown);
        EXPECT_EQ(f.view->bytes(), kFirstPdf);
        auto *retry = f.view->findChild<LedgraActionButton *>(u"retry-exact-preview"_s);
        ASSERT_TRUE(retry->isVisible());
        QTest::mouseClick(retry, Qt::LeftButton);
        // The clock has not moved since the click, so a third call at this point proves that a
        // retry skips the 180 ms wait.
        EXPECT_EQ(f.render.callCount(), 3) << "the retry renders at once";
        f.answer(2, kSecondPdf);
        EXPECT_FALSE(f.view->hasError());
        EXPECT_EQ(f.view->bytes(), kSecondPdf);
    }
}

TEST(DocumentExactPreview, AnotherTargetDropsTheOldPagesAtOnce) {
    Preview f;
    f.answer(0, kFirstPdf);
    f.view->update(named(f.draft, u"Awa"_s), std::nullopt);
    EXPECT_EQ(f.view->bytes(), kFirstPdf);
    // Another customer name kept the old pages, but another store may not: they would show the
    // document of a different shop. The clock is not advanced, so the pages must go with the
    // update itself and not with the next rendering.
    f.view->update(draftFor(u"2"_s), std::nullopt);
    EXPECT_TRUE(f.view->bytes().isEmpty());
    EXPECT_TRUE(f.view->findChild<QWidget *>(u"documentExactPreviewPreparing"_s)->isVisible());
}

TEST(DocumentExactPreview, GoneWhileRenderingChangesNothing) {
    Preview f;
    // The view is destroyed while rendering 0 is pending. Its answer then arrives with no view
    // left to take it, and the test passes if that does no harm.
    f.view.reset();
    f.render.resolveAt(0, kFirstPdf);
    test::processEvents();
    SUCCEED();
}

// ---- In the composer page ----

TEST(InvoiceComposerPageBody, TheNumberContextIsReadWhileNumberingIsHiddenAndThePreviewShowsTheDraft) {
    test::FakeInvoiceComposition fake({test::targetIn(kWorkspaceA, u"Atelier"_s, u"1"_s)});
    InvoiceSectionController sections{InvoiceSection::edit};
    Render render;
    InvoiceComposerInputs inputs;
    inputs.composition = &fake.composition;
    inputs.workspaceId = WorkspaceId(kWorkspaceA);
    inputs.sections = &sections;
    inputs.documents.previewPdf = render.operation();
    InvoiceComposerContextSource context;
    context.readNumberContext = [](InvoiceDraft) -> QCoro::Task<InvoiceCreationContext> {
        co_return InvoiceCreationContext{.nextNumber = u"FA2B3"_s};
    };
    context.readPresentation = [](InvoiceDraftTarget) -> QCoro::Task<std::optional<DocumentPresentation>> {
        co_return DocumentPresentation::defaults();
    };
    inputs.context = context;
    InvoiceComposerPage page(std::move(inputs));
    page.resize(1400, 900);
    page.show();
    ASSERT_TRUE(test::waitUntil([&page] { return page.numberContext().has_value(); }));
    // The number has arrived although the card's slot is hidden, so reading it does not depend on
    // the numbering section being open.
    EXPECT_FALSE(page.body()->slot(u"invoiceReferenceCardSlot"_s)->isVisible());
    ASSERT_TRUE(page.body()->isSplit());
    // The moment at which the page asks for a rendering is not fixed, so each pass of the wait
    // moves the clock by 200 ms, more than the 180 ms delay, until a call is pending.
    ASSERT_TRUE(test::waitUntil([&render, &fake] {
        fake.clock.advance(200ms);
        return render.pendingCount() > 0;
    }));
    // The second argument of a rendering is the invoice number. Finding FA2B3 there shows that the
    // page handed the number it read to the preview.
    EXPECT_EQ(std::get<1>(render.arguments()), std::optional<QString>(u"FA2B3"_s));
}

TEST(InvoiceComposerSections, Screenshots) {
    for (const InvoiceSection section : {InvoiceSection::edit, InvoiceSection::preview}) {
        const QString name = section == InvoiceSection::edit ? u"composer-body"_s : u"composer-body-preview"_s;
        // The factory returns a bare widget that still points to its fixture's controllers and
        // clock. The fixtures are kept in this shared list so that they outlive the call that made
        // them.
        auto fixtures = std::make_shared<std::vector<std::unique_ptr<Body>>>();
        test::saveScreenshots(
            name,
            [fixtures, section](int width) -> QWidget * {
                auto f = std::make_unique<Body>(width, section);
                f->controller.updateDeclaredAdvance(999'999'999);
                // A narrow body in the edit section starts no rendering, so there may be no call
                // to answer.
                if (f->render.pendingCount() > 0) {
                    f->render.resolve(QByteArray());
                }
                // The widget is taken out of the fixture, which keeps the remaining members alive
                // and no longer deletes the widget itself.
                QWidget *body = f->body.release();
                fixtures->push_back(std::move(f));
                return body;
            },
            900);
    }
}

} // namespace
} // namespace ledgra
