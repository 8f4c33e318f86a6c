/*
 * Decodes and range-checks the operating terms of a document. In fromJson the numbers are read as
 * Int128, compared with their limits and only then narrowed into Fields, which the constructor
 * checks once more. The offset is decoded before the dates because both dates are shifted by it
 * while being read. Bad numbers or currencies raise FormatException, whereas an unusable date is
 * simply left out.
 */
#include "features/documents/domain/document_operating_terms.h"

#include "core/domain/exact_integer.h"
#include "core/domain/ledgra_errors.h"

#include <chrono>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kCurrencyInvalid = u"Devise documentaire invalide"_s;
const QString kZoneInvalid = u"Fuseau invalide"_s;
const QString kCountInvalid = u"Nombre de paiements invalide"_s;
const QString kAmountInvalid = u"Montant documentaire invalide"_s;

// A JSON integer or a text holding a decimal integer; nothing for any other value.
std::optional<Int128> integerValue(const Json &value) {
    // is_number_integer is also true for unsigned values, so this test must come first: reading
    // one above the signed 64-bit maximum as qint64 would change its value.
    if (value.is_number_unsigned()) {
        return Int128(value.get<quint64>());
    }
    if (value.is_number_integer()) {
        return Int128(value.get<qint64>());
    }
    if (value.is_string()) {
        return int128FromDecimal(QString::fromStdString(value.get<std::string>()).trimmed());
    }
    return std::nullopt;
}

// The integer under `key`, the fallback when the key is absent or null.
std::optional<Int128> integerOr(const Json &object, const char *key, Int128 fallback) {
    const auto found = object.find(key);
    // Only an absent or null key gets the fallback. A value of the wrong kind, such as true or
    // 1.5, gives nothing, which the callers refuse through within().
    if (found == object.end() || found->is_null()) {
        return fallback;
    }
    return integerValue(*found);
}

// Both bounds are inclusive and a missing value is out of range. Comparing in 128 bits before any
// cast is what makes the later qint64(...) and int(...) conversions lossless.
bool within(const std::optional<Int128> &value, Int128 low, Int128 high) {
    return value && *value >= low && *value <= high;
}

// A missing, non-text or unparsable date yields nothing and raises no error. The offset is applied
// here, so passing a stored date through displayDate would shift it twice.
std::optional<Instant> shiftedInstant(const Json &object, const char *key, int offsetMinutes) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) {
        return std::nullopt;
    }
    const auto parsed = Instant::parseIso8601(QString::fromStdString(found->get<std::string>()));
    if (!parsed) {
        return std::nullopt;
    }
    return parsed->plus(std::chrono::minutes(offsetMinutes));
}

} // namespace

// Repeats the decoder's limits because callers can also fill Fields by hand. An absent installment
// count is accepted; a present one must be 1 to 5.
DocumentOperatingTerms::DocumentOperatingTerms(Fields fields) : m_fields(std::move(fields)) {
    if (m_fields.xafPerUsd < 1 || m_fields.xafPerUsd > kMaxXafPerUsd ||
        (m_fields.displayCurrency != u"XAF"_s && m_fields.displayCurrency != u"USD"_s)) {
        throw FormatException(kCurrencyInvalid);
    }
    if (m_fields.utcOffsetMinutes < -kMaxUtcOffsetMinutes || m_fields.utcOffsetMinutes > kMaxUtcOffsetMinutes) {
        throw FormatException(kZoneInvalid);
    }
    if (m_fields.installmentCount &&
        (*m_fields.installmentCount < 1 || *m_fields.installmentCount > kMaxInstallmentCount)) {
        throw FormatException(kCountInvalid);
    }
    for (const qint64 amount :
         {m_fields.nextAmountMinor, m_fields.declaredPaidMinor, m_fields.declaredRemainingMinor}) {
        if (amount < 0 || amount > kMaxExactInteger) {
            throw FormatException(kAmountInvalid);
        }
    }
}

DocumentOperatingTerms DocumentOperatingTerms::fromJson(const Json &object) {
    if (!object.is_object()) {
        throw FormatException(kCurrencyInvalid);
    }
    Fields fields;

    const auto rate = integerOr(object, "xaf_per_usd", kDefaultXafPerUsd);
    const auto currency = object.find("display_currency");
    QString displayCurrency = u"XAF"_s;
    // A currency that is present but not text becomes an empty text, so the check below refuses it
    // instead of falling back to XAF.
    if (currency != object.end() && !currency->is_null()) {
        displayCurrency = currency->is_string() ? QString::fromStdString(currency->get<std::string>()) : QString();
    }
    if (!within(rate, 1, kMaxXafPerUsd) || (displayCurrency != u"XAF"_s && displayCurrency != u"USD"_s)) {
        throw FormatException(kCurrencyInvalid);
    }
    fields.xafPerUsd = qint64(*rate);
    fields.displayCurrency = displayCurrency;

    const auto offset = integerOr(object, "utc_offset_minutes", 0);
    if (!within(offset, -kMaxUtcOffsetMinutes, kMaxUtcOffsetMinutes)) {
        throw FormatException(kZoneInvalid);
    }
    fields.utcOffsetMinutes = int(*offset);

    const auto count = object.find("installment_count");
    // An explicit null is refused here, unlike for the keys read through integerOr: integerValue
    // gives nothing for null, and within() then fails.
    if (count != object.end()) {
        const auto value = integerValue(*count);
        if (!within(value, 1, kMaxInstallmentCount)) {
            throw FormatException(kCountInvalid);
        }
        fields.installmentCount = int(*value);
    }

    fields.documentAt = shiftedInstant(object, "document_at", fields.utcOffsetMinutes);
    fields.paymentAt = shiftedInstant(object, "payment_at", fields.utcOffsetMinutes);

    // The two arrays are paired by index, so their order must stay in step; each target starts at
    // 0 when its key is absent.
    qint64 *amounts[] = {&fields.nextAmountMinor, &fields.declaredPaidMinor, &fields.declaredRemainingMinor};
    const char *keys[] = {"next_amount_minor", "declared_paid_minor", "declared_remaining_minor"};
    for (int i = 0; i < 3; ++i) {
        const auto amount = integerOr(object, keys[i], 0);
        if (!within(amount, 0, kMaxExactInteger)) {
            throw FormatException(kAmountInvalid);
        }
        *amounts[i] = qint64(*amount);
    }
    return DocumentOperatingTerms(std::move(fields));
}

// With an offset of 60, 23:30 UTC becomes 00:30 on the next day.
Instant DocumentOperatingTerms::displayDate(const Instant &time) const {
    return time.plus(std::chrono::minutes(m_fields.utcOffsetMinutes));
}

} // namespace ledgra
