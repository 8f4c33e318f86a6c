// What users type into money and date fields: an accepted amount lies within
// the exact bound and its printed text reads back to it; an accepted local
// date-time prints and reads back to the same instant; the date shortcuts
// never fail, whatever the field holds.
#include "core/domain/exact_integer.h"
#include "features/payments/presentation/financial_input_codec.h"
#include "features/payments/presentation/payment_date_shortcuts.h"

#include "fuzz_support.h"

#include <QTimeZone>

#include <optional>

using namespace ledgra;
using Codec = FinancialInputCodec;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString text = fuzz::textOf(data, size);
    static const Currency currencies[] = {currencyForCode(QStringLiteral("XAF")),
                                          currencyForCode(QStringLiteral("USD")),
                                          currencyForCode(QStringLiteral("KWD"))};
    for (const Currency &currency : currencies) {
        std::optional<qint64> amount;
        fuzz::refusing([&] { amount = Codec::amount(text, currency); });
        if (!amount) {
            continue;
        }
        fuzz::require(*amount >= 1 && *amount <= kMaxExactInteger, "an amount lies within 1 … 2^53 − 1");
        std::optional<qint64> back;
        fuzz::refusing([&] { back = Codec::amount(Codec::amountText(*amount, currency), currency); });
        fuzz::require(back == amount, "a printed amount reads back to itself");
    }

    static const QTimeZone zones[] = {QTimeZone::utc(), QTimeZone(QByteArrayLiteral("Europe/Paris")),
                                      QTimeZone(QByteArrayLiteral("Africa/Douala"))};
    static const QList<PaymentDateShortcut> shortcuts = PaymentDateShortcut::all();
    const Instant now = Instant::fromSecondsSinceEpoch(1'767'225'600);
    for (const QTimeZone &zone : zones) {
        std::optional<Instant> at;
        fuzz::refusing([&] { at = Codec::localDateTime(text, zone); });
        if (at) {
            std::optional<Instant> back;
            fuzz::refusing([&] { back = Codec::localDateTime(Codec::dateText(*at, zone), zone); });
            fuzz::require(back == at, "a read date-time prints and reads back to itself");
        }
        // No refusing() here: a shortcut that raises anything is a finding.
        for (const PaymentDateShortcut &shortcut : shortcuts) {
            (void)shortcut.apply(text, now, zone);
        }
    }
    return 0;
}
