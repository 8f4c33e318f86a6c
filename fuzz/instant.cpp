// ISO-8601 instants: a parsed instant writes and reads back to itself.
#include "core/domain/instant.h"

#include "fuzz_support.h"

#include <QTimeZone>

using namespace ledgra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString text = fuzz::textOf(data, size);
    static const QTimeZone douala(QByteArrayLiteral("Africa/Douala"));
    static const QTimeZone paris(QByteArrayLiteral("Europe/Paris"));
    // The same text is read three times: with no zone supplied, then with each named zone.
    const std::optional<QTimeZone> zones[] = {std::nullopt, douala, paris};
    for (const std::optional<QTimeZone> &zone : zones) {
        const std::optional<Instant> parsed = Instant::parseIso8601(text, zone);
        if (!parsed) {
            continue;
        }
        // No zone is given for the second read, so the written text must identify its instant
        // alone, even when the first read relied on Paris. A failed second read is an empty
        // optional, which differs from `parsed` and aborts.
        const std::optional<Instant> again = Instant::parseIso8601(parsed->toIso8601());
        fuzz::require(again == parsed, "an instant's own text reads back to it");
    }
    fuzz::refusing([&] { Instant::parseIso8601OrThrow(text, QStringLiteral("Date invalide")); });
    return 0;
}
