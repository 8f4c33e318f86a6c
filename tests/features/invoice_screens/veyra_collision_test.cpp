// An issue refused because its number exists: the collision dialog, the
// replacement dialog, and the composer's recovery over the real issuer and
// repositories on a scripted transport.
#include "features/invoice_screens/presentation/invoice_composer_page.h"
#include "features/invoice_screens/presentation/veyra_invoice_collision.h"
#include "features/invoice_screens/presentation/veyra_invoice_replace_dialog.h"

#include "await_task.h"
#include "deferred.h"
#include "dialog_answerer.h"
#include "fake_invoice_composition.h"
#include "features/invoices/data/invoice_issuer_test_support.h"
#include "screenshots.h"

#include "core/persistence/repository_errors.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_dialog_title.h"
#include "core/widgets/ledgra_field_row.h"
#include "features/invoices/application/invoice_section_controller.h"
#include "features/invoices/data/supabase_invoice_numbering_repository.h"
#include "features/invoices/domain/veyra_invoice_action_failure.h"
#include "features/invoices/domain/veyra_invoice_replacement_shape.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace ledgra {
namespace {

using namespace Qt::Literals::StringLiterals;
using invoice_testing::draftFrom;
using invoice_testing::historicalFields;
using invoice_testing::manualFields;

// The scripted transport goes by function name, so the same strings set up a reply or failure and
// count the calls made afterwards.
const QString kIssueManual = u"ledgra.create_and_issue_invoice_v5"_s;
const QString kContext = u"ledgra.read_veyra_invoice_creation_context_v1"_s;
const QString kUnavailable = u"Action indisponible. Vérifiez vos droits et actualisez la facture."_s;

// What the transport throws in place of a reply when the number is taken: 23505 is PostgreSQL's
// unique violation and 409 is HTTP Conflict. The recovery tests use it to bring up the collision
// dialog.
std::exception_ptr collision() {
    return test::FakeLedgraTransport::restError(u"23505"_s, u"ledgra_invoice_number_already_exists"_s, 409);
}

// The number here is FA2B3 while contextReply gives FA2B4, so a test can tell the number the page
// opened with from the one read during recovery.
InvoiceCreationContext numberContext(bool canChangePrice, std::optional<QString> legacy = std::nullopt) {
    return InvoiceCreationContext{.nextNumber = u"FA2B3"_s,
                                  .canChangePrice = canChangePrice,
                                  .sourceBill = std::nullopt,
                                  .sourceSha256 = std::nullopt,
                                  .sourceTotalMinor = std::nullopt,
                                  .legacyNextNumber = std::move(legacy)};
}

// Without a hash the reply has a null source bill and leaves out the hash and total keys. With
// one, it describes a source whose total travels as text, "30000", not as a JSON number.
QByteArray contextReply(const std::optional<QString> &sha = std::nullopt) {
    Json reply{{"next_number", "FA2B4"}, {"can_change_price", true}, {"source_bill", nullptr}};
    if (sha) {
        reply["source_bill"] = "F-2023-0042";
        reply["source_sha256"] = sha->toStdString();
        reply["source_total_minor"] = "30000";
    }
    return QByteArray::fromStdString(reply.dump());
}

// Opens the replacement dialog over a bare window with a deferred operation behind it. The test
// decides when the replacement ends and whether it succeeds, which keeps the dialog in its busy
// state for as long as needed.
struct Replacing {
    test::Deferred<void, InvoiceDraft, QString, QString> replace;
    QWidget host;
    // The outer optional stays empty until the awaiting coroutine has resumed. The inner one is
    // the dialog's own result: true after a replacement, false for cancel, nullopt when the dialog
    // was closed without a choice.
    std::optional<std::optional<bool>> answer;

