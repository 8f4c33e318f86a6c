#pragma once

#include "core/async/shared_result.h"
#include "core/domain/ledgra_errors.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace ledgra::fuzz {

inline QByteArray bytesOf(const uint8_t *data, size_t size) {
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

inline QString textOf(const uint8_t *data, size_t size) {
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

// The input cut at its first newline into two texts, for calls that take two.
inline std::pair<QString, QString> twoTextsOf(const uint8_t *data, size_t size) {
    const QString text = textOf(data, size);
    const qsizetype cut = text.indexOf(u'\n');
    return cut < 0 ? std::pair{text, QString()} : std::pair{text.left(cut), text.mid(cut + 1)};
}

// One decoding step. The program's own failures are the expected answer to
// bad input; any other exception escapes, and libFuzzer reports it.
template <typename Step>
void refusing(Step &&step) {
    try {
        step();
    } catch (const LedgraException &) {
    }
}

// One decoding step whose refusals are documented as one of `Allowed`: true
// when it accepts, false when it refuses so; any other failure, even one of
// the program's own, is a finding.
template <typename... Allowed, typename Step>
bool accepts(Step &&step) {
    try {
        step();
        return true;
    } catch (const LedgraException &error) {
        if ((dynamic_cast<const Allowed *>(&error) || ...)) {
            return false;
        }
        std::fprintf(stderr, "refused with an undocumented failure: %s\n", error.what());
        std::abort();
    }
}

// The outcome of a task that never waits (every call answered at once, as the
// scripted transport does): its value, or its failure rethrown.
template <typename T>
T settled(QCoro::Task<T> task) {
    const SharedResult<T> result = SharedResult<T>::start(std::move(task));
    if (!result.isDone()) {
        std::fprintf(stderr, "a task waited although every call was answered\n");
        std::abort();
    }
    return result.get();
}

// A property of an accepted input that must hold.
inline void require(bool holds, const char *what) {
    if (!holds) {
        std::fprintf(stderr, "property broken: %s\n", what);
        std::abort();
    }
}

} // namespace ledgra::fuzz
