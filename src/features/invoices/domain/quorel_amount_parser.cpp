/*
 * Turns a written XAF amount into an integer by stripping the unit and spaces, then deciding
 * whether separators group thousands or start a zero decimal part. Text that fits neither reading
 * throws.
 */
#include "features/invoices/domain/quorel_amount_parser.h"

#include "core/domain/exact_integer.h"
#include "core/domain/ledgra_errors.h"

#include <QRegularExpression>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

qint64 QuorelAmountParser::xaf(const std::optional<QString> &text) {
    if (!text || text->trimmed().isEmpty()) {
        return 0;
    }
    // Whole texts: "$" would also match before a final line break.
    static const QRegularExpression unit(u"\\s*(FCFA|XAF)\\s*\\z"_s, QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression groups(u"\\A[0-9]+([.,][0-9]+)*\\z"_s);
    // One kind of separator must be used throughout: "1.000" gives 1000, but "1,000.000" is
    // refused. "1000,00" has too many leading digits for this pattern, so it falls to the next one
    // and gives 1000.
    static const QRegularExpression thousands(u"\\A[0-9]{1,3}((,[0-9]{3})+|(\\.[0-9]{3})+)\\z"_s);
    static const QRegularExpression whole(u"\\A([0-9]+)([.,]0{1,2})?\\z"_s);

    QString value = text->trimmed();
    const auto suffix = unit.match(value);
    if (suffix.hasMatch()) {
        value.truncate(suffix.capturedStart());
    }
    // Ordinary, no-break and narrow no-break spaces all go. A unit without digits leaves an empty
    // text, which throws instead of giving 0.
    value.remove(u' ').remove(QChar(0x00A0)).remove(QChar(0x202F));
    if (!groups.match(value).hasMatch()) {
        throw FormatException(u"Montant Quorel invalide."_s);
    }
    QString digits;
    if (thousands.match(value).hasMatch()) {
        digits = value;
        digits.remove(u',').remove(u'.');
    } else {
        const auto integer = whole.match(value);
        if (!integer.hasMatch()) {
            throw FormatException(u"Les montants XAF doivent être entiers."_s);
        }
        digits = integer.captured(1);
    }
    const auto amount = int128FromDecimal(digits);
    if (!amount || *amount > kMaxExactInteger) {
        throw FormatException(u"Montant Quorel hors précision exacte."_s);
    }
    return qint64(*amount);
}

} // namespace ledgra
