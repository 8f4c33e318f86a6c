/*
 * Exercises the presentation card alone, with a real draft controller and repository over a fake
 * transport. The card reads the presentation first, then forms and countries, and puts the
 * presentation into the controller's draft, where edits show up as they are typed. A save sends
 * the revision that was read, and a successful one takes over the revision of the reply. With
 * editsBrand off the card works as a loader for the composer: it fills the draft and shows at most
 * a retry button. Replies are scripted before open(), which runs the event loop until the reads
 * are done.
 */
#include "features/invoices/presentation/document_presentation_card.h"

#include "brand_page_test_support.h"
#include "await_task.h"

#include "core/domain/secure_random.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_chips.h"
#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_status_line.h"
#include "features/documents/presentation/document_brand_assets.h"
#include "features/documents/presentation/document_brand_details.h"
#include "features/documents/presentation/document_brand_print_fields.h"
#include "features/invoices/application/invoice_draft_controller.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace ledgra {
namespace {

using namespace test;

// Kept apart from the gtest base so that a test can create a fresh one for each case inside a
// loop. The window is declared after the controller and the transport and so is destroyed before
// them, taking the card, its child, along.
struct CardFixture {
    std::shared_ptr<FakeLedgraTransport> transport = std::make_shared<FakeLedgraTransport>();
    std::shared_ptr<DocumentPresentationRepository> repository =
        std::make_shared<DocumentPresentationRepository>(*transport);
    FakeClock clock;
    SystemSecureRandom random;
    InvoiceDraftController controller{clock, random};
    NoFiles files;
    std::unique_ptr<QWidget> window;
    DocumentPresentationCard *card = nullptr;

