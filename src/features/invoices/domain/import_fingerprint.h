#pragma once

#include "core/domain/instant.h"
#include "core/json/canonical_json.h"

#include <QDateTime>
#include <QString>

namespace ledgra {

// Stable identifiers and digests of imported data.
class ImportFingerprint {
public:
    ImportFingerprint() = delete;

    // A name-based UUID (version 5 and variant markers over SHA-256 of
    // namespace, U+001F and name, in UTF-8): the same pair always gives the
    // same id, which is how a retried issue reaches the same invoice.
    static QString deterministicUuid(const QString &nameSpace, const QString &name);

    // 64 lower-case hexadecimal digits: SHA-256 of the UTF-8 bytes of
    // canonicalJson(values). Other clients digest the same bytes, so keys made
    // from it match theirs.
    static QString row(const Json &values);

    // The compact JSON of canonical(values): keys sorted by UTF-16 code units at
    // every depth, non-ASCII written as itself. FormatException for text that is
    // not UTF-8.
    static QString canonicalJson(const Json &values);

    // Every floating-point number becomes its text (floatText), recursively;
    // integers stay numbers, so 1 and 1.0 differ. List order is kept.
    static Json canonical(const Json &value);

    // The shortest text that reads back as the same double, placed as
    // ECMAScript prints numbers (plain from 1e-6 up to 1e21, exponent form
    // outside: "1e+21", "1e-7"), with ".0" after a whole value below 1e21;
    // "NaN", "Infinity", "-Infinity".
    static QString floatText(double value);

    // JSON has no date-time: callers put this text in the map. UTC with
    // milliseconds ("2024-03-01T09:00:00.000Z"), three more digits when the
    // microseconds are not zero, and a signed six-digit year outside 0–9999
    // ("+010000-…", "-000001-…").
    static QString instantText(const Instant &instant);
    // A local or zoned date-time, at its instant.
    static QString instantText(const QDateTime &dateTime);
};

} // namespace ledgra
