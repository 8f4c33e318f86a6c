/*
 * Builds the drafts that the issuing tests start from, with the request and the reply that belong
 * to them. manualFields() is the base: the historical and shop variants copy it and overwrite what
 * differs, so a change to its customer, dates or discount reaches them too. manualParameters()
 * spells out the request those base fields lead to, and issuedReply() the backend's answer, so ids
 * and amounts have to be changed together.
 */
#pragma once

#include "features/invoices/domain/invoice_test_support.h"

#include "features/invoices/domain/invoice_draft.h"

#include <QString>

namespace ledgra::invoice_testing {

using namespace Qt::Literals::StringLiterals;

// manualParameters() repeats this id in p_idempotency_key, after "manual:", so a change here has
// to be made there too.
inline const QString kOperation = u"0f0e0d0c-0b0a-4908-8706-050403020100"_s;
inline const QString kOtherOperation = u"1f0e0d0c-0b0a-4908-8706-050403020100"_s;
inline const QString kMember = u"dddddddd-0000-4000-8000-000000000004"_s;
inline const QString kSha = QString(64, u'a');

// The default puts the author in the target's own workspace; passing another one gives an author
// from outside it.
inline InvoiceAuthorOption author(const QString &workspace = target().workspaceId().value()) {
    return InvoiceAuthorOption({.membershipId = kMember,
                                .workspaceId = WorkspaceId(workspace),
                                .displayName = u"Awa"_s,
                                .role = u"cashier"_s});
}

// One price fills both the unit and the catalogue price, so the line shows no price change. The
// spaces around the description matter: the expected request has "Article 1" without them.
inline InvoiceLineDraft catalogueLine(qint64 id, qint64 quantity, qint64 price, const QString &item) {
    return InvoiceLineDraft({.id = id,
                             .description = u" Article %1 "_s.arg(id),
                             .quantity = quantity,
                             .unitPriceMinor = price,
                             .catalogPriceMinor = price,
                             .catalogItemId = CatalogItemId(item),
                             .sku = u"SKU-%1"_s.arg(id)});
}

inline const QString kItem1 = u"11111111-1111-4111-8111-111111111111"_s;
inline const QString kItem2 = u"22222222-2222-4222-8222-222222222222"_s;

// A manual service invoice ready to issue: two lines (one from the
// catalogue), a discount, dates in Douala (UTC+1) and a due date. Total 34000.
inline InvoiceDraftFields manualFields() {
    InvoiceDraftFields fields;
    // The padded name and phone and the blank email are there to be normalised: the expected
    // request has "Awa Ndiaye", "690 00 00 00" and a null email.
    fields.customerName = u"  Awa Ndiaye "_s;
    fields.customerPhone = u" 690 00 00 00 "_s;
    fields.customerEmail = u" "_s;
    fields.author = author();
    fields.target = target();
    // Local times at UTC+1: 09:30 is expected as 08:30Z. The due date has no time and is expected
    // to run to the end of that local day, 22:59:59.999Z.
    fields.paymentTerms = InvoicePaymentTerms(
        {.paymentAt = at(2025, 3, 10, 9, 30), .documentAt = at(2025, 3, 10, 9, 30), .dueAt = at(2025, 3, 20)});
    fields.issueOperationId = kOperation;
    // 2 x 15000 + 1 x 5000 - 1000 = 34000. The second line sets no quantity, and the expected
    // request has 1 for it.
    fields.lines = {catalogueLine(1, 2, 15000, kItem1),
                    InvoiceLineDraft({.id = 2, .description = u"  Frais de dossier "_s, .unitPriceMinor = 5000})};
    fields.templateType = InvoiceTemplateType::service;
    fields.discountMinor = 1000;
    return fields;
}

// A historical bill reissued as a training contract in two payments, nothing paid yet. Total 30000.
inline InvoiceDraftFields historicalFields() {
    InvoiceDraftFields fields = manualFields();
    fields.sourceReference = u"tellura:F-2023-0042"_s;
    fields.expectedSourceSha256 = kSha;
    fields.templateType = InvoiceTemplateType::training;
    fields.lines = {catalogueLine(1, 2, 15000, kItem1)};
    // The inherited discount has to be cleared: keeping it would make the total 29000, less than
    // the 30000 declared as remaining.
    fields.discountMinor = 0;
    fields.declaredRemainingMinor = 30000;
    return fields;
}

// An unchanged YouCan order whose first article costs less in the catalogue. Total 34000.
inline InvoiceDraftFields shopFields(const QString &source = u"shop_order:youcan:store-9:order-77"_s) {
    InvoiceDraftFields fields = manualFields();
    fields.sourceReference = source;
    fields.expectedSourceSha256 = kSha;
    fields.templateType = InvoiceTemplateType::retail;
    // 30000 + 5000, less the 1000 discount kept from manualFields(), gives the 34000 declared as
    // remaining.
    fields.lines = {catalogueLine(1, 2, 15000, kItem1), catalogueLine(2, 1, 5000, kItem2)};
    fields.declaredRemainingMinor = 34000;
    fields.sourceAnswers = InvoiceSourceAnswers(Json{
        {"shop_customer",
         {{"display_name", "Awa Ndiaye"},
          {"billing_address", {{"line1", "Rue 1"}, {"city", "Douala"}}},
          {"delivery_address", {{"line1", "Rue 2"}, {"city", "Yaoundé"}, {"note", {{"floor", 2}}}}}}},
        {"shop_currency", "XAF"},
        {"shop_currency_ready", true},
        {"shop_source_discount_minor", 1000},
        {"shop_shipping_minor", 0},
        {"shop_product_comparison",
         Json::array({{{"line_id", 1},
                       {"quantity", 2},
                       {"unit_price_minor", 15000},
                       {"catalog_unit_price_minor", 14000},
                       {"catalog_currency_code", "XAF"}},
                      {{"line_id", 2},
                       {"quantity", 1},
                       {"unit_price_minor", 5000},
                       {"catalog_unit_price_minor", 5000},
                       {"catalog_currency_code", "XAF"}}})}});
    return fields;
}

inline InvoiceDraft draftFrom(InvoiceDraftFields fields) {
    return InvoiceDraft(std::move(fields));
}

// What create_and_issue_invoice_v5 receives for manualFields().
inline Json manualParameters() {
    // Amounts in p_operating_terms are text while line prices and the discount are numbers, and a
    // JSON comparison tells "34000" from 34000.
    return parseJson(R"({
        "p_workspace_id": "aaaaaaaa-0000-4000-8000-000000000001",
        "p_business_profile_id": "bbbbbbbb-0000-4000-8000-000000000002",
        "p_store_id": "cccccccc-0000-4000-8000-000000000003",
        "p_invoice_id": "e2297af5-46c1-5ade-9441-b4b456be9103",
        "p_idempotency_key": "manual:0f0e0d0c-0b0a-4908-8706-050403020100",
        "p_author_membership_id": "dddddddd-0000-4000-8000-000000000004",
        "p_customer": {"display_name": "Awa Ndiaye", "email": null, "phone": "690 00 00 00",
                       "billing_address": {}, "delivery_address": {}},
        "p_lines": [
            {"description": "Article 1", "quantity": 2, "unit_price_minor": 15000,
             "catalog_item_id": "11111111-1111-4111-8111-111111111111"},
            {"description": "Frais de dossier", "quantity": 1, "unit_price_minor": 5000, "catalog_item_id": null}],
        "p_currency_code": "XAF",
        "p_discount_minor": 1000,
        "p_due_at": "2025-03-20T22:59:59.999Z",
        "p_operating_terms": {"version": 1, "payment_at": "2025-03-10T08:30:00.000Z", "utc_offset_minutes": 60,
                              "document_at": "2025-03-10T08:30:00.000Z", "due_at": "2025-03-20T22:59:59.999Z",
                              "next_amount_minor": "34000", "no_deadline": false, "display_currency": "XAF",
                              "xaf_per_usd": "567", "declared_paid_minor": "0", "declared_remaining_minor": "34000"},
        "p_source_reference": null,
        "p_expected_source_sha256": null,
        "p_price_adjustment_reason": null,
        "p_presentation": null
    })",
                     u"test"_s);
}

inline QByteArray issuedReply(bool replayed = false) {
    // The id is the p_invoice_id of manualParameters() in capitals, so comparing the two has to
    // ignore case. The choice below needs its parentheses because + binds tighter than ?:.
    return QByteArray(R"([{"issued_invoice_id":"E2297AF5-46C1-5ADE-9441-B4B456BE9103","invoice_number":"FA2B3",)"
                      R"("invoice_revision":1,"was_replayed":)") +
           (replayed ? "true" : "false") + "}]";
}

} // namespace ledgra::invoice_testing
