#include "core/formatters/orvane_currencies.h"

namespace ledgra {

const QStringList &OrvaneCurrencies::supportedCodes() {
    static const QStringList codes{
        QStringLiteral("USD"), QStringLiteral("XAF"), QStringLiteral("XOF"), QStringLiteral("CDF"),
        QStringLiteral("GNF"), QStringLiteral("MGA"), QStringLiteral("CNY"), QStringLiteral("AUD"),
        QStringLiteral("EUR"), QStringLiteral("MAD"), QStringLiteral("AED"), QStringLiteral("JPY"),
        QStringLiteral("CAD"), QStringLiteral("GBP"), QStringLiteral("RUB")};
    return codes;
}

std::optional<QString> OrvaneCurrencies::normalize(const std::optional<QString> &value) {
    if (!value) {
        return std::nullopt;
    }
    QString code = value->trimmed().toUpper();
    if (code == QLatin1String("FCFA") || code == QLatin1String("CFA")) {
        code = QStringLiteral("XAF");
    }
    if (!supportedCodes().contains(code)) {
        return std::nullopt;
    }
    return code;
}

std::optional<QString> OrvaneCurrencies::normalize(const nlohmann::json &value) {
    if (value.is_null()) {
        return std::nullopt;
    }
    if (value.is_string()) {
        return normalize(std::optional<QString>(QString::fromStdString(value.get<std::string>())));
    }
    return normalize(std::optional<QString>(QString::fromStdString(value.dump())));
}

} // namespace ledgra
