/*
 * Checks how a Shop order snapshot in JSON, joined with catalogue articles, becomes an
 * InvoiceDraft, and with which French message a bad order is refused. The tests patch a few keys
 * of the shared snapshot and pass it through mapped(), which fixes the destination to shop(). The
 * resulting drafts go to ShopDraftEditsCodec, which compares their prices with the source answers
 * kept inside them. Two further tests cover the choice and editing of the delivery address, and
 * the reading of catalogue articles over a fake transport.
 */
#include "features/imports/shop_orders_test_support.h"

#include "fake_ledgra_transport.h"

#include "features/catalog/data/supabase_shop_product_links_repository.h"
#include "features/imports/application/shop_draft_address_update.h"
#include "features/imports/application/shop_draft_edits_codec.h"
#include "features/imports/application/shop_invoice_catalog_reader.h"
#include "features/imports/application/shop_invoice_draft_mapper.h"

#include <functional>

namespace ledgra::shop_testing {
namespace {

using test::messageOf;

// These texts are compared word for word with what the mapper throws, so a message reworded there
// must be reworded here. They also separate the stages of refusal: this one covers the order's
// header and contract flags, kUnlinked the search for an article, kCatalogChanged a line that no
// longer agrees with its article.
const QString kSourceChanged = u"La source ou la destination Shop a changé."_s;
const QString kUnlinked = u"Chaque ligne Shop doit avoir une correspondance Ledgra disponible."_s;
const QString kReferenceCurrency = u"Devise de référence catalogue invalide."_s;
const QString kCatalogChanged = u"La correspondance catalogue a changé. Préparez la commande à nouveau."_s;
// Given for amounts that are not whole, non-negative minor units, such as 9300.5, -1 or null;
// kReconcile is for amounts that read well but do not add up.
const QString kNotExact = u"Montant Shop non exact."_s;
const QString kReconcile = u"Les montants Shop nécessitent un rapprochement."_s;

InvoiceDraft mapped(const Json &order, const QList<ConnectedImportCatalogItem> &articles = catalog()) {
    return ShopInvoiceDraftMapper().map(order, shop(), articles);
}

// merge_patch replaces the named keys and leaves the others; a null value would remove its key.
// The order is taken by value, so the caller's copy stays as it was. The index must exist, since
// operator[] on a JSON array grows it with nulls instead of failing.
Json withLine(Json order, std::size_t index, const Json &changes) {
    order["lines"][index].merge_patch(changes);
    return order;
}

// Repeats the snapshot's first line, id included. 101 copies add up to 101 x 2 x 2400 = 484800,
// far from the snapshot's total of 9300, yet the table expects kSourceChanged: the line count is
// judged before the sum.
Json linesOf(std::size_t count) {
    Json lines = Json::array();
    for (std::size_t i = 0; i < count; ++i) {
        lines.push_back(snapshot().at("lines").at(0));
    }
    return lines;
}

TEST(ShopInvoiceDraftMapper, AnOrderBecomesAnUnissuedDraftInItsOwnPricesAndCurrency) {
    const InvoiceDraft draft = mapped(snapshot());

    EXPECT_EQ(draft.customerName(), u"Mireille Ngo"_s);
    EXPECT_EQ(draft.customerPhone(), u"+237 690 00 11 22"_s);
    EXPECT_EQ(draft.customerEmail(), u"mireille@example.com"_s);
    EXPECT_EQ(draft.sourceReference(), QString::fromLatin1(kReference));
    EXPECT_EQ(draft.expectedSourceSha256(), kSha);
    EXPECT_EQ(draft.templateType(), InvoiceTemplateType::retail);
    EXPECT_EQ(draft.documentFormat(), InvoiceDocumentFormat::a4);
    EXPECT_EQ(draft.target()->key(), shop().key());
    EXPECT_EQ(draft.currencyCode(), u"XAF"_s);
    ASSERT_EQ(draft.lines().size(), 2);
    EXPECT_EQ(draft.lines()[0], InvoiceLineDraft({.id = 1,
                                                  .description = u"Savon noir 250 g"_s,
                                                  .quantity = 2,
                                                  .unitPriceMinor = 2400,
                                                  .catalogPriceMinor = 2500,
                                                  .catalogItemId = CatalogItemId(kSoapId),
                                                  .sku = u"KC-SAV-250"_s}))
        << "the order's price stays, even below the catalogue's";
    EXPECT_EQ(draft.lines()[1].id(), 2);
    EXPECT_EQ(draft.lines()[1].unitPriceMinor(), 3500);
    EXPECT_EQ(draft.shippingMinor(), 1000);
    EXPECT_EQ(draft.discountMinor(), 0);
    // 2 x 2400 + 1 x 3500 + 1000 shipping - 0 discount = 9300. The catalogue price of 2500 plays
    // no part in the sum.
    EXPECT_EQ(draft.totalMinor(), 9300);
    EXPECT_EQ(draft.declaredPaidMinor(), 0);
    EXPECT_EQ(draft.declaredRemainingMinor(), 9300);
    EXPECT_EQ(draft.remainingMinor(), 9300);
    EXPECT_FALSE(draft.author() || draft.presentation() || draft.priceAdjustmentReason() ||
                 draft.shopDraftRevision() || draft.preparationStamp() || draft.declaredInstallmentCount() ||
                 draft.issueOperationId());

    const InvoicePaymentTerms &terms = draft.paymentTerms();
    ASSERT_TRUE(terms.dueAt());
    EXPECT_EQ(*terms.dueAt(), QDateTime(QDate(2026, 3, 20), QTime(18, 0), Qt::OffsetFromUTC, 3600));
    // QDateTime compares instants, so the check above would also accept 17:00 UTC; the offset
    // needs a check of its own.
    EXPECT_EQ(terms.dueAt()->offsetFromUtc(), 3600) << "kept in the order's own offset";
    EXPECT_FALSE(terms.noDeadline());
    EXPECT_EQ(terms.displayCurrency(), u"XAF"_s);
    EXPECT_EQ(terms.xafPerUsd(), 567);
    EXPECT_FALSE(terms.paymentAt() || terms.documentAt() || terms.nextAmountMinor());

    const Json &answers = draft.sourceAnswers().json();
    EXPECT_EQ(answers.at("city"), "Douala");
    EXPECT_EQ(answers.at("district"), "Rue Njo-Njo, Akwa");
    EXPECT_EQ(answers.at("country"), "Cameroun");
    EXPECT_EQ(answers.at("region"), "Littoral");
    // at() throws on a missing key, so this asks for a key that is present and null, not for one
    // left out.
    EXPECT_TRUE(answers.at("postal_code").is_null());
    EXPECT_EQ(answers.at("shop_source"), "vantro");
    EXPECT_EQ(answers.at("shop_currency_ready"), true);
    EXPECT_EQ(answers.at("shop_address_mapping"), (Json{{"line1", "auto"}}));
    EXPECT_EQ(answers.at("shop_store"), "Kora Vantro");
    EXPECT_EQ(answers.at("shop_reference"), "VT-2001");
    EXPECT_EQ(answers.at("shop_ordered_at"), "2026-03-08T10:00:00Z");
    EXPECT_EQ(answers.at("shop_customer"), snapshot().at("customer"));
    EXPECT_TRUE(answers.at("shop_customer_profile").is_null());
    EXPECT_EQ(answers.at("shop_shipping_minor"), 1000);
    EXPECT_EQ(answers.at("shop_source_discount_minor"), 0);
    EXPECT_EQ(answers.at("shop_currency"), "XAF");
    EXPECT_EQ(answers.at("shop_product_comparison"),
              Json::parse(R"([{"line_id":1,"source_name":"Savon noir artisanal","quantity":2,"unit_price_minor":2400,
                              "catalog_unit_price_minor":2500,"catalog_currency_code":"XAF"},
                             {"line_id":2,"source_name":"Karité","quantity":1,"unit_price_minor":3500,
                              "catalog_unit_price_minor":3500,"catalog_currency_code":"XAF"}])"));
    EXPECT_FALSE(ShopDraftEditsCodec::changesSourcePrice(draft)) << "nothing the user changed";

