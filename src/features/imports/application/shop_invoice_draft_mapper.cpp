/*
 * Checks an order snapshot against a target and a catalog, and builds an unissued invoice draft
 * only when they agree. The identity and contract fields are checked first; each line is then
 * bound to one article and yields both a draft line and a comparison record. Amounts, customer and
 * due date follow, every amount being read through one strict whole-number parser. At the end the
 * draft computes its own total, which must equal the order's. Refusals are thrown through small
 * helpers, so a partly filled draft never reaches the caller.
 */
#include "features/imports/application/shop_invoice_draft_mapper.h"

#include "core/domain/exact_integer.h"
#include "core/domain/ledgra_errors.h"
#include "core/formatters/orvane_currencies.h"
#include "features/imports/domain/shop_date_time.h"
#include "features/invoices/domain/connected_import_submission.h"
#include "features/invoices/domain/invoice_json_values.h"

#include <QRegularExpression>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

// Being noreturn, this lets callers use a pointer or optional straight after the failing branch,
// as is done with the article found for a line.
[[noreturn]] void fail(const QString &message) {
    throw FormatException(message);
}

[[noreturn]] void sourceChanged() {
    fail(u"La source ou la destination Shop a changé."_s);
}

[[noreturn]] void unlinkedLine() {
    fail(u"Chaque ligne Shop doit avoir une correspondance Ledgra disponible."_s);
}

[[noreturn]] void wrongReferenceCurrency() {
    fail(u"Devise de référence catalogue invalide."_s);
}

[[noreturn]] void catalogChanged() {
    fail(u"La correspondance catalogue a changé. Préparez la commande à nouveau."_s);
}

// The type is tested first, so a number, null or absent member never matches: 5 is not the text
// "5".
bool isText(const Json &value, const QString &expected) {
    return value.is_string() && jsonToQString(value) == expected;
}

// Only the JSON boolean true passes; 1, "true" and an absent key all count as false.
bool isTrue(const Json &value) {
    return value.is_boolean() && value.get<bool>();
}

// A text field of the snapshot, else a short phrase naming it.
QString requiredText(const Json &object, const char *key) {
    const Json &value = jsonMember(object, key);
    if (!value.is_string()) {
        fail(u"Texte Shop invalide: "_s + QString::fromLatin1(key));
    }
    return jsonToQString(value);
}

// A text or null (an absent key reads as null); null gives the empty text.
QString textOrEmpty(const Json &object, const char *key) {
    // Only null is forgiven here. A number or an object still fails in requiredText, so a
    // malformed phone is not mistaken for a missing one.
    const Json &value = jsonMember(object, key);
    if (value.is_null()) {
        return {};
    }
    return requiredText(object, key);
}

// Finds the article by id within the target's workspace and brand. The result refers to an element
// of the catalog list, so that list must stay alive and unchanged while the result is used.
const ConnectedImportCatalogItem &onlyArticle(const Json &line, const InvoiceDraftTarget &target,
                                              const QList<ConnectedImportCatalogItem> &catalog) {
    const Json &itemId = jsonMember(line, "catalog_item_id");
    if (!isText(jsonMember(line, "mapping_status"), u"linked"_s) || !itemId.is_string()) {
        unlinkedLine();
    }
    const QString id = jsonToQString(itemId);
    const ConnectedImportCatalogItem *found = nullptr;
    for (const ConnectedImportCatalogItem &item : catalog) {
        if (item.workspaceId() == target.workspaceId() && item.businessProfileId() == target.businessProfileId() &&
            item.id().value() == id) {
            // The scan goes on after a match so that a second article with the same id is refused
            // as ambiguous, instead of the first one winning by its place in the list.
            if (found) {
                unlinkedLine();
            }
            found = &item;
        }
    }
    if (!found) {
        unlinkedLine();
    }
    return *found;
}

