// The fast form-invoice dialog with its real controller and repository over
// the scripted transport, a clipboard of the test's own and the fake clock.
#include "features/imports/connected_import_test_support.h"

#include "dialog_answerer.h"
#include "fake_clipboard.h"
#include "screenshots.h"

#include "core/widgets/keyed_slot.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_menu_button.h"
#include "features/imports/application/quorel_fast_invoice_bootstrap.h"
#include "features/imports/presentation/quorel_fast_invoice_dialog.h"
#include "features/imports/presentation/quorel_submission_result_tile.h"
#include "features/invoices/presentation/invoice_catalog_picker.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <list>

namespace ledgra::imports_testing {
namespace {

using namespace std::chrono_literals;
using Outcome = SharedResult<std::optional<InvoiceDraft>>;

const QString kAwaMail = u"awa.ndongo@example.com"_s;

// The parameter is copied into the coroutine, so the task depends on the clipboard object and not
// on the lambda that called it. Each call makes a new read, which lets a test change the contents
// after the dialog has opened.
QCoro::Task<QString> readOf(const LedgraClipboard *clipboard) {
    co_return QuorelFastInvoiceBootstrap::readClipboardIdentifier(clipboard);
}

// A record of the earlier billing product for the same person.
Json telluraRow() {
    // It carries the same mail address as kAwaMail, so a search by that address can return it
    // beside the newer record. Its kind and id form the reference "tellura:FAC-2019-0042" that the
    // keyboard test expects.
    return personRow(u"FAC-2019-0042"_s, {{"first_name", "Awa"}, {"last_name", "Ndongo"}, {"email", kAwaMail.toStdString()}},
                     {{"source_kind", "tellura"}, {"form_title", nullptr}});
}

// Runs one dialog from opening to result. Targets, catalogues and clipboard contents are set
// before open(), because opening already reads the clipboard and searches. Time moves only when a
// test advances session.clock, and processEvents() then lets the waiting work finish. The search
// callback and the clipboard reader hold this object's address, so it must stay where it was
// built.
struct Fixture {
    ImportSession session;
    test::FakeClipboard clipboard;
    // The search's answer by identifier; an empty page for any other.
    QHash<QString, QByteArray> replies;
    // The window the dialog opens in; the screenshots take it over.
    std::unique_ptr<QWidget> ownedHost = std::make_unique<QWidget>();
    // Declared after ownedHost because it is initialised from it. It still points to the window
    // after releaseHost(), for as long as the new owner keeps that window.
    QWidget *host = ownedHost.get();
    ImportPageComposition imports;
    std::optional<Outcome> outcome;
    QPointer<QuorelFastInvoiceDialog> dialog;

    explicit Fixture(QList<InvoiceDraftTarget> targets = {shop()}, int width = 1280) {
        session.targets = std::move(targets);
        // The table is looked up when the search is made, not when it is scripted, so a test can
        // add or replace a reply after the dialog has opened.
        session.inner.answerWith(kSearch, [this](const test::FakeLedgraTransport::Call &call) {
            const QString identifier = QString::fromStdString(call.parameters.at("p_identifier").get<std::string>());
            return test::FakeLedgraTransport::Reply::text(replies.value(identifier, searchReply({})));
        });
        host->setObjectName(u"host"_s);
        host->resize(width, 860);
        host->show();
    }
    ~Fixture() {
        // The window goes first, and the dialog inside it, while the composition, the clipboard
        // and the session still exist. The event pass then runs what that destruction queued.
        // After releaseHost() the pointer is null and the reset does nothing.
        ownedHost.reset();
        test::processEvents();
    }
    QWidget *releaseHost() { return ownedHost.release(); }