    Replacing() {
        host.resize(900, 700);
        host.show();
    }
    VeyraInvoiceReplaceDialog *open(const InvoiceDraft &draft = draftFrom(historicalFields())) {
        // The lambda takes its data as arguments because a coroutine copies those into its frame.
        // Captures would live in the temporary lambda object, which is gone once the coroutine has
        // suspended and this statement ends.
        [](Replacing *self, InvoiceDraft draft) -> QCoro::Task<void> {
            self->answer = co_await showVeyraInvoiceReplacement(&self->host, std::move(draft),
                                                                self->replace.operation(), u"F-2023-0042"_s);
        }(this, draft);
        // The coroutine is left waiting on the dialog. Events are processed so that the dialog is
        // there to be found; the result is null if none opened, hence the ASSERT_NE in the
        // callers.
        test::processEvents();
        return host.findChild<VeyraInvoiceReplaceDialog *>();
    }
};

// Clears first because keyClicks inserts at the cursor and would add to the existing text. Real
// key events also make the line edit emit textEdited, which setText does not.
void type(LedgraFieldRow *field, const QString &text) {
    field->lineEdit()->clear();
    QTest::keyClicks(field->lineEdit(), text);
}

TEST(VeyraInvoiceReplaceDialog, AReasonUnderThreeTrimmedLettersCallsNothingThreeStartTheReplacement) {
    // Each pair is a typed reason and the number of calls it should cause. "  ab  " is six
    // characters long but two once trimmed, so it is refused like "ab"; " abc" trims to three and
    // goes through.
    for (const auto &[text, calls] : {std::pair{u"ab"_s, 0}, std::pair{u"  ab  "_s, 0}, std::pair{u" abc"_s, 1}}) {
        Replacing r;
        VeyraInvoiceReplaceDialog *dialog = r.open();
        ASSERT_NE(dialog, nullptr);
        type(dialog->reasonField(), text);
        QTest::mouseClick(dialog->replaceButton(), Qt::LeftButton);
        EXPECT_EQ(r.replace.callCount(), calls) << text.toStdString();
        EXPECT_EQ(dialog->errorText(), calls ? QString() : u"Une justification est obligatoire."_s);
        if (calls) {
            // Sent as typed: the repository trims it.
            EXPECT_EQ(std::get<2>(r.replace.arguments()), text);
            EXPECT_EQ(std::get<1>(r.replace.arguments()), u"F-2023-0042"_s);
            // Lets the started operation finish, so the coroutine that points at this fixture ends
            // before the fixture is destroyed at the end of the iteration.
            r.replace.resolve();
            test::processEvents();
        }
    }
}

// One dialog goes through three states: busy while the first call is pending, open with an error
// after it fails, and closed with true after the second call succeeds.
TEST(VeyraInvoiceReplaceDialog, NothingActsWhileBusyAFailureStaysAndARetryClosesWithTrue) {
    Replacing r;
    InvoiceDraftFields fields = historicalFields();
    // The amounts line prints minor units as they stand: 15000 reads "15000 FCFA", with no
    // division by 100.
    fields.declaredPaidMinor = 15000;
    fields.declaredRemainingMinor = 15000;
    VeyraInvoiceReplaceDialog *dialog = r.open(draftFrom(fields));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLabel *>(u"veyra-replace-amounts"_s)->text(),
              u"Avance déclarée : 15000 FCFA · Reste : 15000 FCFA"_s);

    type(dialog->reasonField(), u"Remise client"_s);
    QTest::mouseClick(dialog->replaceButton(), Qt::LeftButton);
    ASSERT_EQ(r.replace.callCount(), 1);
    EXPECT_TRUE(dialog->isBusy());
    EXPECT_FALSE(dialog->reasonField()->isEnabled());
    EXPECT_FALSE(dialog->replaceButton()->isEnabled());
    EXPECT_FALSE(dialog->cancelButton()->isEnabled());
    EXPECT_FALSE(dialog->titleRow()->closeButton()->isEnabled());
    // Escape and direct calls to reject and submit do not pass through the buttons, so disabling
    // those is not enough. The dialog has to refuse all three itself while busy: it stays visible,
    // makes no second call and gives its caller no answer.
    QTest::keyClick(dialog, Qt::Key_Escape);
    dialog->reject();
    dialog->submit();
    test::processEvents();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(r.replace.callCount(), 1);
    EXPECT_FALSE(r.answer);