// The order's due date; none (no deadline) when absent or null.
std::optional<QDateTime> dueDate(const Json &snapshot) {
    const Json &value = jsonMember(snapshot, "payment_due_at");
    if (value.is_null()) {
        return std::nullopt;
    }
    // A value that is not text and a text that does not parse both end as an empty optional, so
    // both are refused. Only null means that there is no deadline.
    std::optional<QDateTime> due = value.is_string() ? parseShopDateTime(jsonToQString(value)) : std::nullopt;
    if (!due) {
        fail(u"Échéance Shop invalide"_s);
    }
    return due;
}

} // namespace

qint64 ShopInvoiceDraftMapper::orderAmount(const Json &value) {
    // At most four decimals are accepted, and all must be zero: "1500.0000" passes, while
    // "1500.50", "-5" and "1.5e3" are refused rather than rounded.
    static const QRegularExpression exact(u"\\A([0-9]+)(?:\\.0{1,4})?\\z"_s);
    const std::optional<QString> text = jsonValueText(value);
    const QRegularExpressionMatch match = text ? exact.match(*text) : QRegularExpressionMatch();
    if (!match.hasMatch()) {
        fail(u"Montant Shop non exact."_s);
    }
    QString digits = match.captured(1);
    // Leading zeros go first so that the length reflects the size of the number: "0001500" becomes
    // "1500". The last digit is kept, so "000" reads as 0.
    while (digits.size() > 1 && digits.startsWith(u'0')) {
        digits.remove(0, 1);
    }
    // 2^53 − 1 has 16 digits: a longer integer part is beyond it, and a
    // shorter one always fits 64 bits.
    const qint64 amount = digits.size() <= 16 ? digits.toLongLong() : kMaxExactInteger + 1;
    // Sixteen digits can still be too many: 9007199254740991 passes and 9007199254740992 is
    // refused. Longer numbers arrive here already replaced by the limit plus one.
    if (amount > kMaxExactInteger) {
        fail(u"Montant hors précision exacte."_s);
    }
    return amount;
}

