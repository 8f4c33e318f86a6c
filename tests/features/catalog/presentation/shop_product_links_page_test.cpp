// The shop correspondences page and its link editor over the real links and
// mapping repositories and a scripted transport.
#include "features/catalog/presentation/shop_product_links_page.h"

#include "await_task.h"
#include "counting_random.h"
#include "dialog_answerer.h"
#include "fake_clock.h"
#include "fake_ledgra_transport.h"
#include "features/catalog/catalog_screen_rows.h"
#include "features/catalog/data/supabase_catalog_administration_repository.h"
#include "features/catalog/data/supabase_shop_product_links_repository.h"
#include "features/catalog/presentation/catalog_resolved_item_editor.h"
#include "features/catalog/presentation/shop_address_mapping_panel.h"
#include "features/catalog/presentation/shop_product_link_editor.h"
#include "features/catalog/shop_mapping_rows.h"
#include "screenshots.h"

#include "core/widgets/keyed_slot.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_choice_box.h"
#include "core/widgets/ledgra_dialog_title.h"
#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_status_line.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace ledgra {
namespace {

using test::articleId;
using test::jsonText;
using test::processEvents;
using Call = test::FakeLedgraTransport::Call;
using Reply = test::FakeLedgraTransport::Reply;

// These names must match exactly what the repositories call, since the fake transport uses them
// both to find the scripted answer and to count calls. A test that scripts an answer under one of
// them replaces the fixture's default for that call.
const QString kSources = QStringLiteral("ledgra.list_shop_mapping_sources_v1");
const QString kDirectory = QStringLiteral("public.shop_store_catalog_workspace_v1");
const QString kProducts = QStringLiteral("ledgra.list_shop_product_links_v3");
const QString kCandidates = QStringLiteral("ledgra.list_invoice_catalog_v1");
const QString kSaveLink = QStringLiteral("ledgra.save_shop_product_link_v2");
const QString kOwner = QStringLiteral("ledgra.owner_financial_access_v1");
const QString kCategories = QStringLiteral("ledgra.list_catalog_categories_v1");
const QString kSaveItem = QStringLiteral("ledgra.save_catalog_item_v3");
// The page names a shop by provider and store id joined with a colon. The provider part has to be
// the "youcan" that sourcesReply lists and chooseShop() picks, or the key would match no listed
// shop.
const QString kShopKey = QStringLiteral("youcan:") + QString::fromStdString(test::kLinkStore);

// Pads n in lower-case hexadecimal with zeros to 64 characters: key(2) is 63 zeros and a 2, and
// key(10) ends in "a". The fixed width makes text order follow number order, so rows built from
// rising n are already sorted by key.
std::string key(int n) {
    return QStringLiteral("%1").arg(n, 64, 16, QLatin1Char('0')).toStdString();
}

// An unlinked product of the shop; `changes` merged over it.
Json product(int n, const Json &changes = Json::object()) {
    // Starts from the shared link row and blanks every field that ties it to an article, so the
    // product has neither a current link nor a kept selection.
    Json row = test::linkRow({{"key", key(n)},
                              {"external_product_id", "prod-" + std::to_string(n)},
                              {"name", "Produit " + std::to_string(n)},
                              {"mapping_status", "unlinked"},
                              {"selected_catalog_item_id", nullptr},
                              {"catalog_item_id", nullptr},
                              {"catalog_name", nullptr},
                              {"catalog_sku", nullptr}});
    // Applied last, so a caller's value wins over the unlinked defaults. Only the named fields
    // change: product(2, {{"mapping_status", "inactive"}}) still has null article ids.
    row.update(changes);
    return row;
}

// Copies the scope from the request instead of fixing it, so one scripted answer serves whichever
// target the page has selected. A call that lacks one of the three parameters makes at() throw.
Json echoScope(const Call &call) {
    return Json{{"workspace_id", call.parameters.at("p_workspace_id")},
                {"business_profile_id", call.parameters.at("p_business_profile_id")},
                {"store_id", call.parameters.at("p_store_id")},
                {"version", 1},
                {"no_send", true}};
}

QByteArray productsReply(const Call &call, std::vector<Json> rows, bool more, bool canManage = true) {
    Json reply = echoScope(call);
    // The cursor is the key of the last row, and only when more rows are announced: product(1) and
    // product(2) with more set give key(2), without it null. The back() call is skipped when more
    // is false, so an empty list may only be passed with more false.
    reply.update(Json{{"source", "youcan"},
                      {"source_store_id", test::kLinkStore},
                      {"items", rows},
                      {"has_more", more},
                      {"can_manage", canManage},
                      {"inventory_scope", "synchronized_order_products"},
                      {"price_priority", "source_order"},
                      {"next_key", more ? Json(rows.back().at("key")) : Json(nullptr)}});
    return jsonText(reply);
}

Reply sourcesReply(const Call &call) {
    // Two shops from two providers, so that the provider box gets two entries and a test can move
    // from one provider to the other.
    Json reply = echoScope(call);
    reply["items"] = Json::array({Json{{"source", "youcan"}, {"source_store_id", test::kLinkStore},
                                       {"store_name", "Boutique Centre"}},
                                  Json{{"source", "vantro"}, {"source_store_id", test::shopStore(3).toStdString()},
                                       {"store_name", "Vantro Bonapriso"}}});
    return Reply::text(jsonText(reply));
}

Reply confirmedSave(const Call &call) {
    // The confirmation follows the request: p_is_active true comes back as "linked" and false as
    // "inactive". The same answer therefore serves both the save button and the deactivate button.
    Json reply = echoScope(call);
    reply.update(Json{{"selected_catalog_item_id", call.parameters.at("p_catalog_item_id")},
                      {"was_replayed", false},
                      {"mapping_status", call.parameters.at("p_is_active").get<bool>() ? "linked" : "inactive"},
                      {"link_revision", "4"}});
    return Reply::text(jsonText(reply));
}

// An article that can be chosen: active, in the tests' workspace and brand, and with a SKU. Tests
// that need an article that cannot be chosen override the SKU with null or a blank.
Json candidate(int n, const Json &changes = Json::object()) {
    Json row{{"id", articleId(n).toStdString()},
             {"workspace_id", test::kCatalogWorkspace.toStdString()},
             {"business_profile_id", test::kCatalogBrand.toStdString()},
             {"is_active", true},
             {"currency_code", "XAF"},
             {"name", "Article " + std::to_string(n)},
             {"sale_price_minor", "1500"},
             {"sku", "SKU-" + std::to_string(n)}};
    row.update(changes);
    return row;
}

QByteArray candidates(std::vector<Json> rows) {
    return jsonText(Json{{"items", rows}, {"has_more", false}});
}

// Builds the link through the real repository from a reply holding just this row, so a row the
// decoder refuses cannot slip into an editor test. The read uses a transport of its own and leaves
// the fixture's call counts untouched.
ShopProductLink linkOf(const Json &row) {
    Json reply = test::scopedReply({{"source", "youcan"},
                                    {"source_store_id", test::kLinkStore},
                                    {"items", Json::array({row})},
                                    {"has_more", false},
                                    {"can_manage", true},
                                    {"inventory_scope", "synchronized_order_products"},
                                    {"price_priority", "source_order"},
                                    {"next_key", nullptr}});
    // Decoded the way the page gets it.
    test::FakeLedgraTransport reader;
    reader.answer(kProducts, jsonText(reply));
    SupabaseShopProductLinksRepository links(reader);
    return test::awaitTask(links.configuration()->products(std::nullopt, {}, test::mappingSource(),
                                                           test::mappingTarget()))
        .items.front();
}

// The article editor's save: the article as sent.
Reply savedArticle(const Call &call) {
    const Json &p = call.parameters;
    // Every editable value is echoed from the request, so the saved article keeps the id that was
    // sent. The create-and-link test relies on this when it looks for that id among the candidates
    // and in the link save.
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
                                    {"revision", "1"}});
    row["can_view_costs"] = true;
    return Reply::text(jsonText(row));
}

