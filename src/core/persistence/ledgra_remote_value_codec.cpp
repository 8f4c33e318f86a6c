/*
 * Turns the JSON fields of a reply into typed values, and domain values into the checked text or
 * integers to be sent. The field readers share one lookup that gives null for an absent key, and
 * each then decides whether null is an error or an empty result. Some methods build on others:
 * decimal text passes first through the integer check, and a row's UUID through the non-blank text
 * check. The first check that fails ends the call by throwing.
 */
#include "core/persistence/ledgra_remote_value_codec.h"

#include "core/domain/exact_integer.h"
#include "core/domain/ledgra_errors.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <limits>

namespace ledgra {

namespace {

// Returns a reference into the row, or to one static null, so the row must outlive the result. A
// row that is not an object also reads as null, which lets the reader report the field by name.
const Json &field(const Json &row, std::string_view key) {
    static const Json missing;
    if (!row.is_object()) {
        return missing;
    }
    const auto found = row.find(std::string(key));
    return found == row.end() ? missing : *found;
}

QString keyText(std::string_view key) {
    return QString::fromUtf8(key.data(), qsizetype(key.size()));
}

[[noreturn]] void fail(const QString &message) {
    throw FormatException(message);
}

} // namespace

// Blankness is judged on a trimmed copy but the original is returned, outer spaces included,
// unlike in optionalText.
QString LedgraRemoteValueCodec::text(const Json &row, std::string_view key) {
    const Json &value = field(row, key);
    if (!value.is_string()) {
        fail(QStringLiteral("Champ texte invalide: ") + keyText(key));
    }
    const QString text = jsonToQString(value);
    if (text.trimmed().isEmpty()) {
        fail(QStringLiteral("Champ texte invalide: ") + keyText(key));
    }
    return text;
}

// Null, absent and blank text all give nullopt; a number or boolean still fails.
std::optional<QString> LedgraRemoteValueCodec::optionalText(const Json &row, std::string_view key) {
    const Json &value = field(row, key);
    if (value.is_null()) {
        return std::nullopt;
    }
    if (!value.is_string()) {
        fail(QStringLiteral("Texte invalide: ") + keyText(key));
    }
    const QString trimmed = jsonToQString(value).trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    return trimmed;
}

// Trims and lowercases before matching, so an upper-case id passes and callers get the lower-case
// form.
QString LedgraRemoteValueCodec::uuid(const QString &text, const QString &label) {
    static const QRegularExpression pattern(QStringLiteral(
        "\\A[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\z"));
    const QString normalized = text.trimmed().toLower();
    if (!pattern.match(normalized).hasMatch()) {
        fail(QStringLiteral("UUID invalide pour ") + label);
    }
    return normalized;
}

QString LedgraRemoteValueCodec::rowUuid(const Json &row, std::string_view key) {
    return uuid(text(row, key), keyText(key));
}

bool LedgraRemoteValueCodec::boolean(const Json &row, std::string_view key) {
    const Json &value = field(row, key);
    if (!value.is_boolean()) {
        fail(QStringLiteral("Booléen invalide: ") + keyText(key));
    }
    return value.get<bool>();
}

qint64 LedgraRemoteValueCodec::integer(const Json &row, std::string_view key) {
    const Json &value = field(row, key);
    // The JSON library holds parsed non-negative integers as unsigned, so a value above 2^63−1
    // must be refused before the cast, which would turn it negative. A number written 1.0 is held
    // as floating point and fails below.
    if (value.is_number_unsigned()) {
        if (value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max())) {
            fail(QStringLiteral("Entier invalide: ") + keyText(key));
        }
        return qint64(value.get<std::uint64_t>());
    }
    if (!value.is_number_integer()) {
        fail(QStringLiteral("Entier invalide: ") + keyText(key));
    }
    return value.get<qint64>();
}

Instant LedgraRemoteValueCodec::dateTime(const Json &row, std::string_view key) {
    const Json &value = field(row, key);
    if (value.is_string()) {
        // A text without offset is local time.
        if (const auto parsed = Instant::parseIso8601(jsonToQString(value), QTimeZone::systemTimeZone())) {
            return *parsed;
        }
    }
    fail(QStringLiteral("Date invalide: ") + keyText(key));
}