    // The failure's own text is shown unchanged, and the typed reason survives, so the user can
    // try again without writing it a second time.
    r.replace.rejectWith(VeyraInvoiceActionFailure(u"Remplacement réservé au propriétaire vérifié."_s));
    test::processEvents();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->errorText(), u"Remplacement réservé au propriétaire vérifié."_s);
    EXPECT_TRUE(dialog->findChild<QLabel *>(u"veyra-replace-error"_s)->isVisible());
    EXPECT_EQ(dialog->reasonField()->text(), u"Remise client"_s);
    EXPECT_TRUE(dialog->replaceButton()->isEnabled());

    QTest::mouseClick(dialog->replaceButton(), Qt::LeftButton);
    ASSERT_EQ(r.replace.callCount(), 2);
    // The old error goes away as soon as the second call starts, before its result is known.
    EXPECT_EQ(dialog->errorText(), QString());
    r.replace.resolve();
    ASSERT_TRUE(test::waitUntil([&] { return r.answer.has_value(); }));
    // Dereferencing removes the outer optional, which says the dialog has ended; the inner value
    // must then be true.
    EXPECT_EQ(*r.answer, std::optional<bool>(true));
}

// The two ways out must stay distinct for the caller: the cancel button gives false, the title's
// close button gives an empty value. Neither starts a replacement.
TEST(VeyraInvoiceReplaceDialog, CancelGivesFalseAndTheCloseButtonNone) {
    {
        Replacing r;
        QTest::mouseClick(r.open()->cancelButton(), Qt::LeftButton);
        ASSERT_TRUE(test::waitUntil([&] { return r.answer.has_value(); }));
        EXPECT_EQ(*r.answer, std::optional<bool>(false));
    }
    {
        Replacing r;
        r.open()->titleRow()->closeButton()->click();
        ASSERT_TRUE(test::waitUntil([&] { return r.answer.has_value(); }));
        EXPECT_EQ(*r.answer, std::nullopt);
    }
}

TEST(VeyraInvoiceCollisionDialog, TheTitleShowsTheLegacyNumberAndReplaceNeedsTheRight) {
    // Without the right, the click on the disabled replace button has no effect and the dialog
    // goes on waiting; it is then cancelled so that the coroutine ends. With the right, the same
    // click ends the dialog with the replace choice.
    for (const bool right : {false, true}) {
        QWidget host;
        host.resize(900, 700);
        host.show();
        // Empty means the dialog is still open. Once set, an inner nullopt means it was left
        // without choosing.
        std::optional<std::optional<VeyraInvoiceCollisionChoice>> answer;
        [](QWidget *host, bool right, auto *answer) -> QCoro::Task<void> {
            *answer = co_await showVeyraInvoiceCollision(host, right, u"FA0K8"_s);
        }(&host, right, &answer);
        test::processEvents();
        auto *dialog = host.findChild<VeyraInvoiceCollisionDialog *>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->titleRow()->title(), u"La facture FA0K8 existe déjà"_s);
        EXPECT_EQ(dialog->replaceButton()->isEnabled(), right);
        QTest::mouseClick(dialog->replaceButton(), Qt::LeftButton);
        test::processEvents();
        if (right) {
            ASSERT_TRUE(answer);
            EXPECT_EQ(*answer, VeyraInvoiceCollisionChoice::replace);
        } else {
            EXPECT_FALSE(answer);
            QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
            ASSERT_TRUE(test::waitUntil([&] { return answer.has_value(); }));
            EXPECT_EQ(*answer, std::nullopt);
        }
    }
}

// The composer over the real issuer: the first issue collides, then the
// recovery runs as the user answers.
struct Colliding {
    test::FakeInvoiceComposition fake{{invoice_testing::target()}, {invoice_testing::author()}};
    InvoiceSectionController sections{InvoiceSection::edit};
    // Tests may change this after construction, and the page's later reads then return the changed
    // value. It must hold a value whenever the page reads, because the reader below dereferences
    // it.
    std::optional<InvoiceCreationContext> context = numberContext(true);
    QList<IssueInvoiceResult> issued;
    QSet<QString> held;
    int contextReads = 0;
    // Declared last so that it is destroyed first: the page is given pointers to the composition,
    // the section controller and the held set declared above it.
    std::unique_ptr<InvoiceComposerPage> page;

