/*
 * Runs the path from a shop order to an invoice draft against scripted transports, first as a bare
 * coroutine, then through the review card and the dialogs built on it. A Shop wires the
 * repositories to two fake transports with replies for an order that is complete and has no saved
 * preparation. A test replaces the replies it cares about, runs the preparation or opens a dialog,
 * then checks the result and how often each remote call was made. The dialogs work asynchronously,
 * so settle() has to follow each step, and the order search also waits until the fake clock is
 * advanced.
 */
#include "features/imports/shop_orders_test_support.h"

#include "await_task.h"
#include "deferred.h"
#include "fake_clock.h"
#include "fake_ledgra_transport.h"
#include "fake_session_probe.h"
#include "screenshots.h"

#include "core/persistence/read_only_ledgra_remote_transport.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_field_row.h"
#include "features/catalog/data/supabase_shop_product_links_repository.h"
#include "features/catalog/presentation/shop_product_links_page.h"
#include "features/imports/application/shop_draft_edits_codec.h"
#include "features/imports/application/shop_order_lookup_controller.h"
#include "features/imports/data/shop_invoice_source_repository.h"
#include "features/imports/data/shop_preparation_repository.h"
#include "features/imports/presentation/shop_invoice_preparation.h"
#include "features/imports/presentation/shop_invoice_source_dialog.h"
#include "features/imports/presentation/shop_order_review_card.h"
#include "features/imports/presentation/shop_quick_invoice_dialog.h"

#include <gtest/gtest.h>

#include <QTest>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace ledgra::shop_testing {
namespace {

using namespace std::chrono_literals;
using test::awaitTask;
using test::FakeClock;
using test::FakeLedgraTransport;
using test::FakeSessionProbe;

// These names are the keys for both answer() and callCount(). The preview and the search are
// scripted on Shop::inner, behind the read-only transport; the other four go through
// Shop::writing. A reply scripted on the wrong transport would not reach the code under test.
const QString kPreview = u"ledgra.shop_invoice_customer_preview_v1"_s;
const QString kRead = u"ledgra.read_shop_preparation_v2"_s;
const QString kSearch = u"ledgra.search_shop_invoice_sources_v1"_s;
const QString kSources = u"ledgra.list_shop_mapping_sources_v1"_s;
const QString kDirectory = u"public.shop_store_catalog_workspace_v1"_s;
const QString kLinkCatalog = u"ledgra.list_invoice_catalog_v1"_s;
const std::string kStore = "5e000000-0000-4000-8000-00000000000a";

// Several rounds are needed because a resumed coroutine can post further events that a single pass
// would leave queued. No fake time passes here: whatever waits on FakeClock still needs
// clock.advance().
void settle() {
    for (int i = 0; i < 6; ++i) {
        QCoreApplication::processEvents();
    }
}

// The empty edits object means a preparation saved without changes, and revision 3 is the number
// the tests expect back. The changes are merged last, so they can override either.
Json savedReply(const Json &changes = Json::object()) {
    return preparationReply(Json::object(), u"3"_s, changes);
}

// The three nulls go through a merge patch, so revision, snapshot and draft_edits are absent from
// the reply rather than present as null.
Json unsaved() {
    return savedReply({{"saved", false}, {"revision", nullptr}, {"snapshot", nullptr}, {"draft_edits", nullptr}});
}

// Unlike the other builders this one uses update(): top-level keys are replaced whole, and a null
// in the changes would stay in the reply as null.
Json scoped(const Json &changes) {
    const InvoiceDraftTarget target = shop();
    Json value{{"workspace_id", target.workspaceId().value().toStdString()},
               {"business_profile_id", target.businessProfileId().value().toStdString()},
               {"store_id", target.storeId().value().toStdString()},
               {"version", 1},
               {"no_send", true}};
    value.update(changes);
    return value;
}

// The defaults describe an order matched by its reference, with a verified date and no issued
// invoice. Here issued_invoice_id is a real null in the literal, whereas a null passed in the
// changes would remove its key.
Json order(const Json &changes = Json::object()) {
    Json value{{"source", "vantro"},           {"source_store_id", kStore},      {"store_name", "Kora Vantro"},
               {"reference", "VT-2001"},       {"source_reference", kReference}, {"total", "9300"},
               {"currency", "XAF"},            {"match_kind", "reference"},      {"date_verified", true},
               {"issued_invoice_id", nullptr}};
    value.merge_patch(changes);
    return value;
}

// A composition whose shop sources run over scripted transports.
struct Shop {
    // Declaration order matters. readOnly refers to inner and probe, so both come first, and
    // imports comes last so that its repositories are destroyed before the transports they were
    // built over.
    FakeLedgraTransport inner;
    FakeSessionProbe probe;
    ReadOnlyLedgraRemoteTransport readOnly{inner, probe};
    FakeLedgraTransport writing;
    FakeClock clock;
    QList<InvoiceDraftTarget> catalogReads;
    ImportPageComposition imports;

