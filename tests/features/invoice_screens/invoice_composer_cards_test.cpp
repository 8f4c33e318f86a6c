// The settings card, the imported details, the shop selector and the two shop
// order cards: what each shows of the draft and what it keeps out of sight.
#include "features/invoice_screens/presentation/invoice_composer_sections.h"
#include "features/invoice_screens/presentation/invoice_quorel_details_card.h"
#include "features/invoice_screens/presentation/invoice_settings_card.h"
#include "features/invoice_screens/presentation/invoice_shop_cards.h"

#include "await_task.h"
#include "fake_clock.h"
#include "fake_invoice_composition.h"
#include "screenshots.h"
#include "workspace_test_fixtures.h"

#include "core/domain/secure_random.h"
#include "core/widgets/ledgra_breakpoint_switch.h"
#include "core/widgets/ledgra_expandable_row.h"
#include "core/widgets/ledgra_select_field.h"
#include "features/invoices/application/invoice_draft_controller.h"
#include "features/invoices/application/invoice_section_controller.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ledgra {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::kWorkspaceA;
using test::kWorkspaceB;

InvoiceSourceAnswers answersOf(Json json) {
    return InvoiceSourceAnswers(std::move(json));
}

InvoiceLineDraft lineOf(qint64 id, const QString &description, qint64 quantity, qint64 price) {
    return InvoiceLineDraft({.id = id, .description = description, .quantity = quantity, .unitPriceMinor = price});
}