    explicit Colliding(InvoiceDraftFields fields = manualFields()) {
        // A real numbering repository on the same transport records the recovery's read under
        // kContext. The page's own reads go through readNumberContext instead and are counted in
        // contextReads, so the two can be checked apart.
        fake.composition.numbering = std::make_shared<SupabaseInvoiceNumberingRepository>(*fake.transport);
        // The single failure is used up by the first issue, and the standing reply serves the
        // calls after it. A test that queues another failure gets two failed calls before the
        // first success.
        fake.transport->failOnce(kIssueManual, collision());
        fake.transport->answer(kIssueManual, invoice_testing::issuedReply());
        fake.transport->answer(kContext, contextReply(fields.expectedSourceSha256));
        fields.presentation = DocumentPresentation::defaults();
        // The same hash goes into the draft, the opening context and the recovery's reply, so by
        // default the source counts as unchanged. It has to be read here, before the fields are
        // moved into the draft below.
        context->sourceSha256 = fields.expectedSourceSha256;
        InvoiceComposerInputs inputs;
        inputs.initialDraft = draftFrom(std::move(fields));
        inputs.composition = &fake.composition;
        inputs.workspaceId = invoice_testing::target().workspaceId();
        inputs.sections = &sections;
        // The callbacks capture this, so the fixture must stay at the address where it was built.
        inputs.onIssued = [this](IssueInvoiceResult result, InvoiceDraft) { issued.append(result); };
        inputs.unconfirmedIssues = &held;
        InvoiceComposerContextSource source;
        // A copy: the promise moves from what it is given.
        source.readNumberContext = [this](InvoiceDraft) -> QCoro::Task<InvoiceCreationContext> {
            ++contextReads;
            InvoiceCreationContext copy = *context;
            co_return copy;
        };
        inputs.context = source;
        page = std::make_unique<InvoiceComposerPage>(std::move(inputs));
        page->resize(1280, 800);
        page->show();
        // The page reads its number in a coroutine. Processing events until the number is in lets
        // the tests request an issue straight after construction.
        test::waitUntil([this] { return page->numberContext().has_value(); });
    }

    int issueCalls() const { return fake.transport->callCount(kIssueManual); }
    // Index 0 is the issue that collided and 1 the one sent by the recovery. The index must be in
    // range, so tests assert issueCalls first.
    Json issueCall(int index) const { return fake.transport->callsTo(kIssueManual).at(index).parameters; }
};

TEST(VeyraInvoiceCollision, ANewNumberResendsTheSameInvoiceIdAndKeyThenOpensTheInvoice) {
    Colliding c;
    // The answerer is set up before the issue is requested, since the dialog appears in the middle
    // of that request and the issue waits for its answer.
    test::DialogAnswerer<VeyraInvoiceCollisionDialog> answer(
        [](VeyraInvoiceCollisionDialog &d) { QTest::mouseClick(d.newNumberButton(), Qt::LeftButton); });
    c.page->requestIssue();
    ASSERT_TRUE(answer.wait()) << c.page->issueError().toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return !c.issued.isEmpty(); })) << c.page->issueError().toStdString();
    ASSERT_EQ(c.issueCalls(), 2);
    // The recovery reads the number context exactly once between the refused issue and the second
    // one.
    EXPECT_EQ(c.fake.transport->callCount(kContext), 1);
    EXPECT_EQ(c.issueCall(1)["p_invoice_id"], c.issueCall(0)["p_invoice_id"]);
    EXPECT_EQ(c.issueCall(1)["p_idempotency_key"], c.issueCall(0)["p_idempotency_key"]);
    // The whole parameter object is equal, not just the id and key: the FA2B4 read in between
    // changes nothing in what is sent.
    EXPECT_EQ(c.issueCall(1), c.issueCall(0));
    EXPECT_EQ(c.issued.constFirst().invoiceNumber, u"FA2B3"_s);
}