    void open(std::shared_ptr<DocumentPresentationRepository> repo, bool withTarget = true, qint64 revision = 0,
              bool editsBrand = true) {
        if (withTarget) {
            controller.updateTarget(targetIn(kWorkspaceA, u"Atelier"_s, u"1"_s));
        }
        // Opening again destroys the former window together with its card; a card pointer kept
        // from before is then invalid.
        window = std::make_unique<QWidget>();
        window->resize(1100, 1600);
        auto *layout = new QVBoxLayout(window.get());
        card = new DocumentPresentationCard(
            {.controller = &controller, .repository = std::move(repo), .editsBrand = editsBrand, .revision = revision},
            &files,
            window.get());
        layout->addWidget(card);
        window->show();
        processEvents();
    }
    void open() { open(repository); }
    // Passes the same inputs again with a new revision, as a workspace refresh does. It sets
    // editsBrand to true, so it does not suit the loader tests.
    void setRevision(qint64 revision) {
        card->setInputs({.controller = &controller, .repository = repository, .editsBrand = true, .revision = revision});
        processEvents();
    }
    // Selecting the text first makes the typed keys replace the stored value instead of adding to
    // it.
    void type(const QString &key, const QString &text) {
        QLineEdit *edit = card->details()->field(key)->lineEdit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // The click only starts the save; the event loop has to run before the reply shows in the
    // card.
    void save() {
        card->saveButton()->click();
        processEvents();
    }
};

struct CardTest : ::testing::Test, CardFixture {};

TEST_F(CardTest, AnEditMarksItDirtyAndTheSaveSendsTheRevisionReadWithoutAnswers) {
    answerBrandReads(*transport);
    open();
    ASSERT_TRUE(card->presentation());
    EXPECT_FALSE(card->isDirty());
    EXPECT_TRUE(card->canManage());
    EXPECT_EQ(card->subtitle()->text(), u"Marque, QR codes et politiques propres à cet espace"_s);
    EXPECT_EQ(transport->lastCall().target(), kCountriesRead) << "forms and countries come after the presentation";
    EXPECT_EQ(transport->calls().at(0).target(), kPresentationRead);
    EXPECT_EQ(controller.draft().presentation()->brand().value(u"name"_s), u"Maison Kora"_s);

    type(u"name"_s, u"Kora Soeurs"_s);
    EXPECT_TRUE(card->isDirty());
    EXPECT_EQ(card->subtitle()->text(), u"Modifications de marque à enregistrer"_s);
    EXPECT_EQ(controller.draft().presentation()->brand().value(u"name"_s), u"Kora Soeurs"_s);

    // A workspace refresh leaves unsaved edits alone.
    setRevision(1);
    // Still the single read from opening: another one here would overwrite the name just typed.
    EXPECT_EQ(transport->callCount(kPresentationRead), 1);

    // The reply has the next revision, 5, and no answers. The check on q1 further down therefore
    // shows that the card keeps its own answers and does not copy the reply as a whole.
    const DocumentPresentation stored = brandSample(5).withBrand(
        DocumentTextMap{{u"name"_s, u"Kora Soeurs"_s}, {u"email"_s, u"contact@kora.cm"_s}}).withAnswers({});
    transport->answer(kPresentationSave, QByteArray::fromStdString(stored.toJson().dump()));
    save();
    ASSERT_EQ(transport->callCount(kPresentationSave), 1);
    const Json sent = transport->callsTo(kPresentationSave).constFirst().parameters;
    // 4 is the revision of the sample that was read, not one counted up by the card.
    EXPECT_EQ(sent.at("p_expected_revision"), 4);
    EXPECT_EQ(sent.at("p_configuration").at("brand").at("name"), "Kora Soeurs");
    // Answers may be absent or empty in the request; both count as not sent.
    EXPECT_FALSE(sent.at("p_configuration").contains("answers") && !sent.at("p_configuration").at("answers").empty());
    EXPECT_EQ(sent.at("p_workspace_id"), kWorkspaceA.toStdString());
    EXPECT_EQ(card->message(), DocumentPresentationCard::kSaved);
    EXPECT_EQ(card->messageLine()->kind(), LedgraStatusLine::Kind::success);
    EXPECT_FALSE(card->isDirty());
    EXPECT_EQ(card->presentation()->revision(), 5);
    EXPECT_EQ(card->presentation()->answers().value(u"q1"_s), u"oui"_s) << "the card keeps its own answers";

    // After the save, a refresh reloads the clean card.
    setRevision(2);
    EXPECT_EQ(transport->callCount(kPresentationRead), 2);
}

TEST_F(CardTest, AnInvalidDetailShowsSectionZeroAndSendsNothing) {
    answerBrandReads(*transport);
    open();
    type(u"email"_s, u"pas-une-adresse"_s);
    // Moves away from the section with the faulty email, so the save has to bring the member back
    // to it, not just show a message.
    card->chips()->chip(u"images"_s)->click();
    EXPECT_EQ(card->tab(), 1);
    EXPECT_FALSE(card->details()->isVisibleTo(card)) << "built, hidden";
    save();
    EXPECT_EQ(card->tab(), 0);
    EXPECT_TRUE(card->details()->isVisibleTo(card));
    EXPECT_EQ(card->message(), DocumentPresentationCard::kCheckDetails);
    EXPECT_EQ(transport->callCount(kPresentationSave), 0);
    EXPECT_TRUE(card->isDirty());
}

TEST_F(CardTest, ARefusedSaveKeepsTheEditsAndTheNextSendsTheSameRevision) {
    answerBrandReads(*transport);
    open();
    type(u"name"_s, u"Kora Deux"_s);
    transport->fail(kPresentationSave, FakeLedgraTransport::restError(u"40001"_s, u"revision mismatch"_s, 409));
    save();
    EXPECT_EQ(card->message(), DocumentPresentationCard::kSaveFailed);
    EXPECT_TRUE(card->isDirty());
    EXPECT_EQ(card->presentation()->value(u"name"_s), u"Kora Deux"_s);
    EXPECT_FALSE(card->isBusy());
    save();
    ASSERT_EQ(transport->callCount(kPresentationSave), 2);
    // A refused save brings no new revision, so the retry must carry the 4 that was read.
    for (const auto &call : transport->callsTo(kPresentationSave)) {
        EXPECT_EQ(call.parameters.at("p_expected_revision"), 4);
    }
}

TEST_F(CardTest, ABareDomainInTheAddressOpensDirtyInTheWebsiteEntry) {
    answerBrandReads(*transport, brandSample(2, DocumentTextMap{{u"name"_s, u"Kora"_s},
                                                                {u"email"_s, u"contact@kora.cm"_s},
                                                                {u"address"_s, u"Rue Joss\nkora.cm"_s}}));
    open();
    ASSERT_TRUE(card->presentation());
    EXPECT_TRUE(card->isDirty());
    EXPECT_EQ(card->subtitle()->text(), u"Modifications de marque à enregistrer"_s);
    EXPECT_EQ(card->presentation()->value(u"address"_s), u"Rue Joss"_s);
    EXPECT_EQ(card->presentation()->value(u"website"_s), u"https://kora.cm"_s);
}

TEST_F(CardTest, AFailingFormsReadShowsItsNoticeUnderThePrintedFieldsOnly) {
    answerBrandReads(*transport);
    // Set after answerBrandReads, so it takes the place of the empty list scripted there.
    transport->fail(kFormsRead, FakeLedgraTransport::restError(u"42501"_s, u"refus"_s, 403));
    open();
    ASSERT_TRUE(card->presentation());
    EXPECT_EQ(card->formsError(), DocumentPresentationCard::kFormsFailed);
    // Countries are read after the forms, so a failure there ends the sequence. The presentation
    // is already loaded and stays usable, and the card's general message stays empty.
    EXPECT_EQ(transport->callCount(kCountriesRead), 0);
    EXPECT_EQ(card->printFields(), nullptr) << "built only on its own tab";
    EXPECT_TRUE(card->formsErrorLabel()->isHidden());
    card->chips()->chip(u"fields"_s)->click();
    ASSERT_NE(card->printFields(), nullptr);
    EXPECT_FALSE(card->formsErrorLabel()->isHidden());
    EXPECT_EQ(card->formsErrorLabel()->text(), DocumentPresentationCard::kFormsFailed);
    EXPECT_EQ(card->message(), std::nullopt);
}

TEST_F(CardTest, OnlyExactlyTrueManagesAndWithoutRepositoryNothingIsReadOrSaved) {
    // The text "true" and the number 1 must not grant editing: a loose conversion to bool would
    // accept them.
    const struct {
        const char *name;
        Json canManage;
    } readOnly[] = {{"text", "true"}, {"false", false}, {"one", 1}};
    for (const auto &c : readOnly) {
        transport = std::make_shared<FakeLedgraTransport>();
        // The repository is built on one transport, so a new transport needs a new repository
        // before the card is opened again.
        repository = std::make_shared<DocumentPresentationRepository>(*transport);
        answerBrandReads(*transport);
        transport->answer(kPresentationRead, presentationReply(brandSample(), c.canManage));
        open();
        ASSERT_TRUE(card->presentation()) << c.name;
        EXPECT_FALSE(card->canManage()) << c.name;
        EXPECT_TRUE(card->saveButton()->isHidden()) << c.name;
        EXPECT_FALSE(card->details()->field(u"name"_s)->lineEdit()->isEnabled()) << c.name;
    }

    // No repository: the default presentation, editable, without save.
    transport = std::make_shared<FakeLedgraTransport>();
    // With no repository the reload button still shows, yet nothing reaches the transport.
    open(nullptr);
    ASSERT_TRUE(card->presentation());
    EXPECT_EQ(card->presentation()->brand(), DocumentPresentation::defaults().brand());
    EXPECT_TRUE(card->canManage());
    EXPECT_TRUE(card->saveButton()->isHidden());
    EXPECT_FALSE(card->reloadButton()->isHidden());
    EXPECT_TRUE(transport->calls().isEmpty());
}

TEST_F(CardTest, AFailedReadShowsItsMessageAndAReloadReadsAgain) {
    transport->failOnce(kPresentationRead, FakeLedgraTransport::restError(u"42501"_s, u"refus"_s, 403));
    answerBrandReads(*transport);
    open();
    EXPECT_FALSE(card->presentation());
    EXPECT_EQ(card->message(), DocumentPresentationCard::kLoadFailed);
    // Forms are not read when the presentation itself failed.
    EXPECT_EQ(transport->callCount(kFormsRead), 0);
    EXPECT_FALSE(card->isBusy());
    card->reload();
    processEvents();
    EXPECT_TRUE(card->presentation());
    EXPECT_EQ(card->message(), std::nullopt);
    // One reload after the opening load leaves the counter at 1, so the opening load is not
    // counted.
    EXPECT_EQ(card->loadGeneration(), 1);
}

TEST_F(CardTest, AnAnswerForAShopTheDraftHasLeftIsDropped) {
    answerBrandReads(*transport);
    // Held before opening, so the read is still pending when the draft changes its shop below.
    transport->hold(kPresentationRead);
    open();
    ASSERT_EQ(transport->heldCount(), 1);
    // The change goes through the controller and the card gets no new inputs. The card has to
    // compare the target again when the answer arrives, or the first shop's brand would end up in
    // the second shop's draft.
    controller.updateTarget(targetIn(kWorkspaceA, u"Atelier"_s, u"2"_s));
    transport->release();
    processEvents();
    EXPECT_FALSE(card->presentation());
    EXPECT_FALSE(controller.draft().presentation()) << "the other shop's draft keeps no presentation of this one";
    EXPECT_EQ(transport->callCount(kFormsRead), 0);
}

TEST_F(CardTest, TheComposersLoaderGivesAnUntouchedDraftTheBrandsTemplateAndShowsOnlyItsRow) {
    const struct {
        const char *name;
        QString customer;
        InvoiceTemplateType expected;
    } cases[] = {
        {"untouched", {}, InvoiceTemplateType::retail},
        {"with a customer", u"Awa"_s, InvoiceTemplateType::service},
    };
    for (const auto &c : cases) {
        // Each case needs its own draft, because a customer name left from another case would
        // count as a touch.
        CardFixture t;
        // Choosing a template does not count as touching the draft: the first case still ends with
        // the brand's retail. A customer name does count, so the second case keeps service. The
        // presentation reaches the draft in both.
        t.controller.updateTemplate(InvoiceTemplateType::service);
        t.controller.updateCustomerName(c.customer);
        answerBrandReads(*t.transport);
        t.open(t.repository, true, 0, false);
        EXPECT_EQ(t.controller.draft().templateType(), c.expected) << c.name;
        EXPECT_TRUE(t.controller.draft().presentation()) << c.name;
        EXPECT_EQ(t.transport->callCount(kFormsRead), 0) << c.name;
        EXPECT_FALSE(t.card->findChild<QWidget *>(u"brand-card"_s)->isVisible()) << c.name;
        EXPECT_FALSE(t.card->loaderRetry()->isVisible()) << c.name;
    }
}

TEST_F(CardTest, TheComposersLoaderOffersItsFailureAsAButtonThatReadsAgain) {
    // Fails the first read alone, so the click on the retry button gets the scripted presentation
    // and the button disappears.
    transport->failOnce(kPresentationRead, FakeLedgraTransport::restError(u"42501"_s, u"refus"_s, 403));
    answerBrandReads(*transport);
    open(repository, true, 0, false);
    ASSERT_TRUE(card->loaderRetry()->isVisible());
    EXPECT_EQ(card->loaderRetry()->text(), DocumentPresentationCard::kLoadFailed);
    QTest::mouseClick(card->loaderRetry(), Qt::LeftButton);
    processEvents();
    EXPECT_FALSE(card->loaderRetry()->isVisible());
    EXPECT_TRUE(controller.draft().presentation());
}

} // namespace
} // namespace ledgra
