// The article editor over the real catalog repository and a scripted
// transport: the currency stage, the form's access checks, categories and
// save, and how it closes.
#include "features/catalog/presentation/catalog_item_editor.h"

#include "await_task.h"
#include "core/async/shared_result.h"
#include "core/domain/ledgra_errors.h"
#include "core/domain/secure_random.h"
#include "counting_random.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_dialog_title.h"
#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_status_line.h"
#include "fake_clock.h"
#include "fake_ledgra_transport.h"
#include "features/catalog/catalog_test_rows.h"
#include "features/catalog/application/catalog_shop_editor_repository.h"
#include "features/catalog/data/catalog_administration_codec.h"
#include "features/catalog/data/supabase_catalog_administration_repository.h"
#include "features/catalog/presentation/catalog_item_fields.h"
#include "features/catalog/presentation/catalog_resolved_item_editor.h"
#include "features/payments/presentation/financial_choice_field.h"
#include "screenshots.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace ledgra {
namespace {

using test::processEvents;

// How the editor ended, as the test reads it: not yet (none), or its result.
const std::optional<std::optional<bool>> kNoResult{std::in_place, std::nullopt};
// The outer optional says whether the editor has ended, the inner one how: empty for no result,
// false for closed, true for saved. std::in_place is needed for the empty case, since a bare
// std::nullopt would empty the outer optional and read as still open.
const std::optional<std::optional<bool>> kClosed{std::in_place, false};
const std::optional<std::optional<bool>> kSaved{std::in_place, true};

// These names are the keys under which replies are scripted and calls are counted, so a spelling
// that differs from the repository's would script a reply nobody asks for.
const QString kOwner = QStringLiteral("ledgra.owner_financial_access_v1");
const QString kCategories = QStringLiteral("ledgra.list_catalog_categories_v1");
const QString kSave = QStringLiteral("ledgra.save_catalog_item_v3");
const QString kCurrency = QStringLiteral("ledgra.catalog_creation_currency_v1");

using test::CountingRandom;

// The XAF given here does not settle the article's currency. With this same target, an editor
// without a currencyCode still asks kCurrency and stays on the currency stage when that answer is
// empty.
InvoiceDraftTarget target() {
    return InvoiceDraftTarget(test::catalogWorkspace(), test::catalogBrand(), StoreId(test::articleId(90)),
                              QStringLiteral("Maison Kora"), QStringLiteral("Kora Cosmétiques"),
                              QStringLiteral("Kora Akwa"), QStringLiteral("XAF"), std::nullopt);
}

// The revision and the product count travel as JSON strings, not numbers. Only id, name and active
// state vary, since those are what the category tests compare.
Json category(const QString &id, const char *name, bool active) {
    return Json{{"id", id.toStdString()},
                {"workspace_id", test::kCatalogWorkspace.toStdString()},
                {"name", name},
                {"is_active", active},
                {"revision", "2"},
                {"product_count", "5"}};
}

// One active and one archived category. The combo box tests need both: the archived one must stay
// out of a new article's list, yet appear for the article that already holds it.
QByteArray categories() {
    return test::jsonText(Json{{"can_manage", true},
                               {"items", {category(test::kCategoryA, "Savons", true),
                                          category(test::kCategoryB, "Anciens parfums", false)}}});
}

// A null code also turns configured to false, so the two fields cannot contradict each other.
// creationCurrency("XAF") gives configured true, creationCurrency(nullptr) gives configured false
// with a null currency_code.
QByteArray creationCurrency(const Json &code) {
    return test::jsonText(Json{{"workspace_id", test::kCatalogWorkspace.toStdString()},
                               {"source", "workspace_owner_country"},
                               {"no_send", true},
                               {"configured", !code.is_null()},
                               {"currency_code", code}});
}

// The backend's answer to a save: the article as sent, one revision on.
test::FakeLedgraTransport::Reply savedAsSent(const test::FakeLedgraTransport::Call &call) {
    const Json &p = call.parameters;
    // A new article is sent with a null expected revision and comes back as "1". An edit counts on
    // from the number sent, so "3" comes back as "4". The number is parsed and turned back into
    // text because revisions travel as strings.
    const Json revision = p["p_expected_revision"].is_null()
                              ? Json("1")
                              : Json(std::to_string(std::stoll(p["p_expected_revision"].get<std::string>()) + 1));
    // Fields not listed here keep the values of catalogRow(1). Tests that care about what was sent
    // therefore read the request through lastSave(), not this reply.
    Json row = test::catalogRow(1, {{"id", p["p_item_id"]},
                                    {"name", p["p_name"]},
                                    {"kind", p["p_kind"]},
                                    {"currency_code", p["p_currency_code"]},
                                    {"sale_price_minor", p["p_sale_price_minor"]},
                                    {"purchase_price_minor", p["p_purchase_price_minor"]},
                                    {"source_url", p["p_source_url"]},
                                    {"sku", p["p_sku"]},
                                    {"track_stock", p["p_track_stock"]},
                                    {"is_active", p["p_is_active"]},
                                    {"revision", revision}});
    // Stays true whatever kOwner is scripted to answer, so in the member test it is the owner
    // check alone that hides the private sections.
    row["can_view_costs"] = true;
    return test::FakeLedgraTransport::Reply::text(test::jsonText(row));
}

// Builds the record through the real codec instead of by hand, so a test's article has passed the
// same decoding as a backend row. Entries in changes override the default row, for example
// {"track_stock", false}.
CatalogRecord record(const Json &changes = Json::object()) {
    return CatalogAdministrationCodec::decode(test::catalogRow(1, changes), test::catalogWorkspace(),
                                              test::catalogBrand(), true);
}

// Uses EXPECT because the ASSERT macros of GoogleTest return without a value and so compile only
// in void functions. A missing field is reported by name and null is returned.
QLineEdit *lineOf(QWidget *in, const char *name) {
    auto *line = in->findChild<QLineEdit *>(QString::fromLatin1(name));
    EXPECT_TRUE(line) << name;
    return line;
}

// Enters text by key events, because setText would not emit textEdited, the signal that tells a
// user's edit from a programmatic one. The old content is selected and deleted first, so an empty
// text leaves the field empty instead of unchanged.
void type(QWidget *in, const char *name, const QString &text) {
    QLineEdit *line = lineOf(in, name);
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Backspace);
    QTest::keyClicks(line, text);
}