TEST(VeyraInvoiceCollision, ASecondCollisionIsDescribedWithoutASecondDialog) {
    Colliding c;
    // The constructor has already queued one collision. With this second one, both the first issue
    // and the recovery's reissue are refused, and the standing success is not reached.
    c.fake.transport->failOnce(kIssueManual, collision());
    int dialogs = 0;
    test::DialogAnswerer<VeyraInvoiceCollisionDialog> answer([&](VeyraInvoiceCollisionDialog &d) {
        ++dialogs;
        QTest::mouseClick(d.newNumberButton(), Qt::LeftButton);
    });
    c.page->requestIssue();
    ASSERT_TRUE(answer.wait());
    ASSERT_TRUE(test::waitUntil([&] { return !c.page->isIssuing(); }));
    // Gives a second dialog, should one be opened by mistake, time to appear before the checks
    // below look for it.
    test::processEvents(10);
    EXPECT_EQ(c.issueCalls(), 2);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(test::visibleDialog([](QDialog *) { return true; }), nullptr);
    EXPECT_EQ(c.page->issueError(), kUnavailable);
    EXPECT_TRUE(c.issued.isEmpty());
    // A collision is a definite refusal, so nothing is left in doubt and the draft is not held.
    // Compare the next test, where no answer came back.
    EXPECT_FALSE(c.page->isHeld());
}

TEST(VeyraInvoiceCollision, AReissueWithoutAnswerHoldsTheDraftForTheSameIssue) {
    Colliding c;
    // The first call collides and the reissue gets no usable answer, so the page cannot know
    // whether the invoice was created. It holds the draft; the third call then meets the standing
    // success.
    c.fake.transport->failOnce(kIssueManual, std::make_exception_ptr(RepositoryUnavailable(u"Hors ligne."_s)));
    test::DialogAnswerer<VeyraInvoiceCollisionDialog> answer(
        [](VeyraInvoiceCollisionDialog &d) { QTest::mouseClick(d.newNumberButton(), Qt::LeftButton); });
    c.page->requestIssue();
    ASSERT_TRUE(answer.wait());
    ASSERT_TRUE(test::waitUntil([&] { return !c.page->isIssuing(); }));
    EXPECT_TRUE(c.page->isHeld());
    EXPECT_EQ(c.page->issueError(), u"Émission non confirmée. Réessayez : la même facture sera reprise sans doublon."_s);
    // The retry sends the same invoice once more, and it lands.
    c.page->requestIssue();
    ASSERT_TRUE(test::waitUntil([&] { return !c.issued.isEmpty(); }));
    ASSERT_EQ(c.issueCalls(), 3);
    // The third call repeats the first exactly, which is what lets the same invoice be taken up
    // again without a duplicate.
    EXPECT_EQ(c.issueCall(2), c.issueCall(0));
}

TEST(VeyraInvoiceCollision, AChangedSourceStopsBeforeAnyIssue) {
    InvoiceDraftFields fields = historicalFields();
    Colliding c(fields);
    // Issued through the historical function on this draft; the context now names another hash.
    const QString kIssueHistorical = u"ledgra.create_and_issue_veyra_invoice_v6"_s;
    // The collision queued by the constructor belongs to the manual function, which this
    // historical draft does not call, so it needs one of its own.
    c.fake.transport->failOnce(kIssueHistorical, collision());
    // Replaces the constructor's reply, which repeated the draft's hash. The new hash has the 64
    // characters of a SHA-256, so it is the comparison with the draft that stops the recovery and
    // not the shape of the text.
    c.fake.transport->answer(kContext, contextReply(QString(64, u'b')));
    test::DialogAnswerer<VeyraInvoiceCollisionDialog> answer(
        [](VeyraInvoiceCollisionDialog &d) { QTest::mouseClick(d.newNumberButton(), Qt::LeftButton); });
    c.page->requestIssue();
    ASSERT_TRUE(answer.wait());
    ASSERT_TRUE(test::waitUntil([&] { return !c.page->isIssuing(); }));
    EXPECT_EQ(c.page->issueError(), u"La source a changé. Rechargez-la avant une nouvelle émission."_s);
    // The one call is the issue that collided; the changed hash is noticed before a second is
    // sent.
    EXPECT_EQ(c.fake.transport->callCount(kIssueHistorical), 1);
    EXPECT_TRUE(c.issued.isEmpty());
}