TEST(InvoiceQuorelDetailsCard, ValuesAreCutHiddenAndLabelledAsTheUserShouldReadThem) {
    struct Case {
        const char *key;
        Json value;
        QString shown; // empty: never shown
    };
    const std::string longest(500, 'a');
    const Case cases[] = {
        {"note", Json(longest), QString::fromStdString(longest)},
        {"note", Json(longest + "b"), QString::fromStdString(longest) + u"…"_s},
        {"tags", Json::array({"vip", 3, " relance "}), u"vip, 3,  relance"_s},
        {"age", Json(31), u"31"_s},
        {"empty", Json(nullptr), QString()},
        {"blank", Json("   "), QString()},
        {"api_token", Json("abc"), QString()},
        {"Session_Cookie", Json("abc"), QString()},
        {"AUTHORIZATION", Json("Basic x"), QString()},
        {"user_password", Json("x"), QString()},
        {"client_secret", Json("x"), QString()},
        {"shop_customer", Json({{"name", "Awa"}}), QString()},
        {"shop_address_mapping", Json::object(), QString()},
        {"shop_currency_ready", Json(false), QString()},
        // A credential under an innocuous key is kept out of sight too.
        {"lien", Json("Bearer eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.c2lnbmF0dXJl"), QString()},
        {"shop_source", Json("youcan"), u"YouCan"_s},
        {"shop_source", Json("vantro"), u"Shop"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(InvoiceQuorelDetailsCard::displayValue(c.key, c.value), c.shown);
    }
    EXPECT_EQ(InvoiceQuorelDetailsCard::label(u"date_de_paiement"_s, false), u"Date De Paiement"_s);
    EXPECT_EQ(InvoiceQuorelDetailsCard::label(u"__lead__source_"_s, false), u"Lead Source"_s);
    EXPECT_EQ(InvoiceQuorelDetailsCard::label(u"city"_s, false), u"Ville de résidence"_s);
    EXPECT_EQ(InvoiceQuorelDetailsCard::label(u"city"_s, true), u"Ville de livraison"_s);
    EXPECT_EQ(InvoiceQuorelDetailsCard::label(u"district"_s, true), u"Adresse de livraison"_s);
    EXPECT_EQ(InvoiceQuorelDetailsCard::label(u"shop_source"_s, true), u"Origine de la commande"_s);
}

TEST(InvoiceQuorelDetailsCard, FortyAnswersShowTheFirstTwentyFiveAndCountThem) {
    Json answers = Json::object();
    for (int index = 0; index < 40; ++index) {
        answers[QStringLiteral("answer_%1").arg(index, 2, 10, QLatin1Char('0')).toStdString()] = "réponse";
    }
    answers["a_token"] = "hidden"; // sorts first, takes no place
    InvoiceQuorelDetailsCard card;
    card.sync(answersOf(answers));
    ASSERT_EQ(card.shown().size(), 25);
    EXPECT_EQ(card.shown().constFirst().key, u"answer_00"_s);
    EXPECT_EQ(card.shown().constLast().key, u"answer_24"_s);
    ASSERT_NE(card.block(), nullptr);
    EXPECT_TRUE(card.block()->isExpanded());
    EXPECT_NE(card.findChild<QLabel *>(), nullptr);
    const QList<QLabel *> labels = card.findChildren<QLabel *>();
    const bool counted = std::any_of(labels.begin(), labels.end(), [](QLabel *label) {
        return label->text() == u"25 réponses disponibles pour contrôle"_s;
    });
    EXPECT_TRUE(counted);
    const bool quorelTitle = std::any_of(labels.begin(), labels.end(), [](QLabel *label) {
        return label->text() == u"Informations récupérées depuis Quorel"_s;
    });
    EXPECT_TRUE(quorelTitle);

    // Nothing left to show: no card at all.
    card.sync(answersOf(Json{{"password", "x"}, {"empty", nullptr}}));
    EXPECT_TRUE(card.isHidden());
}

TEST(InvoiceSettingsCard, ItsFieldsSetTheDraftAndStackBelowTheirWidth) {
    test::FakeClock clock;
    SystemSecureRandom random;
    InvoiceDraftController controller(clock, random);
    for (const int width : {InvoiceSettingsCard::kTwoColumnWidth + 2 * 16 + 8, 600}) {
        SCOPED_TRACE(width);
        InvoiceSettingsCard card(&controller);
        card.resize(width, 200);
        card.show();
        test::processEvents();
        EXPECT_EQ(card.isTwoColumns(), width > 640);
    }
    InvoiceSettingsCard card(&controller);
    QComboBox *activity = card.templateField()->comboBox();
    ASSERT_EQ(activity->count(), 5);
    EXPECT_EQ(activity->itemText(0), u"Produits"_s);
    EXPECT_EQ(activity->itemText(4), u"Abonnement"_s);
    EXPECT_EQ(card.templateField()->currentValue(), u"training"_s);
    activity->setCurrentIndex(1);
    emit activity->activated(1);
    EXPECT_EQ(controller.draft().templateType(), InvoiceTemplateType::service);
    QComboBox *format = card.formatField()->comboBox();
    format->setCurrentIndex(2);
    emit format->activated(2);
    EXPECT_EQ(controller.draft().documentFormat(), InvoiceDocumentFormat::pos58);
}

TEST(InvoiceTargetSelector, OnlyAnUnboundManualDraftWithAnotherShopCanMove) {
    const InvoiceDraftTarget first = test::targetIn(kWorkspaceA, u"Atelier"_s, u"1"_s);
    const InvoiceDraftTarget second = test::targetIn(kWorkspaceA, u"Atelier"_s, u"2"_s);
    const InvoiceDraftTarget elsewhere = test::targetIn(kWorkspaceB, u"Autre"_s, u"3"_s);
    const InvoiceDraft manual = InvoiceDraft::defaultDraft().copyWith({.target = first});
    std::optional<InvoiceDraftTarget> moved;
    InvoiceTargetSelector selector({first, elsewhere, second}, [&moved](InvoiceDraftTarget to) { moved = to; });

    selector.sync(manual, false);
    EXPECT_FALSE(selector.isHidden());
    ASSERT_EQ(selector.field()->entries().size(), 2) << "the same workspace's shops only";
    EXPECT_EQ(selector.field()->entries()[1].text, u"Boutique 2"_s);
    EXPECT_EQ(selector.field()->currentValue(), first.key());
    EXPECT_TRUE(selector.field()->comboBox()->isEnabled());
    selector.field()->comboBox()->setCurrentIndex(1);
    emit selector.field()->comboBox()->activated(1);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->key(), second.key());

    struct Case {
        const char *name;
        InvoiceDraft draft;
        bool locked;
    };
    const InvoiceLineDraft bound({.id = 1,
                                  .description = u"Article"_s,
                                  .unitPriceMinor = 100,
                                  .catalogItemId = CatalogItemId(u"11111111-1111-4111-8111-111111111111"_s)});
    for (const Case &c : {Case{"bound line", manual.copyWith({.lines = QList<InvoiceLineDraft>{bound}}), false},
                          Case{"form draft", manual.copyWith({.sourceReference = u"quorel:sub-1"_s}), false},
                          Case{"history draft", manual.copyWith({.sourceReference = u"tellura:F-1"_s}), false},
                          Case{"locked", manual, true}}) {
        SCOPED_TRACE(c.name);
        selector.sync(c.draft, c.locked);
        EXPECT_FALSE(selector.field()->comboBox()->isEnabled());
    }
    InvoiceTargetSelector single({first, elsewhere}, {});
    single.sync(manual, false);
    EXPECT_TRUE(single.isHidden());
}