void choose(QWidget *in, const char *name, const QString &label) {
    auto *box = in->findChild<QComboBox *>(QString::fromLatin1(name));
    ASSERT_TRUE(box) << name;
    // findText matches the whole label, case included, and gives -1 when nothing fits. The ASSERT
    // then leaves this helper only; the calling test runs on with the failure recorded.
    const int index = box->findText(label);
    ASSERT_GE(index, 0) << label.toStdString();
    box->setCurrentIndex(index);
    // setCurrentIndex emits currentIndexChanged but not activated, which Qt keeps for a user's
    // pick. Emitting it by hand makes the selection look like one, whichever of the two signals
    // the form listens to.
    emit box->activated(index);
}

// A missing box gives an empty list, so a comparison with the expected labels fails cleanly
// without a null check in the test.
QStringList itemsOf(QWidget *in, const char *name) {
    QStringList items;
    if (auto *box = in->findChild<QComboBox *>(QString::fromLatin1(name))) {
        for (int i = 0; i < box->count(); ++i) {
            items << box->itemText(i);
        }
    }
    return items;
}

// Each test gets a new fixture, so scripts, recorded calls and the clock start afresh. Within one
// test they persist across several open() calls, and call counts add up unless clearCalls() is
// used.
struct EditorTest : ::testing::Test {
    // The defaults describe an owner with full access, an XAF creation currency and a backend that
    // accepts saves. A test that needs something else scripts it again before open(), because the
    // access check, the categories and the currency are asked for during opening.
    void SetUp() override {
        transport.answer(kOwner, "true");
        transport.answer(kCategories, categories());
        transport.answer(kCurrency, creationCurrency("XAF"));
        transport.answerWith(kSave, savedAsSent);
        window = std::make_unique<QWidget>();
        window->resize(1280, 860);
        // The window has to be shown for the isVisible() and focus checks to hold, since a child
        // of a hidden window is never visible and gets no focus.
        window->show();
    }
    // Destroys the window, and the dialogs under it, while transport, clock and repository still
    // exist. The events are then run so that work left pending finishes before those members go.
    void TearDown() override {
        window.reset();
        processEvents();
    }

    // Without a record the editor creates an article, with one it edits that article. currencyCode
    // stays unset, so a new article passes through the currency stage unless the test fills it in.
    CatalogItemEditor editor(std::optional<CatalogRecord> edited = std::nullopt) {
        return CatalogItemEditor{.target = target(), .repository = repository, .record = std::move(edited)};
    }
    void open(CatalogItemEditor config) {
        // emplace drops the previous result, so ended() speaks of the latest editor only. A test
        // that opens several must read the first one's end before opening the next.
        result.emplace(SharedResult<std::optional<bool>>::start(
            openCatalogItemEditor(std::move(config), window.get(), {clock, random})));
        processEvents();
    }
    // Null means that this stage is not on screen, which tests use as a check. findChild returns
    // the first match under the window, so an earlier editor must have closed before a second one
    // opens, or the wrong form could be found.
    CatalogResolvedItemEditor *form() const { return window->findChild<CatalogResolvedItemEditor *>(); }
    CatalogCurrencyStage *stage() const { return window->findChild<CatalogCurrencyStage *>(); }
    CatalogItemFields *fields() const { return form()->fields(); }
    // Gives an empty string while the line is hidden, so leftover text is not taken for a current
    // error. isVisibleTo() asks about the line within the form and does not depend on the window
    // being on screen.
    QString error() const {
        auto *line = form()->findChild<LedgraStatusLine *>(QStringLiteral("catalog-item-error"));
        return line->isVisibleTo(form()) ? line->text() : QString();
    }
    void save() {
        form()->saveButton()->click();
        processEvents();
    }
    // Needs at least one recorded save, because constLast() may not be called on an empty list.
    // This is why most tests assert the call count first.
    Json lastSave() const { return transport.callsTo(kSave).constLast().parameters; }
    // Empty while the editor is open. Once it is done, the inner result is wrapped in an engaged
    // outer optional even if it is itself empty, so closing without a result equals kNoResult and
    // not std::nullopt.
    std::optional<std::optional<bool>> ended() {
        processEvents();
        if (!result || !result->isDone()) {
            return std::nullopt;
        }
        return result->get();
    }
    // The eye button asks for the owner check again before it shows anything, so the events must
    // run for the answer to arrive. A test that scripts kOwner as "false" cannot use this helper,
    // as the section would not be shown.
    void reveal(CatalogPrivateSection *section) {
        section->eyeButton()->click();
        processEvents();
        ASSERT_TRUE(section->isShown());
    }

