// The review page of physical offer groupings and its two dialogs, driven
// through their widgets over the scripted transport.
#include "features/physical_offers/presentation/physical_offer_review_page.h"

#include "await_task.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_dialog_title.h"
#include "dialog_answerer.h"
#include "fake_clock.h"
#include "fake_ledgra_transport.h"
#include "features/catalog/catalog_screen_rows.h"
#include "features/catalog/data/supabase_catalog_administration_repository.h"
#include "features/physical_offers/application/physical_offer_messages.h"
#include "features/physical_offers/physical_offer_rows.h"
#include "features/physical_offers/presentation/physical_offer_decision_dialog.h"
#include "features/physical_offers/presentation/physical_offer_proposal_dialog.h"
#include "screenshots.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace ledgra {
namespace {

using namespace test;
using namespace Qt::StringLiterals;

// A bad piece count has its own text, apart from the one for the other fields, so a test can tell
// which local check answered.
const QString kPiecesError = u"Indiquez un nombre entier de pièces pour chaque offre sélectionnée."_s;
const QString kFieldsError = u"Choisissez l’article de base, au moins deux offres, une unité et un motif."_s;

// The changes are applied last, so they win over the given name too.
Json namedRow(int n, const char *name, const Json &changes = Json::object()) {
    Json row = catalogRow(n, {{"name", name}});
    row.update(changes);
    return row;
}

// A brand's catalog: savon noir (1), bougie (2), a service (3), an archived
// article (4) and ambre (5).
Json brandRow(int n) {
    // The names are out of order and mix upper and lower case. A sort by character code would put
    // Bougie before ambre, so the expected order needs a comparison that ignores case.
    switch (n) {
    case 1: return namedRow(1, "savon noir");
    case 2: return namedRow(2, "Bougie");
    case 3: return namedRow(3, "Atelier", {{"kind", "service"}, {"track_stock", false}});
    case 4: return namedRow(4, "Ancien savon", {{"is_active", false}});
    case 5: return namedRow(5, "ambre");
    default: return catalogRow(n);
    }
}

// The order of the members matters. The catalog refers to the transport, the offers come from the
// catalog and the services point at the clock. Members are destroyed in reverse, so the window and
// the page inside it go first, while everything they use still exists.
struct Screens {
    FakeLedgraTransport transport;
    std::shared_ptr<SupabaseCatalogAdministrationRepository> catalog =
        std::make_shared<SupabaseCatalogAdministrationRepository>(transport, false);
    // Page and dialogs share this one repository. The page's read fills its locations, and the
    // proposal dialog then offers them.
    std::shared_ptr<PhysicalOfferReviewRepository> offers = catalog->physicalOffers();
    FakeClock clock;
    // With UTC as the display zone, the times on screen equal those in the rows.
    PhysicalOfferScreenServices services{&clock, nullptr, QTimeZone::utc()};
    QWidget window;
    PhysicalOfferReviewPage *page = nullptr;

    Screens() {
        // Both replies are scripted before a page exists, so a test can still replace them between
        // the construction of this struct and open().
        transport.answerWith(kListCatalog, catalogOf(5, brandRow));
        transport.answer(kReviewFunction, jsonText(reviewReply(Json::array({proposalRow(1)}))));
        window.resize(1280, 860);
        new QVBoxLayout(&window);
    }

    PhysicalOfferReviewPage *open() {
        page = new PhysicalOfferReviewPage(kCatalogWorkspace, kCatalogBrand, catalog, offers, services, &window);
        window.layout()->addWidget(page);
        window.show();
        // Nothing here asks for a load: the page starts one by itself, and this waits for it to
        // end. A failed load ends the wait as well, so tests look at page->error() to tell the two
        // apart.
        EXPECT_TRUE(waitUntil([this] { return !page->isLoading(); }));
        return page;
    }

