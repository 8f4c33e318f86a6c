#pragma once

#include "core/domain/instant.h"
#include "core/json/canonical_json.h"

#include <QString>

#include <optional>

namespace ledgra {

// Per-document facts that are not totals: dates in the seller's wall-clock
// time, the next amount due, the declared paid and remaining amounts, the
// display currency with its rate, and the number of payments.
class DocumentOperatingTerms {
public:
    static constexpr qint64 kDefaultXafPerUsd = 567;
    static constexpr qint64 kMaxXafPerUsd = 999999;
    static constexpr int kMaxUtcOffsetMinutes = 840;
    static constexpr int kMaxInstallmentCount = 5;

    struct Fields {
        // Already shifted to the seller's wall-clock time.
        std::optional<Instant> documentAt{};
        std::optional<Instant> paymentAt{};
        qint64 nextAmountMinor = 0;
        qint64 declaredPaidMinor = 0;
        qint64 declaredRemainingMinor = 0;
        QString displayCurrency = QStringLiteral("XAF");
        qint64 xafPerUsd = kDefaultXafPerUsd;
        int utcOffsetMinutes = 0;
        std::optional<int> installmentCount{};

        friend bool operator==(const Fields &, const Fields &) = default;
    };

    // Checks every range; FormatException with the decoder's messages.
    explicit DocumentOperatingTerms(Fields fields);

    // Decodes the operating-terms object; unknown keys are ignored.
    static DocumentOperatingTerms fromJson(const Json &object);

    const std::optional<Instant> &documentAt() const noexcept { return m_fields.documentAt; }
    const std::optional<Instant> &paymentAt() const noexcept { return m_fields.paymentAt; }
    qint64 nextAmountMinor() const noexcept { return m_fields.nextAmountMinor; }
    qint64 declaredPaidMinor() const noexcept { return m_fields.declaredPaidMinor; }
    qint64 declaredRemainingMinor() const noexcept { return m_fields.declaredRemainingMinor; }
    const QString &displayCurrency() const noexcept { return m_fields.displayCurrency; }
    qint64 xafPerUsd() const noexcept { return m_fields.xafPerUsd; }
    int utcOffsetMinutes() const noexcept { return m_fields.utcOffsetMinutes; }
    const std::optional<int> &installmentCount() const noexcept { return m_fields.installmentCount; }
    const Fields &fields() const noexcept { return m_fields; }

    // `time` moved forward by the seller's offset: its UTC calendar fields
    // read as the seller's local time.
    Instant displayDate(const Instant &time) const;

    friend bool operator==(const DocumentOperatingTerms &, const DocumentOperatingTerms &) = default;

private:
    Fields m_fields;
};

} // namespace ledgra
