// The remote value codec's readers and the issue reply decoder over a reply
// read as the client reads a money reply (depth limit, unique keys).
#include "core/persistence/ledgra_remote_value_codec.h"
#include "core/persistence/ledgra_rpc_result_decoder.h"

#include "fuzz_support.h"

using namespace ledgra;
using Codec = LedgraRemoteValueCodec;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::optional<Json> reply = tryParseJson(fuzz::bytesOf(data, size), JsonDuplicateKeys::refuse);
    if (!reply) {
        return 0;
    }
    fuzz::refusing([&] { LedgraRpcResultDecoder::issueInvoice(*reply); });
    Json row;
    try {
        row = Codec::row(*reply);
    } catch (const LedgraException &) {
        return 0;
    }
    if (!row.is_object()) {
        return 0;
    }
    for (const auto &entry : row.items()) {
        const std::string key = entry.key();
        fuzz::refusing([&] { Codec::text(row, key); });
        fuzz::refusing([&] { Codec::optionalText(row, key); });
        fuzz::refusing([&] { Codec::rowUuid(row, key); });
        fuzz::refusing([&] { Codec::boolean(row, key); });
        fuzz::refusing([&] { Codec::integer(row, key); });
        fuzz::refusing([&] { Codec::dateTime(row, key); });
        fuzz::refusing([&] {
            const QString text = Codec::text(row, key);
            Codec::reasonCode(text);
            Codec::requiredText(text, QStringLiteral("texte"));
        });
    }
    fuzz::refusing([&] { Codec::jsonObjectText(row); });
    return 0;
}