Json comparisonItem(qint64 lineId, qint64 quantity, qint64 price, qint64 catalogPrice,
                    std::optional<std::string> currency = std::nullopt) {
    Json item{{"line_id", lineId},
              {"source_name", "Robe wax"},
              {"quantity", quantity},
              {"unit_price_minor", price},
              {"catalog_unit_price_minor", catalogPrice}};
    if (currency) {
        item["catalog_currency_code"] = *currency;
    }
    return item;
}

InvoiceDraft shopDraft(Json answers, QList<InvoiceLineDraft> lines) {
    return InvoiceDraft::defaultDraft().copyWith({.lines = std::move(lines),
                                                  .sourceAnswers = answersOf(std::move(answers)),
                                                  .sourceReference = u"shop_order:youcan:1042"_s,
                                                  .target = test::targetIn(kWorkspaceA, u"Atelier"_s, u"1"_s)});
}

TEST(InvoiceShopProductComparison, EachLineComparesOrderAndCatalogueInTheShopCurrency) {
    const InvoiceDraft draft = shopDraft(
        Json{{"shop_product_comparison",
              Json::array({comparisonItem(1, 2, 15000, 12000), comparisonItem(2, 1, 9000, 15, "USD"),
                           comparisonItem(3, 1, 5000, 5000), comparisonItem(9, 1, 100, 100), "not a map",
                           Json{{"line_id", 1}, {"quantity", "2"}}})}},
        {lineOf(1, u"Robe"_s, 2, 15000), lineOf(2, u"Sac"_s, 1, 9000), lineOf(3, u"Foulard"_s, 3, 4500)});
    const QList<InvoiceShopComparisonBlock> blocks = InvoiceShopProductComparison::blocks(draft);
    ASSERT_EQ(blocks.size(), 3) << "a removed line and malformed items give no block";
    EXPECT_EQ(blocks[0].heading, u"Robe wax → Robe"_s);
    EXPECT_EQ(blocks[0].prices, u"Commande : 2 × 15 000 FCFA · Catalogue : 12 000 FCFA"_s);
    EXPECT_EQ(blocks[0].difference, u"Écart commande / catalogue : 3 000 FCFA par unité"_s);
    EXPECT_EQ(blocks[0].currentEntry, QString());
    EXPECT_EQ(blocks[1].prices, u"Commande : 1 × 9 000 FCFA · Catalogue : 0,15 USD (USD)"_s);
    EXPECT_EQ(blocks[1].difference, QString());
    EXPECT_EQ(blocks[2].currentEntry, u"Saisie actuelle : 3 × 4 500 FCFA"_s);

    // An order of 60 lines: the first 50 items only.
    Json many = Json::array();
    QList<InvoiceLineDraft> lines;
    for (int id = 1; id <= 60; ++id) {
        many.push_back(comparisonItem(id, 1, 100, 100));
        lines.append(lineOf(id, u"Ligne"_s, 1, 100));
    }
    EXPECT_EQ(InvoiceShopProductComparison::blocks(shopDraft(Json{{"shop_product_comparison", many}}, lines)).size(), 50);
}

