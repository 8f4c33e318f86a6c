// The remote value codec's readers, the rows of a table reply and the issue
// reply decoder over a reply read as the client reads an issue reply (depth
// limit, unique keys). An accepted issue reply names its invoice by a
// lower-case UUID and a non-blank number; a refused one fails only with
// FormatException.
#include "core/persistence/ledgra_remote_value_codec.h"
#include "core/persistence/ledgra_remote_transport.h"
#include "core/persistence/ledgra_rpc_result_decoder.h"

#include "fuzz_support.h"

#include <algorithm>
#include <optional>

using namespace ledgra;
using Codec = LedgraRemoteValueCodec;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::optional<Json> reply = tryParseJson(fuzz::bytesOf(data, size), JsonDuplicateKeys::refuse);
    if (!reply) {
        return 0;
    }
    std::optional<IssueInvoiceResult> issued;
    fuzz::accepts<FormatException>([&] { issued = LedgraRpcResultDecoder::issueInvoice(*reply); });
    if (issued) {
        const Json &row = reply->is_array() ? reply->front() : *reply;
        fuzz::require(issued->invoiceId.value() == Codec::rowUuid(row, "issued_invoice_id") &&
                          issued->invoiceId.value() == issued->invoiceId.value().toLower(),
                      "an issued invoice is named by its lower-case UUID");
        fuzz::require(!issued->invoiceNumber.trimmed().isEmpty() &&
                          issued->invoiceNumber == jsonToQString(row.at("invoice_number")),
                      "an issued invoice keeps its number as sent");
    }
    std::optional<RemoteRows> rows;
    fuzz::accepts<FormatException>([&] { rows = remoteRowsOf(*reply); });
    if (rows) {
        fuzz::require(reply->is_array() && rows->size() == reply->size() &&
                          std::all_of(rows->begin(), rows->end(), [](const Json &r) { return r.is_object(); }),
                      "a table reply is a list of objects, kept whole");
    }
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