    template <typename W = QWidget>
    W *find(const QString &name) const {
        return window.findChild<W *>(name);
    }
    QString text(const QString &name) const {
        const auto *label = find<QLabel>(name);
        return label ? label->text() : u"<none>"_s;
    }
};

QStringList names(const std::vector<CatalogRecord> &records) {
    QStringList list;
    for (const CatalogRecord &record : records) {
        list << record.item().name();
    }
    return list;
}

TEST(PhysicalOfferReviewPage, KeepsActivePhysicalProductsSortedAndShowsEachProposal) {
    Screens screens;
    // This replaces the default reply, and has to happen before open() because the page reads as
    // soon as it is shown.
    screens.transport.answer(
        kReviewFunction,
        jsonText(reviewReply(Json::array(
            {proposalRow(1, {{"proposed_at", "2025-03-07T14:05:09.000250Z"}}),
             proposalRow(2, {{"decision", {{"decided_at", "2025-03-08T09:00:00Z"}, {"approved", true}}}}),
             proposalRow(3, {{"decision", {{"decided_at", "2025-03-08T10:30:00.5Z"}, {"approved", nullptr}}}})}))));
    PhysicalOfferReviewPage *page = screens.open();

    // Of the five rows, the service and the archived article drop out. The other three are sorted
    // without regard to case.
    EXPECT_EQ(names(page->articles()), (QStringList{u"ambre"_s, u"Bougie"_s, u"savon noir"_s}));
    EXPECT_FALSE(page->error());
    const QString first = u"physical-offer-"_s + proposalId(1);
    EXPECT_EQ(screens.text(first + u"-status"_s), u"pièce · À valider"_s);
    EXPECT_EQ(screens.text(first + u"-proposed"_s), u"Proposition : 2025-03-07 14:05:09.000250"_s);
    EXPECT_EQ(screens.text(first + u"-stock"_s), u"Stock commun : Entrepôt Akwa"_s);
    EXPECT_EQ(screens.text(first + u"-offer-"_s + articleId(1)),
              u"SAV-1 · Savon noir\nKora en ligne → 1 pièce(s) / offre"_s);
    EXPECT_EQ(screens.text(first + u"-offer-"_s + articleId(2)),
              u"SAV-6 · Savon noir x6\nCatalogue de cette marque → 6 pièce(s) / offre"_s);
    // An undecided proposal gets no decision line at all, not an empty one.
    EXPECT_EQ(screens.find(first + u"-decided"_s), nullptr);

    const QString approved = u"physical-offer-"_s + proposalId(2);
    EXPECT_EQ(screens.text(approved + u"-status"_s), u"pièce · Validé et actif"_s);
    EXPECT_EQ(screens.text(approved + u"-decided"_s), u"Décision : 2025-03-08 09:00:00.000"_s);
    // Once there is an outcome the approve button is not built, which differs from being built and
    // disabled.
    EXPECT_EQ(screens.find(u"physical-offer-approve-"_s + proposalId(2)), nullptr);

    // Decided in time but without an outcome: still awaiting, with both buttons.
    const QString pending = u"physical-offer-"_s + proposalId(3);
    EXPECT_EQ(screens.text(pending + u"-status"_s), u"pièce · À valider"_s);
    EXPECT_EQ(screens.text(pending + u"-decided"_s), u"Décision : 2025-03-08 10:30:00.500"_s);
    for (const char *action : {"physical-offer-refuse-", "physical-offer-approve-"}) {
        auto *button = screens.find<LedgraActionButton>(QString::fromLatin1(action) + proposalId(3));
        ASSERT_NE(button, nullptr) << action;
        EXPECT_TRUE(button->isEnabled()) << action;
    }
    EXPECT_TRUE(screens.find<LedgraActionButton>(u"physical-offers-prepare"_s)->isEnabled());
    // The note for an empty list exists even when there are cards, and is merely hidden.
    EXPECT_TRUE(screens.find(u"physical-offers-empty"_s)->isHidden());
}

TEST(PhysicalOfferReviewPage, AFailedReloadKeepsTheCardsAndClosesTheActions) {
    Screens screens;
    PhysicalOfferReviewPage *page = screens.open();
    ASSERT_NE(screens.find(u"physical-offer-card-"_s + proposalId(1)), nullptr);

    // The failure is used up by one call. The second refresh below therefore gets the standing
    // reply from Screens again.
    screens.transport.failOnce(kReviewFunction, FakeLedgraTransport::restError(u"P0001"_s, u"review_stale"_s));
    screens.find<LedgraActionButton>(u"physical-offers-refresh"_s)->click();
    ASSERT_TRUE(waitUntil([page] { return !page->isLoading(); }));

    EXPECT_EQ(page->error(), u"Le catalogue a changé. Préparez une nouvelle proposition après relecture."_s);
    // The failed read replaces nothing: the proposal and the three articles are those of the first
    // load.
    EXPECT_EQ(page->proposals().size(), 1u);
    EXPECT_EQ(page->articles().size(), 3u);
    EXPECT_NE(screens.find(u"physical-offer-card-"_s + proposalId(1)), nullptr);
    // The kept data may be out of date, so preparing, approving and refusing are closed until a
    // read succeeds. Refreshing stays open, being the way out of this state.
    EXPECT_FALSE(screens.find<LedgraActionButton>(u"physical-offers-prepare"_s)->isEnabled());
    EXPECT_FALSE(screens.find<LedgraActionButton>(u"physical-offer-approve-"_s + proposalId(1))->isEnabled());
    EXPECT_FALSE(screens.find<LedgraActionButton>(u"physical-offer-refuse-"_s + proposalId(1))->isEnabled());
    EXPECT_TRUE(screens.find<LedgraActionButton>(u"physical-offers-refresh"_s)->isEnabled());

    screens.find<LedgraActionButton>(u"physical-offers-refresh"_s)->click();
    ASSERT_TRUE(waitUntil([page] { return !page->isLoading(); }));
    EXPECT_FALSE(page->error());
    EXPECT_TRUE(screens.find<LedgraActionButton>(u"physical-offers-prepare"_s)->isEnabled());
}

TEST(PhysicalOfferReviewPage, ACatalogThatCannotBeReadWholeShowsTheDefaultText) {
    // Both catalogs break the read in a different way: one is larger than the limit, the other
    // repeats an article between pages. Either must end as an error and not as a shortened or
    // doubled list.
    const struct {
        const char *name;
        FakeLedgraTransport::Handler catalog;
    } cases[] = {
        {"more than 2000 articles", catalogOf(2100)},
        {"an article read twice",
         [](const FakeLedgraTransport::Call &call) {
             // The second page starts again with the last article of the first.
             const int first = afterIndex(call.parameters) + (afterIndex(call.parameters) == 0 ? 1 : 0);
             // For the first page the index is 0 and the rows start at 1. For a later page they
             // start at the index itself: after article 50, the next page would begin with 50
             // again instead of 51.
             return FakeLedgraTransport::Reply::text(pageReply(call.parameters, first, 51));
         }},
    };
    for (const auto &c : cases) {
        Screens screens;
        screens.transport.answerWith(kListCatalog, c.catalog);
        PhysicalOfferReviewPage *page = screens.open();
        EXPECT_EQ(page->error(), kPhysicalOfferDefaultError) << c.name;
        // The review reply is valid and holds a proposal, yet none is taken over. The page accepts
        // catalog and proposals together or not at all.
        EXPECT_TRUE(page->proposals().empty()) << c.name << ": nothing replaced";
        EXPECT_TRUE(page->articles().empty()) << c.name;
        EXPECT_FALSE(screens.find<LedgraActionButton>(u"physical-offers-prepare"_s)->isEnabled()) << c.name;
    }
}

// The proposal dialog over the page's articles, opened inside the window.
struct ProposalDialog {
    Screens screens;
    PhysicalOfferProposalDialog *dialog = nullptr;
    // Optional because the wait can start just after the dialog exists, in the constructor body.
    std::optional<SharedResult<std::optional<int>>> result;