TEST(InvoiceShopProductComparison, TheCurrencyWarningStandsAboveAndAManualDraftShowsNoCard) {
    const QList<InvoiceLineDraft> lines{lineOf(1, u"Robe"_s, 2, 15000)};
    for (const bool ready : {true, false}) {
        SCOPED_TRACE(ready);
        InvoiceShopProductComparison card;
        card.sync(shopDraft(Json{{"shop_currency_ready", ready},
                                 {"shop_product_comparison", Json::array({comparisonItem(1, 2, 15000, 12000)})}},
                            lines));
        EXPECT_FALSE(card.isHidden());
        auto *warning = card.findChild<QLabel *>(u"invoiceShopCurrencyWarning"_s);
        EXPECT_EQ(warning != nullptr, !ready);
        if (warning) {
            EXPECT_EQ(warning->text(), InvoiceShopProductComparison::kCurrencyWarning);
        }
    }
    InvoiceShopProductComparison card;
    card.sync(InvoiceDraft::defaultDraft());
    EXPECT_TRUE(card.isHidden());
    InvoiceShopAddressMapping mapping;
    mapping.sync(InvoiceDraft::defaultDraft());
    EXPECT_TRUE(mapping.isHidden());
}

TEST(InvoiceShopAddressMapping, RowsFollowTheFieldOrderWithTheirModeAndOrigin) {
    const InvoiceSourceAnswers answers = answersOf(Json{
        {"shop_address_mapping",
         Json{{"city", Json{{"mode", "ignored"}, {"source_path", "shipping.city"}, {"has_value", false}}},
              {"display_name", Json{{"mode", "auto"}, {"source_path", "customer.name"}, {"has_value", true}}},
              {"phone", Json{{"mode", "ignore"}, {"source_path", "customer.phone"}, {"has_value", true}}},
              {"line1", Json{{"mode", "custom"}, {"source_path", "notes.address"}, {"has_value", true}}},
              {"unknown", Json{{"mode", "custom"}}},
              {"email", "not a map"}}}});
    const QList<InvoiceShopAddressRow> rows = InvoiceShopAddressMapping::rows(answers);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0], (InvoiceShopAddressRow{u"display_name"_s, u"Nom ou entreprise"_s,
                                              u"Automatique · customer.name\nValeur récupérée → customer_snapshot.display_name"_s}));
    EXPECT_EQ(rows[1].subtitle, u"Laisser vide · customer.phone\nValeur récupérée → customer_snapshot.phone"_s);
    EXPECT_EQ(rows[2].subtitle,
              u"Personnalisée · notes.address\nValeur récupérée → customer_snapshot.billing_address.line1"_s);
    EXPECT_EQ(rows[3], (InvoiceShopAddressRow{u"city"_s, u"Ville"_s,
                                              u"Laisser vide · shipping.city\nValeur absente → customer_snapshot.billing_address.city"_s}));
    InvoiceShopAddressMapping card;
    card.sync(shopDraft(answers.json(), {lineOf(1, u"Robe"_s, 1, 100)}));
    ASSERT_NE(card.block(), nullptr);
    EXPECT_FALSE(card.block()->isExpanded());
}

