/*
 * Decides which price-adjustment reason goes out with a draft. A reason already written wins;
 * otherwise a shop order is compared, first as a whole and then line by line, with the comparison
 * data stored in its source answers. The fixed text is chosen only when everything still matches
 * and a catalogue price is lower, and each doubt falls back to the draft's own reason.
 */
#include "features/invoices/domain/invoice_shop_price_reason.h"

#include "features/invoices/domain/invoice_draft.h"
#include "features/invoices/domain/invoice_json_values.h"

#include <QRegularExpression>

namespace ledgra {

namespace {

bool isInteger(const Json &value, qint64 expected) {
    // A value that does not read as an integer gives an empty optional, which equals no expected
    // number.
    return jsonInteger(value) == expected;
}

bool isText(const Json &value, const QString &expected) {
    return value.is_string() && jsonToQString(value) == expected;
}

bool isSha256(const std::optional<QString> &text) {
    static const QRegularExpression pattern(QStringLiteral("\\A[0-9a-f]{64}\\z"));
    return text && pattern.match(*text).hasMatch();
}

// The order as read is still what the draft holds: same currency, discount,
// shipping and one comparison entry per line.
bool orderUnchanged(const InvoiceDraft &draft) {
    const InvoiceSourceAnswers &answers = draft.sourceAnswers();
    const Json &comparison = answers.value("shop_product_comparison");
    // The target is tested before its currency is read, and the caller relies on that test when it
    // dereferences the target again.
    return isSha256(draft.expectedSourceSha256()) && draft.target() &&
           isText(answers.value("shop_currency"), draft.target()->currencyCode()) &&
           answers.value("shop_currency_ready") == Json(true) &&
           isInteger(answers.value("shop_source_discount_minor"), draft.discountMinor()) &&
           isInteger(answers.value("shop_shipping_minor"), draft.shippingMinor()) && comparison.is_array() &&
           !comparison.empty() && qsizetype(comparison.size()) == draft.lines().size();
}

} // namespace

std::optional<QString> shopSourcePriceReason(const InvoiceDraft &draft) {
    const std::optional<QString> &own = draft.priceAdjustmentReason();
    if (own && !own->trimmed().isEmpty()) {
        return own;
    }
    if (!draft.hasSourcePrefix(QLatin1String("shop_order:youcan:")) &&
        !draft.hasSourcePrefix(QLatin1String("vantro:"))) {
        return own;
    }
    if (!orderUnchanged(draft)) {
        return own;
    }
    const Json &comparison = draft.sourceAnswers().value("shop_product_comparison");
    const QString currency = draft.target()->currencyCode();
    bool catalogueLower = false;
    for (qsizetype i = 0; i < draft.lines().size(); ++i) {
        const Json &entry = comparison[std::size_t(i)];
        const InvoiceLineDraft &line = draft.lines()[i];
        // Entries pair with lines by position, so reordered lines fail on line_id even when their
        // contents agree.
        if (!entry.is_object() || !line.catalogItemId() || !isInteger(jsonMember(entry, "line_id"), line.id()) ||
            !isInteger(jsonMember(entry, "quantity"), line.quantity()) ||
            !isInteger(jsonMember(entry, "unit_price_minor"), line.unitPriceMinor()) ||
            !isText(jsonMember(entry, "catalog_currency_code"), currency)) {
            return own;
        }
        const std::optional<qint64> catalogPrice = jsonInteger(jsonMember(entry, "catalog_unit_price_minor"));
        if (!catalogPrice) {
            return own;
        }
        // The loop runs on after a lower price because a later mismatch must still cancel the
        // fixed text. A line at 5000 against a catalogue price of 4500 sets the flag; equal prices
        // do not.
        catalogueLower = catalogueLower || *catalogPrice < line.unitPriceMinor();
    }
    return catalogueLower ? std::optional<QString>(QString::fromUtf16(kShopSourcePriceKeptReason)) : own;
}

} // namespace ledgra