    // With no pending read, the dialog gets its identifier through the reader given below. With
    // one, a test decides when the identifier arrives by setting the value later.
    void open(std::optional<SharedResult<QString>> pending = std::nullopt,
              std::optional<WorkspaceId> workspace = WorkspaceId(kWorkspace)) {
        imports = session.composition();
        // show() ends when the dialog closes, so its task is kept running here and closed() can
        // ask whether it is done.
        outcome = Outcome::start(QuorelFastInvoiceDialog::show(host, imports, std::move(pending), std::move(workspace),
                                                               [this] { return readOf(&clipboard); }));
        test::processEvents();
        dialog = host->findChild<QuorelFastInvoiceDialog *>();
        // A fatal assertion in a helper leaves only the helper; the calling test would go on with
        // a null dialog.
        ASSERT_TRUE(dialog);
    }

    // False before open() as well, since there is no outcome yet.
    bool closed() const { return outcome && outcome->isDone(); }
    // To be read after closed() is true: outcome is dereferenced without a check. An empty draft
    // means that the dialog was dismissed.
    std::optional<InvoiceDraft> result() const { return outcome->get(); }
    QLineEdit *field() const { return dialog->identifierField()->lineEdit(); }
    template <typename T = QWidget>
    T *find(const QString &name) const {
        // Gives null when no child has both this name and this type, so a wrong name shows as a
        // crash or a failed assertion at the caller.
        return dialog->findChild<T *>(name);
    }
    QList<QuorelSubmissionResultTile *> tiles() const {
        QList<QuorelSubmissionResultTile *> shown;
        for (QuorelSubmissionResultTile *tile : dialog->findChildren<QuorelSubmissionResultTile *>()) {
            // Visibility is asked relative to the dialog, so a tile that is hidden, or sits in a
            // hidden part of the dialog, does not count as a result.
            if (tile->isVisibleTo(dialog)) {
                shown << tile;
            }
        }
        return shown;
    }
    // Types at the cursor, then moves the clock by exactly the debounce delay so that the waiting
    // search starts, and lets its reply arrive. Tests that need the time before the search use
    // keyClicks directly.
    void type(const QString &text) {
        QTest::keyClicks(field(), text);
        session.clock.advance(QuorelFastInvoiceDialog::kDebounce);
        test::processEvents();
    }
};

TEST(QuorelFastInvoiceDialog, AClipboardAddressFillsTheFieldAndIsSearchedAtOnce) {
    Fixture f;
    // The blanks and the line break are cut but the capitals stay, so the scripted reply below is
    // keyed by the trimmed text in its original case.
    f.clipboard.contents = u"  Awa.Ndongo@example.com \n"_s;
    // The count of exact matches travels apart from the rows: one row with a count of 2 gives one
    // tile and a message that speaks of 2.
    f.replies.insert(u"Awa.Ndongo@example.com"_s, searchReply({awaRow()}, 2));
    f.open();
    EXPECT_EQ(f.field()->text(), u"Awa.Ndongo@example.com"_s);
    EXPECT_EQ(f.session.searchedIdentifiers().constLast(), u"Awa.Ndongo@example.com"_s);
    EXPECT_EQ(f.tiles().size(), 1);
    EXPECT_EQ(f.dialog->message(), u"2 correspondance(s) exacte(s). Vérifiez la source et la personne."_s);
    EXPECT_EQ(f.field(), QApplication::focusWidget()) << "the field has the keyboard";
}

TEST(QuorelFastInvoiceDialog, AnEmptyOrRefusedClipboardShowsTheMessageAndSearchesNothing) {
    // Three contents that are no identifier: nothing at all, a word with digits and a long dotted
    // string. Each gets its own fixture, because the read at opening is what is tested.
    for (const QString &contents : {QString(), u"Summer2024"_s, u"eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.c2ln"_s}) {
        Fixture f;
        f.clipboard.contents = contents;
        f.open();
        EXPECT_TRUE(f.field()->text().isEmpty()) << contents.toStdString();
        EXPECT_EQ(f.dialog->message(), QuorelFastInvoiceDialog::kClipboardMessage) << contents.toStdString();
        EXPECT_EQ(f.session.searchedIdentifiers(), QStringList{QString()}) << "only the shop's recent submissions";
    }
    // The button reads again, under the same rule.
    Fixture f;
    f.open();
    // Set after opening, so the first read found nothing and the text can only come from the
    // button. The number keeps its plus sign and spaces, in the field and in the search.
    f.clipboard.contents = u"+237 699 12 34 56"_s;
    QTest::mouseClick(f.find<QToolButton>(u"quorelReadClipboard"_s), Qt::LeftButton);
    test::processEvents();
    EXPECT_EQ(f.field()->text(), u"+237 699 12 34 56"_s);
    EXPECT_EQ(f.session.searchedIdentifiers().constLast(), u"+237 699 12 34 56"_s);
}

TEST(QuorelFastInvoiceDialog, WhatIsTypedBeforeThePendingReadEndsStays) {
    Fixture f;
    SharedResult<QString> pending;
    // The read is still unanswered when the dialog opens, so the field is empty and free to type
    // in.
    f.open(pending);
    f.type(u"bob@y.org"_s);
    // The late address must neither replace the typed one nor start a search of its own. The list
    // of searches below would otherwise have a third entry.
    pending.setValue(kAwaMail);
    test::processEvents();
    EXPECT_EQ(f.field()->text(), u"bob@y.org"_s);
    EXPECT_EQ(f.session.searchedIdentifiers(), (QStringList{QString(), u"bob@y.org"_s}))
        << "searched once, 280 ms after the last key";
    EXPECT_NE(f.dialog->message(), QuorelFastInvoiceDialog::kClipboardMessage);
}

TEST(QuorelFastInvoiceDialog, TheSingleSureMatchOpensByItselfOnce) {
    Fixture f;
    f.clipboard.contents = kAwaMail;
    f.replies.insert(kAwaMail, searchReply({awaRow()}, 1));
    f.open();
    // The search ran during open() without any clock time, so the 450 ms wait starts at zero: at
    // 449 ms the dialog is still open, and one more millisecond opens the match.
    f.session.clock.advance(449ms);
    EXPECT_FALSE(f.closed());
    f.session.clock.advance(1ms);
    test::processEvents();
    ASSERT_TRUE(f.closed());
    const std::optional<InvoiceDraft> draft = f.result();
    ASSERT_TRUE(draft);
    // The reference is the source kind, a colon and the submission's id. The target is compared by
    // key, which ties the draft to the shop that was searched.
    EXPECT_EQ(draft->sourceReference(), u"quorel:sub-awa"_s);
    EXPECT_EQ(draft->customerName(), u"Awa Ndongo"_s);
    EXPECT_EQ(draft->target()->key(), shop().key());

    // Refused the first time, the same match never opens by itself again.
    Fixture again;
    again.clipboard.contents = kAwaMail;
    // Same submission id as awaRow() but with a template key that the mapping refuses. The
    // automatic opening is thus tried at 450 ms and fails with a message instead of closing the
    // dialog.
    again.replies.insert(kAwaMail, searchReply({personRow(u"sub-awa"_s, {{"email", kAwaMail.toStdString()}},
                                                          {{"template_key", "unknown_kind"}})},
                                               1));
    again.open();
    again.session.clock.advance(450ms);
    test::processEvents();
    EXPECT_FALSE(again.closed());
    EXPECT_EQ(again.dialog->message(), u"Mapping Quorel hors périmètre."_s);
    // The row can now be mapped, so a dialog that stays open after the new search shows that the
    // earlier attempt is remembered, not that the mapping failed again.
    again.replies.insert(kAwaMail, searchReply({awaRow()}, 1));
    QTest::mouseClick(again.find(u"quorelSearchButton"_s), Qt::LeftButton);
    test::processEvents();
    again.session.clock.advance(1s);
    test::processEvents();
    EXPECT_FALSE(again.closed()) << "same shop, filter, submission and identifier";
    ASSERT_EQ(again.tiles().size(), 1);
    // The memory concerns the automatic opening alone: a click on the same match still opens it.
    QTest::mouseClick(again.tiles().constFirst(), Qt::LeftButton);
    test::processEvents();
    ASSERT_TRUE(again.closed());
    EXPECT_TRUE(again.result());
}

TEST(QuorelFastInvoiceDialog, RecordsOfTheEarlierProductShortNumbersAndTypingNeverOpenByThemselves) {
    // Each case breaks one condition of the automatic opening: the kind of record, the length of
    // the phone number, or there being a single person.
    const struct {
        const char *name;
        QString identifier;
        QList<Json> rows;
    } cases[] = {
        {"the earlier product's record", kAwaMail, {telluraRow()}},
        {"a 7-digit phone", u"6991234"_s, {personRow(u"sub-7"_s, {{"whatsapp_number", "6991234"}})}},
        {"two people", kAwaMail, {awaRow(), personRow(u"sub-2"_s, {{"email", kAwaMail.toStdString()}})}},
    };
    for (const auto &c : cases) {
        Fixture f;
        // The exact count is 1 in all the cases, even with two rows, so the count cannot be what
        // holds the opening back.
        f.replies.insert(c.identifier, searchReply(c.rows, 1));
        f.open();
        f.type(c.identifier);
        // Well past the 450 ms wait. The tiles checked below show that the search did answer and
        // that the results are there to be clicked.
        f.session.clock.advance(2s);
        test::processEvents();
        EXPECT_FALSE(f.closed()) << c.name;
        EXPECT_EQ(f.tiles().size(), c.rows.size()) << c.name;
    }
    // A key typed while the opening waits cancels it.
    Fixture f;
    f.replies.insert(kAwaMail, searchReply({awaRow()}, 1));
    f.open();
    f.type(kAwaMail);
    // The key comes 300 ms into the 450 ms wait. Another 200 ms brings the total to 500 ms, past
    // the opening, yet is less than the 280 ms the edited text waits for its own search. So no new
    // results have come and the list is empty.
    f.session.clock.advance(300ms);
    QTest::keyClick(f.field(), Qt::Key_Space);
    f.session.clock.advance(200ms);
    test::processEvents();
    EXPECT_FALSE(f.closed());
    EXPECT_TRUE(f.tiles().isEmpty()) << "the edit forgot the results";
}

TEST(QuorelFastInvoiceDialog, ClosingCancelsTheWaitingSearchAndOpening) {
    // The two rounds close at different stages. With a clipboard address the search is done and
    // the opening waits; with typed text the search itself still waits.
    for (const bool typed : {false, true}) {
        Fixture f;
        f.clipboard.contents = typed ? QString() : kAwaMail;
        f.replies.insert(kAwaMail, searchReply({awaRow()}, 1));
        f.open();
        if (typed) {
            QTest::keyClicks(f.field(), kAwaMail); // the search waits 280 ms
        }
        // Makes sure that something is waiting; without it the zero after closing would prove
        // nothing.
        EXPECT_GT(f.session.clock.pendingCalls(), 0u);
        const qsizetype searches = f.session.searchCalls().size();
        QTest::mouseClick(f.find(u"quorelCancel"_s), Qt::LeftButton);
        test::processEvents();
        ASSERT_TRUE(f.closed());
        EXPECT_FALSE(f.result());
        EXPECT_EQ(f.session.clock.pendingCalls(), 0u);
        // One second is longer than both the 280 ms and the 450 ms delay, so a call left behind
        // would have searched by now.
        f.session.clock.advance(1s);
        EXPECT_EQ(f.session.searchCalls().size(), searches);
    }
}

TEST(QuorelFastInvoiceDialog, AnotherShopEmptiesResultsAndFormFilterAndSearchesThere) {
    const InvoiceDraftTarget akwa = shop();
    const InvoiceDraftTarget bastos = shop(u"XAF"_s, kOtherBrand);
    Fixture f({akwa, bastos});
    // Catalogue reads now wait until the test resolves them, which lets it look at the dialog
    // between the change of shop and the arrival of the new catalogue.
    f.session.holdCatalog = true;
    // An exact count of 0 keeps the row from opening by itself. The form list in the reply is what
    // fills the form filter's menu.
    f.replies.insert(u"699"_s, searchReply({awaRow()}, 0, std::nullopt,
                                          Json::array({Json{{"id", "form-9"}, {"title", "Demande de service"}}})));
    f.open();
    f.session.heldCatalog.resolve({article(akwa, 100)});
    f.type(u"699"_s);
    // The menu sits inside a keyed slot, so it is fetched as the slot's child once the reply has
    // supplied the forms.
    auto *forms = qobject_cast<LedgraMenuButton *>(f.find<KeyedSlot>(u"quorelFormFilterSlot"_s)->child());
    ASSERT_TRUE(forms);
    forms->entry(u"form-9"_s)->trigger();
    test::processEvents();
    EXPECT_EQ(f.dialog->formFilter(), u"form-9"_s);
    EXPECT_EQ(f.session.searchCalls().constLast().at("p_form_id"), "form-9");
    EXPECT_EQ(f.tiles().size(), 1);

    auto *shops = f.find<LedgraMenuButton>(u"quorelShopFilter"_s);
    ASSERT_TRUE(shops && shops->isVisibleTo(f.dialog));
    // Counted before the change of shop, so that the check below can tell a search held back from
    // one already sent.
    const qsizetype before = f.session.searchCalls().size();
    shops->entry(bastos.key())->trigger();
    test::processEvents();
    EXPECT_TRUE(f.tiles().isEmpty());
    EXPECT_FALSE(f.dialog->formFilter());
    EXPECT_EQ(f.session.searchCalls().size(), before) << "the shop's catalogue comes first";

    // With the catalogue there, the search goes out for the new shop. The typed identifier is
    // carried over, but the form filter is sent as null because it belonged to the previous shop.
    f.session.heldCatalog.resolve({article(bastos, 200)});
    test::processEvents();
    const Json last = f.session.searchCalls().constLast();
    EXPECT_EQ(last.at("p_business_profile_id"), kOtherBrand.toStdString());
    EXPECT_EQ(last.at("p_identifier"), "699");
    EXPECT_TRUE(last.at("p_form_id").is_null());
    EXPECT_EQ(shops->checkedKey(), bastos.key());
}

TEST(QuorelFastInvoiceDialog, AShopOutsideTheMappingLeavesTheDialogOpenWithItsMessage) {
    // The currency is the only difference from the default shop. The refusal is met twice, by the
    // automatic opening at 450 ms and then by a click, and both leave the tile on screen.
    Fixture f({shop(u"USD"_s)});
    f.clipboard.contents = kAwaMail;
    f.replies.insert(kAwaMail, searchReply({awaRow()}, 1));
    f.open();
    f.session.clock.advance(450ms);
    test::processEvents();
    EXPECT_FALSE(f.closed());
    EXPECT_EQ(f.dialog->message(), u"Mapping Quorel hors périmètre."_s);
    ASSERT_EQ(f.tiles().size(), 1);
    QTest::mouseClick(f.tiles().constFirst(), Qt::LeftButton);
    test::processEvents();
    EXPECT_FALSE(f.closed());
    EXPECT_EQ(f.dialog->message(), u"Mapping Quorel hors périmètre."_s);
}

TEST(QuorelFastInvoiceDialog, TheShopChoiceShowsOnlyWithTwoShopsInTheWorkspace) {
    // Differs in workspace as well as brand, so it counts as a target of the session but not as a
    // choice in the workspace the dialog opens for.
    const InvoiceDraftTarget elsewhere(WorkspaceId(kOtherWorkspace), BusinessProfileId(kOtherBrand),
                                       StoreId(u"cccccccc-0000-4000-8000-000000000009"_s), u"Autre"_s, u"Autre"_s,
                                       u"Autre"_s, u"XAF"_s, std::nullopt);
    const struct {
        const char *name;
        QList<InvoiceDraftTarget> targets;
        bool shown;
    } cases[] = {
        {"one shop", {shop()}, false},
        {"one shop here, one elsewhere", {shop(), elsewhere}, false},
        {"two shops here", {shop(), shop(u"XAF"_s, kOtherBrand)}, true},
    };
    for (const auto &c : cases) {
        Fixture f(c.targets);
        f.open();
        // The filter widget must exist even when it is not offered: it is looked up and then asked
        // for its visibility. In each case the first shop is the one selected.
        EXPECT_EQ(f.find(u"quorelShopFilter"_s)->isVisibleTo(f.dialog), c.shown) << c.name;
        ASSERT_TRUE(f.dialog->controller().selectedTarget()) << c.name;
        EXPECT_EQ(f.dialog->controller().selectedTarget()->key(), shop().key()) << c.name;
    }
}

TEST(QuorelFastInvoiceDialog, AnArticleChosenInThePickerGoesOnLineOne) {
    Fixture f;
    const ConnectedImportCatalogItem care = article(shop(), 15000);
    // The count of 0 leaves the opening to the click at the end, so the article can be chosen
    // first.
    f.replies.insert(u"699"_s, searchReply({awaRow()}, 0));
    f.open();
    // Esc closes the picker alone: the dialog under it stays, with no article.
    test::DialogAnswerer<InvoiceCatalogPicker> dismiss([](InvoiceCatalogPicker &picker) {
        // The key goes to the focused widget, as a real one would, and to the picker itself when
        // nothing has the focus.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &picker, Qt::Key_Escape);
    });
    QTest::mouseClick(f.find(u"quorelArticleButton"_s), Qt::LeftButton);
    ASSERT_TRUE(dismiss.wait());
    test::processEvents();
    // A picker that was deleted and one that is merely hidden both count as gone.
    EXPECT_FALSE(dismiss.dialog() && dismiss.dialog()->isVisible()) << "the picker went";
    EXPECT_FALSE(f.closed());
    EXPECT_TRUE(f.dialog->isVisible());
    EXPECT_FALSE(f.dialog->controller().selectedCatalogItem());

    // The answerer is set up before the click, so that it is already waiting when the picker
    // appears. The row is found by the article's id in its object name.
    test::DialogAnswerer<InvoiceCatalogPicker> pick([&](InvoiceCatalogPicker &picker) {
        auto *row = picker.findChild<QAbstractButton *>(u"catalog-item-"_s + care.id().value());
        ASSERT_TRUE(row);
        row->click();
    });
    QTest::mouseClick(f.find(u"quorelArticleButton"_s), Qt::LeftButton);
    ASSERT_TRUE(pick.wait());
    test::processEvents();
    EXPECT_EQ(f.dialog->controller().selectedCatalogItem(), care);
    EXPECT_EQ(f.find<LedgraActionButton>(u"quorelArticleButton"_s)->label(), care.name());
    EXPECT_TRUE(f.find(u"quorelClearArticle"_s)->isVisibleTo(f.dialog));

    f.type(u"699"_s);
    ASSERT_EQ(f.tiles().size(), 1);
    QTest::mouseClick(f.tiles().constFirst(), Qt::LeftButton);
    test::processEvents();
    ASSERT_TRUE(f.closed() && f.result());
    const InvoiceLineDraft &line = f.result()->lines().constFirst();
    EXPECT_EQ(line.id(), 1);
    EXPECT_EQ(line.catalogItemId(), care.id());
    EXPECT_EQ(line.sku(), care.sku());
}

TEST(QuorelFastInvoiceDialog, TheKeyboardDrivesIt) {
    Fixture f;
    f.replies.insert(kAwaMail, searchReply({awaRow(), telluraRow()}, 0));
    f.open();
    ASSERT_EQ(QApplication::focusWidget(), f.field());
    // The clock is not advanced here, so the search seen below can only come from Return and not
    // from the debounce.
    QTest::keyClicks(f.field(), kAwaMail);
    QTest::keyClick(f.field(), Qt::Key_Return);
    test::processEvents();
    EXPECT_EQ(f.session.searchedIdentifiers().constLast(), kAwaMail) << "Enter searches without waiting";
    ASSERT_EQ(f.tiles().size(), 2);

    // Tab: the clipboard button, the search button, then the results.
    QStringList order;
    // Each Tab goes to the widget that has the focus at that moment, so the loop follows the real
    // chain. Four steps from the field end on the second result, which Return then opens.
    for (int step = 0; step < 4; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(order, (QStringList{u"quorelReadClipboard"_s, u"quorelSearchButton"_s, u"quorelResult-quorel:sub-awa"_s,
                                  u"quorelResult-tellura:FAC-2019-0042"_s}));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    test::processEvents();
    ASSERT_TRUE(f.closed());
    EXPECT_EQ(f.result()->sourceReference(), u"tellura:FAC-2019-0042"_s) << "Enter opens the focused result";

    Fixture esc;
    esc.open();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    test::processEvents();
    ASSERT_TRUE(esc.closed());
    EXPECT_FALSE(esc.result());

    Fixture outside;
    outside.open();
    // The dialog's parent covers the window around it. The point (4, 4) is in its corner, away
    // from the dialog.
    QWidget *overlay = outside.dialog->parentWidget();
    QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(4, 4));
    test::processEvents();
    ASSERT_TRUE(outside.closed()) << "a click beside the dialog closes it";
    EXPECT_FALSE(outside.result());
    EXPECT_TRUE(outside.session.inner.callCount(kSearch) >= 1);
}

TEST(QuorelFastInvoiceDialog, LooksRightLightAndDarkWideAndNarrow) {
    if (test::screenshotFolder().isEmpty()) {
        GTEST_SKIP() << "LEDGRA_SCREENSHOT_DIR is not set";
    }
    std::list<Fixture> scenes; // outlive the windows the helper deletes
    // The second scene gives the first shop an article of another brand, which is what brings up
    // the catalogue error.
    for (const bool results : {true, false}) {
        const QString name = results ? u"quorel-fast-invoice-results"_s : u"quorel-fast-invoice-catalog-error"_s;
        const QStringList written = test::saveScreenshots(
            name,
            [&scenes, results](int width) -> QWidget * {
                // A list keeps its elements in place as it grows. That matters because each
                // fixture's callbacks hold its own address.
                Fixture &f = scenes.emplace_back(QList<InvoiceDraftTarget>{shop(), shop(u"XAF"_s, kOtherBrand)}, width);
                if (results) {
                    // A suggestion and a record of the earlier product, with more to come.
                    f.clipboard.contents = u"+237 699 12 34 56"_s;
                    f.replies.insert(u"+237 699 12 34 56"_s,
                                     searchReply({personRow(u"sub-awa"_s, awaRow().at("answers"),
                                                            {{"match_kind", "suggestion"}}),
                                                  telluraRow()},
                                                 0, 30));
                } else {
                    // The catalogue error under an empty clipboard's message.
                    f.session.catalogs.insert(shop().key(), {article(shop(u"XAF"_s, kOtherBrand), 100)});
                }
                f.open();
                // The helper deletes the window it is given, so the fixture must let go of it or
                // it would be deleted twice.
                return f.releaseHost();
            },
            860);
        // Two widths, each in light and dark, make four pictures per scene.
        EXPECT_EQ(written.size(), 4);
    }
}

} // namespace
} // namespace ledgra::imports_testing
