#pragma once

#include "core/json/canonical_json.h"

#include <cstdint>
#include <limits>
#include <optional>

namespace ledgra {

// The member of a JSON object, or null for a missing key or a value that is no object.
inline const Json &jsonMember(const Json &object, const char *key) {
    static const Json missing;
    if (!object.is_object()) {
        return missing;
    }
    const auto found = object.find(key);
    return found == object.end() ? missing : *found;
}

// A JSON integer that fits 64 bits (the parser keeps non-negative ones
// unsigned); 3.0 is not one.
inline std::optional<qint64> jsonInteger(const Json &value) {
    if (value.is_number_unsigned()) {
        const auto unsignedValue = value.get<std::uint64_t>();
        if (unsignedValue > std::uint64_t(std::numeric_limits<qint64>::max())) {
            return std::nullopt;
        }
        return qint64(unsignedValue);
    }
    if (value.is_number_integer()) {
        return value.get<qint64>();
    }
    return std::nullopt;
}

} // namespace ledgra
