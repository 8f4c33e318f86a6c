#pragma once

#include "core/domain/ledgra_errors.h"
#include "core/json/canonical_json.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <type_traits>

namespace ledgra::test {

inline Json parsedJson(const char *text) {
    return parseJson(QByteArray(text), QStringLiteral("test"));
}

// The one way tests assert a failure: the exception of type E that `action`
// raises, read by `read` while it is caught. When the action raises nothing or
// something else, the test fails and a default value is returned.
template <typename E, typename Read>
auto failureOf(const std::function<void()> &action, Read read) -> std::invoke_result_t<Read, const E &> {
    try {
        action();
    } catch (const E &error) {
        return read(error);
    } catch (const std::exception &other) {
        ADD_FAILURE() << "unexpected failure: " << other.what();
        return {};
    }
    ADD_FAILURE() << "no failure";
    return {};
}

// Its French message.
template <typename E>
QString messageOf(const std::function<void()> &action) {
    return failureOf<E>(action, [](const E &error) { return error.message(); });
}

// An argument failure as a whole.
struct ArgumentFailure {
    QString message;
    QString name;
    std::optional<QString> value;
    friend bool operator==(const ArgumentFailure &, const ArgumentFailure &) = default;
};

inline void PrintTo(const ArgumentFailure &failure, std::ostream *out) {
    *out << '"' << failure.message.toStdString() << "\" for " << failure.name.toStdString();
    if (failure.value) {
        *out << " = \"" << failure.value->toStdString() << '"';
    }
}

inline ArgumentFailure argumentFailureOf(const std::function<void()> &action) {
    return failureOf<ArgumentException>(action, [](const ArgumentException &error) {
        return ArgumentFailure{error.message(), error.name(), error.invalidValue()};
    });
}

} // namespace ledgra::test