// Types with key events because QLineEdit::setText does not emit textEdited, while a keystroke
// does. The old text is selected and deleted first, so a prefilled field ends up with the new text
// alone. A missing field ends this helper only; the calling test goes on.
void typeInto(QWidget *in, const char *name, const QString &text) {
    auto *line = in->findChild<QLineEdit *>(QString::fromLatin1(name));
    ASSERT_TRUE(line) << name;
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Backspace);
    QTest::keyClicks(line, text);
}

// Shared ground for the editor and page tests: every call they normally make has a default answer
// before anything opens, and a test overrides one by scripting it again before its own open(). The
// member order matters. The catalog repository is built from the transport above it, and the
// window, declared last, is destroyed first, taking its child widgets with it while the transport,
// clock and random source still exist.
struct LinksFixture : ::testing::Test {
    void SetUp() override {
        window.resize(1280, 900);
        window.show();
        transport.answer(kDirectory, jsonText(Json{{"workspace_id", test::kCatalogWorkspace.toStdString()},
                                                   {"no_send", true},
                                                   {"stores", Json::array()},
                                                   {"has_more", false}}));
        transport.answerWith(kSources, sourcesReply);
        transport.answerWith(kSaveLink, confirmedSave);
        // Both default candidates have a SKU, so both can be chosen. Article 7 is the one the
        // shared link row points to, which is why an editor opened on that row starts with it
        // selected.
        transport.answer(kCandidates, candidates({candidate(7), candidate(8)}));
        transport.answer(kOwner, "true");
        transport.answer(kCategories, jsonText(Json{{"can_manage", true}, {"items", Json::array()}}));
        transport.answerWith(kSaveItem, savedArticle);
    }
    // Closes the dialogs a test left open while the transport and the other ports are still alive.
    // Busy is cleared before reject so that a dialog stopped in the middle of a save or a creation
    // is no longer marked busy when it is asked to close. The events are then processed to let
    // waiting tasks finish.
    void TearDown() override {
        for (auto *dialog : window.findChildren<LedgraDialog *>()) {
            dialog->setBusy(false);
            dialog->reject();
        }
        processEvents();
    }

