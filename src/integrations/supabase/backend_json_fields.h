#pragma once

#include "core/json/canonical_json.h"

#include <QString>

#include <optional>

namespace ledgra {

// A member of a backend object that is a text with at least one character.
inline std::optional<QString> nonEmptyStringField(const Json &object, const char *key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) {
        return std::nullopt;
    }
    QString text = QString::fromStdString(found->get<std::string>());
    if (text.isEmpty()) {
        return std::nullopt;
    }
    return text;
}

} // namespace ledgra