    Shop() {
        // The product links and the saved preparations run on the writing transport, while the
        // source repository also gets the read-only one. This split lets a test count preview
        // calls and saved-preparation reads separately.
        imports.shopSources = std::make_shared<ShopInvoiceSourceRepository>(
            std::make_shared<SupabaseShopProductLinksRepository>(writing),
            std::make_shared<ShopPreparationRepository>(writing), readOnly, writing);
        imports.targets = {shop()};
        imports.workspaceId = shop().workspaceId();
        // The composition keeps a pointer to this object's clock, and loadCatalog below captures
        // this, so a Shop must stay where it was built and must not be copied or moved.
        imports.clock = &clock;
        // Each read of the brand catalogue is recorded with its target. An empty catalogReads
        // therefore proves that a preparation stopped early or took its articles from elsewhere.
        imports.loadCatalog = [this](InvoiceDraftTarget target) -> QCoro::Task<QList<ConnectedImportCatalogItem>> {
            catalogReads.append(target);
            co_return catalog();
        };
        // From here on come the default replies: a complete order, nothing saved, one shop and one
        // search match. Tests call answer() again with the same name and rely on the later reply
        // taking over.
        inner.answer(kPreview, text(snapshot()));
        writing.answer(kRead, text(unsaved()));
        writing.answer(kSources, text(scoped({{"items", Json::array({Json{{"source", "vantro"},
                                                                          {"source_store_id", kStore},
                                                                          {"store_name", "Kora Vantro"}}})}})));
        writing.answer(kDirectory, text(Json{{"workspace_id", kWorkspace.toStdString()},
                                             {"no_send", true},
                                             {"has_more", false},
                                             {"stores", Json::array()}}));
        inner.answer(kSearch, text(Json{{"version", 1},
                                        {"workspace_id", kWorkspace.toStdString()},
                                        {"no_send", true},
                                        {"items", Json::array({order()})},
                                        {"truncated", false}}));
    }