    // With withCatalog false the repository gets a null catalog, and the link editor then reports
    // canCreate() as false.
    std::shared_ptr<ShopProductLinksRepository> links(bool withCatalog = true) {
        return std::make_shared<SupabaseShopProductLinksRepository>(transport,
                                                                    withCatalog ? catalog : nullptr);
    }

    test::FakeLedgraTransport transport;
    std::shared_ptr<SupabaseCatalogAdministrationRepository> catalog =
        std::make_shared<SupabaseCatalogAdministrationRepository>(transport, false);
    test::FakeClock clock;
    test::CountingRandom random;
    QWidget window;
};

// ---------------------------------------------------------------------------
// The link editor

struct LinkEditorTest : LinksFixture {
    // Starts run() and keeps its task in result, then processes events so that the candidates read
    // is over when the caller looks at the editor. The window is the parent, so TearDown finds the
    // dialog if the test leaves it open. Opening again in a loop replaces both editor and result,
    // so the earlier dialog should have ended by then.
    ShopProductLinkEditor *open(const Json &row = test::linkRow(), bool withCatalog = true) {
        editor = new ShopProductLinkEditor({.target = test::mappingTarget(),
                                            .link = linkOf(row),
                                            .repository = links(withCatalog),
                                            .ports = {clock, random}},
                                           &window);
        result.emplace(SharedResult<std::optional<bool>>::start(ShopProductLinkEditor::run(editor)));
        processEvents();
        return editor;
    }
    QRadioButton *choice(int n) const {
        return editor->findChild<QRadioButton *>(QStringLiteral("shop-link-choice:") + articleId(n));
    }
    // Gives the text only while the line is meant to be seen, so a text left in a hidden line
    // reads as empty. isVisibleTo leaves out whether the editor itself is on screen.
    QString message() const {
        auto *line = editor->findChild<LedgraStatusLine *>(QStringLiteral("shop-link-editor-message"));
        return line->isVisibleTo(editor) ? line->text() : QString();
    }
    // A name that is not found gives false just like a hidden widget, so a negative check needs
    // the exact object name to mean anything.
    bool shown(const char *name) const {
        auto *widget = editor->findChild<QWidget *>(QString::fromLatin1(name));
        return widget && widget->isVisibleTo(editor);
    }
    LedgraActionButton *button(const char *name) const {
        return editor->findChild<LedgraActionButton *>(QString::fromLatin1(name));
    }
    // Two levels of optional tell the outcomes apart. An empty outer value means the editor is
    // still running. An outer value holding an empty one means it was dismissed without an answer.
    // Otherwise the inner value is true after a confirmed save or deactivation and false after
    // "Fermer".
    std::optional<std::optional<bool>> ended() {
        processEvents();
        if (!result || !result->isDone()) {
            return std::nullopt;
        }
        return result->get();
    }

    // A QPointer, so it turns null when the dialog is deleted, and a test can check for that
    // before reading the editor.
    QPointer<ShopProductLinkEditor> editor;
    std::optional<SharedResult<std::optional<bool>>> result;
};

