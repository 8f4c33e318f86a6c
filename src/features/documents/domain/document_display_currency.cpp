/*
 * Builds the dollar version of a snapshot by converting its XAF amounts at the rate held in its
 * operating terms. The fields are copied, the converted parts replaced, and the constructors run
 * again, so converted values pass the same checks as the originals. Each amount is rounded on its
 * own, and sums are kept in 128 bits until they are narrowed for storage.
 */
#include "features/documents/domain/document_display_currency.h"

#include "core/domain/exact_integer.h"
#include "core/domain/ledgra_errors.h"

#include <algorithm>
#include <limits>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

// Raises an error when a sum leaves the 64-bit range, whereas xafToUsdCents limits a single amount
// to it.
qint64 narrowed(Int128 value) {
    if (value < Int128(std::numeric_limits<qint64>::min()) || value > Int128(std::numeric_limits<qint64>::max())) {
        throw ArgumentException(u"Montant hors précision exacte"_s);
    }
    return qint64(value);
}

} // namespace

qint64 xafToUsdCents(qint64 xaf, qint64 xafPerUsd) {
    if (xafPerUsd <= 0) {
        throw ArgumentException(u"Devise documentaire invalide"_s, u"xafPerUsd"_s, QString::number(xafPerUsd));
    }
    // Widened before negation, because the smallest qint64 has no positive counterpart in 64 bits.
    const Int128 magnitude = xaf < 0 ? -Int128(xaf) : Int128(xaf);
    // Adding half the divisor rounds to the nearest cent: at 600 XAF per dollar, 1000 XAF gives
    // (100000 + 300) / 600 = 167. Working on the magnitude makes -1000 give -167.
    const Int128 cents = (magnitude * 100 + xafPerUsd / 2) / xafPerUsd;
    // The negative range reaches one unit further than the positive one, hence two limits.
    const Int128 limit = xaf < 0 ? -Int128(std::numeric_limits<qint64>::min()) : Int128(std::numeric_limits<qint64>::max());
    const Int128 bounded = cents > limit ? limit : cents;
    return qint64(xaf < 0 ? -bounded : bounded);
}

// Convert only once: the result's terms still ask for USD but its total is no longer in XAF, so a
// second call raises FormatException.
BillDocumentSnapshot documentDisplayCurrency(const BillDocumentSnapshot &snapshot) {
    const auto &terms = snapshot.operatingTermsV1();
    if (!terms || terms->displayCurrency() != u"USD"_s) {
        return snapshot;
    }
    if (snapshot.amounts().total().currency().code() != u"XAF"_s) {
        throw FormatException(u"La contre-valeur USD exige une base XAF."_s);
    }
    const qint64 rate = terms->xafPerUsd();
    const Currency usd(u"USD"_s, 2);
    auto convert = [&](const Money &xaf) { return Money(xafToUsdCents(xaf.minorUnits(), rate), usd); };

    BillDocumentSnapshot::Fields fields = snapshot.fields();
    fields.lines.clear();
    Int128 subtotal = 0;
    for (const auto &line : snapshot.lines()) {
        auto lineFields = line.fields();
        lineFields.unitPrice = convert(line.unitPrice());
        lineFields.total = convert(line.total());
        // The subtotal is the sum of the rounded line totals, so the printed lines add up to it.
        // At 600 XAF per dollar, three lines of 100 XAF give 17 cents each, 51 in all, while a
        // total of 300 XAF gives 50; with no other amounts the adjustment is -1.
        subtotal += lineFields.total.minorUnits();
        fields.lines.append(BillDocumentLineSnapshot(std::move(lineFields)));
    }

    const auto &amounts = snapshot.amounts();
    const Money discount = convert(amounts.discount());
    const Money tax = convert(amounts.tax());
    const Money shipping = convert(amounts.shipping());
    const Money total = convert(amounts.total());
    // Keeps the balance from going below zero when more than the total was paid. The clamp needs a
    // total of zero or more, which holds because only the adjustment may be negative.
    const qint64 paid = std::clamp(xafToUsdCents(amounts.paid().minorUnits(), rate), qint64(0), total.minorUnits());
    // The adjustment takes up every rounding difference so that the total
    // stays the converted total.
    const Int128 adjustment =
        Int128(total.minorUnits()) - (subtotal - discount.minorUnits() + tax.minorUnits() + shipping.minorUnits());
    fields.amounts = BillDocumentAmounts({
        .subtotal = Money(narrowed(subtotal), usd),
        .discount = discount,
        .tax = tax,
        .shipping = shipping,
        .adjustment = Money(narrowed(adjustment), usd),
        .total = total,
        .paid = Money(paid, usd),
        .balance = Money(total.minorUnits() - paid, usd),
    });

    auto termFields = terms->fields();
    termFields.nextAmountMinor = xafToUsdCents(termFields.nextAmountMinor, rate);
    termFields.declaredPaidMinor = xafToUsdCents(termFields.declaredPaidMinor, rate);
    termFields.declaredRemainingMinor = xafToUsdCents(termFields.declaredRemainingMinor, rate);
    termFields.displayCurrency = u"USD"_s;
    fields.operatingTermsV1 = DocumentOperatingTerms(std::move(termFields));

    if (snapshot.payment()) {
        fields.payment = BillDocumentPaymentSnapshot(snapshot.payment()->fields());
    }
    return BillDocumentSnapshot(std::move(fields));
}

} // namespace ledgra
