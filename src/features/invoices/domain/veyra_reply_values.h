#pragma once

#include "core/json/canonical_json.h"

#include <QString>

#include <optional>

namespace ledgra {

// Readers shared by the decoders of the historical-invoice replies. Each
// gives none (or false) for any other shape; the decoders choose the message.
struct VeyraReplyValues {
    VeyraReplyValues() = delete;

    // A JSON integer, or a text of an optional sign and decimal digits, within
    // ±(2^53−1). 12.0 is not one: the reader takes the value's text, and
    // "12.0" holds a point.
    static std::optional<qint64> integerText(const Json &value);
    // A JSON integer of at least 1 and at most 2^53−1; 3.0 is not one.
    static std::optional<qint64> revision(const Json &value);
    static std::optional<QString> text(const Json &value);
    // Booleans that count only when they are exactly true, or exactly false.
    static bool isTrue(const Json &value) { return value.is_boolean() && value.get<bool>(); }
    static bool isFalse(const Json &value) { return value.is_boolean() && !value.get<bool>(); }
    // 64 lower-case hexadecimal digits.
    static bool isLowerSha256(const QString &text);
};

} // namespace ledgra
