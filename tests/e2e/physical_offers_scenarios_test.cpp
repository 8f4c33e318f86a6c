// Physical offer groupings end to end: the review page and its dialogs over
// the signed-in program's client and transport, against the sample backend.
#include "await_task.h"
#include "core/widgets/ledgra_action_button.h"
#include "dialog_answerer.h"
#include "e2e_program.h"
#include "features/catalog/data/supabase_catalog_administration_repository.h"
#include "features/physical_offers/presentation/physical_offer_decision_dialog.h"
#include "features/physical_offers/presentation/physical_offer_proposal_dialog.h"
#include "features/physical_offers/presentation/physical_offer_review_page.h"
#include "integrations/supabase/supabase_ledgra_transport.h"
#include "sample_backend_fixture.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

namespace ledgra::test {
namespace {

using namespace Qt::StringLiterals;

const QString kKoraBrand = u"8c3e0f1a-2222-4b3c-9d4e-5f6a7b8c0001"_s;
const QString kSeededProposal = u"f1e2d3c4-7777-4a8b-9c0d-00000000f001"_s;

// The last UUID group must have twelve digits and the literal supplies eleven, so n has to be a
// single digit: article(2) ends in c002, while 10 would give an id that is too long.
QString article(int n) {
    return QStringLiteral("e5b1c2d3-4444-4e5f-9a6b-00000000c00%1").arg(n);
}

// Looks the label up afresh on each call, so a caller that polls keeps working if the page
// rebuilds its rows. A missing label gives an empty string, which the waits below treat as "not
// yet".
QString statusOf(const PhysicalOfferReviewPage &page, const QString &proposal) {
    const auto *label = page.findChild<QLabel *>(u"physical-offer-"_s + proposal + u"-status"_s);
    return label ? label->text() : QString();
}

TEST(PhysicalOffersScenario, TheOwnerProposesRefusesAndApprovesGroupings) {
    E2eProgram program;
    ASSERT_TRUE(program.signInWithPassword(QString::fromLatin1(kOwnerEmail), QString::fromLatin1(kOwnerPassword)));
    ASSERT_TRUE(program.waitForShell());
    SupabaseLedgraTransport transport(*program.client, program.clock);
    auto catalog = std::make_shared<SupabaseCatalogAdministrationRepository>(transport, true);

    // Declared after the program, the transport and the catalog, so it is destroyed before them,
    // and the page it owns goes with it.
    QWidget window;
    window.resize(1280, 860);
    auto *layout = new QVBoxLayout(&window);
    auto *page = new PhysicalOfferReviewPage(QString::fromLatin1(kKora), kKoraBrand, catalog,
                                             catalog->physicalOffers(), {.clock = &program.clock}, &window);
    layout->addWidget(page);
    window.show();
    ASSERT_TRUE(waitUntil([page] { return !page->isLoading(); }));
    // The message is evaluated just when the assertion fails, so error() is dereferenced only when
    // it holds something.
    ASSERT_FALSE(page->error()) << page->error()->toStdString();
    ASSERT_EQ(page->proposals().size(), 1u);
    EXPECT_EQ(statusOf(*page, kSeededProposal), u"pièce · À valider"_s);
    // A fatal assertion, because front() on an empty list would be undefined.
    ASSERT_EQ(page->articles().size(), 3u) << "the active physical products";
    EXPECT_EQ(page->articles().front().item().name(), u"Beurre de karité 100 ml"_s);

    // A new grouping: karité as the base, coco at two pieces, the first location.
    DialogAnswerer<PhysicalOfferProposalDialog> proposal([](PhysicalOfferProposalDialog &dialog) {
        auto *base = dialog.findChild<QComboBox *>(u"physical-offer-base"_s);
        // Changing a combo's index from code does not emit activated, so the test emits it by hand
        // with the index that carries the article's id.
        emit base->activated(base->findData(article(2)));
        // Lets pending events run, so whatever the choice of base queued is done before the next
        // widget is looked up.
        QTest::qWait(0);
        dialog.findChild<QCheckBox *>(u"physical-offer-tick-"_s + article(3))->click();
        QTest::qWait(0);
        QTest::keyClicks(dialog.findChild<QLineEdit *>(u"physical-offer-pieces-"_s + article(3)), u"2"_s);
        dialog.findChild<QComboBox *>(u"physical-offer-location"_s)->setCurrentIndex(0);
        QTest::keyClicks(dialog.findChild<QPlainTextEdit *>(u"physical-offer-reason"_s), u"Meme flacon"_s);
        dialog.findChild<LedgraActionButton *>(u"physical-offer-send"_s)->click();
    });
    page->findChild<LedgraActionButton *>(u"physical-offers-prepare"_s)->click();
    ASSERT_TRUE(proposal.wait());
    // Expects the seeded proposal plus the new one. Waiting for the load to end as well means
    // error() is read after the reload.
    ASSERT_TRUE(waitUntil([page] { return page->proposals().size() == 2 && !page->isLoading(); }));
    ASSERT_FALSE(page->error());
    // Copied, since the list it comes from may be replaced when the page reloads after the
    // decisions below.
    const QString created = page->proposals().back().id();
    // The base was given no piece count and stands at 1; the ticked article carries the 2 typed in
    // the dialog.
    EXPECT_EQ(page->proposals().back().offers(),
              (std::vector<PhysicalOfferSpec>{{article(2), 1}, {article(3), 2}}));
    EXPECT_EQ(page->proposals().back().offerShops(article(3)), u"Catalogue de cette marque"_s);

    // The seeded proposal refused, the new one approved.
    DialogAnswerer<PhysicalOfferDecisionDialog> refusal([](PhysicalOfferDecisionDialog &dialog) {
        QTest::keyClicks(dialog.findChild<QPlainTextEdit *>(u"physical-offer-decision-reason"_s), u"Pas le meme"_s);
        dialog.findChild<LedgraActionButton *>(u"physical-offer-decision-confirm"_s)->click();
    });
    page->findChild<LedgraActionButton *>(u"physical-offer-refuse-"_s + kSeededProposal)->click();
    ASSERT_TRUE(refusal.wait());
    ASSERT_TRUE(waitUntil([&] { return statusOf(*page, kSeededProposal) == u"pièce · Refusé"_s; }));

    // Unlike the refusal, the approval also ticks the verification box before it confirms.
    DialogAnswerer<PhysicalOfferDecisionDialog> approval([](PhysicalOfferDecisionDialog &dialog) {
        dialog.findChild<QCheckBox *>(u"physical-offer-verified"_s)->click();
        QTest::keyClicks(dialog.findChild<QPlainTextEdit *>(u"physical-offer-decision-reason"_s), u"Verifie"_s);
        dialog.findChild<LedgraActionButton *>(u"physical-offer-decision-confirm"_s)->click();
    });
    page->findChild<LedgraActionButton *>(u"physical-offer-approve-"_s + created)->click();
    ASSERT_TRUE(approval.wait());
    ASSERT_TRUE(waitUntil([&] { return statusOf(*page, created) == u"pièce · Validé et actif"_s; }));
    // findChild also finds hidden widgets, so a null result means the button has left the page,
    // not that it was merely hidden.
    EXPECT_EQ(page->findChild<QWidget *>(u"physical-offer-approve-"_s + created), nullptr);
    EXPECT_FALSE(page->error());
}

} // namespace
} // namespace ledgra::test
