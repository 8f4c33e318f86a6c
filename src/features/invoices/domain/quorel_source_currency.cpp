/*
 * Works out whether a form submission was paid in dollars or francs and converts its declared
 * amounts to XAF. Detection and conversion read the same answer keys, dollars passing through
 * cents before the rate is applied. Re-reading a draft in another currency starts again from the
 * stored answers, then adjusts price, discount and payment terms so that they agree with the new
 * total.
 */
#include "features/invoices/domain/quorel_source_currency.h"

#include "core/domain/exact_integer.h"
#include "core/domain/ledgra_errors.h"
#include "features/invoices/domain/invoice_draft.h"
#include "features/invoices/domain/quorel_amount_parser.h"

#include <QRegularExpression>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kUsd = u"USD"_s;
const QString kXaf = u"XAF"_s;

// The text form of the first key present with a value; an empty text counts
// as present and stops the search.
std::optional<QString> firstPresent(const Json &answers, std::initializer_list<const char *> keys) {
    if (!answers.is_object()) {
        return std::nullopt;
    }
    for (const char *key : keys) {
        const auto found = answers.find(key);
        if (found == answers.end() || found->is_null()) {
            continue;
        }
        // Other JSON types are read through their JSON text, so the number 250 becomes "250".
        return found->is_string() ? jsonToQString(*found) : QString::fromStdString(found->dump());
    }
    return std::nullopt;
}

std::optional<QString> paidText(const Json &answers) { return firstPresent(answers, {"price_paid", "amount_paid"}); }

std::optional<QString> remainingText(const Json &answers) {
    return firstPresent(answers, {"remaining_balance", "balance_due"});
}

// Turns a refused text into no value, so that detection can fall back to XAF instead of failing.
std::optional<qint64> readsAsUsd(const std::optional<QString> &text) {
    try {
        return QuorelSourceCurrency::usdCents(text);
    } catch (const FormatException &) {
        return std::nullopt;
    }
}

} // namespace

QString QuorelSourceCurrency::detect(const Json &answers, bool training) {
    const QString currency = firstPresent(answers, {"currency", "currency_code", "payment_currency"})
                                 .value_or(QString())
                                 .toUpper();
    if (currency == kUsd) {
        return kUsd;
    }
    // A currency that is given but is not USD settles on XAF without looking at the amounts.
    if (!currency.isEmpty() || !training) {
        return kXaf;
    }
    // A training form without a currency: amounts of a few hundred read as
    // dollars, anything else as francs.
    const auto paid = readsAsUsd(paidText(answers));
    const auto remaining = readsAsUsd(remainingText(answers));
    // These are cents: the advance must exceed 1.00 dollar, and both amounts must be under
    // 1500.00. An advance of "250" with no remainder gives 25000 and 0, hence USD; "25 000" gives
    // 2500000, hence XAF.
    if (!paid || !remaining || *paid <= 100) {
        return kXaf;
    }
    return *paid < 150000 && *remaining < 150000 ? kUsd : kXaf;
}

std::pair<qint64, qint64> QuorelSourceCurrency::amounts(const Json &answers, const QString &currency,
                                                        qint64 xafPerUsd) {
    if (currency == kUsd) {
        const qint64 paid = toXaf(usdCents(paidText(answers)), xafPerUsd);
        return {paid, toXaf(usdCents(remainingText(answers)), xafPerUsd)};
    }
    const qint64 paid = QuorelAmountParser::xaf(paidText(answers));
    return {paid, QuorelAmountParser::xaf(remainingText(answers))};
}

