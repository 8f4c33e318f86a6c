#pragma once

#include "core/domain/instant.h"
#include "core/domain/money.h"
#include "core/json/canonical_json.h"

#include <QString>

#include <optional>
#include <string_view>

namespace ledgra {

// Strict readers of reply fields and checks of values sent to the backend.
// Every departure raises FormatException with a short French text naming the
// field. A missing field reads as null.
class LedgraRemoteValueCodec {
public:
    LedgraRemoteValueCodec() = delete;

    static constexpr qsizetype kDefaultTextLength = 200;

    // Readers (a row is a JSON object).
    static QString text(const Json &row, std::string_view key);
    static std::optional<QString> optionalText(const Json &row, std::string_view key);
    static QString uuid(const QString &text, const QString &label);
    static QString rowUuid(const Json &row, std::string_view key);
    static bool boolean(const Json &row, std::string_view key);
    static qint64 integer(const Json &row, std::string_view key);
    static Instant dateTime(const Json &row, std::string_view key);
    // The "address" field: null for null or {}, else compact JSON text.
    static std::optional<QString> jsonObjectText(const Json &row);
    // A one-element list or an object: the single row of a reply.
    static Json row(const Json &reply);

    // Writers and checks.
    static QString requiredText(const QString &text, const QString &label,
                                qsizetype maximumLength = kDefaultTextLength);
    static qint64 minorUnits(const Money &money, bool positive);
    static QString decimal(const Money &money, bool positive);
    static qint64 revision(qint64 value, const QString &label, bool allowZero = false);
    static QString reasonCode(const QString &text);
    static QString timestamp(const Instant &instant);
};

} // namespace ledgra
