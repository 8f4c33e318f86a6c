#include "features/catalog/presentation/catalog_correspondence_dialog.h"

#include "await_task.h"
#include "dialog_answerer.h"
#include "fake_clock.h"
#include "fake_ledgra_transport.h"
#include "features/catalog/catalog_screen_rows.h"
#include "features/catalog/catalog_table_rows.h"
#include "features/catalog/data/supabase_shop_mapping_configuration_repository.h"
#include "features/catalog/data/supabase_shop_product_links_repository.h"
#include "features/catalog/presentation/catalog_correspondence_controls.h"
#include "features/catalog/shop_product_link_rows.h"
#include "screenshots.h"

#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_choice_box.h"
#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_status_line.h"

#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace ledgra {
namespace {

using namespace std::chrono_literals;
using test::catalogTarget;
using test::jsonText;
using test::processEvents;
using Call = test::FakeLedgraTransport::Call;
using Reply = test::FakeLedgraTransport::Reply;

const QString kSources = QStringLiteral("ledgra.list_shop_mapping_sources_v1");
const QString kDirectory = QStringLiteral("public.shop_store_catalog_workspace_v1");
const QString kProducts = QStringLiteral("ledgra.list_shop_product_links_v3");
const QString kSaveLink = QStringLiteral("ledgra.save_shop_product_link_v2");
const QString kShopKey = QStringLiteral("youcan:") + QString::fromStdString(test::kLinkStore);

std::string key(int n) {
    return QStringLiteral("%1").arg(n, 64, 16, QLatin1Char('0')).toStdString();
}

// An unlinked product of the shop; `changes` merged over it.
Json product(int n, const Json &changes = Json::object()) {
    Json row = test::linkRow({{"key", key(n)},
                              {"external_product_id", "prod-" + std::to_string(n)},
                              {"name", "Produit " + std::to_string(n)},
                              {"mapping_status", "unlinked"},
                              {"selected_catalog_item_id", nullptr},
                              {"catalog_item_id", nullptr},
                              {"catalog_name", nullptr},
                              {"catalog_sku", nullptr}});
    row.update(changes);
    return row;
}

Json echoScope(const Call &call) {
    return Json{{"workspace_id", call.parameters.at("p_workspace_id")},
                {"business_profile_id", call.parameters.at("p_business_profile_id")},
                {"store_id", call.parameters.at("p_store_id")},
                {"version", 1},
                {"no_send", true}};
}

QByteArray productsReply(const Call &call, std::vector<Json> rows, bool more, bool canManage = true) {
    Json reply = echoScope(call);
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

// The backend's confirmation of a link save, echoing what was sent.
Reply confirmedSave(const Call &call) {
    Json reply = echoScope(call);
    reply.update(Json{{"selected_catalog_item_id", call.parameters.at("p_catalog_item_id")},
                      {"was_replayed", false},
                      {"mapping_status", "linked"},
                      {"link_revision", "4"}});
    return Reply::text(jsonText(reply));
}

// The record being linked: article 7.
CatalogRecord linkedRecord() {
    return test::record({.n = 7, .name = QStringLiteral("Savon noir"), .sku = QStringLiteral("SV-7")});
}

struct CorrespondenceDialogTest : ::testing::Test {
    test::FakeClock clock;
    test::FakeLedgraTransport transport;
    InvoiceDraftTarget own = catalogTarget(test::kCatalogBrand, 1);
    InvoiceDraftTarget sibling = catalogTarget(test::kCatalogBrand, 2);
    QWidget window;
    QPointer<CatalogCorrespondenceDialog> dialog;

    void SetUp() override {
        window.resize(1100, 900);
        window.show();
        transport.answer(kDirectory, jsonText(Json{{"workspace_id", test::kCatalogWorkspace.toStdString()},
                                                   {"no_send", true},
                                                   {"stores", Json::array()},
                                                   {"has_more", false}}));
        // The shop is listed only by the sibling target, which owns it.
        transport.answerWith(kSources, [](const Call &call) {
            Json reply = echoScope(call);
            Json items = Json::array();
            if (call.parameters.at("p_store_id") == test::posStore(2).toStdString()) {
                items.push_back(Json{{"source", "youcan"}, {"source_store_id", test::kLinkStore},
                                     {"store_name", "Boutique Centre"}});
            }
            reply["items"] = items;
            return Reply::text(jsonText(reply));
        });
        transport.answerWith(kProducts, [](const Call &call) {
            return Reply::text(productsReply(call, {product(1), product(2)}, false));
        });
    }
    void TearDown() override {
        if (dialog) {
            dialog->setBusy(false);
            dialog->reject();
        }
        processEvents();
    }

    CatalogCorrespondenceDialog *open(const CatalogRecord &record = linkedRecord()) {
        auto configuration = std::make_shared<SupabaseShopMappingConfigurationRepository>(transport);
        dialog = new CatalogCorrespondenceDialog(
            {.target = own,
             .targets = {own, sibling},
             .record = record,
             .links = std::make_shared<SupabaseShopProductLinksRepository>(transport),
             .configuration = configuration,
             .clock = &clock},
            &window);
        dialog->open();
        processEvents();
        return dialog;
    }
    QRadioButton *rowButton(int n) const {
        return dialog->findChild<QRadioButton *>(QStringLiteral("catalog-correspondence-row:") +
                                                 QString::fromStdString(key(n)));
    }
    QString messageShown() const {
        auto *line = dialog->findChild<LedgraStatusLine *>(QStringLiteral("catalog-correspondence-message"));
        return line->isVisibleTo(dialog) ? line->text() : QString();
    }
};

TEST_F(CorrespondenceDialogTest, ChoosingASourceLoadsPageOneAndAnOlderLoadReleasedLateIsDropped) {
    open();
    ASSERT_FALSE(dialog->isLoading());
    ASSERT_EQ(dialog->sources().size(), 1u);
    EXPECT_FALSE(dialog->findChild<QLabel *>(QStringLiteral("catalog-correspondence-no-source"))->isVisibleTo(dialog));
    EXPECT_EQ(transport.callCount(kProducts), 0) << "no source is chosen automatically";

    transport.hold(kProducts);
    dialog->chooseSource(kShopKey);
    ASSERT_EQ(transport.heldCount(), 1);
    const Call first = transport.callsTo(kProducts).constFirst();
    EXPECT_EQ(first.parameters.at("p_after_key"), nullptr);
    EXPECT_EQ(first.parameters.at("p_query"), "");
    EXPECT_EQ(first.parameters.at("p_store_id"), test::posStore(2).toStdString()) << "read under its owner";

    dialog->searchField()->lineEdit()->setText(QStringLiteral("  savon "));
    dialog->loadProducts(false);
    ASSERT_EQ(transport.heldCount(), 2);
    EXPECT_EQ(transport.callsTo(kProducts).constLast().parameters.at("p_query"), "savon");
    const Call second = transport.callsTo(kProducts).constLast();
    transport.release(1, productsReply(second, {product(5)}, false));
    processEvents();
    ASSERT_EQ(dialog->rows().size(), 1u);
    transport.release(0, productsReply(first, {product(1), product(2)}, false));
    processEvents();
    ASSERT_EQ(dialog->rows().size(), 1u) << "the older answer is dropped";
    EXPECT_EQ(dialog->rows().front().name(), QStringLiteral("Produit 5"));
    EXPECT_FALSE(dialog->isLoading());
    EXPECT_TRUE(rowButton(5)->isEnabled());
}

TEST_F(CorrespondenceDialogTest, TheNextPageReusesTheStoredQueryAndARepeatedKeyFailsTheLoad) {
    transport.answerWith(kProducts, [](const Call &call) {
        if (call.parameters.at("p_after_key").is_null()) {
            return Reply::text(productsReply(call, {product(1), product(2)}, true));
        }
        return Reply::text(productsReply(call, {product(3)}, true));
    });
    open();
    dialog->searchField()->lineEdit()->setText(QStringLiteral("savon"));
    dialog->chooseSource(kShopKey);
    processEvents();
    EXPECT_EQ(dialog->query(), QString()) << "choosing a source clears the search";
    ASSERT_EQ(dialog->rows().size(), 2u);

    dialog->searchField()->lineEdit()->setText(QStringLiteral("typed, not sent"));
    dialog->findChild<LedgraActionButton *>(QStringLiteral("catalog-correspondence-more"))->click();
    processEvents();
    const Call append = transport.callsTo(kProducts).constLast();
    EXPECT_EQ(append.parameters.at("p_query"), "");
    EXPECT_EQ(append.parameters.at("p_after_key"), key(2));
    ASSERT_EQ(dialog->rows().size(), 3u);

    // A page that repeats a key already shown.
    transport.answerWith(kProducts, [](const Call &call) {
        return Reply::text(productsReply(call, {product(3)}, true));
    });
    dialog->loadProducts(true);
    processEvents();
    EXPECT_EQ(dialog->message(), QStringLiteral("Produits indisponibles. Réessayez la recherche."));
    EXPECT_EQ(messageShown(), QStringLiteral("Produits indisponibles. Réessayez la recherche."));
    EXPECT_EQ(dialog->rows().size(), 3u) << "an appending load keeps the rows shown";
    EXPECT_FALSE(dialog->isLoading());
}

TEST_F(CorrespondenceDialogTest, AProductLinkedToAnotherArticleAsksBeforeReplacing) {
    transport.answerWith(kProducts, [](const Call &call) {
        return Reply::text(productsReply(
            call, {product(1, {{"selected_catalog_item_id", test::articleId(8).toStdString()}})}, false));
    });
    transport.answerWith(kSaveLink, confirmedSave);
    open();
    dialog->chooseSource(kShopKey);
    processEvents();
    dialog->setFilter(CorrespondenceFilter::all);
    dialog->chooseRow(QString::fromStdString(key(1)));

    QString asked;
    const auto replaceDialog = [] {
        return test::visibleDialog(
            [](QDialog *d) { return d->objectName() == QLatin1String("catalog-correspondence-replace"); });
    };
    {
        test::DialogAnswererBase answer(replaceDialog, [&asked](QDialog &d) {
            asked = d.findChild<QLabel *>(QStringLiteral("catalog-correspondence-replace-text"))->text();
            d.reject();
        }, 2s, QStringLiteral("replacement"));
        dialog->saveButton()->click();
        ASSERT_TRUE(answer.wait());
    }
    processEvents();
    EXPECT_EQ(asked, QStringLiteral("Produit 1 est déjà associé à un autre article. Les documents historiques seront "
                                    "conservés."));
    EXPECT_EQ(transport.callCount(kSaveLink), 0) << "cancelled: nothing is saved";
    EXPECT_TRUE(dialog->isVisible());

    {
        test::DialogAnswererBase answer(replaceDialog, [](QDialog &d) { d.accept(); }, 2s,
                                        QStringLiteral("replacement"));
        dialog->saveButton()->click();
        ASSERT_TRUE(answer.wait());
    }
    processEvents();
    EXPECT_EQ(transport.callCount(kSaveLink), 1);
    EXPECT_TRUE(dialog.isNull() || !dialog->isVisible()) << "closed after the save";
}

TEST_F(CorrespondenceDialogTest, AFailedSaveLocksTheRowsUntilANewLoad) {
    transport.fail(kSaveLink, test::FakeLedgraTransport::restError(QStringLiteral("40001"), QStringLiteral("stale")));
    open();
    dialog->chooseSource(kShopKey);
    processEvents();
    dialog->chooseRow(QString::fromStdString(key(2)));
    ASSERT_EQ(dialog->chosenRow(), QString::fromStdString(key(2)));
    dialog->saveLink();
    processEvents();
    EXPECT_EQ(transport.callCount(kSaveLink), 1) << "no confirmation: the row has no selected article";
    EXPECT_EQ(dialog->message(), QStringLiteral("Liaison non confirmée. Actualisez les produits avant de réessayer."));
    EXPECT_FALSE(dialog->chosenRow());
    EXPECT_FALSE(dialog->canManage());
    EXPECT_FALSE(dialog->isSaving());
    EXPECT_FALSE(dialog->isBusy());
    EXPECT_FALSE(rowButton(2)->isEnabled());
    dialog->chooseRow(QString::fromStdString(key(2)));
    EXPECT_FALSE(dialog->chosenRow()) << "locked";

    dialog->loadProducts(false);
    processEvents();
    EXPECT_TRUE(dialog->canManage());
    EXPECT_TRUE(rowButton(2)->isEnabled());
}

TEST_F(CorrespondenceDialogTest, ASavedLinkGivesTrueAndIsSavedUnderTheOwnerTarget) {
    transport.answerWith(kSaveLink, confirmedSave);
    transport.hold(kSaveLink);
    auto configuration = std::make_shared<SupabaseShopMappingConfigurationRepository>(transport);
    dialog = new CatalogCorrespondenceDialog({.target = own,
                                              .targets = {sibling},
                                              .record = linkedRecord(),
                                              .links = std::make_shared<SupabaseShopProductLinksRepository>(transport),
                                              .configuration = configuration,
                                              .clock = &clock},
                                             &window);
    QCoro::Task<std::optional<bool>> result = CatalogCorrespondenceDialog::run(dialog);
    processEvents();
    dialog->chooseSource(kShopKey);
    processEvents();
    dialog->chooseRow(QString::fromStdString(key(1)));
    dialog->saveLink();
    ASSERT_EQ(transport.heldCount(), 1);
    EXPECT_TRUE(dialog->isSaving());
    EXPECT_EQ(dialog->saveButton()->label(), QStringLiteral("Enregistrement…"));
    dialog->reject();
    EXPECT_TRUE(dialog->isVisible()) << "cannot be closed while saving";
    const Json sent = transport.callsTo(kSaveLink).constFirst().parameters;
    EXPECT_EQ(sent.at("p_store_id"), test::posStore(2).toStdString());
    EXPECT_EQ(sent.at("p_business_profile_id"), test::kCatalogBrand.toStdString());
    EXPECT_EQ(sent.at("p_catalog_item_id"), test::articleId(7).toStdString());
    EXPECT_EQ(sent.at("p_external_product_id"), "prod-1");
    EXPECT_EQ(sent.at("p_is_active"), true);
    transport.release(0);
    EXPECT_EQ(test::awaitTask(std::move(result)), std::optional<bool>(true));
}

TEST_F(CorrespondenceDialogTest, SourcesThatCannotBeReadSaySo) {
    // One target listing no source: no error, only the empty note.
    transport.answerWith(kSources, [](const Call &call) {
        Json reply = echoScope(call);
        reply["items"] = Json::array();
        return Reply::text(jsonText(reply));
    });
    open();
    EXPECT_FALSE(dialog->message());
    EXPECT_TRUE(dialog->findChild<QLabel *>(QStringLiteral("catalog-correspondence-no-source"))->isVisibleTo(dialog));
    dialog->reject();
    processEvents();

    transport.fail(kSources, test::FakeLedgraTransport::restError(QStringLiteral("42501"), QStringLiteral("denied")));
    open();
    EXPECT_EQ(dialog->message(), QStringLiteral("Boutiques indisponibles ou accès refusé."));
    EXPECT_FALSE(dialog->findChild<QLabel *>(QStringLiteral("catalog-correspondence-no-source"))->isVisibleTo(dialog));
    dialog->reject();
    processEvents();

    // The sibling target fails: the dialog's own sources stay offered.
    transport.answerWith(kSources, [](const Call &call) {
        if (call.parameters.at("p_store_id") == test::posStore(2).toStdString()) {
            return Reply::error(
                test::FakeLedgraTransport::restError(QStringLiteral("42501"), QStringLiteral("denied")));
        }
        Json reply = echoScope(call);
        reply["items"] = Json::array({Json{{"source", "youcan"}, {"source_store_id", test::kLinkStore},
                                           {"store_name", "Boutique Centre"}}});
        return Reply::text(jsonText(reply));
    });
    open();
    EXPECT_EQ(dialog->message(), QStringLiteral("Certaines boutiques n’ont pas pu être vérifiées."));
    EXPECT_EQ(dialog->sources().size(), 1u);
}

TEST_F(CorrespondenceDialogTest, TheKeyboardSearchesAndEscCloses) {
    open();
    EXPECT_EQ(dialog->focusWidget(), dialog->findChild<QComboBox *>(QStringLiteral("catalog-correspondence-source")))
        << "the keyboard starts on the shop choice";
    dialog->chooseSource(kShopKey);
    processEvents();
    QLineEdit *search = dialog->searchField()->lineEdit();
    search->setFocus();
    QTest::keyClicks(search, QStringLiteral("coco"));
    QTest::keyClick(search, Qt::Key_Return);
    processEvents();
    EXPECT_EQ(transport.callsTo(kProducts).constLast().parameters.at("p_query"), "coco");
    QWidget *next = search->nextInFocusChain();
    while (!(next->focusPolicy() & Qt::TabFocus) || !next->isVisible() || !next->isEnabled()) {
        next = next->nextInFocusChain();
    }
    EXPECT_EQ(next->objectName(), QStringLiteral("catalog-correspondence-refresh")) << "Tab: the search icon";
    QTest::keyClick(search, Qt::Key_Escape);
    processEvents();
    EXPECT_TRUE(dialog.isNull() || !dialog->isVisible());
}

TEST_F(CorrespondenceDialogTest, LooksRightInLightAndDark) {
    if (test::screenshotFolder().isEmpty()) {
        GTEST_SKIP() << "LEDGRA_SCREENSHOT_DIR not set";
    }
    transport.answerWith(kProducts, [](const Call &call) {
        return Reply::text(productsReply(
            call,
            {product(1), product(2, {{"external_variant_id", "v-2"}, {"name", "Beurre de karité 250 g, pot verre"}}),
             product(3, {{"mapping_status", "linked"},
                         {"catalog_item_id", test::articleId(9).toStdString()},
                         {"selected_catalog_item_id", test::articleId(9).toStdString()},
                         {"catalog_name", "Savon au miel"},
                         {"catalog_sku", "SM-9"}})},
            true));
    });
    const auto build = [this](int width) {
        auto *frame = new QWidget;
        frame->resize(width, 900);
        QTimer::singleShot(0, frame, [this, frame] {
            auto configuration = std::make_shared<SupabaseShopMappingConfigurationRepository>(transport);
            auto *shown = new CatalogCorrespondenceDialog(
                {.target = own,
                 .targets = {sibling},
                 .record = linkedRecord(),
                 .links = std::make_shared<SupabaseShopProductLinksRepository>(transport),
                 .configuration = configuration,
                 .clock = &clock},
                frame);
            shown->open();
            QTimer::singleShot(0, shown, [shown] {
                shown->chooseSource(kShopKey);
                shown->setFilter(CorrespondenceFilter::all);
                QTimer::singleShot(0, shown, [shown] { shown->chooseRow(QString::fromStdString(key(2))); });
            });
        });
        return frame;
    };
    EXPECT_EQ(test::saveScreenshots(QStringLiteral("catalog-correspondence-dialog"), build, 900).size(), 4);
}

} // namespace
} // namespace ledgra