TEST(VeyraInvoiceCollision, ACancelledReplacementLeavesTheDraftAsItWas) {
    Colliding c(historicalFields());
    c.fake.transport->failOnce(u"ledgra.create_and_issue_veyra_invoice_v6"_s, collision());
    // Taken before the issue, so the comparison at the end covers whatever the collision and both
    // dialogs might have changed in the draft.
    const InvoiceDraft before = c.page->draft();
    test::DialogAnswerer<VeyraInvoiceCollisionDialog> choose(
        [](VeyraInvoiceCollisionDialog &d) { QTest::mouseClick(d.replaceButton(), Qt::LeftButton); });
    c.page->requestIssue();
    ASSERT_TRUE(choose.wait());
    // The replacement dialog opens only after the collision dialog has been answered, so its
    // answerer is created once the first has done its work.
    test::DialogAnswerer<VeyraInvoiceReplaceDialog> cancel([](VeyraInvoiceReplaceDialog &d) {
        EXPECT_EQ(d.titleRow()->title(), u"Remplacer la facture FA2B3"_s);
        QTest::mouseClick(d.cancelButton(), Qt::LeftButton);
    });
    ASSERT_TRUE(cancel.wait());
    ASSERT_TRUE(test::waitUntil([&] { return !c.page->isIssuing(); }));
    EXPECT_EQ(c.page->draft(), before);
    EXPECT_EQ(c.page->issueError(), QString());
    EXPECT_TRUE(c.issued.isEmpty());
    EXPECT_EQ(c.fake.transport->callCount(u"ledgra.create_and_issue_veyra_invoice_v6"_s), 1);
    // Cancelling comes before the recovery's server work: the number is not read again and no
    // projection is validated. The only call to the issue function is the one that collided.
    EXPECT_EQ(c.fake.transport->callCount(kContext), 0);
    EXPECT_EQ(c.fake.transport->callCount(u"ledgra.validate_veyra_invoice_projection_v1"_s), 0);
}

TEST(VeyraInvoiceCollision, TheCardsReplacementOfTheOwnBillReadsTheNumberAgain) {
    const InvoiceDraft opened = draftFrom(historicalFields());
    InvoiceDraftFields fields =
        opened.copyWith({.replacementSourceShape = VeyraInvoiceReplacementShape::fromDraft(opened)}).fields();
    Colliding c(fields);
    // Changing the stored context makes later reads name this bill too, while receiveNumberContext
    // hands it to the page at once. The bill is the draft's own source, so the card's button
    // becomes available without a collision.
    c.context->sourceBill = u"F-2023-0042"_s;
    c.page->receiveNumberContext(c.context);
    test::processEvents();
    // The replacement takes two replies, a validation and the replacement itself. Their flags
    // state that no number was reserved, nothing was persisted by the validation and no payment
    // was confirmed.
    c.fake.transport->answer(u"ledgra.validate_veyra_invoice_projection_v1"_s,
                             R"({"validation_id":"val-1","validation_only":true,"number_reserved":false,)"
                             R"("tellura_persisted":false,"payment_confirmed":false,"delivery_enqueued":false})");
    c.fake.transport->answer(u"ledgra.replace_veyra_invoice_version_v1"_s,
                             R"({"bill":"F-2023-0042","replacement":true,"payment_confirmed":false})");
    auto *replace = c.page->findChild<LedgraActionButton *>(u"replace-historical-invoice"_s);
    ASSERT_NE(replace, nullptr);
    ASSERT_TRUE(replace->isEnabled());
    test::DialogAnswerer<VeyraInvoiceReplaceDialog> answer([](VeyraInvoiceReplaceDialog &d) {
        // The title names the source bill, F-2023-0042, and not the next number FA2B3 as it does
        // when the replacement follows a collision.
        EXPECT_EQ(d.titleRow()->title(), u"Remplacer la facture F-2023-0042"_s);
        d.reasonField()->setText(u"Tarif de groupe"_s);
        QTest::mouseClick(d.replaceButton(), Qt::LeftButton);
    });
    // The page has already read its context at least once, so the count is taken just before the
    // click. Only a further read after the replacement satisfies the wait.
    const int reads = c.contextReads;
    QTest::mouseClick(replace, Qt::LeftButton);
    ASSERT_TRUE(answer.wait());
    ASSERT_TRUE(test::waitUntil([&] { return c.contextReads > reads; }))
        << c.page->findChild<QLabel *>(u"invoiceContextStatus"_s)->text().toStdString();
    EXPECT_EQ(c.fake.transport->callCount(u"ledgra.replace_veyra_invoice_version_v1"_s), 1);
    // After the replacement and the new read, the draft still refers to the same source bill.
    EXPECT_EQ(c.page->draft().sourceReference(), u"tellura:F-2023-0042"_s);
}