    // The two flags choose the route. preferSaved asks for the saved preparation before reading
    // the order; restore accepts nothing but a saved one; with both false the order is read
    // directly. The result points at this Shop's composition, so it must not outlive it.
    ShopInvoicePreparation preparation(bool preferSaved = true, bool restore = false) {
        ShopInvoicePreparation p;
        p.imports = &imports;
        p.preferSaved = preferSaved;
        p.restore = restore;
        p.sourceReference = QString::fromLatin1(kReference);
        p.target = shop();
        return p;
    }
    // The task is driven to its end here and its exceptions reach the caller, which is what
    // failureOf() and EXPECT_THROW depend on. An empty optional means that the preparation stopped
    // without an error.
    std::optional<InvoiceDraft> prepare(ShopInvoicePreparation p) { return awaitTask(prepareShopInvoiceDraft(std::move(p))); }
};

// An empty string means nothing was thrown. Other exception types pass through and fail the test,
// and resolvable is written only when a ShopPreparationFailure is caught, so callers must
// initialise it.
QString failureOf(const std::function<void()> &run, bool *resolvable = nullptr) {
    try {
        run();
    } catch (const ShopPreparationFailure &failure) {
        if (resolvable) {
            *resolvable = failure.resolvable();
        }
        return failure.message();
    }
    return {};
}

TEST(PrepareShopInvoiceDraft, ASavedPreparationIsUsedWithoutReadingTheOrder) {
    Shop s;
    // With preferSaved left at true, this reply supplies the snapshot itself, which is why the
    // preview count stays at zero below.
    s.writing.answer(kRead, text(savedReply()));
    QString revision;
    std::optional<Json> shown;
    ShopInvoicePreparation p = s.preparation();
    p.onRevision = [&](const QString &r) { revision = r; };
    p.onSnapshot = [&](const Json &snapshot) { shown = snapshot; };
    const std::optional<InvoiceDraft> draft = s.prepare(std::move(p));
    ASSERT_TRUE(draft);
    EXPECT_EQ(s.inner.callCount(kPreview), 0);
    EXPECT_EQ(revision, u"3"_s);
    EXPECT_EQ(shown, snapshot());
    EXPECT_TRUE(ShopDraftEditsCodec::matchesLoadedPreparation(*draft));
    // The articles are not part of the saved reply: even on this route the brand catalogue is read
    // once, for the draft's own target.
    ASSERT_EQ(s.catalogReads.size(), 1);
    EXPECT_EQ(s.catalogReads.front().currencyCode(), u"XAF"_s);
}

TEST(PrepareShopInvoiceDraft, RefusalsTheUserCanActOn) {
    {
        Shop s;
        // A stale reply comes without snapshot or edits, as the nulls remove both keys. The
        // refusal must come from the stale flag and not fall back to reading the order.
        s.writing.answer(kRead, text(savedReply({{"stale", true}, {"snapshot", nullptr}, {"draft_edits", nullptr}})));
        EXPECT_EQ(failureOf([&] { s.prepare(s.preparation()); }),
                  u"La commande ou ses correspondances ont changé. Préparez puis enregistrez à nouveau."_s);
    }
    {
        Shop s;
        // Restoring against the default unsaved reply has to fail, although the order itself could
        // be prepared: a restore never turns into a fresh preparation.
        EXPECT_EQ(failureOf([&] { s.prepare(s.preparation(false, true)); }),
                  u"Aucun brouillon enregistré pour ce compte et cette destination."_s);
    }
    {
        Shop s;
        // Both fixture lines remain linked, so it is the catalog_complete flag alone that triggers
        // this refusal.
        s.inner.answer(kPreview, text(snapshotWith({{"catalog_complete", false}})));
        bool resolvable = false;
        EXPECT_EQ(failureOf([&] { s.prepare(s.preparation(false)); }, &resolvable),
                  u"Chaque produit et variante doit être lié à un article Ledgra actif. Résolvez les "
                  u"correspondances avant de préparer le brouillon."_s);
        EXPECT_TRUE(resolvable);
        EXPECT_EQ(s.writing.callCount(kRead), 0) << "not asked for the saved preparation";
    }
}

TEST(PrepareShopInvoiceDraft, AnIncompleteAddressIsAskedForAndReplacesTheCustomer) {
    Shop s;
    // The fixture's addresses are still filled in; the address_complete flag is what makes the
    // preparation ask.
    s.inner.answer(kPreview, text(snapshotWith({{"address_complete", false}})));
    ShopInvoicePreparation cancelled = s.preparation(false);
    int asked = 0;
    // Returning no customer stands for a cancelled question. The preparation then ends with an
    // empty result instead of an exception, and before the catalogue is read.
    cancelled.askAddress = [&](QWidget *, Json) -> QCoro::Task<std::optional<Json>> {
        ++asked;
        co_return std::nullopt;
    };
    EXPECT_FALSE(s.prepare(std::move(cancelled)));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(s.catalogReads.isEmpty());

    ShopInvoicePreparation given = s.preparation(false);
    given.askAddress = [](QWidget *, Json customer) -> QCoro::Task<std::optional<Json>> {
        // The fixture's city is Douala, so finding Yaoundé in the draft shows that the returned
        // customer was used and not the one from the snapshot.
        Json moved = address();
        moved["city"] = "Yaoundé";
        customer["billing_address"] = moved;
        customer["delivery_address"] = moved;
        co_return customer;
    };
    const std::optional<InvoiceDraft> draft = s.prepare(std::move(given));
    ASSERT_TRUE(draft);
    EXPECT_EQ(draft->sourceAnswers().value("city"), "Yaoundé") << "both addresses replaced";
}

TEST(PrepareShopInvoiceDraft, TheCatalogFollowsTheProductContractAndALateDialogGetsNothing) {
    Shop s;
    // Under contract 2 the articles come from kLinkCatalog on the writing transport, not from
    // loadCatalog. The list scripted next is empty, so the mapping throws, but only after the one
    // read that is counted afterwards.
    s.inner.answer(kPreview, text(snapshotWith({{"product_currency_contract", 2}})));
    s.writing.answer(kLinkCatalog, text(Json{{"has_more", false}, {"items", Json::array()}}));
    EXPECT_THROW(s.prepare(s.preparation(false)), std::exception) << "no linked article: the mapper refuses";
    ASSERT_EQ(s.writing.callCount(kLinkCatalog), 1);
    EXPECT_TRUE(s.catalogReads.isEmpty()) << "the brand catalogue is not read for contract 2";

    Shop late;
    ShopInvoicePreparation p = late.preparation(false);
    // isCurrent reports whether the asker still wants the answer. When it says no, the finished
    // work is dropped quietly: no draft and no exception.
    p.isCurrent = [] { return false; };
    EXPECT_FALSE(late.prepare(std::move(p)));
}

TEST(ShopOrderReviewCard, SummarisesTheOrder) {
    // Five lines replace the fixture's two, since a merge patch swaps arrays whole. The card lists
    // three and counts the rest: 5 - 3 gives "+ 2 autres lignes". The total stays at 9 300 because
    // it is read from total_minor, not added up from the lines.
    Json lines = Json::array();
    for (int i = 1; i <= 5; ++i) {
        lines.push_back(Json{{"quantity", i}, {"source_description", "Article " + std::to_string(i)}});
    }
    const ShopOrderReviewCard card(snapshotWith({{"reference", nullptr}, {"lines", lines}}));
    EXPECT_EQ(card.texts(), (QStringList{u"Commande à vérifier"_s, u"Vantro · Kora Vantro"_s, u"1 × Article 1"_s,
                                         u"2 × Article 2"_s, u"3 × Article 3"_s, u"+ 2 autres lignes"_s,
                                         u"Total source : 9 300 FCFA"_s, u"NON ÉMIS · aucun numéro réservé"_s}));
    const ShopOrderReviewCard francs(snapshotWith({{"currency", "FCFA"}}));
    EXPECT_TRUE(francs.texts().contains(u"Total source : 9 300 FCFA"_s)) << "the shop's own spelling of the franc";
    // Each missing or unrecognised value has its own fallback text: a source the card does not
    // know becomes "Shop", and the removed store name and total are shown as still to be checked.
    const ShopOrderReviewCard unknown(snapshotWith({{"source", "etsy"}, {"store_name", nullptr},
                                                    {"catalog_complete", false}, {"total_minor", nullptr}}));
    EXPECT_TRUE(unknown.texts().contains(u"Shop · Boutique à vérifier"_s));
    EXPECT_TRUE(unknown.texts().contains(u"Total source à vérifier"_s));
    EXPECT_TRUE(unknown.texts().contains(u"Correspondances produits à compléter."_s));
}

// The dialog is declared after the window that is its parent, so it is destroyed first and removes
// itself from the parent. In the opposite order the window would delete a child that the
// unique_ptr still owns.
struct QuickDialog {
    Shop shop;
    QWidget window;
    QString clipboard;
    bool holdClipboard = false;
    std::function<void()> releaseClipboard;
    QList<QString> opened;
    std::optional<InvoiceDraft> answer;
    std::unique_ptr<ShopQuickInvoiceDialog> dialog;