    // Declared before the repository, which is built from it, and therefore destroyed after it.
    // The result comes last and so is destroyed first, before the clock and random source its task
    // was given.
    test::FakeLedgraTransport transport;
    std::shared_ptr<SupabaseCatalogAdministrationRepository> repository =
        std::make_shared<SupabaseCatalogAdministrationRepository>(transport, false);
    test::FakeClock clock;
    CountingRandom random;
    std::unique_ptr<QWidget> window;
    std::optional<SharedResult<std::optional<bool>>> result;
};

TEST_F(EditorTest, TheCurrencyStageOffersAnExplicitChoiceWhenNothingIsSettled) {
    struct Case {
        const char *label;
        std::optional<QString> callerCode;
        std::function<void(test::FakeLedgraTransport &)> script;
        // True when the editor has to ask the backend for the currency, false when the caller's
        // own code decides without a call.
        bool asks;
    };
    // The first two cases ask and get nothing usable. The last two show that a caller's code is
    // taken literally: XOS and lower case "eur" both lead to the choice, with neither a correction
    // nor a fallback to the creation currency.
    const std::vector<Case> cases{
        {"no creation currency", std::nullopt,
         [](test::FakeLedgraTransport &t) { t.answer(kCurrency, creationCurrency(nullptr)); }, true},
        {"a failed read", std::nullopt,
         [](test::FakeLedgraTransport &t) {
             t.fail(kCurrency, test::FakeLedgraTransport::restError(QStringLiteral("42501"), QStringLiteral("no")));
         },
         true},
        {"the caller's XOS", QStringLiteral("XOS"), [](test::FakeLedgraTransport &) {}, false},
        {"the caller's lower case", QStringLiteral("eur"), [](test::FakeLedgraTransport &) {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // The transport is shared by all the cases, so without this the calls of earlier ones
        // would count in the check for one or zero currency reads.
        transport.clearCalls();
        c.script(transport);
        CatalogItemEditor config = editor();
        config.currencyCode = c.callerCode;
        open(config);
        ASSERT_TRUE(stage());
        EXPECT_EQ(transport.callCount(kCurrency), c.asks ? 1 : 0);
        EXPECT_FALSE(stage()->isResolving());
        auto *missing = stage()->findChild<QLabel *>(QStringLiteral("catalog-currency-missing"));
        ASSERT_TRUE(missing);
        EXPECT_TRUE(missing->isVisibleTo(stage()));
        EXPECT_TRUE(missing->text().startsWith(QStringLiteral("Devise par défaut non configurée")));
        // Index -1 means nothing is preselected, so the user has to pick a currency and cannot
        // accept one by oversight.
        EXPECT_EQ(stage()->findChild<QComboBox *>(QStringLiteral("catalog-currency-explicit"))->currentIndex(), -1);
        EXPECT_FALSE(form());
        // The explicit choice opens the form in that currency.
        choose(stage(), "catalog-currency-explicit", QStringLiteral("EUR"));
        processEvents();
        ASSERT_TRUE(form());
        EXPECT_EQ(form()->controller()->values().currency().code(), QStringLiteral("EUR"));
        // Ends this case's editor before the next one opens, so that stage() and form() find only
        // the new widgets.
        form()->findChild<LedgraActionButton *>(QStringLiteral("catalog-item-close"))->click();
        EXPECT_EQ(ended(), kClosed);
    }
}

TEST_F(EditorTest, ACreationCurrencyThatStallsPast25SecondsShowsTheChoice) {
    // A held call is recorded but not answered until release(), which keeps the stage resolving
    // for as long as the test wants.
    transport.hold(kCurrency);
    open(editor());
    ASSERT_TRUE(stage());
    EXPECT_TRUE(stage()->isResolving());
    // The two steps pin the limit from both sides: still waiting at 24 seconds, given up at
    // exactly 25. Only the fake clock moves, so the test takes no real time.
    clock.advance(std::chrono::seconds(24));
    processEvents();
    EXPECT_TRUE(stage()->isResolving());
    clock.advance(std::chrono::seconds(1));
    processEvents();
    EXPECT_FALSE(stage()->isResolving());
    // The late answer changes nothing; asking again succeeds at once.
    transport.release(0);
    processEvents();
    ASSERT_TRUE(stage());
    // Holding is switched off before the retry; otherwise the new request would be parked like the
    // first. The answer is then the XAF scripted in SetUp, which opens the form directly.
    transport.hold(kCurrency, false);
    stage()->findChild<LedgraActionButton *>(QStringLiteral("catalog-currency-retry"))->click();
    processEvents();
    ASSERT_TRUE(form());
    EXPECT_EQ(form()->controller()->values().currency().code(), QStringLiteral("XAF"));
}

TEST_F(EditorTest, TheStageClosesWithFalseOrWithoutResult) {
    // With no currency configured the stage stays open, which gives both ways of closing it
    // something to act on. The close button reports false, the title bar's button reports no
    // result.
    transport.answer(kCurrency, creationCurrency(nullptr));
    open(editor());
    stage()->findChild<LedgraActionButton *>(QStringLiteral("catalog-currency-close"))->click();
    EXPECT_EQ(ended(), kClosed);
    open(editor());
    stage()->titleRow()->closeButton()->click();
    EXPECT_EQ(ended(), kNoResult);
}

TEST_F(EditorTest, ACurrencyChangeEmptiesBothPrices) {
    CatalogItemEditor config = editor();
    config.currencyCode = QStringLiteral("XAF");
    open(config);
    // A usable code from the caller skips the stage altogether, so the backend is not even asked.
    EXPECT_EQ(transport.callCount(kCurrency), 0);
    ASSERT_TRUE(form());
    // Pins the number of currencies offered; changing the supported list means changing this count
    // as well.
    EXPECT_EQ(itemsOf(form(), "catalog-item-currency").size(), 15);
    type(form(), "catalog-item-sale-price", QStringLiteral("1500"));
    reveal(fields()->prices());
    type(form(), "catalog-item-purchase-price", QStringLiteral("900"));
    // The margin is sale price less purchase price, 1500 - 900 = 600, shown without decimals as
    // XAF has none.
    EXPECT_EQ(lineOf(form(), "catalog-item-margin")->text(), QStringLiteral("600 FCFA"));
    choose(form(), "catalog-item-currency", QStringLiteral("EUR"));
    processEvents();
    // An amount means something only in its currency: 1500 typed as francs would become 1500 euros
    // if it were kept. The controller's values and the visible fields are checked separately, as
    // either could keep the old amount alone.
    EXPECT_TRUE(form()->controller()->values().salePrice().isEmpty());
    EXPECT_TRUE(form()->controller()->values().purchasePrice().isEmpty());
    EXPECT_TRUE(lineOf(form(), "catalog-item-sale-price")->text().isEmpty());
    EXPECT_EQ(fields()->findChild<LedgraFieldRow *>(QStringLiteral("catalog-item-sale-price-row"))->label(),
              QStringLiteral("Prix de vente (EUR)"));
    ASSERT_TRUE(fields()->prices());
    EXPECT_FALSE(fields()->prices()->isShown()) << "built anew for the new currency, hidden";
    EXPECT_TRUE(lineOf(form(), "catalog-item-purchase-price")->text().isEmpty());
}

TEST_F(EditorTest, InsideAShopTheSaveGoesThroughTheShopAndTheRestThroughTheCatalog) {
    const QString store = QStringLiteral("5e000000-0000-4000-8000-000000000001");
    const QString inShop = QStringLiteral("ledgra.save_catalog_item_in_shop_v1");
    // The shop's own save wraps the article in an "item" object and names the source store, unlike
    // the plain save, which answers with the bare row.
    transport.answer(inShop, test::jsonText(Json{{"no_send", true},
                                                  {"source", "youcan"},
                                                  {"source_store_id", store.toStdString()},
                                                  {"can_view_costs", true},
                                                  {"item", test::catalogRow(1, {{"revision", "4"}})}}));
    CatalogItemEditor config = editor(record());
    // Wraps the fixture's repository, so categories and the owner check are still answered by the
    // replies from SetUp. Only the save takes another route.
    config.repository = std::make_shared<CatalogShopEditorRepository>(
        repository, repository->catalogShops(),
        CatalogShop(QStringLiteral("youcan"), store, QStringLiteral("Kora en ligne"), test::kCatalogBrand,
                    std::nullopt, ShopStoreIdentity(QStringLiteral("youcan"), store)));
    open(config);
    ASSERT_TRUE(form()->controller()->categoriesReady());
    ASSERT_TRUE(fields()->prices());
    save();
    EXPECT_EQ(ended(), kSaved);
    ASSERT_EQ(transport.callCount(inShop), 1);
    EXPECT_EQ(transport.callsTo(inShop).front().parameters["p_item"]["id"], test::articleId(1).toStdString());
    // Without this check, an editor that saved the article twice, once through each route, would
    // still pass.
    EXPECT_EQ(transport.callCount(kSave), 0);
}

TEST_F(EditorTest, AnExistingArticleKeepsItsCurrencyKindAndStockSwitch) {
    // Opened with tracking off on purpose: the switch must be locked even where turning it on
    // might seem harmless, and the note beside it must be shown.
    open(editor(record({{"track_stock", false}})));
    ASSERT_TRUE(form());
    EXPECT_FALSE(form()->findChild<QComboBox *>(QStringLiteral("catalog-item-currency"))->isEnabled());
    EXPECT_FALSE(form()->findChild<QComboBox *>(QStringLiteral("catalog-item-kind"))->isEnabled());
    EXPECT_FALSE(form()->findChild<QCheckBox *>(QStringLiteral("catalog-item-track-stock"))->isEnabled());
    EXPECT_TRUE(form()->findChild<QLabel *>(QStringLiteral("catalog-item-stock-note"))->isVisibleTo(form()));
    EXPECT_EQ(form()->windowTitle(), QStringLiteral("Modifier l’article"));
}

TEST_F(EditorTest, AMemberWithoutAccessSeesNoPrivateSectionsAndSavesBothFlagsFalse) {
    transport.answer(kOwner, "false");
    open(editor(record()));
    ASSERT_TRUE(form());
    // The sections are null, not merely hidden. The line edit is searched for as well, so that no
    // purchase price sits in the widget tree where a member could reach it.
    EXPECT_FALSE(fields()->prices());
    EXPECT_FALSE(fields()->supplier());
    EXPECT_FALSE(form()->findChild<QLineEdit *>(QStringLiteral("catalog-item-purchase-price")));
    type(form(), "catalog-item-name", QStringLiteral("Savon noir"));
    save();
    ASSERT_EQ(transport.callCount(kSave), 1);
    // The two flags mark which private fields the save means to change. A member never saw those
    // values, so the request must not claim an edit to either.
    EXPECT_EQ(lastSave()["p_update_purchase_price"], false);
    EXPECT_EQ(lastSave()["p_update_source_url"], false);
    EXPECT_EQ(lastSave()["p_name"], "Savon noir");
    EXPECT_EQ(ended(), kSaved);
}

TEST_F(EditorTest, OnlyTheEditedPrivateFieldIsFlagged) {
    open(editor(record()));
    ASSERT_TRUE(fields()->supplier());
    // Saves without touching anything: fields filled from the record do not count as edited, even
    // though they hold values.
    save();
    ASSERT_EQ(transport.callCount(kSave), 1);
    EXPECT_EQ(lastSave()["p_update_purchase_price"], false) << "left as filled";
    EXPECT_EQ(lastSave()["p_update_source_url"], false);

    ASSERT_EQ(ended(), kSaved);
    open(editor(record()));
    reveal(fields()->supplier());
    EXPECT_EQ(lineOf(form(), "catalog-item-source-url")->text(), QStringLiteral("https://supplier.example.com/p"));
    // Only the last letter differs from the stored address, and only this field's flag may turn
    // true. The purchase price next to it keeps false.
    type(form(), "catalog-item-source-url", QStringLiteral("https://supplier.example.com/q"));
    save();
    // Two, because the count includes the save made by the first editor in this test.
    ASSERT_EQ(transport.callCount(kSave), 2);
    EXPECT_EQ(lastSave()["p_update_purchase_price"], false);
    EXPECT_EQ(lastSave()["p_update_source_url"], true);
    EXPECT_EQ(lastSave()["p_source_url"], "https://supplier.example.com/q");
}

TEST_F(EditorTest, ARightWithdrawnAtSaveStopsTheSaveAndEmptiesThePrivateFields) {
    open(editor(record()));
    reveal(fields()->prices());
    EXPECT_EQ(lineOf(form(), "catalog-item-purchase-price")->text(), QStringLiteral("900"));
    // The right was there at opening and at the reveal, and goes only now. The save asks once more
    // before sending, so what the form learned earlier is not relied on.
    transport.answer(kOwner, "false");
    save();
    EXPECT_EQ(error(), QStringLiteral("Les droits ont changé. Fermez puis actualisez le catalogue."));
    EXPECT_EQ(transport.callCount(kSave), 0);
    EXPECT_FALSE(fields()->prices());
    // Removing the sections is not enough: the controller holds the values too, and they must be
    // emptied so that a later save cannot carry them.
    EXPECT_TRUE(form()->controller()->values().purchasePrice().isEmpty());
    EXPECT_TRUE(form()->controller()->values().sourceUrl().isEmpty());
    EXPECT_FALSE(ended()) << "the form stays open";
    form()->findChild<LedgraActionButton *>(QStringLiteral("catalog-item-close"))->click();
    EXPECT_EQ(ended(), kClosed);

    // A failed check at save stops it as well.
    transport.answer(kOwner, "true");
    open(editor(record()));
    // A check that fails is treated like a refusal, with the same message and no save. Unlike a
    // plain "false" it can be tried again, so the retry button appears and saving stays disabled
    // until a check succeeds.
    transport.fail(kOwner, std::make_exception_ptr(TimeoutException(QStringLiteral("Délai dépassé"))));
    save();
    EXPECT_EQ(error(), QStringLiteral("Les droits ont changé. Fermez puis actualisez le catalogue."));
    EXPECT_EQ(transport.callCount(kSave), 0);
    auto *retry = form()->findChild<LedgraActionButton *>(QStringLiteral("catalog-item-retry-access"));
    EXPECT_TRUE(retry->isVisibleTo(form()));
    EXPECT_FALSE(form()->saveButton()->isEnabled());
    transport.answer(kOwner, "true");
    retry->click();
    processEvents();
    EXPECT_TRUE(form()->saveButton()->isEnabled());
    // The values emptied by the failed check come back from the record, whose purchase price is
    // 900, once access is confirmed.
    EXPECT_EQ(form()->controller()->values().purchasePrice(), QStringLiteral("900")) << "refilled";
}

TEST_F(EditorTest, AnArticleWhoseCategoryIsGoneCannotBeSaved) {
    // The id ending in ff is in neither entry of categories(), so the form cannot show the
    // article's category and blocks the save, which might otherwise drop or change it.
    open(editor(record({{"category_id", "c0000000-0000-4000-8000-0000000000ff"}, {"category", "Disparue"}})));
    EXPECT_EQ(error(), QStringLiteral("Catégories indisponibles. Fermez puis actualisez le catalogue."));
    EXPECT_FALSE(form()->saveButton()->isEnabled());
    // Presses the button although it is disabled, to prove that no request goes out.
    save();
    EXPECT_EQ(transport.callCount(kSave), 0);
}

TEST_F(EditorTest, CategoriesOfferActiveOnesAndTheArticlesOwnArchivedOne) {
    open(editor(record({{"category_id", test::kCategoryB.toStdString()}, {"category", "Anciens parfums"}})));
    EXPECT_EQ(itemsOf(form(), "catalog-item-category"),
              (QStringList{QStringLiteral("Sans catégorie"), QStringLiteral("Savons"),
                           QStringLiteral("Anciens parfums · Archivée")}));
    // Index 2 is the archived category, after "Sans catégorie" and "Savons". Had it been left out,
    // the box would have shown another choice and an unchanged save would have moved the article.
    EXPECT_EQ(form()->findChild<QComboBox *>(QStringLiteral("catalog-item-category"))->currentIndex(), 2);
    save();
    EXPECT_EQ(lastSave()["p_category_id"], test::kCategoryB.toStdString()) << "kept when saved unchanged";
    ASSERT_EQ(ended(), kSaved);

    open(editor());
    EXPECT_EQ(itemsOf(form(), "catalog-item-category"),
              (QStringList{QStringLiteral("Sans catégorie"), QStringLiteral("Savons")}));
}

TEST_F(EditorTest, LinkCreationRequiresASkuAndReportsTheNewId) {
    // Both locals are captured by reference in onCreated, so they are declared before the editor
    // opens and live until the test ends.
    QStringList created;
    bool openWhenCreated = false;
    CatalogItemEditor config = editor();
    config.initialName = QStringLiteral("Huile d’argan 50 ml");
    config.initialKind = CatalogItemKind::physicalProduct;
    config.currencyCode = QStringLiteral("XAF");
    config.saveLabel = QStringLiteral("Créer et associer");
    config.requireSku = true;
    config.onCreated = [&](const QString &id) {
        created << id;
        // Notes the form's state at the moment of the callback. Looking after the save would be
        // too late, as the editor has closed by then.
        openWhenCreated = form() && form()->isVisible();
    };
    open(config);
    EXPECT_EQ(form()->saveButton()->label(), QStringLiteral("Créer et associer"));
    EXPECT_EQ(lineOf(form(), "catalog-item-name")->text(), QStringLiteral("Huile d’argan 50 ml"));
    // Name and price are filled in, so the missing reference is the only reason left to refuse the
    // first save.
    type(form(), "catalog-item-sale-price", QStringLiteral("4500"));
    save();
    EXPECT_EQ(error(), QStringLiteral("Renseignez une référence Ledgra pour associer l’article."));
    EXPECT_EQ(transport.callCount(kSave), 0);
    type(form(), "catalog-item-sku", QStringLiteral("ARG-50"));
    save();
    ASSERT_EQ(transport.callCount(kSave), 1);
    ASSERT_EQ(created.size(), 1);
    // The editor sends the id itself in p_item_id, and the callback must hand over that same id,
    // since the caller uses it for the link.
    EXPECT_EQ(created.front(), QString::fromStdString(lastSave()["p_item_id"].get<std::string>()));
    EXPECT_TRUE(openWhenCreated) << "told before the editor closes";
    EXPECT_EQ(lastSave()["p_kind"], "physical_product");
    EXPECT_EQ(ended(), kSaved);
}

TEST_F(EditorTest, ARetryAfterAFailedSaveSendsTheSameId) {
    CatalogItemEditor config = editor();
    config.currencyCode = QStringLiteral("USD");
    open(config);
    type(form(), "catalog-item-name", QStringLiteral("Atelier"));
    type(form(), "catalog-item-sale-price", QStringLiteral("12,3"));
    // Only the next save fails; the one after it gets the normal savedAsSent reply again.
    transport.failOnce(kSave, test::FakeLedgraTransport::restError(QStringLiteral("40001"), QStringLiteral("x")));
    save();
    EXPECT_EQ(error(),
              QStringLiteral("Enregistrement non confirmé. Fermez puis actualisez le catalogue en cas de conflit."));
    EXPECT_EQ(lineOf(form(), "catalog-item-name")->text(), QStringLiteral("Atelier")) << "entries stay";
    save();
    const auto saves = transport.callsTo(kSave);
    ASSERT_EQ(saves.size(), 2);
    // A failed answer does not prove that nothing was stored. Sending the same id again lets a
    // repeat be recognised as the same article, where a new id could create a second one.
    EXPECT_EQ(saves[0].parameters["p_item_id"], saves[1].parameters["p_item_id"]);
    // The comma is read as the decimal sign and the amount is sent in minor units as text: "12,3"
    // dollars is 12.30, so "1230".
    EXPECT_EQ(saves[1].parameters["p_sale_price_minor"], "1230");
    EXPECT_EQ(saves[1].parameters["p_kind"], "service");
    // Still null on the second attempt: the failed save gave no revision, so the article counts as
    // new.
    EXPECT_TRUE(saves[1].parameters["p_expected_revision"].is_null());
    EXPECT_EQ(ended(), kSaved);
}

TEST_F(EditorTest, SaveFailuresShowTheirMessages) {
    struct Case {
        const char *name;
        const char *price;
        QString message;
    };
    // Each case breaks one rule and keeps the other field valid, so the message can be traced to
    // it. The blank name is a single space, which shows that a name of spaces counts as empty.
    const std::vector<Case> cases{
        {"Savon", "", QStringLiteral("Saisissez un montant exact dans la devise.")},
        {" ", "10", QStringLiteral("Vérifiez le nom et les montants de l’article.")},
    };
    CatalogItemEditor config = editor();
    config.currencyCode = QStringLiteral("XAF");
    open(config);
    // Both cases run in the same form, so the second message also has to replace the first.
    for (const Case &c : cases) {
        type(form(), "catalog-item-name", QString::fromUtf8(c.name));
        type(form(), "catalog-item-sale-price", QString::fromLatin1(c.price));
        save();
        EXPECT_EQ(error(), c.message);
    }
    EXPECT_EQ(transport.callCount(kSave), 0);
}

TEST_F(EditorTest, ChoosingServiceTurnsStockTrackingOff) {
    CatalogItemEditor config = editor();
    config.currencyCode = QStringLiteral("XAF");
    // Starts as a physical product, because tracking can be switched on only there. With the
    // default kind, service, the later checks would pass without the switch ever having been on.
    config.initialKind = CatalogItemKind::physicalProduct;
    open(config);
    auto *track = form()->findChild<QCheckBox *>(QStringLiteral("catalog-item-track-stock"));
    ASSERT_TRUE(track->isEnabled());
    track->click();
    EXPECT_TRUE(form()->controller()->trackStock());
    choose(form(), "catalog-item-kind", QStringLiteral("Service"));
    // Disabling the box alone would leave it checked and send p_track_stock as true, so it has to
    // be cleared as well.
    EXPECT_FALSE(track->isChecked());
    EXPECT_FALSE(track->isEnabled());
    type(form(), "catalog-item-name", QStringLiteral("Livraison"));
    type(form(), "catalog-item-sale-price", QStringLiteral("1000"));
    save();
    EXPECT_EQ(lastSave()["p_kind"], "service");
    EXPECT_EQ(lastSave()["p_track_stock"], false);
}

TEST_F(EditorTest, AnOlderAccessAnswerAfterANewerOneChangesNothing) {
    open(editor(record()));
    ASSERT_TRUE(form()->controller()->costAccess());
    transport.hold(kOwner);
    CatalogItemEditorController *controller = form()->controller();
    // Two checks overlap. Held calls are numbered in the order they were made, so 0 is the older
    // one and 1 the newer.
    auto older = SharedResult<bool>::start(controller->checkAccess(false));
    auto newer = SharedResult<bool>::start(controller->checkAccess(false));
    ASSERT_EQ(transport.heldCount(), 2);
    // Answers the newer check first. The older call keeps index 0 and is released afterwards with
    // the opposite answer, which would bring the private sections back if the last answer to
    // arrive won.
    transport.release(1, "false");
    processEvents();
    EXPECT_FALSE(controller->costAccess());
    EXPECT_FALSE(fields()->prices());
    transport.release(0, "true");
    processEvents();
    ASSERT_TRUE(older.isDone());
    EXPECT_TRUE(older.get()) << "its own answer";
    EXPECT_FALSE(controller->costAccess()) << "but the state keeps the newer one";
    EXPECT_FALSE(fields()->prices());
    EXPECT_FALSE(newer.get());
}

TEST_F(EditorTest, ARevealThatIsDeniedLeavesTheSectionHiddenAndPressesWhileCheckingDoNothing) {
    open(editor(record()));
    // Kept as a pointer only while access holds. Once a check is denied the sections are removed,
    // so the end of the test asks fields() again and leaves this pointer alone.
    CatalogPrivateSection *prices = fields()->prices();
    transport.hold(kOwner);
    prices->eyeButton()->click();
    EXPECT_TRUE(prices->isRevealing());
    EXPECT_FALSE(prices->eyeButton()->isEnabled());
    // Calls toggle() directly, past the disabled button, to show that the section itself ignores
    // presses while it checks. The held count stays at one because no second check was started.
    prices->toggle();
    EXPECT_EQ(transport.heldCount(), 1);
    transport.release(0, "true");
    processEvents();
    EXPECT_TRUE(prices->isShown());
    prices->eyeButton()->click();
    EXPECT_FALSE(prices->isShown()) << "hidden at once";
    // Showing needs an owner check, hiding does not: nothing has been asked even though calls are
    // still held.
    EXPECT_EQ(transport.heldCount(), 0);
    transport.hold(kOwner, false);
    transport.answer(kOwner, "false");
    fields()->supplier()->eyeButton()->click();
    processEvents();
    EXPECT_FALSE(fields()->supplier()) << "denied: the sections are gone";
}

TEST_F(EditorTest, NothingClosesTheFormWhileItSaves) {
    open(editor(record()));
    EXPECT_FALSE(form()->closesOnOutsidePress());
    // Holding the save keeps the form in its saving state while each way of closing is tried.
    transport.hold(kSave);
    save();
    ASSERT_TRUE(form()->controller()->isSaving());
    EXPECT_EQ(form()->saveButton()->label(), QStringLiteral("Enregistrement…"));
    EXPECT_FALSE(form()->titleRow()->closeButton()->isEnabled());
    QTest::keyClick(form(), Qt::Key_Escape);
    // Called directly because Escape, the title button and the close button could each be blocked
    // on their own, while a dialog can still be rejected from code.
    form()->reject();
    form()->findChild<LedgraActionButton *>(QStringLiteral("catalog-item-close"))->click();
    processEvents();
    EXPECT_TRUE(form()->isVisible());
    transport.release(0);
    EXPECT_EQ(ended(), kSaved);
}

TEST_F(EditorTest, TheKeyboardStartsOnTheNameTabsOnAndEnterSaves) {
    open(editor(record()));
    QLineEdit *name = lineOf(form(), "catalog-item-name");
    EXPECT_EQ(QApplication::focusWidget(), name);
    // The kind box is disabled for an existing article, and Qt's tab order passes over disabled
    // widgets, so the next stop is the reference.
    QTest::keyClick(name, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), lineOf(form(), "catalog-item-sku")) << "the type is fixed: skipped";
    // A line edit reached by Tab has its text selected, so typing would replace it. End clears the
    // selection and puts the cursor last, which turns "SKU-1" into "SKU-1-B".
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("-B"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    processEvents();
    ASSERT_EQ(transport.callCount(kSave), 1);
    EXPECT_EQ(lastSave()["p_sku"], "SKU-1-B");
    EXPECT_EQ(ended(), kSaved);
}

TEST_F(EditorTest, TheTitleButtonAndEscapeCloseWithoutResult) {
    open(editor(record()));
    // Escape goes to whichever widget has the focus, as a real key press would, and must travel up
    // from the name field to the dialog. It gives the same empty result as the title button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(ended(), kNoResult);
    open(editor(record()));
    form()->titleRow()->closeButton()->click();
    EXPECT_EQ(ended(), kNoResult);
}

TEST(CatalogItemEditorScreenshots, BothStagesAndTheFormWithAndWithoutPrivateSections) {
    // These are static because the editors start from timers, after the function that builds each
    // window has returned, and may still be waiting when the picture is taken. The transports sit
    // behind unique_ptr so that references to them survive when the vector grows.
    static std::vector<std::unique_ptr<test::FakeLedgraTransport>> transports;
    static std::vector<SharedResult<std::optional<bool>>> editors;
    static test::FakeClock clock;
    static CountingRandom random;
    // Runs one picture set: script prepares the replies, configure adjusts the editor, and after
    // acts on the opened window. A new transport and window are made for each width, so nothing
    // carries over from one size to the next.
    const auto shoot = [](const QString &name, std::function<void(test::FakeLedgraTransport &)> script,
                          std::function<CatalogItemEditor(CatalogItemEditor)> configure,
                          std::function<void(QWidget *)> after) {
        return test::saveScreenshots(
            name,
            [&](int width) {
                auto &transport = *transports.emplace_back(std::make_unique<test::FakeLedgraTransport>());
                transport.answer(kOwner, "true");
                transport.answer(kCategories, categories());
                script(transport);
                auto repository = std::make_shared<SupabaseCatalogAdministrationRepository>(transport, false);
                auto *window = new QWidget();
                window->resize(width, 860);
                CatalogItemEditor config =
                    configure(CatalogItemEditor{.target = target(), .repository = repository});
                // Opening waits for the event loop, so the window is handed back before a dialog
                // appears over it. The window is the timer's context object: if it is destroyed
                // first, the call is dropped and not run on a dead pointer.
                QTimer::singleShot(0, window, [window, config, after] {
                    editors.push_back(SharedResult<std::optional<bool>>::start(
                        openCatalogItemEditor(config, window, {clock, random})));
                    // A second turn of the event loop lets the dialog appear before after looks
                    // for it. The callbacks still test for null, in case the form is not there
                    // yet.
                    QTimer::singleShot(0, window, [window, after] { after(window); });
                });
                return window;
            },
            860);
    };
    const auto none = [](test::FakeLedgraTransport &) {};
    const auto nothing = [](QWidget *) {};
    shoot(QStringLiteral("catalog-currency-resolving"),
          [](test::FakeLedgraTransport &t) { t.hold(kCurrency); }, [](CatalogItemEditor c) { return c; }, nothing);
    shoot(QStringLiteral("catalog-currency-choice"),
          [](test::FakeLedgraTransport &t) { t.answer(kCurrency, creationCurrency(nullptr)); },
          [](CatalogItemEditor c) { return c; }, nothing);
    shoot(QStringLiteral("catalog-item-form-private"), none,
          [](CatalogItemEditor c) {
              c.record = record({{"category_id", test::kCategoryA.toStdString()}, {"category", "Savons"}});
              return c;
          },
          [](QWidget *window) {
              if (auto *form = window->findChild<CatalogResolvedItemEditor *>()) {
                  form->fields()->prices()->toggle();
                  form->fields()->supplier()->toggle();
              }
          });
    shoot(QStringLiteral("catalog-item-form-member"),
          [](test::FakeLedgraTransport &t) { t.answer(kOwner, "false"); },
          [](CatalogItemEditor c) {
              // A currency from the caller skips the stage, so this picture needs no reply for
              // kCurrency.
              c.currencyCode = QStringLiteral("EUR");
              c.initialName = QStringLiteral("Coffret découverte");
              return c;
          },
          [](QWidget *window) {
              if (auto *form = window->findChild<CatalogResolvedItemEditor *>()) {
                  type(form, "catalog-item-sale-price", QStringLiteral("12,5"));
                  form->save();
              }
          });
    processEvents();
    // The windows are gone: what was still asked ends now, into nothing.
    for (auto &transport : transports) {
        // Each release takes the call off the list, so index 0 is always the next one and the loop
        // ends when none is left.
        while (transport->heldCount() > 0) {
            transport->release(0);
        }
    }
    processEvents();
    // The editors go before the transports, because their tasks reach the transport through the
    // repository. Clearing both here also keeps them from lasting until static destruction, after
    // the application object may be gone.
    editors.clear();
    transports.clear();
}

} // namespace
} // namespace ledgra