    const InvoiceDraft again = mapped(snapshot());
    EXPECT_EQ(again, draft);
    EXPECT_FALSE(again.sourceAnswers().isSameObject(draft.sourceAnswers())) << "a new answers object per mapping";

    const InvoiceDraft open = mapped(snapshotWith({{"payment_due_at", nullptr}}));
    EXPECT_FALSE(open.paymentTerms().dueAt());
    EXPECT_TRUE(open.paymentTerms().noDeadline());
}

TEST(ShopInvoiceDraftMapper, OrdersThatDoNotMatchTheirCatalogOrTotalAreRefused) {
    const Json order = snapshot();
    // Lines of 9000 with a discount of 12000: the discount is clamped to the lines.
    const Json clamped = withLine(
        snapshotWith({{"discount_minor", "12000"}, {"shipping_minor", 1000}, {"total_minor", "1000"}}), 1,
        {{"unit_price_minor", "4200"}});
    // 2 x 2400 + 1 x 4200 = 9000, and the discount of 12000 counts for 9000 at most, which leaves
    // 0 + 1000 shipping = 1000. A total of 1001 is one unit off and must be refused.
    Json clampedOff = clamped;
    clampedOff["total_minor"] = "1001";
    // Contract 2 with issue_currency_ready false is the combination under which an article may
    // have another currency than the order. The table drops one half at a time: contract 1 gives
    // kReferenceCurrency, and a flag that says ready gives the message about an inconsistent
    // currency state.
    const Json eurButter = withLine(snapshotWith({{"product_currency_contract", 2}, {"issue_currency_ready", false}}),
                                    1, {{"catalog_currency_code", "EUR"}});
    const QList<ConnectedImportCatalogItem> eurCatalog{soap(), butter(u"EUR"_s)};
    // Some rows mark a limit in pairs: a total of 9300.0 passes while a quantity of 2.0 does not.
    // 9007199254740992 is one past 2^53 - 1, up to which a double tells neighbouring whole numbers
    // apart. An article given twice is refused like a missing one, because a line must find
    // exactly one.
    const struct {
        const char *name;
        Json order;
        QList<ConnectedImportCatalogItem> articles;
        QString failure; // empty: the mapping passes
    } cases[] = {
        {"101 lines", snapshotWith({{"lines", linesOf(101)}}), catalog(), kSourceChanged},
        {"no lines", snapshotWith({{"lines", Json::array()}}), catalog(), kSourceChanged},
        {"fcfa in lower case with spaces", snapshotWith({{"currency", " fcfa "}}), catalog(), {}},
        {"an unknown currency", snapshotWith({{"currency", "ZZZ"}}), catalog(), kSourceChanged},
        {"another shop", snapshotWith({{"store_id", "cccccccc-0000-4000-8000-00000000000f"}}), catalog(), kSourceChanged},
        {"no_send false", snapshotWith({{"no_send", false}}), catalog(), kSourceChanged},
        {"link contract 2", snapshotWith({{"product_link_contract", 2}}), catalog(), kSourceChanged},
        {"catalogue incomplete", snapshotWith({{"catalog_complete", false}}), catalog(), kSourceChanged},
        {"upper-case hash", snapshotWith({{"source_sha256", kSha.toUpper().toStdString()}}), catalog(), kSourceChanged},
        {"a total written 9300.00", snapshotWith({{"total_minor", "9300.00"}}), catalog(), {}},
        {"a total written 9300.0", snapshotWith({{"total_minor", 9300.0}}), catalog(), {}},
        {"a total of 9300.5", snapshotWith({{"total_minor", "9300.5"}}), catalog(), kNotExact},
        {"a shipping of -1", snapshotWith({{"shipping_minor", "-1"}}), catalog(), kNotExact},
        {"no discount at all", snapshotWith({{"discount_minor", nullptr}}), catalog(), kNotExact},
        {"a total past 2^53 - 1", snapshotWith({{"total_minor", "9007199254740992"}}), catalog(),
         u"Montant hors précision exacte."_s},
        {"a line not linked", withLine(order, 0, {{"mapping_status", "unlinked"}}), catalog(), kUnlinked},
        {"an article not in the catalogue", order, {butter()}, kUnlinked},
        {"two articles with the line's id", order, {soap(), soap(), butter()}, kUnlinked},
        {"a blank SKU", order, {soap(u"XAF"_s, u"  "_s), butter()}, kCatalogChanged},
        {"a blank SKU on both sides", withLine(order, 0, {{"catalog_sku", "  "}}), {soap(u"XAF"_s, u"  "_s), butter()},
         kCatalogChanged},
        {"no SKU", order, {soap(u"XAF"_s, std::nullopt), butter()}, kCatalogChanged},
        {"a renamed article", withLine(order, 0, {{"catalog_name", "Savon"}}), catalog(), kCatalogChanged},
        {"a repriced article", withLine(order, 0, {{"catalog_unit_price_minor", "2600"}}), catalog(), kCatalogChanged},
        {"quantity 0", withLine(order, 0, {{"quantity", 0}}), catalog(), kCatalogChanged},
        {"quantity 1000000", withLine(order, 0, {{"quantity", 1000000}}), catalog(), kCatalogChanged},
        {"quantity 2.0", withLine(order, 0, {{"quantity", 2.0}}), catalog(), kCatalogChanged},
        {"shipping 1000, lines 9000, discount 12000, total 1000", clamped, catalog(), {}},
        {"the same with a total of 1001", clampedOff, catalog(), kReconcile},
        {"a total off by one", snapshotWith({{"total_minor", "9301"}}), catalog(), kReconcile},
        {"an EUR article under contract 2, not ready", eurButter, eurCatalog, {}},
        {"an EUR article under contract 1", withLine(order, 1, {{"catalog_currency_code", "EUR"}}), eurCatalog,
         kReferenceCurrency},
        {"an EUR article recorded as XAF", order, eurCatalog, kReferenceCurrency},
        {"an EUR article under contract 2, said ready",
         withLine(snapshotWith({{"product_currency_contract", 2}}), 1, {{"catalog_currency_code", "EUR"}}), eurCatalog,
         u"État de devise catalogue incohérent."_s},
        {"a customer that is no map", snapshotWith({{"customer", "Mireille"}}), catalog(), u"Client Shop invalide"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.failure.isEmpty()) {
            EXPECT_NO_THROW(mapped(c.order, c.articles));
        } else {
            // The text is checked along with the type because the refusals share FormatException;
            // a row that failed at the wrong stage would otherwise pass.
            EXPECT_EQ(messageOf<FormatException>([&] { mapped(c.order, c.articles); }), c.failure);
        }
    }

    // The alias is trimmed, read in lower case too and replaced by XAF both in the target and in
    // the stored answers, so the two agree on one code.
    const InvoiceDraft francs = mapped(snapshotWith({{"currency", " fcfa "}}));
    EXPECT_EQ(francs.target()->currencyCode(), u"XAF"_s);
    EXPECT_EQ(francs.sourceAnswers().value("shop_currency"), "XAF");

    const InvoiceDraft discounted = mapped(clamped);
    EXPECT_EQ(discounted.subtotalMinor(), 9000);
    EXPECT_EQ(discounted.totalMinor(), 1000);
    EXPECT_EQ(discounted.declaredRemainingMinor(), 1000);
    // A discount of 9000 would give the same total, 9000 - 9000 + 1000 = 1000, and still counts as
    // a change: the discount itself is compared, not the total it leads to.
    EXPECT_TRUE(ShopDraftEditsCodec::changesSourcePrice(discounted.copyWith({.discountMinor = 9000})));

    const InvoiceDraft euros = mapped(eurButter, eurCatalog);
    // Amounts in EUR and XAF cannot be set against each other, so the butter line has no catalogue
    // price; the soap line, in XAF like the order, keeps its 2500.
    EXPECT_EQ(euros.lines()[1].catalogPriceMinor(), std::nullopt) << "no reference price across currencies";
    EXPECT_EQ(euros.lines()[0].catalogPriceMinor(), 2500);
    EXPECT_EQ(euros.sourceAnswers().value("shop_currency_ready"), false);
    EXPECT_EQ(euros.sourceAnswers().value("shop_product_comparison")[1].at("catalog_currency_code"), "EUR");
}

TEST(ShopInvoiceDraftMapper, PricesChangedByTheUserAreTold) {
    const InvoiceDraft draft = mapped(snapshot());
    QList<InvoiceLineDraft> lower = draft.lines();
    lower[0] = lower[0].copyWith({.unitPriceMinor = 2300});
    EXPECT_TRUE(ShopDraftEditsCodec::changesSourcePrice(draft.copyWith({.lines = lower})));
    // The source discount was 0, so 100 counts as a change although no line price moved.
    EXPECT_TRUE(ShopDraftEditsCodec::changesSourcePrice(draft.copyWith({.discountMinor = 100})));
    EXPECT_FALSE(ShopDraftEditsCodec::changesSourcePrice(draft.copyWith({.customerName = u"Mireille N."_s})));
    const InvoiceDraft unmapped = draft.copyWith({.sourceAnswers = InvoiceSourceAnswers()});
    EXPECT_TRUE(ShopDraftEditsCodec::changesSourcePrice(unmapped)) << "nothing to compare with";
}

TEST(ShopDraftAddress, TheDeliveryAddressIsCompletedAndLosesItsCoordinatesOnlyWhenMoved) {
    const Json billing = address();
    Json delivery = address();
    delivery["city"] = "Yaoundé";
    EXPECT_EQ(shopDraftDeliveryAddress(Json{{"delivery_address", delivery}, {"billing_address", billing}}), delivery);
    // An empty delivery address falls back to the billing one. The two checks after it give null
    // or plain strings where objects belong, and the result is then an empty object, not an
    // exception.
    EXPECT_EQ(shopDraftDeliveryAddress(Json{{"delivery_address", Json::object()}, {"billing_address", billing}}),
              billing);
    EXPECT_EQ(shopDraftDeliveryAddress(Json{{"delivery_address", nullptr}, {"billing_address", "rue"}}),
              Json::object());
    EXPECT_EQ(shopDraftDeliveryAddress(Json("client")), Json::object());

    // A key outside the address set, to see that the update keeps known address keys instead of
    // copying whatever it gets.
    Json noisy = address();
    noisy["note"] = "sonner deux fois";
    const Json moved = updateShopDraftAddress(noisy, u"Yaoundé"_s, u"Rue Njo-Njo, Akwa"_s);
    EXPECT_EQ(moved.at("city"), "Yaoundé");
    EXPECT_FALSE(moved.contains("latitude") || moved.contains("longitude")) << "the city alone changed";
    EXPECT_FALSE(moved.contains("note")) << "only the address keys";
    EXPECT_EQ(moved.at("country_code"), "CM");

    // Both values are trimmed before they are compared with the old ones; otherwise stray spaces
    // would count as a move and drop latitude and longitude. The expected value has no note, so
    // the key filter applies even when nothing moved.
    const Json retyped = updateShopDraftAddress(noisy, u"  Douala "_s, u" Rue Njo-Njo, Akwa  "_s);
    Json expected = address();
    EXPECT_EQ(retyped, expected) << "the same values with spaces keep the coordinates";

    const Json completed = updateShopDraftAddress(Json::object(), u"Douala"_s, u"Akwa"_s);
    EXPECT_EQ(completed, (Json{{"city", "Douala"}, {"line1", "Akwa"}}));
}

TEST(ShopInvoiceCatalogReader, LinkCandidatesBecomeArticlesOfTheTarget) {
    test::FakeLedgraTransport transport;
    // The price comes as the text "250" and must end as the number 250. The reply has no
    // instalment count, yet the article is expected with 1.
    transport.answer(u"ledgra.list_invoice_catalog_v1"_s, text(Json::parse(R"({"has_more":false,"items":[
        {"id":"22222222-2222-4222-8222-222222222222","workspace_id":"aaaaaaaa-0000-4000-8000-000000000001",
         "business_profile_id":"bbbbbbbb-0000-4000-8000-000000000002","is_active":true,"currency_code":"EUR",
         "name":"Savon noir 250 g","sale_price_minor":"250","sku":"KC-SAV-250"}]})")));
    SupabaseShopProductLinksRepository links(transport);

    const QList<ConnectedImportCatalogItem> items =
        test::awaitTask(readShopInvoiceCatalog(links, shop(), u"EUR"_s));
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0], ConnectedImportCatalogItem({.id = CatalogItemId(kSoapId),
                                                    .workspaceId = shop().workspaceId(),
                                                    .businessProfileId = shop().businessProfileId(),
                                                    .name = u"Savon noir 250 g"_s,
                                                    .unitPriceMinor = 250,
                                                    .currencyCode = u"EUR"_s,
                                                    .sku = u"KC-SAV-250"_s,
                                                    .installmentCount = 1}));
    // The mapper accepts " fcfa " and turns it into XAF; this reader refuses the alias, so callers
    // must pass a normalised code.
    EXPECT_EQ(messageOf<FormatException>([&] { test::awaitTask(readShopInvoiceCatalog(links, shop(), u"fcfa"_s)); }),
              u"Devise de correspondance invalide."_s);
}

} // namespace
} // namespace ledgra::shop_testing