    QuickDialog() {
        window.resize(1000, 800);
        // A child widget counts as visible only when its parent is shown, so the isVisible()
        // checks depend on this call.
        window.show();
    }

    void open() {
        // The last argument stands in for opening the source dialog: it records the reference it
        // was given and returns the prepared answer. The target function is written with its full
        // namespace because the member named shop hides it here.
        dialog = std::make_unique<ShopQuickInvoiceDialog>(
            &window, shop.imports, ledgra::shop_testing::shop().workspaceId(),
            [this]() -> QCoro::Task<QString> { co_return clipboard; }, ShopOrderDialogHooks{},
            [this](QWidget *, const ImportPageComposition &, QString reference, WorkspaceId,
                   InvoiceDraftTarget) -> QCoro::Task<std::optional<InvoiceDraft>> {
                opened.append(reference);
                co_return answer;
            });
        dialog->open();
        settle();
    }
};

TEST(ShopQuickInvoiceDialog, TheClipboardFillsTheFieldOnlyWithANumber) {
    QuickDialog tooLong;
    // 101 characters are too many for an order number, so the text is ignored and the hint stays
    // in place.
    tooLong.clipboard = QString(101, QLatin1Char('9'));
    tooLong.open();
    EXPECT_TRUE(tooLong.dialog->numberField()->text().isEmpty());
    EXPECT_EQ(tooLong.dialog->messageText(), ShopQuickInvoiceDialog::kHint);

    QuickDialog pasted;
    pasted.clipboard = u" VT-2001 "_s;
    pasted.answer = std::nullopt;
    pasted.open();
    EXPECT_EQ(pasted.dialog->numberField()->text(), u"VT-2001"_s);
    // The search is delayed on the fake clock. Advancing it by 280 ms lets the delay run out, and
    // the pasted number must then cause exactly one search.
    pasted.shop.clock.advance(280ms);
    settle();
    EXPECT_EQ(pasted.shop.inner.callCount(kSearch), 1);
}

TEST(ShopQuickInvoiceDialog, ASingleCleanMatchOpensTheSourceByItselfAndADraftOfAnotherTargetIsIgnored) {
    QuickDialog quick;
    quick.clipboard = u"VT-2001"_s;
    // This target shares the currency of the default one but has another id, so the returned draft
    // must not be accepted as the dialog's result.
    quick.answer = InvoiceDraft::defaultDraft().copyWith({.target = shop(u"XAF"_s, u"eeeeeeee-0000-4000-8000-000000000005"_s)});
    quick.open();
    quick.shop.clock.advance(280ms);
    settle();
    // The opener gets the match's source_reference, not the VT-2001 that was pasted and searched
    // for.
    ASSERT_EQ(quick.opened, (QList<QString>{QString::fromLatin1(kReference)}));
    EXPECT_TRUE(quick.dialog->isVisible()) << "another target's draft: the dialog stays";
    EXPECT_FALSE(quick.dialog->draft());
    EXPECT_FALSE(quick.dialog->isPreparing());
}

TEST(ShopQuickInvoiceDialog, TypingBeforeTheClipboardAnswersKeepsTheTypedText) {
    QuickDialog quick;
    // A deferred read keeps the clipboard unanswered until resolve(), which leaves room to type in
    // between.
    test::Deferred<QString> read;
    quick.window.show();
    quick.dialog = std::make_unique<ShopQuickInvoiceDialog>(&quick.window, quick.shop.imports, shop().workspaceId(),
                                                            read.operation(), ShopOrderDialogHooks{});
    quick.dialog->open();
    settle();
    ASSERT_EQ(read.callCount(), 1);
    quick.dialog->numberField()->lineEdit()->setFocus();
    QTest::keyClicks(quick.dialog->numberField()->lineEdit(), u"VT-2001"_s);
    // The late clipboard text differs from the typed one on purpose; with equal texts an overwrite
    // would go unnoticed.
    read.resolve(u"VT-9999"_s);
    settle();
    EXPECT_EQ(quick.dialog->numberField()->text(), u"VT-2001"_s);
    EXPECT_EQ(quick.dialog->controller().identifier(), u"VT-2001"_s);
}

TEST(ShopInvoiceSourceDialog, ReloadWithoutASavedDraftAndAnUnmappedProduct) {
    Shop s;
    QWidget window;
    window.resize(1000, 800);
    window.show();
    int linksOpened = 0;
    ShopOrderDialogHooks hooks;
    // The hook takes the place of the links page, so a click can be counted without opening a
    // second window.
    hooks.openProductLinks = [&](QWidget *, const InvoiceDraftTarget &, std::shared_ptr<ShopProductLinksRepository> links) {
        EXPECT_TRUE(links);
        ++linksOpened;
    };
    // No target is passed, yet the composition offers just one, so the dialog can prepare straight
    // away. The saved preparation is asked for once, is absent, and the order is read instead.
    ShopInvoiceSourceDialog dialog(&window, s.imports, QString::fromLatin1(kReference), shop().workspaceId(),
                                   std::nullopt, hooks);
    dialog.open();
    settle();
    ASSERT_TRUE(dialog.draft()) << "prepared at once with the saved version preferred";
    EXPECT_EQ(s.writing.callCount(kRead), 1);

    Shop t;
    t.inner.answer(kPreview, text(snapshotWith({{"catalog_complete", false}})));
    ShopInvoiceSourceDialog unmapped(&window, t.imports, QString::fromLatin1(kReference), shop().workspaceId(),
                                     shop(), hooks);
    unmapped.open();
    settle();
    EXPECT_TRUE(unmapped.isResolvable());
    EXPECT_TRUE(unmapped.isVisible());
    // The button is looked up by its object name, so renaming that object breaks this test.
    auto *resolve = unmapped.findChild<LedgraActionButton *>(u"shopSourceResolve"_s);
    ASSERT_TRUE(resolve && resolve->isVisible() && resolve->isEnabled());
    resolve->click();
    EXPECT_EQ(linksOpened, 1);

    // Restoring finds nothing saved, and this new failure replaces the earlier one. isResolvable()
    // must go back to false with it, or the dialog would still offer to resolve correspondences
    // for an unrelated error.
    unmapped.preparationActions()->restoreButton()->click();
    settle();
    EXPECT_EQ(unmapped.errorText(), u"Aucun brouillon enregistré pour ce compte et cette destination."_s);
    EXPECT_FALSE(unmapped.isResolvable());

    test::saveScreenshots(u"shop-source-dialog-resolvable"_s, [&](int width) {
        auto *host = new QWidget();
        host->resize(width, 900);
        // The host is returned and outlives this lambda, so the Shop it uses lives on the heap and
        // is released through the host's destroyed signal.
        Shop *u = new Shop();
        u->inner.answer(kPreview, text(snapshotWith({{"catalog_complete", false}})));
        auto *shown = new ShopInvoiceSourceDialog(host, u->imports, QString::fromLatin1(kReference),
                                                  shop().workspaceId(), shop(), hooks);
        QObject::connect(host, &QObject::destroyed, [u] { delete u; });
        shown->open();
        settle();
        return host;
    }, 860);
}

TEST(ShopInvoiceSourceDialog, ResolvingCorrespondencesOpensTheShopLinksPageOverTheWindow) {
    Shop s;
    QWidget window;
    window.resize(1000, 800);
    window.show();
    openShopProductLinksDialog(&window, shop(), s.imports.shopSources->productLinks());
    settle();
    auto *page = window.findChild<ShopProductLinksPage *>();
    ASSERT_TRUE(page && page->isVisible());
    // The lower bound leaves the page free to read its sources more than once.
    EXPECT_GE(s.writing.callCount(kSources), 1) << "the page reads the target's shops";
    auto *dialog = window.findChild<LedgraDialog *>(u"shopProductLinksDialog"_s);
    ASSERT_TRUE(dialog);
    dialog->reject();
    settle();
    // Qt does not deliver deferred deletions from a plain processEvents() call outside an event
    // loop, so they are sent explicitly. Without this the page could still be found after the
    // dialog closed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window.findChild<ShopProductLinksPage *>());

    test::saveScreenshots(u"shop-product-links-dialog"_s, [](int width) {
        auto *host = new QWidget();
        host->resize(width, 860);
        auto *shown = new Shop();
        QObject::connect(host, &QObject::destroyed, [shown] { delete shown; });
        openShopProductLinksDialog(host, shop(), shown->imports.shopSources->productLinks());
        return host;
    }, 860);
}

TEST(ShopQuickInvoiceDialog, Screenshots) {
    test::saveScreenshots(u"shop-quick-invoice-results"_s, [](int width) {
        auto *host = new QWidget();
        host->resize(width, 900);
        auto *quick = new Shop();
        // Two matches keep the dialog on its result list, whereas a single clean one would open
        // the source at once. One has an unverified date and the other an already issued invoice,
        // so both states appear in the picture.
        quick->inner.answer(kSearch, text(Json{{"version", 1},
                                               {"workspace_id", kWorkspace.toStdString()},
                                               {"no_send", true},
                                               {"items", Json::array({order({{"date_verified", false}}),
                                                                      order({{"reference", "VT-2002"},
                                                                             {"source_reference", "vantro:x"},
                                                                             {"issued_invoice_id", "f-1"}})})},
                                               {"truncated", false}}));
        auto *dialog = new ShopQuickInvoiceDialog(host, quick->imports, shop().workspaceId(),
                                                  []() -> QCoro::Task<QString> { co_return u"VT-200"_s; },
                                                  ShopOrderDialogHooks{});
        QObject::connect(host, &QObject::destroyed, [quick] { delete quick; });
        dialog->open();
        settle();
        // The results appear only once the search delay has run out on this Shop's own clock.
        quick->clock.advance(280ms);
        settle();
        return host;
    }, 860);
}

} // namespace
} // namespace ledgra::shop_testing
