#pragma once

#include <QString>

#include <exception>

namespace ledgra {

// The French text the retail stock screens show for a failure of their work.
class StockRetailErrors {
public:
    StockRetailErrors() = delete;

    static const QString kDefaultFallback;

    // A repository failure's or a format failure's own message; the fallback
    // for anything else (time-outs, state errors, markers, unknown zones).
    static QString message(const std::exception_ptr &error, const QString &fallback = kDefaultFallback);
};

} // namespace ledgra