qint64 QuorelSourceCurrency::usdCents(const std::optional<QString> &text) {
    static const QRegularExpression usd(u"USD"_s, QRegularExpression::CaseInsensitiveOption);
    // Whole text: "$" would also match before a final line break.
    static const QRegularExpression amount(u"\\A([0-9]+)(?:\\.([0-9]{1,2}))?\\z"_s);
    // A missing text counts as 0, but a blank one fails the pattern and throws. Commas become
    // points, so "1,234" has three decimals and is refused, not read as a thousand.
    QString value = text.value_or(u"0"_s).trimmed();
    value.remove(usd).remove(u'$').remove(u' ').remove(QChar(0x00A0)).remove(QChar(0x202F)).replace(u',', u'.');
    const auto match = amount.match(value);
    if (!match.hasMatch()) {
        throw FormatException(u"Montant USD invalide : deux décimales maximum."_s);
    }
    const auto whole = int128FromDecimal(match.captured(1));
    if (!whole || *whole > kMaxExactInteger) {
        throw FormatException(u"Montant USD trop élevé."_s);
    }
    // Pads on the right, so "12,5" gives "50" and 1250 cents, and a whole amount gets "00".
    const QString decimals = match.captured(2).leftJustified(2, u'0');
    const Int128 cents = *whole * 100 + decimals.toInt();
    // Checked again because a whole part within the limit can pass it once multiplied by 100.
    if (cents > kMaxExactInteger) {
        throw FormatException(u"Montant USD trop élevé."_s);
    }
    return qint64(cents);
}

qint64 QuorelSourceCurrency::toXaf(qint64 cents, qint64 xafPerUsd) {
    // Adding 50 before dividing rounds half up: 1250 cents at 567 make 708750, and 708800 / 100
    // gives 7088. The 128-bit product is narrowed only after the division.
    const auto xaf = exactFromInt128((Int128(cents) * Int128(xafPerUsd) + 50) / 100);
    if (!xaf || *xaf < 0) {
        throw FormatException(u"Conversion hors précision exacte."_s);
    }
    return *xaf;
}

InvoiceDraft QuorelSourceCurrency::reinterpret(const InvoiceDraft &draft, const QString &currency) {
    if (currency != kUsd && currency != kXaf) {
        throw ArgumentException(u"Devise source invalide"_s, u"currency"_s, currency);
    }
    if (!draft.hasSourcePrefix(QLatin1String("quorel:")) || draft.lines().size() != 1) {
        throw FormatException(u"Choisissez la devise avant d’ajouter des produits."_s);
    }
    // Reads the stored texts, not the draft's converted amounts, so switching back and forth does
    // not pile up rounding.
    const auto [paid, remaining] =
        amounts(draft.sourceAnswers().json(), currency, draft.paymentTerms().xafPerUsd());
    const auto sum = exactFromInt128(Int128(paid) + Int128(remaining));
    if (!sum) {
        throw FormatException(u"Total hors précision exacte."_s);
    }
    const qint64 total = *sum;

    InvoiceLineDraft line = draft.lines().first();
    // A catalogue line that already covers the total keeps its price, and the discount absorbs the
    // difference. Other lines are priced again from the total.
    if (!line.catalogItemId() || line.totalMinor() < total) {
        // A line without quantity cannot be priced to reach the total.
        if (line.quantity() < 1) {
            throw ArgumentException(u"Quantité invalide"_s, u"quantity"_s, QString::number(line.quantity()));
        }
        // Rounds up so that the line does not fall short: a total of 10000 for 3 units gives 3334,
        // and the excess of 2 becomes the discount.
        const qint64 price = qint64((Int128(total) + line.quantity() - 1) / line.quantity());
        line = line.copyWith(
            {.catalogSelectionRevision = line.catalogSelectionRevision() + 1, .unitPriceMinor = price});
    }
    // Works on a copy because the answers object is shared and immutable; the new draft therefore
    // holds an object of its own.
    Json answers = draft.sourceAnswers().json();
    answers["ledgra_source_currency"] = qStringToJson(currency);
    return draft.copyWith({.declaredPaidMinor = paid,
                           .declaredRemainingMinor = remaining,
                           .discountMinor = line.totalMinor() - total,
                           .lines = QList<InvoiceLineDraft>{line},
                           .paymentTerms =
                               draft.paymentTerms().copyWith({.displayCurrency = currency, .resetNext = true}),
                           .remainingMinor = total,
                           .sourceAnswers = InvoiceSourceAnswers(std::move(answers))});
}

} // namespace ledgra