TEST_F(LinkEditorTest, OnlyArticlesWithASkuCanBeChosenAndTheLinkedOneStartsSelected) {
    transport.answer(kCandidates, candidates({candidate(7), candidate(8, {{"sku", nullptr}})}));
    open();
    ASSERT_FALSE(editor->isLoading());
    EXPECT_EQ(editor->selected(), articleId(7));
    EXPECT_TRUE(choice(7)->isChecked());
    EXPECT_FALSE(choice(8)->isEnabled());
    auto *subtitle = editor->findChild<QLabel *>(QStringLiteral("shop-link-subtitle:") + articleId(8));
    EXPECT_TRUE(subtitle->text().startsWith(QStringLiteral("SKU manquant · ")));
    // Called directly because the radio button is disabled: the refusal has to hold in choose()
    // itself, and the earlier selection must stay.
    editor->choose(articleId(8));
    EXPECT_EQ(editor->selected(), articleId(7)) << "an article without SKU is never chosen";
    EXPECT_FALSE(shown("shop-link-editor-empty"));

    // The search filters on name, SKU and id, in lower case.
    editor->searchField()->lineEdit()->setText(QStringLiteral("  sku-8 "));
    // setText does not emit textEdited, so the signal is sent by hand to run the filter. Filtered
    // rows are gone from the widget tree, not merely hidden, so choice() finds nothing for them.
    emit editor->searchField()->textEdited(editor->searchField()->text());
    EXPECT_FALSE(choice(7));
    EXPECT_FALSE(choice(8)) << "article 8 has no SKU to match";
    editor->searchField()->lineEdit()->setText(QStringLiteral("zzz"));
    emit editor->searchField()->textEdited(editor->searchField()->text());
    EXPECT_FALSE(shown("shop-link-editor-empty")) << "the note is only for a brand without articles";

    // The filter "zzz" still matches no row here. The save goes out with article 7 all the same,
    // so the selection does not depend on the chosen row being listed.
    button("shop-link-editor-save")->click();
    ASSERT_EQ(transport.callCount(kSaveLink), 1);
    EXPECT_EQ(transport.callsTo(kSaveLink).constLast().parameters.at("p_catalog_item_id"),
              articleId(7).toStdString());
    EXPECT_EQ(ended(), std::optional<std::optional<bool>>(true));
}

TEST_F(LinkEditorTest, ALinkedArticleThatLostItsSkuOpensWithNothingSelected) {
    // A SKU of one space counts as missing, the same as null. The row still says it is linked to
    // article 7, but that article can no longer be chosen, so it is not preselected and the save
    // button stays disabled.
    transport.answer(kCandidates, candidates({candidate(7, {{"sku", " "}}), candidate(8)}));
    open();
    EXPECT_FALSE(editor->selected());
    EXPECT_FALSE(button("shop-link-editor-save")->isEnabled());
    EXPECT_FALSE(choice(7)->isEnabled());
}

TEST_F(LinkEditorTest, DeactivationIsOfferedForAKeptSelectionThatIsNotInactive) {
    struct Case {
        const char *status;
        bool offered;
    };
    // Both rows have no current article but keep the selected one from the shared row. The status
    // decides: "unlinked" offers deactivation, "inactive" does not, as there is nothing left to
    // switch off.
    for (const Case &c : {Case{"unlinked", true}, Case{"inactive", false}}) {
        SCOPED_TRACE(c.status);
        // Without this, calls recorded in one round would count in the next and the expected
        // single save would be wrong.
        transport.clearCalls();
        open(test::linkRow({{"mapping_status", c.status}, {"catalog_item_id", nullptr}}));
        EXPECT_FALSE(editor->selected()) << "only a linked product preselects";
        EXPECT_EQ(shown("shop-link-editor-deactivate"), c.offered);
        if (c.offered) {
            button("shop-link-editor-deactivate")->click();
            ASSERT_EQ(transport.callCount(kSaveLink), 1);
            const Json sent = transport.callsTo(kSaveLink).constLast().parameters;
            EXPECT_EQ(sent.at("p_is_active"), false);
            // Nothing is selected in the editor at this point, so the id sent is the one the link
            // itself kept.
            EXPECT_EQ(sent.at("p_catalog_item_id"), test::kLinkedArticle);
            EXPECT_EQ(ended(), std::optional<std::optional<bool>>(true));
        } else {
            button("shop-link-editor-close")->click();
            EXPECT_EQ(ended(), std::optional<std::optional<bool>>(false)) << "\"Fermer\" gives false";
        }
    }
}

TEST_F(LinkEditorTest, TheTitleButtonGivesNoResultAndAFailedSaveKeepsTheSelection) {
    open();
    // The failure applies to one call only, so a second save in the same editor would get the
    // fixture's confirmation again.
    transport.failOnce(kSaveLink, test::FakeLedgraTransport::restError(QStringLiteral("40001"), QStringLiteral("x")));
    button("shop-link-editor-save")->click();
    processEvents();
    EXPECT_EQ(message(), ShopProductLinkEditor::kSaveUnconfirmed);
    EXPECT_EQ(editor->selected(), articleId(7));
    EXPECT_FALSE(editor->isSaving());
    editor->titleRow()->findChild<QToolButton *>()->click();
    // std::in_place builds an outer value that holds an empty inner one. Passing std::nullopt
    // alone would give an empty outer value, which in ended() means the editor is still running.
    EXPECT_EQ(ended(), std::optional<std::optional<bool>>(std::in_place, std::nullopt));
}