TEST(InvoiceComposerSections, TheSettingsDetailsSelectorAndShopCardsFillTheirSlots) {
    const InvoiceDraftTarget first = test::targetIn(kWorkspaceA, u"Atelier"_s, u"1"_s);
    const InvoiceDraftTarget second = test::targetIn(kWorkspaceA, u"Atelier"_s, u"2"_s);
    test::FakeInvoiceComposition fake({first, second});
    test::FakeClock clock;
    SystemSecureRandom random;
    InvoiceDraftController controller(
        clock, random,
        shopDraft(Json{{"shop_source", "youcan"},
                       {"city", "Douala"},
                       {"shop_product_comparison", Json::array({comparisonItem(1, 2, 15000, 12000)})}},
                  {lineOf(1, u"Robe"_s, 2, 15000)}));
    InvoiceSectionController sections(InvoiceSection::edit);
    InvoiceComposerSections body({.controller = &controller, .sections = &sections, .composition = &fake.composition,
                                  .clock = &clock});
    body.resize(900, 900);
    body.show();
    test::processEvents();
    EXPECT_TRUE(body.targetSelector()->isVisible());
    EXPECT_FALSE(body.targetSelector()->field()->comboBox()->isEnabled()) << "a shop order stays on its shop";
    EXPECT_TRUE(body.shopComparison()->isVisible());
    EXPECT_TRUE(body.shopAddressMapping()->isHidden());
    ASSERT_TRUE(body.provenanceRow()->isVisible()) << "the draft carries source answers";
    EXPECT_FALSE(body.provenanceRow()->isExpanded());
    body.provenanceRow()->header()->click();
    EXPECT_TRUE(body.provenanceRow()->content()->isVisible());
    sections.select(InvoiceSection::settings);
    EXPECT_TRUE(body.settingsCard()->isVisible());
    sections.select(InvoiceSection::quorel);
    EXPECT_TRUE(body.detailsCard()->isVisible());
    const QList<QLabel *> labels = body.detailsCard()->findChildren<QLabel *>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                            [](QLabel *l) { return l->text() == u"Informations de la commande"_s; }));
    // An edited line shows what the user typed.
    controller.updateLine(1, {.quantity = 3});
    ASSERT_EQ(body.shopComparison()->shown().size(), 1);
    EXPECT_EQ(body.shopComparison()->shown()[0].currentEntry, u"Saisie actuelle : 3 × 15 000 FCFA"_s);
}

TEST(InvoiceComposerCards, Screenshots) {
    struct Holder : QWidget {
        test::FakeClock clock;
        SystemSecureRandom random;
        InvoiceDraftController controller{clock, random};
    };
    test::saveScreenshots(u"invoice-settings-card"_s, [](int width) {
        auto *holder = new Holder();
        auto *rows = new QVBoxLayout(holder);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->addWidget(new InvoiceSettingsCard(&holder->controller, holder));
        holder->resize(width, width < InvoiceSettingsCard::kTwoColumnWidth ? 230 : 150);
        return static_cast<QWidget *>(holder);
    });
    const Json details{{"shop_source", "youcan"},
                       {"shop_reference", "#1042"},
                       {"first_name", "Awa"},
                       {"city", "Douala"},
                       {"district", "Akwa, rue Joss"},
                       {"date_de_paiement", "2026-03-02"},
                       {"api_token", "secret"},
                       {"note", "https://exemple.cm/suivi?ref=" + std::string(80, 'x')}};
    test::saveScreenshots(u"invoice-details-card"_s, [details](int width) {
        auto *card = new InvoiceQuorelDetailsCard();
        card->sync(answersOf(details));
        card->resize(width, card->sizeHint().height());
        return static_cast<QWidget *>(card);
    });
    const InvoiceDraft shop = shopDraft(
        Json{{"shop_currency_ready", false},
             {"shop_product_comparison",
              Json::array({comparisonItem(1, 2, 15000, 12000), comparisonItem(2, 1, 9000, 15, "USD")})},
             {"shop_address_mapping",
              Json{{"display_name", Json{{"mode", "auto"}, {"source_path", "customer.name"}, {"has_value", true}}},
                   {"city", Json{{"mode", "ignored"}, {"source_path", "shipping.city"}, {"has_value", false}}}}}},
        {lineOf(1, u"Robe"_s, 3, 14000), lineOf(2, u"Sac"_s, 1, 9000)});
    test::saveScreenshots(u"invoice-shop-comparison"_s, [shop](int width) {
        auto *card = new InvoiceShopProductComparison();
        card->sync(shop);
        card->resize(width, card->sizeHint().height());
        return static_cast<QWidget *>(card);
    });
    test::saveScreenshots(u"invoice-shop-address-mapping"_s, [shop](int width) {
        auto *card = new InvoiceShopAddressMapping();
        card->sync(shop);
        card->block()->setExpanded(true);
        card->resize(width, card->sizeHint().height());
        return static_cast<QWidget *>(card);
    });
}

} // namespace
} // namespace ledgra
