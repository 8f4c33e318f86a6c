// Canonical JSON over the outside-text reader: whatever the reader accepts is
// written, and the writing is a fixed point.
#include "core/json/canonical_json.h"

#include "fuzz_support.h"

using namespace ledgra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const std::optional<Json> lenient = tryParseJson(bytes);
    const std::optional<Json> strict = tryParseJson(bytes, JsonDuplicateKeys::refuse);
    fuzz::require(!strict || lenient, "a strictly read text reads leniently too");
    if (!lenient) {
        return 0;
    }
    std::string canonical;
    try {
        canonical = canonicalJson(*lenient);
    } catch (const FormatException &) {
        return 0; // invalid UTF-8 inside a text, or a non-finite number
    }
    const std::optional<Json> again = tryParseJson(QByteArray::fromStdString(canonical), JsonDuplicateKeys::refuse);
    fuzz::require(again.has_value(), "canonical JSON reads back, keys unique");
    fuzz::require(canonicalJson(*again) == canonical, "canonical JSON is a fixed point");
    return 0;
}
