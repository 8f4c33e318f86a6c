#pragma once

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
};

} // namespace ledgra