std::optional<QString> LedgraRemoteValueCodec::jsonObjectText(const Json &row) {
    const Json &value = field(row, "address");
    if (value.is_null()) {
        return std::nullopt;
    }
    if (!value.is_object()) {
        fail(QStringLiteral("Objet JSON invalide: address"));
    }
    if (value.empty()) {
        return std::nullopt;
    }
    // canonicalJson can refuse a value with a message of its own; the catch replaces it with one
    // that names the field.
    try {
        return QString::fromStdString(canonicalJson(value));
    } catch (const FormatException &) {
        fail(QStringLiteral("Objet JSON invalide: address"));
    }
}

Json LedgraRemoteValueCodec::row(const Json &reply) {
    if (reply.is_object()) {
        return reply;
    }
    // The size is checked before front(), which needs a non-empty list. Two rows are refused
    // rather than the first one taken.
    if (!reply.is_array() || reply.size() != 1) {
        fail(QStringLiteral("Réponse RPC invalide"));
    }
    if (!reply.front().is_object()) {
        fail(QStringLiteral("Ligne RPC invalide"));
    }
    return reply.front();
}

QString LedgraRemoteValueCodec::requiredText(const QString &text, const QString &label, qsizetype maximumLength) {
    const QString trimmed = text.trimmed();
    // UTF-8 bytes count as well as UTF-16 units: 101 letters "é" make 202 bytes and fail a limit
    // of 200.
    if (trimmed.isEmpty() || trimmed.size() > maximumLength || trimmed.toUtf8().size() > maximumLength) {
        fail(QStringLiteral("Texte invalide pour ") + label);
    }
    return trimmed;
}

qint64 LedgraRemoteValueCodec::minorUnits(const Money &money, bool positive) {
    const qint64 units = money.minorUnits();
    if (!isExactInteger(units) || (positive && units < 1)) {
        fail(QStringLiteral("Montant entier invalide"));
    }
    return units;
}

QString LedgraRemoteValueCodec::decimal(const Money &money, bool positive) {
    const qint64 units = minorUnits(money, positive);
    const int digits = money.currency().fractionDigits();
    // Without this exit the scale would stay 1 and 1500 would come out as "1500.0".
    if (digits == 0) {
        return QString::number(units);
    }
    qint64 scale = 1;
    for (int i = 0; i < digits; ++i) {
        scale *= 10;
    }
    // Within ±(2^53−1) the magnitude never overflows.
    const qint64 magnitude = units < 0 ? -units : units;
    // The sign is written apart because -5 / 100 is 0 and would lose it. With two digits, -5 gives
    // "-0.05" and 12345 gives "123.45"; the remainder is zero-padded to the full digit count.
    return (units < 0 ? QStringLiteral("-") : QString()) + QString::number(magnitude / scale) +
           QLatin1Char('.') + QStringLiteral("%1").arg(magnitude % scale, digits, 10, QLatin1Char('0'));
}

qint64 LedgraRemoteValueCodec::revision(qint64 value, const QString &label, bool allowZero) {
    if (value < (allowZero ? 0 : 1)) {
        fail(QStringLiteral("Révision invalide pour ") + label);
    }
    return value;
}

// Once trimmed and upper-cased, the code needs 3 to 64 characters and a leading letter:
// "duplicate" becomes "DUPLICATE", while an inner space or hyphen fails.
QString LedgraRemoteValueCodec::reasonCode(const QString &text) {
    static const QRegularExpression pattern(QStringLiteral("\\A[A-Z][A-Z0-9_]{2,63}\\z"));
    const QString code = text.trimmed().toUpper();
    if (!pattern.match(code).hasMatch()) {
        fail(QStringLiteral("Code motif invalide"));
    }
    return code;
}

QString LedgraRemoteValueCodec::timestamp(const Instant &instant) {
    return instant.toIso8601();
}

} // namespace ledgra
