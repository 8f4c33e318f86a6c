// The answers a draft was made from (form submissions, historical records,
// shop orders), as every reader of them sees them: the customer profile, the
// printed answers, the source and shop currencies, the declared amounts, the
// shop price reason and the row fingerprint. No customer value read from them
// is blank-padded, too long or a credential; the presentation made from them
// reads back from its own JSON; the printed answers are all safe to print;
// the fingerprint's canonical text reads back to the canonical value.
#include "core/domain/exact_integer.h"
#include "core/formatters/orvane_currencies.h"
#include "features/documents/domain/document_answer_fields.h"
#include "features/invoices/domain/import_fingerprint.h"
#include "features/invoices/domain/invoice_customer_profile.h"
#include "features/invoices/domain/invoice_draft.h"
#include "features/invoices/domain/invoice_shop_price_reason.h"
#include "features/invoices/domain/quorel_source_currency.h"

#include "fuzz_support.h"

#include <optional>

using namespace ledgra;

namespace {

// Feeds one JSON object of answers to the code that reads them, through two routes. The customer
// and price reason checks need a draft, so draftOf() wraps the answers in one for each template
// type; the printed answers, currency and fingerprint checks take the raw answers and run once.
// All target comparisons rest on this one XAF shop, built on the first call and kept for the life
// of the process, so the returned reference stays valid. Nothing read from one input is carried
// into the next.
const InvoiceDraftTarget &target() {
    static const InvoiceDraftTarget value(
        WorkspaceId(QStringLiteral("1111aaaa-1111-4111-8111-111111111111")),
        BusinessProfileId(QStringLiteral("2222bbbb-2222-4222-8222-222222222222")),
        StoreId(QStringLiteral("5555eeee-5555-4555-8555-555555555555")), QStringLiteral("Espace"),
        QStringLiteral("Marque"), QStringLiteral("Boutique"), QStringLiteral("XAF"), std::nullopt);
    return value;
}

// A shop-order draft of one catalogue line, so that the price reason reads the
// order's comparison entries.
InvoiceDraft draftOf(const Json &answers, InvoiceTemplateType templateType) {
    // The unit price equals the catalogue price, 5000 each, so the line itself shows no price
    // difference.
    const InvoiceLineDraft line({.id = 1,
                                 .description = QStringLiteral("Article"),
                                 .quantity = 2,
                                 .unitPriceMinor = 5000,
                                 .catalogPriceMinor = 5000,
                                 .catalogItemId = CatalogItemId(QStringLiteral("6666ffff-6666-4666-8666-666666666666")),
                                 .sku = QStringLiteral("SKU-1")});
    return InvoiceDraft({.sourceReference = QStringLiteral("vantro:order-1"),
                         .sourceAnswers = InvoiceSourceAnswers(answers),
                         .target = target(),
                         .expectedSourceSha256 = QString(64, u'a'),
                         .lines = {line},
                         .templateType = templateType});
}

void customerProfile(const InvoiceDraft &draft) {
    for (const InvoiceCustomerField &field : invoiceCustomerFields()) {
        // Read-only fields are read here too, and an empty value passes; the stricter rules for
        // editable, non-empty values apply to the answers below.
        const QString value = InvoiceCustomerProfile::value(draft, field);
        fuzz::require(value == value.trimmed() && value.size() <= InvoiceCustomerProfile::kMaxValueLength &&
                          !InvoiceCustomerProfile::isSensitive(value),
                      "a customer value is trimmed, at most 1000 characters and no credential");
    }
    const DocumentTextMap answers = InvoiceCustomerProfile::answers(draft);
    for (const auto &entry : answers) {
        const QString &key = entry.first;
        const QString &text = entry.second;
        const InvoiceCustomerField *field = findInvoiceCustomerField(key);
        // The lookup result is tested first, because the later terms dereference it. Reading the
        // value again through the field ties the map to the same result as the single-field
        // reader.
        fuzz::require(field && !field->readOnly && !text.isEmpty() &&
                          text == InvoiceCustomerProfile::value(draft, *field),
                      "the answers are the editable fields that have a value");
        // What a source gave may be typed back as it stands.
        fuzz::accepts<>([&] { InvoiceCustomerProfile::update(draft, *field, text); });
    }
    const std::optional<DocumentPresentation> enriched = InvoiceCustomerProfile::enriched(draft);
    // Holds both ways: without answers there must be no presentation at all, rather than one with
    // an empty profile.
    fuzz::require(enriched.has_value() == !answers.isEmpty(), "a presentation exactly when there are answers");
    if (enriched) {
        fuzz::require(enriched->customerProfile() == answers, "the presentation carries the answers");
        std::optional<DocumentPresentation> back;
        fuzz::accepts<>([&] { back = DocumentPresentation::fromJson(enriched->toJson()); });
        // If fromJson gives nothing, back stays empty and differs from the filled presentation, so
        // this one comparison covers that case as well.
        fuzz::require(back == enriched, "the presentation reads back from its own JSON");
    }
}

void printedAnswers(const Json &answers) {
    for (const auto &entry : DocumentAnswerFields::fromSource(answers)) {
        // The key must exist in the source, so a printed answer cannot come from an invented or
        // renamed key, and shop_customer must not come through even when the source holds it.
        fuzz::require(entry.first != u"shop_customer" && DocumentAnswerFields::safe(entry.first, entry.second) &&
                          answers.contains(entry.first.toStdString()),
                      "a printed answer is one of the answers, safe to print");
    }
}

void sourceCurrency(const Json &answers) {
    // The two keys are tried separately, and the value is passed on whatever its JSON type, so
    // numbers, lists and null reach the currency reader as well as texts.
    for (const char *key : {"shop_currency", "currency"}) {
        if (const auto found = answers.find(key); found != answers.end()) {
            std::optional<InvoiceDraftTarget> shopTarget;
            fuzz::accepts<FormatException>([&] { shopTarget = shopInvoiceTargetCurrency(target(), *found); });
            // Only the currency may change: a shop order in USD replaces XAF in the result while
            // the key stays that of the original target. A refused value leaves shopTarget empty
            // and passes.
            fuzz::require(!shopTarget || (OrvaneCurrencies::supportedCodes().contains(shopTarget->currencyCode()) &&
                                          shopTarget->key() == target().key()),
                          "a shop order's currency is a supported code on the same target");
        }
    }
    for (const bool training : {true, false}) {
        // This call stands outside fuzz::accepts, so detection has no permitted refusal: whatever
        // the answers hold, it has to settle on one of the two codes, which then decides how the
        // amounts are read.
        const QString currency = QuorelSourceCurrency::detect(answers, training);
        fuzz::require(currency == u"USD" || currency == u"XAF", "the source currency is USD or XAF");
        std::optional<std::pair<qint64, qint64>> amounts;
        fuzz::accepts<FormatException>([&] { amounts = QuorelSourceCurrency::amounts(answers, currency, 567); });
        if (amounts) {
            // Up to 2^53 − 1 a double holds each whole number exactly, so amounts in this range
            // survive a passage through JSON numbers.
            fuzz::require(amounts->first >= 0 && amounts->first <= kMaxExactInteger && amounts->second >= 0 &&
                              amounts->second <= kMaxExactInteger,
                          "declared amounts lie within 0 … 2^53 − 1");
        }
    }
}

void floats(const Json &value) {
    if (value.is_number_float()) {
        const double number = value.get<double>();
        bool ok = false;
        const double back = ImportFingerprint::floatText(number).toDouble(&ok);
        // Compared by value, so a text that loses digits fails, while −0.0 read back as 0 passes.
        fuzz::require(ok && back == number,
                      "a number's fingerprint text reads back to the same number");
    } else if (value.is_structured()) {
        // Iterating an object visits its values, so floats nested at any depth are reached; texts,
        // integers, booleans and null end the descent.
        for (const Json &element : value) {
            floats(element);
        }
    }
}

void fingerprint(const Json &answers) {
    QString digest;
    fuzz::accepts<FormatException>([&] { digest = ImportFingerprint::row(answers); });
    // A null digest marks a refusal, since the string stays null unless row() returned one.
    if (digest.isNull()) {
        return;
    }
    fuzz::require(digest.size() == 64 && digest == digest.toLower(), "a fingerprint is 64 lower-case hex digits");
    const QString text = ImportFingerprint::canonicalJson(answers);
    const std::optional<Json> back = tryParseJson(text.toUtf8());
    // The comparison is with the canonical value and not with the raw answers, so what
    // canonicalisation itself changes does not count as a failure.
    fuzz::require(back && *back == ImportFingerprint::canonical(answers),
                  "the canonical text reads back to the canonical value");
    // Runs on the raw answers, and only once row() has accepted them, so a number the fingerprint
    // refuses is not tested here.
    floats(answers);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::optional<Json> answers = tryParseJson(fuzz::bytesOf(data, size));
    // Answers are looked up by key, so a list or a bare value ends here.
    if (!answers || !answers->is_object()) {
        return 0;
    }
    for (const InvoiceTemplateType templateType : {InvoiceTemplateType::training, InvoiceTemplateType::retail}) {
        const InvoiceDraft draft = draftOf(*answers, templateType);
        customerProfile(draft);
        const std::optional<QString> reason = shopSourcePriceReason(draft);
        // draftOf() sets no price reason, so a text found here can only have been derived from the
        // order, and it must be the one fixed sentence.
        fuzz::require(!reason || *reason == QString::fromUtf16(kShopSourcePriceKeptReason),
                      "a draft without a reason of its own gets none or the order's");
    }
    printedAnswers(*answers);
    sourceCurrency(*answers);
    fingerprint(*answers);
    return 0;
}
