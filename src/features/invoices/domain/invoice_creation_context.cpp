/*
 * Decodes two kinds of backend reply and refuses a reply whole, with a FormatException, when a
 * required part is absent or misshapen. Both fromRpc methods read members through field, which
 * makes an absent member look like null, and through optionalText for the parts that may be
 * missing. In a creation context, the price reference is checked last, and only when a source bill
 * was requested.
 */
#include "features/invoices/domain/invoice_creation_context.h"

#include "core/domain/exact_integer.h"
#include "core/domain/ledgra_errors.h"

#include <QRegularExpression>

namespace ledgra {

namespace {

// The result refers into object, or to one shared null value when the key is absent, so object
// must outlive it.
const Json &field(const Json &object, const char *key) {
    static const Json missing;
    const auto found = object.find(key);
    return found == object.end() ? missing : *found;
}

// Null and absent are the same; any other value must be a text.
std::optional<QString> optionalText(const Json &object, const char *key, const QString &failure) {
    const Json &value = field(object, key);
    if (value.is_null()) {
        return std::nullopt;
    }
    if (!value.is_string()) {
        throw FormatException(failure);
    }
    return jsonToQString(value);
}

} // namespace

InvoiceCreationContext InvoiceCreationContext::fromRpc(const Json &reply, const std::optional<QString> &sourceBill) {
    const QString unavailable = QStringLiteral("Contexte de création indisponible.");
    if (!reply.is_object()) {
        throw FormatException(unavailable);
    }
    const Json &next = field(reply, "next_number");
    const Json &canChange = field(reply, "can_change_price");
    // The type test comes first, so the conversion runs only on a string. A number made of spaces
    // counts as missing.
    if (!next.is_string() || jsonToQString(next).trimmed().isEmpty() || !canChange.is_boolean()) {
        throw FormatException(unavailable);
    }
    // Compared as optionals: without a requested bill the reply must hold null or nothing, and
    // with "A12" it must hold exactly "A12".
    if (optionalText(reply, "source_bill", unavailable) != sourceBill) {
        throw FormatException(unavailable);
    }

    InvoiceCreationContext context;
    context.nextNumber = jsonToQString(next).trimmed();
    context.canChangePrice = canChange.get<bool>();
    context.sourceBill = sourceBill;
    context.sourceSha256 = optionalText(reply, "source_sha256", unavailable);
    context.legacyNextNumber = optionalText(reply, "legacy_next_number", unavailable);
    // The total travels as a digit text; anything else counts as absent.
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,16}")));
    // "1250" gives 1250, while the JSON number 1250 leaves the total unset. Sixteen digits always
    // fit a qint64, so the conversion cannot overflow.
    if (const Json &total = field(reply, "source_total_minor");
        total.is_string() && digits.match(jsonToQString(total)).hasMatch()) {
        context.sourceTotalMinor = jsonToQString(total).toLongLong();
    }

    // A manual draft skips this block: its hash and total stay as they were read, and an unset
    // total is no failure.
    if (sourceBill) {
        static const QRegularExpression sha256(QRegularExpression::anchoredPattern(QStringLiteral("[0-9A-Fa-f]{64}")));
        if (!context.sourceSha256 || !sha256.match(*context.sourceSha256).hasMatch() ||
            !context.sourceTotalMinor || *context.sourceTotalMinor > kMaxExactInteger) {
            throw FormatException(QStringLiteral("Référence de prix source non vérifiée."));
        }
    }
    return context;
}

bool InvoiceNumberingState::isAlphanumeric() const {
    return format == QLatin1String("legacy_alphanumeric") || format == QLatin1String("compact_alphanumeric");
}

InvoiceNumberingState InvoiceNumberingState::fromRpc(const Json &reply) {
    const QString unavailable = QStringLiteral("Numérotation indisponible");
    if (!reply.is_object()) {
        throw FormatException(unavailable);
    }
    const Json &format = field(reply, "format");
    const Json &next = field(reply, "next_number");
    if (!format.is_string() || !next.is_string()) {
        throw FormatException(unavailable);
    }
    InvoiceNumberingState state{jsonToQString(format), jsonToQString(next)};
    static const QRegularExpression number(QRegularExpression::anchoredPattern(QStringLiteral("[A-Z]+[0-9][A-Z][0-9]")));
    // "FA1B2" passes as letters, digit, letter, digit; "FA12" does not. Unlike in the creation
    // context, nothing is trimmed, so a space around the number is refused.
    if (!state.isAlphanumeric() || !number.match(state.nextNumber).hasMatch()) {
        throw FormatException(unavailable);
    }
    // Read for their shape only.
    optionalText(reply, "pending_last_number", unavailable);
    optionalText(reply, "pending_next_number", unavailable);
    return state;
}

} // namespace ledgra
