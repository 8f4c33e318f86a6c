// The delivery product's two replies, one JSON text read as an invoice's
// delivery state and as its physical pickups; the raw bytes also as one
// amount. An accepted state keeps every delivery with its nine amounts, and
// every amount prints back to the digits it came from.
#include "features/pellik/domain/delivery_invoice_state.h"
#include "features/pellik/presentation/delivery_invoice_money.h"

#include "fuzz_support.h"

using namespace ledgra;

namespace {

// The state must name exactly these two ids to be accepted, so an input that gets further has to
// contain them.
const QString kWorkspace = QStringLiteral("10000000-0000-4000-8000-000000000001");
const QString kInvoice = QStringLiteral("60000000-0000-4000-8000-000000000001");

// The printed amount without its grouping, sign, decimal comma and code.
QString digitsOf(const QString &printed) {
    // Keeps the digits up to the first space, then strips leading zeros but leaves at least one
    // digit. "0,05" followed by a space and a code gives "005", then "5"; "0,00" gives "0".
    QString digits;
    for (const QChar c : printed) {
        if (c == u' ') {
            break;
        }
        if (c.isDigit()) {
            digits += c;
        }
    }
    while (digits.size() > 1 && digits.startsWith(u'0')) {
        digits.remove(0, 1);
    }
    return digits;
}

void checkAmount(const DeliveryMinor &amount, const QString &currency) {
    const QString printed = formatDeliveryInvoiceMoney(amount, currency);
    fuzz::require(digitsOf(printed) == amount.magnitude(), "an amount prints back to its digits");
    // The two sides must be equal, so the check works both ways: a zero or positive amount must
    // not start with U+2212, and neither may a negative one whose text contains a parenthesis.
    fuzz::require(printed.startsWith(QChar(0x2212)) == (amount.isNegative() && !printed.contains(u'(')),
                  "a negative amount carries the minus sign");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes = fuzz::bytesOf(data, size);
    std::optional<DeliveryMinor> raw;
    fuzz::refusing([&] { raw = DeliveryMinor::parse(QString::fromUtf8(bytes)); });
    if (raw) {
        // ISO 4217 gives these currencies two, three and no decimals, so one amount is checked
        // with different positions of the decimal comma while its digits must stay the same.
        checkAmount(*raw, QStringLiteral("EUR"));
        checkAmount(*raw, QStringLiteral("KWD"));
        checkAmount(*raw, QStringLiteral("XAF"));
    }

    // Unlike the amount above, the reply has to be JSON, and a repeated key refuses it.
    const std::optional<Json> reply = tryParseJson(bytes, JsonDuplicateKeys::refuse);
    if (!reply) {
        return 0;
    }
    std::optional<DeliveryInvoiceState> state;
    fuzz::refusing([&] { state = DeliveryInvoiceState::fromJson(*reply, kInvoice, kWorkspace); });
    if (state) {
        fuzz::require(state->workspaceId() == kWorkspace && state->invoiceId() == kInvoice, "the invoice asked for");
        // Compared with the raw reply, so a delivery skipped silently would show. at() throws on a
        // missing key, and this line is outside refusing(), so an accepted state implies that
        // "deliveries" is present.
        fuzz::require(state->deliveries().size() == qsizetype(reply->at("deliveries").size()),
                      "every delivery is kept");
        fuzz::require(!state->currency().isEmpty() && !state->storeId().isEmpty(), "shop and currency are named");
        checkAmount(state->invoiceRemaining(), state->currency());
        for (const DeliveryInvoiceRow &row : state->deliveries()) {
            fuzz::require(row.amounts().size() == deliveryAmountKeys().size(), "the nine amounts");
            fuzz::require(!row.id().isEmpty() && !row.status().isEmpty(), "a delivery is named");
            // Looks up each amount by key, which the size check alone would not prove possible.
            for (const QString &key : deliveryAmountKeys()) {
                checkAmount(row.amount(key), state->currency());
            }
        }
    }

    std::optional<QList<DeliveryPhysicalAuthor>> authors;
    // Tried whether or not the state was accepted. The workspace comes before the invoice here,
    // the reverse of fromJson, and both are plain strings, so the compiler would not notice a
    // swap.
    fuzz::refusing([&] { authors = deliveryAuthorsFromJson(*reply, kWorkspace, kInvoice); });
    if (authors) {
        for (const DeliveryPhysicalAuthor &author : *authors) {
            fuzz::require(!formatDeliveryInvoiceTime(author.pickedUpAt).isEmpty(), "a pickup time prints");
        }
    }
    return 0;
}
