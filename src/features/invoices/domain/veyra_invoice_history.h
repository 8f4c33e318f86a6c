#pragma once

#include <QString>

#include <optional>

namespace ledgra {

// One revision of a historical invoice, as far as the version list needs to
// know whether its money figures can be trusted.
struct VeyraInvoiceVersion {
    std::optional<qint64> paidDelta;      // change of the paid amount, minor units
    std::optional<qint64> remainingDelta; // change of the remaining amount, minor units
    QString financialQualityBefore;       // "unverified": the server could not check the figures
    QString financialQualityAfter;

    bool hasUnverifiedAmounts() const;

    friend bool operator==(const VeyraInvoiceVersion &, const VeyraInvoiceVersion &) = default;
};

} // namespace ledgra
