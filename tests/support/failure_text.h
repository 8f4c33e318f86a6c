#pragma once

#include "core/domain/ledgra_errors.h"
#include "core/json/canonical_json.h"

#include <functional>

namespace ledgra::test {

inline Json parsedJson(const char *text) {
    return parseJson(QByteArray(text), QStringLiteral("test"));
}

// The message of the FormatException the call raises, or "<no failure>".
inline QString formatMessage(const std::function<void()> &call) {
    try {
        call();
    } catch (const FormatException &e) {
        return e.message();
    }
    return QStringLiteral("<no failure>");
}

} // namespace ledgra::test