TEST(VeyraInvoiceCollision, NoNumberIsAFailureAndADraftWithoutHistoricalSourceIsNotReplaced) {
    test::FakeInvoiceComposition fake({invoice_testing::target()});
    fake.composition.numbering = std::make_shared<SupabaseInvoiceNumberingRepository>(*fake.transport);
    QWidget host;
    host.show();
    // Runs the recovery with no number and turns what it throws into the text a user would see. If
    // nothing is thrown the result is an empty string, so a missing failure also fails the
    // comparison.
    const QString failure = [&] {
        try {
            test::awaitTask(recoverVeyraInvoiceCollision(&host, fake.composition, std::nullopt,
                                                         draftFrom(manualFields())));
        } catch (...) {
            return VeyraInvoiceActionFailure::describe(std::current_exception());
        }
        return QString();
    }();
    EXPECT_EQ(failure, u"Actualisez le numéro avant de continuer."_s);

    // Two separate reasons to decline: a manual draft has no historical source, and a historical
    // draft has no composition to work with. Both give false without opening a dialog or calling
    // the transport.
    EXPECT_FALSE(test::awaitTask(replaceVeyraSourceInvoice(&host, &fake.composition, draftFrom(manualFields()))));
    EXPECT_FALSE(test::awaitTask(replaceVeyraSourceInvoice(&host, nullptr, draftFrom(historicalFields()))));
    EXPECT_EQ(host.findChild<QDialog *>(), nullptr);
    EXPECT_TRUE(fake.transport->calls().isEmpty());
}

TEST(VeyraInvoiceScreens, Screenshots) {
    // Each dialog over a window of the width, as the program shows it.
    const auto inWindow = [](int width, const std::function<LedgraDialog *(QWidget *)> &make) {
        auto *host = new QWidget;
        host->resize(width, 420);
        host->show();
        // Opened without waiting for an answer, so the dialog is still up when the picture is
        // taken.
        make(host)->open();
        test::processEvents();
        return host;
    };
    test::saveScreenshots(
        u"veyra-collision-dialog"_s,
        [&](int width) {
            // Without the right to replace, so the picture shows the disabled button.
            return inWindow(width, [](QWidget *host) { return new VeyraInvoiceCollisionDialog(false, u"FA0K8"_s, host); });
        },
        420);
    test::saveScreenshots(
        u"veyra-replace-dialog"_s,
        [&](int width) {
            return inWindow(width, [](QWidget *host) {
                InvoiceDraftFields fields = historicalFields();
                fields.declaredPaidMinor = 15000;
                fields.declaredRemainingMinor = 15000;
                // The operation is left empty. That works because the two-letter reason set below
                // stops submit before it would call the operation, and the picture shows the
                // resulting error.
                auto *dialog = new VeyraInvoiceReplaceDialog(draftFrom(fields), {}, u"F-2023-0042"_s, host);
                dialog->reasonField()->setText(u"ab"_s);
                dialog->submit();
                return dialog;
            });
        },
        420);
}

} // namespace
} // namespace ledgra