TEST_F(LinkEditorTest, CreateAndLinkReadsTheCandidatesAgainAndSavesTheNewArticle) {
    struct Case {
        const char *label;
        bool listed;     // the created article comes back with its SKU
        bool saveFails;
        QString message; // empty: the editor closes with true
    };
    // Each case stops the chain at a different step. The first runs through creation, re-read and
    // link save. The second creates the article but does not find it in the re-read. The third
    // finds it but has the link save refused. In the last two the article exists already, so the
    // editor stays open with a message.
    const std::vector<Case> cases{
        {"linked at once", true, false, {}},
        {"missing after the re-read", false, false, ShopProductLinkEditor::kCreatedUnavailable},
        {"link save refused", true, true, ShopProductLinkEditor::kCreatedUnconfirmed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // The candidates answer below looks at the recorded article saves. A save left over from
        // the previous case would put a created article in the very first read.
        transport.clearCalls();
        transport.answerWith(kCandidates, [this, listed = c.listed](const Call &) {
            std::vector<Json> rows{candidate(8, {{"sku", nullptr}})};
            // Once the article is saved, the catalog lists it (its id sorts first).
            const auto saves = transport.callsTo(kSaveItem);
            // Before the article is saved, only article 8, without SKU, comes back, so nothing can
            // be chosen. The read after the save adds the new article under the id that the form
            // sent. listed is captured by value because the answer is called later than this
            // statement.
            if (!saves.isEmpty() && listed) {
                rows.insert(rows.begin(),
                            candidate(9, {{"id", saves.constLast().parameters.at("p_item_id")}, {"sku", "NEW-1"}}));
            }
            return Reply::text(candidates(rows));
        });
        if (c.saveFails) {
            transport.failOnce(kSaveLink,
                               test::FakeLedgraTransport::restError(QStringLiteral("40001"), QStringLiteral("x")));
        }
        // No current article and no kept selection, so the only id a link save can carry is that
        // of the new article.
        open(test::linkRow({{"mapping_status", "unlinked"},
                            {"catalog_item_id", nullptr},
                            {"selected_catalog_item_id", nullptr}}));
        editor->searchField()->lineEdit()->setText(QStringLiteral("savon"));
        ASSERT_TRUE(button("shop-link-editor-create")->isEnabled());
        {
            // Set up before the click, because the form opens in the course of the creation and
            // has to be answered when it appears. wait() fails the test if no such form was
            // answered.
            test::DialogAnswerer<CatalogResolvedItemEditor> answer([&](CatalogResolvedItemEditor &form) {
                EXPECT_EQ(form.saveButton()->label(), QStringLiteral("Créer et associer"));
                // The search holds "savon" at this moment, yet the form is expected to propose
                // "Savon noir": its name is not taken from the typed search.
                EXPECT_EQ(form.findChild<QLineEdit *>(QStringLiteral("catalog-item-name"))->text(),
                          QStringLiteral("Savon noir"));
                typeInto(&form, "catalog-item-sale-price", QStringLiteral("1500"));
                typeInto(&form, "catalog-item-sku", QStringLiteral("NEW-1"));
                form.saveButton()->click();
            });
            button("shop-link-editor-create")->click();
            ASSERT_TRUE(answer.wait());
        }
        // The form's save is followed by a second candidates read and, if the article is found, by
        // the link save. These need their turn in the event loop before the calls are counted.
        processEvents(6);
        ASSERT_EQ(transport.callCount(kSaveItem), 1);
        const QString created =
            QString::fromStdString(transport.callsTo(kSaveItem).constLast().parameters.at("p_item_id"));
        EXPECT_EQ(transport.callsTo(kSaveItem).constLast().parameters.at("p_kind"), "physical_product");
        EXPECT_EQ(transport.callsTo(kSaveItem).constLast().parameters.at("p_currency_code"), "XAF");
        EXPECT_EQ(transport.callCount(kCandidates), 2) << "read on opening and after the creation";
        if (c.message.isEmpty()) {
            // The failure text goes through the QPointer first, since the editor may already have
            // closed and been deleted.
            ASSERT_EQ(transport.callCount(kSaveLink), 1)
                << (editor ? editor->message().value_or(QStringLiteral("-")).toStdString() + " sel=" +
                                 editor->selected().value_or(QStringLiteral("-")).toStdString() + " created=" +
                                 editor->createdId().value_or(QStringLiteral("-")).toStdString()
                           : std::string("gone"));
            EXPECT_EQ(transport.callsTo(kSaveLink).constLast().parameters.at("p_catalog_item_id"),
                      created.toStdString());
            EXPECT_EQ(ended(), std::optional<std::optional<bool>>(true));
            continue;
        }
        // Reached only by the two cases with a message, where the editor must still be open.
        ASSERT_TRUE(editor);
        EXPECT_EQ(message(), c.message);
        EXPECT_TRUE(editor->searchField()->text().isEmpty()) << "the search is emptied";
        EXPECT_TRUE(shown("shop-link-editor-created"));
        EXPECT_FALSE(button("shop-link-editor-create")->isEnabled()) << "one creation per opening";
        // The editor is still open after a failed case, so it is closed by hand before the loop
        // opens the next one.
        editor->setBusy(false);
        editor->reject();
        processEvents();
    }
}

TEST_F(LinkEditorTest, WithoutACatalogRepositoryCreationIsDisabled) {
    open(test::linkRow(), false);
    EXPECT_FALSE(editor->canCreate());
    EXPECT_FALSE(button("shop-link-editor-create")->isEnabled());
    // Bypasses the disabled button to check that createArticle() refuses by itself. No owner
    // access call was made, so it stopped before asking the server anything.
    editor->createArticle();
    processEvents();
    EXPECT_FALSE(editor->isCreating());
    EXPECT_EQ(transport.callCount(kOwner), 0);
}

// ---------------------------------------------------------------------------
// The page

struct LinksPageTest : LinksFixture {
    // The base answers are set first, then a products answer that gives two unlinked products and
    // no further page for any query or target. Tests about paging, rights or status replace it.
    void SetUp() override {
        LinksFixture::SetUp();
        transport.answerWith(kProducts, [](const Call &call) {
            return Reply::text(productsReply(call, {product(1), product(2)}, false));
        });
        layout = new QVBoxLayout(&window);
    }
    // By default there are two targets, and the page starts on the first, the mapping target. The
    // second is there for tests that switch. The events processed here let the shop sources
    // arrive, which choosing a provider and a shop builds on.
    ShopMappingConfigurationPage *open(QList<InvoiceDraftTarget> targets = {test::mappingTarget(),
                                                                              test::catalogTarget()}) {
        host = new ShopProductLinksPage({.targets = std::move(targets),
                                         .repository = links(),
                                         .ports = {clock, random}},
                                        &window);
        layout->addWidget(host);
        processEvents();
        return host->page();
    }
    ShopMappingConfigurationPage *page() const { return host->page(); }
    // The provider has to come first, because changing it forgets the chosen shop.
    void chooseShop() {
        page()->chooseProvider(QStringLiteral("youcan"));
        page()->chooseShop(kShopKey);
        processEvents();
    }
    bool shown(const char *name) const {
        auto *widget = page()->findChild<QWidget *>(QString::fromLatin1(name));
        return widget && widget->isVisibleTo(page());
    }

    QVBoxLayout *layout = nullptr;
    QPointer<ShopProductLinksPage> host;
};

TEST_F(LinksPageTest, WithoutATargetOnlyTheHintShowsAndNothingIsRead) {
    open({});
    EXPECT_TRUE(shown("shop-mapping-no-shop"));
    EXPECT_FALSE(page()->isLoading());
    // Covers every call, so without a target neither the shop sources nor the store directory is
    // asked for.
    EXPECT_TRUE(transport.calls().isEmpty());
}

TEST_F(LinksPageTest, AnotherTargetForgetsTheShopAndReadsItsSources) {
    open();
    ASSERT_EQ(transport.callCount(kSources), 1);
    auto *providers = page()->findChild<QComboBox *>(QStringLiteral("shop-mapping-provider"));
    ASSERT_EQ(providers->count(), 2);
    EXPECT_EQ(providers->itemText(0), QStringLiteral("YouCan"));
    EXPECT_EQ(providers->itemText(1), QStringLiteral("Vantro"));
    chooseShop();
    ASSERT_EQ(page()->links().size(), 2u);
    EXPECT_FALSE(page()->findChild<QComboBox *>(QStringLiteral("shop-mapping-shop"))->currentText().isEmpty());

    page()->chooseTarget(test::catalogTarget().key());
    processEvents();
    EXPECT_EQ(transport.callCount(kSources), 2);
    // The second read carries the store of the new target, so the sources are not reused from the
    // first one.
    EXPECT_EQ(transport.callsTo(kSources).constLast().parameters.at("p_store_id"),
              test::posStore(1).toStdString());
    EXPECT_FALSE(page()->provider());
    EXPECT_FALSE(page()->source());
    EXPECT_TRUE(page()->links().empty());
    EXPECT_TRUE(shown("shop-mapping-no-shop"));

    // Chooses the shop again under the new target so that there are products to lose. The provider
    // change is then checked without processing events: source and links must be emptied at once,
    // not when some later reply arrives.
    chooseShop();
    page()->chooseProvider(QStringLiteral("vantro"));
    EXPECT_FALSE(page()->source()) << "a provider change forgets the shop";
    EXPECT_TRUE(page()->links().empty());
}

TEST_F(LinksPageTest, AShopChosenWhileAddressesAreShownReadsItsProducts) {
    transport.answer(test::kReadAddress, jsonText(test::addressReply()));
    open();
    page()->showAddresses(true);
    chooseShop();
    // The products are read even though the address panel is what shows.
    EXPECT_EQ(transport.callCount(kProducts), 1);
    EXPECT_TRUE(page()->findChild<ShopAddressMappingPanel *>());
    EXPECT_FALSE(shown("shop-mapping-products"));
    page()->showAddresses(false);
    // No events are processed after switching back, so the two tiles must come from rows already
    // loaded.
    EXPECT_EQ(page()->tiles().size(), 2) << "the products were kept";
}

TEST_F(LinksPageTest, TheNextPageKeepsTheLoadedQueryAndARepeatedKeyFailsTheRead) {
    transport.answerWith(kProducts, [](const Call &call) {
        // A null cursor marks the first page, which announces more. The second page repeats
        // product 2, whose key the page already holds.
        if (call.parameters.at("p_after_key").is_null()) {
            return Reply::text(productsReply(call, {product(1), product(2)}, true));
        }
        return Reply::text(productsReply(call, {product(2)}, false));
    });
    open();
    page()->chooseProvider(QStringLiteral("youcan"));
    page()->chooseShop(kShopKey);
    page()->searchField()->lineEdit()->setText(QStringLiteral(" savon"));
    emit page()->searchField()->submitted();
    processEvents();
    EXPECT_EQ(page()->query(), QStringLiteral(" savon")) << "taken untrimmed";
    // Typed but not submitted. The next page must go on with the loaded " savon", or rows of two
    // different searches would be mixed in one list.
    page()->searchField()->lineEdit()->setText(QStringLiteral("autre"));
    auto *more = page()->findChild<LedgraActionButton *>(QStringLiteral("shop-mapping-more"));
    ASSERT_TRUE(more->isVisibleTo(page()));
    more->click();
    processEvents();
    const Json sent = transport.callsTo(kProducts).constLast().parameters;
    EXPECT_EQ(sent.at("p_query"), " savon");
    // The cursor of the first page, that is the key of its last row, product 2.
    EXPECT_EQ(sent.at("p_after_key"), key(2));
    // The repeated key fails the whole read: the two rows that were loaded correctly go as well,
    // and so does the right to manage.
    EXPECT_TRUE(page()->links().empty());
    EXPECT_EQ(page()->error(), ShopMappingConfigurationPage::kProductsUnavailable);
    EXPECT_FALSE(page()->canManage());
}

TEST_F(LinksPageTest, TheFilterAndTheRightToManageShapeTheTiles) {
    transport.answerWith(kProducts, [](const Call &call) {
        // The last argument withdraws the right to manage, while the rows themselves stay
        // readable. One row is unlinked and the other inactive, so neither passes the linked
        // filter further down.
        return Reply::text(productsReply(call, {product(1), product(2, {{"mapping_status", "inactive"}})}, false,
                                         false));
    });
    open();
    chooseShop();
    ASSERT_EQ(page()->tiles().size(), 2);
    for (ShopProductLinkTile *tile : page()->tiles()) {
        EXPECT_FALSE(tile->editButton()->isEnabled()) << "no right to manage";
    }
    EXPECT_EQ(page()->tiles()[1]->findChild<QLabel *>(QStringLiteral("shop-link-status"))->text(),
              QStringLiteral("Liaison désactivée"));
    page()->setFilter(CorrespondenceFilter::linked);
    // Two rows are loaded but none is linked. The list of tiles is empty while the list of links
    // is not, which is why the note about missing products stays hidden.
    EXPECT_TRUE(page()->tiles().isEmpty());
    EXPECT_FALSE(shown("shop-mapping-no-product")) << "only when nothing is loaded";
}

TEST_F(LinksPageTest, AStalePageReleasedLateIsDropped) {
    open();
    page()->chooseProvider(QStringLiteral("youcan"));
    // Held from here on, so that the read started by choosing the shop and the one started by the
    // search are both waiting at the same time.
    transport.hold(kProducts);
    page()->chooseShop(kShopKey);
    page()->searchField()->lineEdit()->setText(QStringLiteral("savon"));
    emit page()->searchField()->submitted();
    ASSERT_EQ(transport.heldCount(), 2);
    const Call first = transport.callsTo(kProducts).constFirst();
    const Call second = transport.callsTo(kProducts).constLast();
    // The newer read is answered first. The older one keeps index 0 and is released afterwards,
    // when its two products would overwrite product 5 if late replies were accepted.
    transport.release(1, productsReply(second, {product(5)}, false));
    processEvents();
    transport.release(0, productsReply(first, {product(1), product(2)}, false));
    processEvents();
    ASSERT_EQ(page()->links().size(), 1u);
    EXPECT_EQ(page()->links().front().name(), QStringLiteral("Produit 5"));
    // The late reply must not leave the page in its loading state either.
    EXPECT_FALSE(page()->isLoading());
}

TEST_F(LinksPageTest, ClosingTheEditorReadsThePageAgain) {
    open();
    chooseShop();
    ASSERT_EQ(transport.callCount(kProducts), 1);
    {
        // Prepared before the click on the edit button so that it can press "Fermer" in the editor
        // that opens. Nothing is saved, yet the page is expected to read its products again.
        test::DialogAnswerer<ShopProductLinkEditor> answer([](ShopProductLinkEditor &editor) {
            editor.findChild<LedgraActionButton *>(QStringLiteral("shop-link-editor-close"))->click();
        });
        page()->tiles().front()->editButton()->click();
        ASSERT_TRUE(answer.wait());
    }
    processEvents();
    EXPECT_EQ(transport.callCount(kProducts), 2);
    // The new read starts from the first page, with no cursor.
    EXPECT_EQ(transport.callsTo(kProducts).constLast().parameters.at("p_after_key"), nullptr);
}

TEST_F(LinksPageTest, TheSelectedTargetComesFirst) {
    const InvoiceDraftTarget a = test::catalogTarget(test::kCatalogBrand, 1);
    const InvoiceDraftTarget b = test::catalogTarget(test::kCatalogBrand, 2);
    const InvoiceDraftTarget c = test::catalogTarget(test::kCatalogBrand, 3);
    // Compares the lists by target key, which also shows the order in a failure message.
    const auto keys = [](const QList<InvoiceDraftTarget> &targets) {
        QStringList out;
        for (const InvoiceDraftTarget &target : targets) {
            out << target.key();
        }
        return out;
    };
    // Only the selected target moves: b goes to the front, and a and c keep their order behind it.
    // Without a selection the list comes back unchanged.
    EXPECT_EQ(keys(ShopProductLinksPage::selectedFirst(b, {a, b, c})), keys({b, a, c}));
    EXPECT_EQ(keys(ShopProductLinksPage::selectedFirst(std::nullopt, {a, b})), keys({a, b}));
}

// ---------------------------------------------------------------------------
// Pictures

TEST_F(LinksPageTest, Screenshots) {
    // Pictures are only made on request, so an ordinary run skips this test and does not count it
    // as failed.
    if (test::screenshotFolder().isEmpty()) {
        GTEST_SKIP() << "LEDGRA_SCREENSHOT_DIR not set";
    }
    transport.answer(test::kReadAddress, jsonText(test::addressReply()));
    transport.answerWith(kProducts, [](const Call &call) {
        // The rows show three different states side by side: linked, unlinked with a variant, and
        // changed at the source without a SKU. Announcing more rows brings the button for the next
        // page into the picture.
        return Reply::text(productsReply(call,
                                         {test::linkRow({{"key", key(1)}}),
                                          product(2, {{"external_variant_id", "var-22"}}),
                                          product(3, {{"mapping_status", "source_changed"}, {"sku", nullptr}})},
                                         true));
    });
    for (const bool addresses : {false, true}) {
        test::saveScreenshots(addresses ? QStringLiteral("shop-correspondences-addresses")
                                        : QStringLiteral("shop-correspondences-products"),
                              [&](int width) {
                                  auto *shown = new ShopProductLinksPage({.targets = {test::mappingTarget()},
                                                                          .repository = links(),
                                                                          .ports = {clock, random},
                                                                          .onBack = [] {}});
                                  shown->resize(width, 1100);
                                  shown->page()->chooseProvider(QStringLiteral("youcan"));
                                  // The provider is settled before the shop is chosen, and the
                                  // events after the last step let the products and the address
                                  // arrive before the picture is taken.
                                  processEvents();
                                  shown->page()->chooseShop(kShopKey);
                                  shown->page()->showAddresses(addresses);
                                  processEvents();
                                  return shown;
                              },
                              1100);
    }
}

TEST_F(LinkEditorTest, Screenshots) {
    if (test::screenshotFolder().isEmpty()) {
        GTEST_SKIP() << "LEDGRA_SCREENSHOT_DIR not set";
    }
    // Article 8 has no SKU, so the picture shows a disabled row between two that can be chosen.
    transport.answer(kCandidates, candidates({candidate(7), candidate(8, {{"sku", nullptr}}), candidate(9)}));
    test::saveScreenshots(QStringLiteral("shop-link-editor"), [&](int width) {
        auto *frame = new QWidget();
        frame->resize(width, 900);
        frame->show();
        // The frame is the dialog's parent, so returning the frame hands over both, and deleting
        // it deletes the dialog. The dialog is opened without run(), since no result is awaited
        // here.
        auto *dialog = new ShopProductLinkEditor({.target = test::mappingTarget(),
                                                  .link = linkOf(test::linkRow()),
                                                  .repository = links(),
                                                  .ports = {clock, random}},
                                                 frame);
        dialog->open();
        processEvents();
        return frame;
    }, 900);
}

} // namespace
} // namespace ledgra