InvoiceDraft ShopInvoiceDraftMapper::map(const Json &snapshot, const InvoiceDraftTarget &target,
                                         const QList<ConnectedImportCatalogItem> &catalog) const {
    static const QRegularExpression sha256(u"\\A[a-f0-9]{64}\\z"_s);
    const std::optional<QString> orderCurrency = OrvaneCurrencies::normalize(jsonMember(snapshot, "currency"));
    const Json &lines = jsonMember(snapshot, "lines");
    const Json &sourceSha = jsonMember(snapshot, "source_sha256");
    // All these conditions share one message. The flags must be present and true, the hash must be
    // 64 lowercase hex digits, and a snapshot without lines is refused. The currency test also
    // guards the dereferences of orderCurrency below.
    if (!snapshot.is_object() || !isText(jsonMember(snapshot, "workspace_id"), target.workspaceId().value()) ||
        !isText(jsonMember(snapshot, "business_profile_id"), target.businessProfileId().value()) ||
        !isText(jsonMember(snapshot, "store_id"), target.storeId().value()) || !orderCurrency ||
        !isTrue(jsonMember(snapshot, "no_send")) || jsonInteger(jsonMember(snapshot, "product_link_contract")) != 1 ||
        !isTrue(jsonMember(snapshot, "catalog_complete")) || !lines.is_array() || lines.empty() ||
        lines.size() > std::size_t(kMaxLines) || !sourceSha.is_string() ||
        !sha256.match(jsonToQString(sourceSha)).hasMatch()) {
        sourceChanged();
    }

    // The draft gets a target in the order's currency. The lines are still matched with the target
    // passed in, of which only workspace and brand are compared.
    const InvoiceDraftTarget orderTarget = shopInvoiceTargetCurrency(target, *orderCurrency);
    const Json &customer = jsonMember(snapshot, "customer");
    if (!customer.is_object()) {
        fail(u"Client Shop invalide"_s);
    }

    // Contract 2 is what allows an article priced in a currency other than the order's. Under any
    // other value, or none, every article must be in the order's currency.
    const bool currencyContract = jsonInteger(jsonMember(snapshot, "product_currency_contract")) == 2;
    bool allInOrderCurrency = true;
    QList<InvoiceLineDraft> draftLines;
    Json comparison = Json::array();
    qint64 position = 0;
    for (const Json &line : lines) {
        ++position;
        const ConnectedImportCatalogItem &article = onlyArticle(line, target, catalog);

        const Json &declaredCurrency = jsonMember(line, "catalog_currency_code");
        if (!declaredCurrency.is_null() && !declaredCurrency.is_string()) {
            wrongReferenceCurrency();
        }
        // Without a declared currency the article is expected in the order's own. For an XAF
        // order, an EUR article is refused when nothing is declared, and accepted when EUR is
        // declared under contract 2.
        const QString referenceCurrency = declaredCurrency.is_null() ? *orderCurrency : jsonToQString(declaredCurrency);
        allInOrderCurrency = allInOrderCurrency && article.currencyCode() == *orderCurrency;
        if (article.currencyCode() != referenceCurrency || (referenceCurrency != *orderCurrency && !currencyContract)) {
            wrongReferenceCurrency();
        }

        const std::optional<qint64> quantity = jsonInteger(jsonMember(line, "quantity"));
        // The article must still have the SKU, name and price recorded in the snapshot: one
        // recorded at 1500 and now priced 1600 is refused. The SKU is tested for presence before
        // it is dereferenced, and the quantity must be a whole number from 1 to kMaxQuantity.
        if (!article.sku() || article.sku()->trimmed().isEmpty() ||
            !isText(jsonMember(line, "catalog_sku"), *article.sku()) ||
            !isText(jsonMember(line, "catalog_name"), article.name()) ||
            article.unitPriceMinor() != orderAmount(jsonMember(line, "catalog_unit_price_minor")) || !quantity ||
            *quantity < 1 || *quantity > kMaxQuantity) {
            catalogChanged();
        }

        // The invoiced price is the order's. It may differ from the catalog price, which was only
        // checked for being unchanged.
        const qint64 unitPrice = orderAmount(jsonMember(line, "unit_price_minor"));
        const bool sameCurrency = article.currencyCode() == *orderCurrency;
        // Line ids are positions counted from 1, and the comparison record below uses the same
        // number. A catalog price in another currency is left out, since its minor units cannot be
        // compared with the unit price; the comparison record keeps it with its currency code.
        draftLines.append(InvoiceLineDraft({.id = position,
                                            .description = article.name(),
                                            .quantity = *quantity,
                                            .unitPriceMinor = unitPrice,
                                            .catalogPriceMinor = sameCurrency ? std::optional<qint64>(
                                                                                    article.unitPriceMinor())
                                                                              : std::nullopt,
                                            .catalogItemId = article.id(),
                                            .sku = article.sku(),
                                            .catalogSelectionRevision = 0}));
        comparison.push_back(Json{{"line_id", position},
                                  {"source_name", jsonMember(line, "source_description")},
                                  {"quantity", *quantity},
                                  {"unit_price_minor", unitPrice},
                                  {"catalog_unit_price_minor", article.unitPriceMinor()},
                                  {"catalog_currency_code", qStringToJson(article.currencyCode())}});
    }

    const Json &issueCurrencyReady = jsonMember(snapshot, "issue_currency_ready");
    // Under contract 2 the snapshot's flag must be a boolean that agrees with the lines just read.
    // With two articles in XAF and one in EUR on an XAF order, only false is accepted.
    if (currencyContract && !(issueCurrencyReady.is_boolean() && issueCurrencyReady.get<bool>() == allInOrderCurrency)) {
        fail(u"État de devise catalogue incohérent."_s);
    }

    const qint64 shipping = orderAmount(jsonMember(snapshot, "shipping_minor"));
    const qint64 discount = orderAmount(jsonMember(snapshot, "discount_minor"));
    const qint64 total = orderAmount(jsonMember(snapshot, "total_minor"));
    const QString customerName = requiredText(customer, "display_name");
    const QString customerPhone = textOrEmpty(customer, "phone");
    const QString customerEmail = textOrEmpty(customer, "email");
    const QString sourceReference = requiredText(snapshot, "source_reference");
    const Json &billing = jsonMember(customer, "billing_address");
    // A missing address is allowed, but one of another type is refused before its members are read
    // for the answers.
    if (!billing.is_null() && !billing.is_object()) {
        fail(u"Adresse Shop invalide"_s);
    }
    const std::optional<QDateTime> due = dueDate(snapshot);

    // The answers keep source details for which the draft has no field of its own. The readiness
    // flag is false only when the snapshot says false outright, so an order without the flag
    // counts as ready. The original customer object is kept whole, beside the separate name, phone
    // and email.
    const Json answers{{"city", jsonMember(billing, "city")},
                       {"district", jsonMember(billing, "line1")},
                       {"country", jsonMember(billing, "country")},
                       {"region", jsonMember(billing, "region")},
                       {"postal_code", jsonMember(billing, "postal_code")},
                       {"shop_source", jsonMember(snapshot, "source")},
                       {"shop_currency_ready", !(issueCurrencyReady.is_boolean() && !issueCurrencyReady.get<bool>())},
                       {"shop_address_mapping", jsonMember(snapshot, "address_mapping_trace")},
                       {"shop_store", jsonMember(snapshot, "store_name")},
                       {"shop_reference", jsonMember(snapshot, "reference")},
                       {"shop_ordered_at", jsonMember(snapshot, "ordered_at")},
                       {"shop_customer", customer},
                       {"shop_customer_profile", jsonMember(snapshot, "customer_profile")},
                       {"shop_shipping_minor", shipping},
                       {"shop_source_discount_minor", discount},
                       {"shop_currency", qStringToJson(*orderCurrency)},
                       {"shop_product_comparison", std::move(comparison)}};

    InvoiceDraftFields fields;
    fields.customerName = customerName;
    fields.customerPhone = customerPhone;
    fields.customerEmail = customerEmail;
    fields.sourceReference = sourceReference;
    // A new object for every mapping: the loaded-preparation records are kept on its identity.
    fields.sourceAnswers = InvoiceSourceAnswers(answers);
    // The deadline flag is derived from the date, so the two cannot contradict each other.
    fields.paymentTerms = InvoicePaymentTerms({.dueAt = due,
                                               .noDeadline = !due.has_value(),
                                               .displayCurrency = u"XAF"_s,
                                               .xafPerUsd = kXafPerUsd});
    fields.target = orderTarget;
    fields.expectedSourceSha256 = jsonToQString(sourceSha);
    // The draft starts wholly unpaid: the declared and the actual amounts both put the order's
    // full total in the remainder.
    fields.declaredPaidMinor = 0;
    fields.declaredRemainingMinor = total;
    fields.lines = std::move(draftLines);
    fields.templateType = InvoiceTemplateType::retail;
    fields.documentFormat = InvoiceDocumentFormat::a4;
    fields.paidMinor = 0;
    fields.remainingMinor = total;
    fields.discountMinor = discount;
    fields.shippingMinor = shipping;
    InvoiceDraft draft(std::move(fields));

    // A sum beyond the exact range cannot be the order's total either.
    std::optional<qint64> draftTotal;
    try {
        draftTotal = draft.totalMinor();
    } catch (const StateException &) {
        draftTotal.reset();
    }
    // An empty optional equals no number, so a total that could not be computed is refused just
    // like one that differs.
    if (draftTotal != total) {
        fail(u"Les montants Shop nécessitent un rapprochement."_s);
    }
    return draft;
}

} // namespace ledgra