    explicit ProposalDialog(int articles = 5) {
        // Five articles are what Screens scripts already, with names, a service and an archived
        // row. Another count swaps in plain generated rows, and has to do so before the page
        // opens.
        if (articles != 5) {
            screens.transport.answerWith(kListCatalog, catalogOf(articles));
        }
        // The page must have loaded before the dialog is built: the articles are passed from the
        // page, and the locations come from the repository it has just read through.
        screens.open();
        dialog = new PhysicalOfferProposalDialog(kCatalogWorkspace, kCatalogBrand, screens.page->articles(),
                                                 screens.offers, screens.services, screens.page);
        result = SharedResult<std::optional<int>>::start(LedgraDialog::ask(dialog));
        processEvents();
    }

    template <typename W = QWidget>
    W *find(const QString &name) const {
        return dialog->findChild<W *>(name);
    }
    void chooseBase(int article) {
        auto *base = find<QComboBox>(u"physical-offer-base"_s);
        const int index = base->findData(articleId(article));
        ASSERT_GE(index, 0);
        // QComboBox emits activated when a user picks an entry, but not on setCurrentIndex, so the
        // signal is sent by hand. Note that a failed ASSERT above leaves this helper and not the
        // test.
        emit base->activated(index);
        processEvents();
    }
    void tick(int article) {
        find<QCheckBox>(u"physical-offer-tick-"_s + articleId(article))->click();
        processEvents();
    }
    // Goes through key events, so the field reacts as it does to a user. An empty text leaves the
    // field cleared, which one of the piece count cases relies on.
    void typePieces(int article, const QString &text) {
        auto *field = find<QLineEdit>(u"physical-offer-pieces-"_s + articleId(article));
        ASSERT_NE(field, nullptr);
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }
    // The keys are added to what the field already holds; nothing is cleared first.
    void typeReason(const QString &text) {
        QTest::keyClicks(find<QPlainTextEdit>(u"physical-offer-reason"_s), text);
    }
    // Base 1, offer 2 at six pieces, the first location, a reason.
    void fill() {
        chooseBase(1);
        tick(2);
        typePieces(2, u"6"_s);
        find<QComboBox>(u"physical-offer-location"_s)->setCurrentIndex(0);
        typeReason(u"Meme savon"_s);
    }
    // Runs the event loop briefly, which is enough for a local check to answer. A test that
    // expects a reply from the transport has to wait for the result itself.
    void send() {
        find<LedgraActionButton>(u"physical-offer-send"_s)->click();
        processEvents();
    }
};

TEST(PhysicalOfferProposalDialog, TheBaseJoinsAtOnePieceLockedAndAnEarlierBaseStaysEditable) {
    ProposalDialog d;
    // Article 2 is first picked at six pieces, so that becoming the base has an earlier value to
    // overwrite.
    d.tick(2);
    d.typePieces(2, u"6"_s);
    d.chooseBase(2);
    EXPECT_EQ(d.dialog->selection(), (PhysicalOfferSelectionEntries{{articleId(2), u"1"_s}}));
    EXPECT_EQ(d.find<QLineEdit>(u"physical-offer-name"_s)->text(), u"Bougie"_s);
    EXPECT_FALSE(d.find<QCheckBox>(u"physical-offer-tick-"_s + articleId(2))->isEnabled());
    EXPECT_TRUE(d.find<QLineEdit>(u"physical-offer-pieces-"_s + articleId(2))->isReadOnly());

    // The new base is added behind the earlier one, since entries keep the order in which they
    // joined. Article 2 stays at one piece and does not return to its six, but it can be edited
    // and unticked again.
    d.chooseBase(1);
    EXPECT_EQ(d.dialog->selection(), (PhysicalOfferSelectionEntries{{articleId(2), u"1"_s}, {articleId(1), u"1"_s}}));
    EXPECT_TRUE(d.find<QCheckBox>(u"physical-offer-tick-"_s + articleId(2))->isEnabled());
    EXPECT_FALSE(d.find<QLineEdit>(u"physical-offer-pieces-"_s + articleId(2))->isReadOnly());

    // The search hides an offer without unselecting it.
    QTest::keyClicks(d.find<QLineEdit>(u"physical-offer-search"_s), u"  AMBRE "_s);
    processEvents();
    EXPECT_EQ(d.dialog->listedIds(), QStringList{articleId(5)});
    EXPECT_EQ(d.dialog->selection().size(), 2u);
    d.dialog->done(physicalOfferClosedUnsent);
    ASSERT_TRUE(waitUntil([&] { return d.result->isDone(); }));
    // The answer says whether something was sent, which is what the page needs to decide about
    // reloading. Here it is false; after an attempt it is true, even when the server refused.
    EXPECT_EQ(physicalOfferDialogAnswer(d.result->get()), std::optional<bool>(false));
}

TEST(PhysicalOfferProposalDialog, LocalChecksShowTheirTextAndSendNothing) {
    // A fraction, zero, an empty field and one more than a million all give the text about pieces.
    // Each value gets its own dialog, so no error text is carried over from the one before.
    for (const QString &pieces : {u"1.5"_s, u"0"_s, u""_s, u"1000001"_s}) {
        ProposalDialog d;
        d.fill();
        d.typePieces(2, pieces);
        d.send();
        EXPECT_EQ(d.dialog->errorText(), kPiecesError) << pieces.toStdString();
        // A local refusal is not an attempt. The dialog counts as sent once a request has gone
        // out, and then it locks.
        EXPECT_FALSE(d.dialog->isSent());
        EXPECT_EQ(d.screens.transport.callCount(kProposeFunction), 0);
        d.dialog->done(physicalOfferClosedUnsent);
    }
    {
        ProposalDialog d(60);
        d.fill();
        // The filled form already holds articles 1 and 2. Adding 3 to 51 makes 49 more, 51 in
        // total and one above the limit, while each piece count stays valid.
        for (int n = 3; n <= 51; ++n) {
            d.tick(n);
            d.typePieces(n, u"2"_s);
        }
        d.send();
        EXPECT_EQ(d.dialog->errorText(), kFieldsError) << "51 offers";
        d.dialog->done(physicalOfferClosedUnsent);
    }
    {
        ProposalDialog d;
        d.fill();
        // The unit is prefilled, which is why fill() does not type one. It has to be cleared to
        // reach this check.
        d.find<QLineEdit>(u"physical-offer-unit"_s)->selectAll();
        QTest::keyClick(d.find<QLineEdit>(u"physical-offer-unit"_s), Qt::Key_Backspace);
        d.send();
        EXPECT_EQ(d.dialog->errorText(), kFieldsError) << "an emptied unit";
        d.dialog->done(physicalOfferClosedUnsent);
    }
    {
        // A repository that never read offers no location.
        ProposalDialog d;
        // Locations are held per repository object, so this new one has none even though the page
        // has read through its own.
        auto fresh = d.screens.catalog->physicalOffers();
        d.dialog->done(physicalOfferClosedUnsent);
        // The pointer now names the second dialog, so the helpers act on that one. The result
        // still belongs to the first dialog, which was closed above.
        d.dialog = new PhysicalOfferProposalDialog(kCatalogWorkspace, kCatalogBrand, d.screens.page->articles(), fresh,
                                                   d.screens.services, d.screens.page);
        d.dialog->open();
        processEvents();
        EXPECT_EQ(d.find<QComboBox>(u"physical-offer-location"_s)->count(), 0);
        // On an empty combo box setCurrentIndex(0) selects nothing, so the rest of the form is
        // complete and the location alone is absent.
        d.fill();
        d.send();
        EXPECT_EQ(d.dialog->errorText(), kFieldsError) << "no location";
        d.dialog->done(physicalOfferClosedUnsent);
    }
    processEvents();
}

TEST(PhysicalOfferProposalDialog, ASentProposalClosesWithTrue) {
    ProposalDialog d;
    // Screens scripts no reply for proposals, so this has to be in place before the form is sent.
    d.screens.transport.answer(kProposeFunction, "null");
    d.fill();
    d.send();
    ASSERT_TRUE(waitUntil([&] { return d.result->isDone(); }));
    EXPECT_EQ(d.result->get(), std::optional<int>(QDialog::Accepted));
    ASSERT_EQ(d.screens.transport.callCount(kProposeFunction), 1);
    const Json sent = d.screens.transport.callsTo(kProposeFunction)[0].parameters;
    // The base stands first because fill() chooses it before ticking article 2.
    EXPECT_EQ(sent.at("p_offers"),
              (Json::array({Json{{"catalog_item_id", articleId(1).toStdString()}, {"pieces_per_offer", 1}},
                            Json{{"catalog_item_id", articleId(2).toStdString()}, {"pieces_per_offer", 6}}})));
    // fill() types no name: it was taken from the chosen base article.
    EXPECT_EQ(sent.at("p_article_name"), "savon noir");
    EXPECT_EQ(sent.at("p_stock_location_id"), locationId(1).toStdString());
    // The part after the prefix is the fake clock's time in microseconds and therefore fixed. Two
    // random integers follow it, so the comparison stops at the prefix.
    EXPECT_TRUE(QString::fromStdString(sent.at("p_idempotency_key").get<std::string>())
                    .startsWith(u"physical-offers:1767225600000000:"_s));
}

TEST(PhysicalOfferProposalDialog, ARefusalLocksTheDialogAndClosingItReloadsThePage) {
    Screens screens;
    screens.transport.fail(kProposeFunction, FakeLedgraTransport::restError(u"P0001"_s, u"already_grouped"_s));
    screens.open();
    // A QPointer turns null if the dialog is deleted, so the check below fails cleanly instead of
    // reading freed memory.
    QPointer<PhysicalOfferProposalDialog> opened;
    // The dialog is opened by the page's own button and merely noted here. Had the test built it,
    // as ProposalDialog does, the page would not be waiting for the answer and could not reload.
    DialogAnswerer<PhysicalOfferProposalDialog> answer([&](PhysicalOfferProposalDialog &dialog) { opened = &dialog; });
    screens.find<LedgraActionButton>(u"physical-offers-prepare"_s)->click();
    ASSERT_TRUE(answer.wait());
    ASSERT_TRUE(opened);

    const auto find = [&](const QString &name) { return opened->findChild<QWidget *>(name); };
    // The page's list is sorted by name and begins with ambre, so the base is not article 2, whose
    // tick would otherwise be locked.
    emit opened->findChild<QComboBox *>(u"physical-offer-base"_s)->activated(0);
    processEvents();
    opened->findChild<QCheckBox *>(u"physical-offer-tick-"_s + articleId(2))->click();
    processEvents();
    QTest::keyClicks(opened->findChild<QLineEdit *>(u"physical-offer-pieces-"_s + articleId(2)), u"4"_s);
    opened->findChild<QComboBox *>(u"physical-offer-location"_s)->setCurrentIndex(0);
    QTest::keyClicks(opened->findChild<QPlainTextEdit *>(u"physical-offer-reason"_s), u"Meme bougie"_s);
    opened->findChild<LedgraActionButton *>(u"physical-offer-send"_s)->click();
    ASSERT_TRUE(waitUntil([&] { return !opened->isBusy(); }));

    EXPECT_EQ(opened->errorText(), u"Une offre appartient déjà à un article physique. Relisez les correspondances."_s);
    // The server refused, but the request did go out. The form stays locked and cannot be sent
    // again; the user has to close it and read the current state.
    EXPECT_TRUE(opened->isSent());
    EXPECT_FALSE(find(u"physical-offer-send"_s)->isEnabled());
    EXPECT_FALSE(find(u"physical-offer-name"_s)->isEnabled());
    EXPECT_FALSE(find(u"physical-offer-base"_s)->isEnabled());
    EXPECT_FALSE(find(u"physical-offer-tick-"_s + articleId(2))->isEnabled());
    auto *cancel = opened->findChild<LedgraActionButton *>(u"physical-offer-cancel"_s);
    EXPECT_EQ(cancel->label(), u"Fermer et relire"_s);

    // Counted just before the click, so the reads made when the page opened do not matter.
    const int reads = screens.transport.callCount(kReviewFunction);
    cancel->click();
    ASSERT_TRUE(waitUntil([&] { return screens.transport.callCount(kReviewFunction) == reads + 1; }));
    // The reload is left to finish, so that the screens are not torn down in the middle of it.
    ASSERT_TRUE(waitUntil([&] { return !screens.page->isLoading(); }));
}

TEST(PhysicalOfferProposalDialog, EscapeAnswersNothingAndThePageDoesNotReload) {
    Screens screens;
    screens.open();
    DialogAnswerer<PhysicalOfferProposalDialog> answer([](PhysicalOfferProposalDialog &dialog) {
        // The keyboard starts on the first control of the body.
        EXPECT_EQ(dialog.focusWidget(), dialog.findChild<QComboBox *>(u"physical-offer-base"_s));
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    // Taken after the first load, so an increase could come only from an unwanted reload.
    const int reads = screens.transport.callCount(kReviewFunction);
    screens.find<LedgraActionButton>(u"physical-offers-prepare"_s)->click();
    ASSERT_TRUE(answer.wait());
    // A reload that must not happen cannot be waited for. Several rounds of events give a wrong
    // one the time to show up.
    processEvents(10);
    EXPECT_EQ(screens.transport.callCount(kReviewFunction), reads);
    EXPECT_FALSE(screens.page->isLoading());
}

// The decision dialog on the page's first proposal.
struct DecisionDialog {
    Screens screens;
    PhysicalOfferDecisionDialog *dialog = nullptr;
    std::optional<SharedResult<std::optional<int>>> result;

    explicit DecisionDialog(bool approve) {
        screens.open();
        // at(0) needs a loaded page and throws if the read gave no proposal. The approve flag
        // selects which of the two forms of the dialog is built.
        dialog = new PhysicalOfferDecisionDialog(kCatalogWorkspace, kCatalogBrand, screens.page->proposals().at(0),
                                                 screens.offers, approve, screens.services, screens.page);
        result = SharedResult<std::optional<int>>::start(LedgraDialog::ask(dialog));
        processEvents();
    }
    LedgraActionButton *confirm() const {
        return dialog->findChild<LedgraActionButton *>(u"physical-offer-decision-confirm"_s);
    }
    void typeReason(const QString &text) {
        QTest::keyClicks(dialog->findChild<QPlainTextEdit *>(u"physical-offer-decision-reason"_s), text);
    }
};

TEST(PhysicalOfferDecisionDialog, ApprovingWaitsForTheTickAndAReasonOfThreeCharacters) {
    DecisionDialog d(true);
    d.screens.transport.answer(kDecideFunction, "null");
    EXPECT_EQ(d.dialog->windowTitle(), u"Valider et activer les correspondances"_s);
    // The currency comes from the proposal's snapshot rows, both of which say XAF.
    EXPECT_EQ(d.dialog->findChild<QLabel *>(u"physical-offer-decision-currency"_s)->text(),
              u"Devise du stock : XAF · prix de vente conservés"_s);
    EXPECT_EQ(d.dialog->findChild<QLabel *>(u"physical-offer-decision-offer-"_s + articleId(2))->text(),
              u"SAV-6 · Savon noir x6\nCatalogue de cette marque · XAF → 6 pièce(s) / offre"_s);
    // The button depends on the tick alone. The reason is still empty when the button opens, and
    // is checked on the click.
    EXPECT_FALSE(d.confirm()->isEnabled());
    d.dialog->findChild<QCheckBox *>(u"physical-offer-verified"_s)->click();
    EXPECT_TRUE(d.confirm()->isEnabled());

    // Four characters are typed, but two remain after trimming, one short of the minimum. The
    // dialog answers by itself and no request goes out.
    d.typeReason(u" ok "_s);
    d.confirm()->click();
    EXPECT_EQ(d.dialog->errorText(), u"Indiquez le motif de votre décision."_s);
    EXPECT_EQ(d.screens.transport.callCount(kDecideFunction), 0);

    // This is added to the text already there, so the field holds " ok Verifie" and passes. The
    // earlier local error did not lock the form.
    d.typeReason(u"Verifie"_s);
    d.confirm()->click();
    ASSERT_TRUE(waitUntil([&] { return d.result->isDone(); }));
    EXPECT_EQ(d.result->get(), std::optional<int>(QDialog::Accepted));
    EXPECT_EQ(d.screens.transport.lastCall().parameters.at("p_approve"), true);
}

TEST(PhysicalOfferDecisionDialog, ARefusalNeedsNoTickAndTheOwnerRuleShowsItsText) {
    DecisionDialog d(false);
    d.screens.transport.fail(kDecideFunction, FakeLedgraTransport::restError(u"42501"_s, u"owner_required"_s, 403));
    // The box to confirm the check is not built for a refusal, so the button is open from the
    // start.
    EXPECT_EQ(d.dialog->findChild<QCheckBox *>(u"physical-offer-verified"_s), nullptr);
    EXPECT_TRUE(d.confirm()->isEnabled());
    d.typeReason(u"Pas le meme savon"_s);
    d.confirm()->click();
    ASSERT_TRUE(waitUntil([&] { return !d.dialog->isBusy(); }));
    EXPECT_EQ(d.dialog->errorText(), u"La validation est réservée au propriétaire du workspace."_s);
    // As with a proposal, one answered attempt locks the form, whatever the answer was.
    EXPECT_FALSE(d.confirm()->isEnabled());
    EXPECT_FALSE(d.dialog->findChild<QWidget *>(u"physical-offer-decision-reason"_s)->isEnabled());

    d.dialog->titleRow()->closeButton()->click();
    ASSERT_TRUE(waitUntil([&] { return d.result->isDone(); }));
    // Closing by the title button after an attempt reports true, so the caller learns that a
    // request went out although it was refused.
    EXPECT_EQ(physicalOfferDialogAnswer(d.result->get()), std::optional<bool>(true));
}

TEST(PhysicalOfferDecisionDialog, ADecisionWithoutAnswerAfterTwentyFiveSecondsShowsTheDefaultText) {
    DecisionDialog d(false);
    // A reply is scripted and then held back, so that releasing it later has something to deliver.
    d.screens.transport.answer(kDecideFunction, "null");
    d.screens.transport.hold(kDecideFunction);
    d.typeReason(u"Doublon"_s);
    d.confirm()->click();
    processEvents();
    EXPECT_TRUE(d.dialog->isBusy());
    // One millisecond below the limit the dialog must still be waiting; the next one makes exactly
    // 25,000. Moving the fake clock makes the edge exact without a real wait.
    d.screens.clock.advance(std::chrono::milliseconds(24'999));
    processEvents();
    EXPECT_TRUE(d.dialog->isBusy());
    d.screens.clock.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(waitUntil([&] { return !d.dialog->isBusy(); }));
    EXPECT_EQ(d.dialog->errorText(), kPhysicalOfferDefaultError);
    // The time-out ends the waiting but leaves the dialog open, so the user can read the text.
    EXPECT_FALSE(d.result->isDone());
    // The late answer changes nothing.
    d.screens.transport.release();
    processEvents();
    EXPECT_FALSE(d.result->isDone());
    d.dialog->findChild<LedgraActionButton *>(u"physical-offer-decision-close"_s)->click();
    ASSERT_TRUE(waitUntil([&] { return d.result->isDone(); }));
    // The closing code says that a request was sent, not that it was accepted. The reply came
    // after the dialog had given up, so the outcome counts as unknown here.
    EXPECT_EQ(d.result->get(), std::optional<int>(physicalOfferClosedAfterSend));
}

TEST(PhysicalOfferScreens, LookRightInBothThemesAndWidths) {
    // Returns a function that builds the picture for a given width. The step passed in runs after
    // the page has loaded, and is where a dialog gets opened. It is captured by copy because it is
    // used after this lambda has returned.
    const auto build = [](const std::function<void(Screens &)> &then) {
        return [then](int width) -> QWidget * {
            // Created on the heap because it has to outlive this call. It is deleted together with
            // the holder, further down.
            auto *fixture = new Screens();
            fixture->transport.answer(
                kReviewFunction,
                jsonText(reviewReply(Json::array(
                    {proposalRow(1, {{"proposed_at", "2025-03-07T14:05:09.000250Z"}}),
                     proposalRow(2,
                                 {{"decision", {{"decided_at", "2025-03-08T09:00:00Z"}, {"approved", true}}}})}))));
            fixture->window.resize(width, 860);
            fixture->open();
            then(*fixture);
            processEvents(5);
            // The picture is of the window; the fixture goes with it.
            auto *holder = new QWidget();
            holder->resize(width, 860);
            auto *layout = new QVBoxLayout(holder);
            layout->setContentsMargins(0, 0, 0, 0);
            // The dialogs open inside the window, so grabbing the window catches them too.
            QPixmap shot = fixture->window.grab();
            auto *label = new QLabel(holder);
            label->setPixmap(shot);
            layout->addWidget(label);
            QObject::connect(holder, &QObject::destroyed, [fixture] { delete fixture; });
            return holder;
        };
    };
    // Two themes at two widths make four pictures. Without a screenshot folder nothing is saved
    // and the expected count is 0, so the test also passes on a machine that takes no pictures.
    EXPECT_EQ(saveScreenshots(u"physical-offers-page"_s, build([](Screens &) {}), 860).size(),
              screenshotFolder().isEmpty() ? 0 : 4);
    EXPECT_EQ(saveScreenshots(u"physical-offers-proposal"_s, build([](Screens &s) {
                                  auto *dialog = new PhysicalOfferProposalDialog(
                                      kCatalogWorkspace, kCatalogBrand, s.page->articles(), s.offers, s.services,
                                      s.page);
                                  dialog->open();
                                  processEvents();
                                  // The base is set through the dialog's own method here, with no
                                  // combo box signal. It comes before the tick, so the picture
                                  // shows the locked base next to an open offer.
                                  dialog->chooseBase(articleId(1));
                                  dialog->findChild<QCheckBox *>(u"physical-offer-tick-"_s + articleId(2))->click();
                              }),
                              860)
                  .size(),
              screenshotFolder().isEmpty() ? 0 : 4);
    // Uses the approving form, which has the box to tick and so shows more than the refusing one.
    EXPECT_EQ(saveScreenshots(u"physical-offers-decision"_s, build([](Screens &s) {
                                  auto *dialog = new PhysicalOfferDecisionDialog(
                                      kCatalogWorkspace, kCatalogBrand, s.page->proposals().at(0), s.offers, true,
                                      s.services, s.page);
                                  dialog->open();
                              }),
                              860)
                  .size(),
              screenshotFolder().isEmpty() ? 0 : 4);
}

} // namespace
} // namespace ledgra
