#pragma once

#include <QtGlobal>

namespace ledgra {

// The outcome of the server's projection context check; it keeps nothing.
struct TelluraProjectionContext {
    friend bool operator==(const TelluraProjectionContext &, const TelluraProjectionContext &) = default;
};

// The amounts paid and remaining when an earlier-product bill was first confirmed.
class TelluraInitialAmounts {
public:
    // ArgumentException "Les montants initiaux doivent être positifs." when
    // either is below 0.
    TelluraInitialAmounts(qint64 paid, qint64 remaining);

    qint64 paid() const noexcept { return m_paid; }
    qint64 remaining() const noexcept { return m_remaining; }

    friend bool operator==(const TelluraInitialAmounts &, const TelluraInitialAmounts &) = default;

private:
    qint64 m_paid;
    qint64 m_remaining;
};

} // namespace ledgra
