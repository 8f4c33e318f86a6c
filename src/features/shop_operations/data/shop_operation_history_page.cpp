/*
 * Turns a JSON reply into a history page, or throws FormatException at the first part it refuses,
 * so no partial page gets out. read() checks availability, time zone, cursor and row list in that
 * order, then has movement() convert each row. It keeps no state between pages: the caller passes
 * in the cursor keys and movement ids met so far, and must add the new ones itself.
 */
#include "features/shop_operations/data/shop_operation_history_page.h"

#include "core/domain/ledgra_errors.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace ledgra {

namespace {

// 2^53 - 1, the largest whole number up to which a double holds every integer exactly.
constexpr qint64 kMaxExact = (qint64(1) << 53) - 1;

// [[noreturn]] lets exactInteger() end in this call without a return value. The messages hold
// accented letters, hence fromUtf8().
[[noreturn]] void fail(const char *message) {
    throw FormatException(QString::fromUtf8(message));
}

// A missing key and a JSON null both give nullptr. The pointer leads into `object` and is valid
// only as long as that is.
const Json *find(const Json &object, const char *key) {
    const auto found = object.find(key);
    return found == object.end() || found->is_null() ? nullptr : &*found;
}

std::optional<QString> optionalText(const Json &object, const char *key) {
    const Json *value = find(object, key);
    if (!value) {
        return std::nullopt;
    }
    if (!value->is_string()) {
        fail("Mouvement invalide.");
    }
    return jsonToQString(*value);
}

QString movementId(const Json &value) {
    static const QRegularExpression uuid(
        QStringLiteral("^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$"));
    if (!value.is_string()) {
        fail("Mouvement invalide.");
    }
    const QString text = jsonToQString(value);
    if (!uuid.match(text).hasMatch()) {
        fail("Mouvement invalide.");
    }
    // Lower case makes two spellings of one id equal in the duplicate check, so the ids passed to
    // read() must be lower case too.
    return text.toLower();
}

qint64 exactInteger(const Json &value) {
    // Tested first because is_number_integer() is true for unsigned numbers as well. Comparing
    // before the cast matters: 18446744073709551615 read as qint64 would be -1 and pass the range
    // check.
    if (value.is_number_unsigned()) {
        const auto number = value.get<quint64>();
        if (number <= quint64(kMaxExact)) {
            return qint64(number);
        }
    } else if (value.is_number_integer()) {
        const auto number = value.get<qint64>();
        if (number >= -kMaxExact && number <= kMaxExact) {
            return number;
        }
    }
    // Also reached by 5.0, which is stored as a floating-point number, and by null or text.
    fail("Mouvement invalide.");
}

ShopOperationMovement movement(const Json &row) {
    if (!row.is_object()) {
        fail("Mouvement invalide.");
    }
    ShopOperationMovement read;
    const auto id = row.find("id");
    // A missing id is passed on as JSON null, which movementId() refuses like any other
    // non-string.
    read.id = movementId(id == row.end() ? Json() : *id);
    const auto occurred = row.find("occurred_at");
    if (occurred == row.end() || !occurred->is_string()) {
        fail("Mouvement invalide.");
    }
    const std::optional<Instant> at = Instant::parseIso8601(jsonToQString(*occurred));
    if (!at) {
        fail("Mouvement invalide.");
    }
    read.occurredAt = *at;
    const auto quantity = row.find("quantity_delta_milliunits");
    read.quantityDeltaMilliunits = exactInteger(quantity == row.end() ? Json() : *quantity);
    read.name = optionalText(row, "name");
    read.kind = optionalText(row, "kind");
    return read;
}

QString cursorPart(const Json &cursor, const char *key) {
    const Json *value = find(cursor, key);
    if (!value) {
        // A missing part counts as empty, so a cursor holding only the id "b" gets the key ":b".
        return {};
    }
    if (!value->is_string()) {
        fail("Pagination invalide.");
    }
    return jsonToQString(*value);
}

} // namespace

QString ShopOperationHistoryPage::kindLabel(const QString &kind) {
    static const std::pair<const char *, const char *> kLabels[] = {
        {"receipt", "Entrée"},
        {"sale_issue", "Vente"},
        {"customer_return", "Retour client"},
        {"supplier_return", "Retour fournisseur"},
        {"adjustment", "Ajustement"},
        {"transfer_out", "Transfert sortant"},
        {"transfer_in", "Transfert entrant"},
    };
    for (const auto &[word, label] : kLabels) {
        if (kind == QLatin1String(word)) {
            return QString::fromUtf8(label);
        }
    }
    // An unknown kind gets this general label instead of an error, and so does a movement without
    // a kind.
    return QStringLiteral("Mouvement");
}

QString ShopOperationMovement::kindLabel() const {
    return ShopOperationHistoryPage::kindLabel(kind.value_or(QString()));
}

ShopOperationHistoryPage ShopOperationHistoryPage::read(const Json &reply, const QSet<QString> &seenCursors,
                                                        const QSet<QString> &shownIds) {
    if (!reply.is_object()) {
        fail("Historique hors boutique.");
    }
    ShopOperationHistoryPage page;
    const auto available = reply.find("history_available");
    if (available == reply.end() || !available->is_boolean()) {
        fail("Historique hors boutique.");
    }
    page.available = available->get<bool>();
    if (!page.available) {
        // The other fields are not looked at in this case, so the page has no movements and no
        // cursor.
        return page;
    }

    const Json *zone = find(reply, "timezone");
    if (zone && !zone->is_string()) {
        fail("Fuseau horaire inconnu.");
    }
    // Only an absent or null zone means UTC; an empty text is refused just below.
    page.timezone = zone ? jsonToQString(*zone) : QStringLiteral("UTC");
    if (page.timezone.isEmpty() || !QTimeZone::isTimeZoneIdAvailable(page.timezone.toUtf8())) {
        fail("Fuseau horaire inconnu.");
    }

    const Json *cursor = find(reply, "next_cursor");
    if (cursor && !cursor->is_object()) {
        fail("Pagination invalide.");
    }
    const auto rows = reply.find("movements");
    if (rows == reply.end() || !rows->is_array()) {
        fail("Pagination invalide.");
    }
    if (qsizetype(rows->size()) > kMaxMovements) {
        fail("Pagination invalide.");
    }
    if (cursor) {
        const QString key = cursorPart(*cursor, "occurred_at") + QLatin1Char(':') + cursorPart(*cursor, "id");
        // A cursor beside an empty list, or one already met, is refused, since following it could
        // fetch the same pages without end.
        if (rows->empty() || seenCursors.contains(key)) {
            fail("Pagination invalide.");
        }
        page.nextCursor = ShopOperationHistoryCursor{*cursor, key};
    }
    // Starting from a copy of the ids already shown catches repeats from earlier pages as well as
    // within this one, and leaves the caller's set unchanged.
    QSet<QString> ids = shownIds;
    for (const Json &row : *rows) {
        ShopOperationMovement read = movement(row);
        if (ids.contains(read.id)) {
            fail("Mouvement dupliqué.");
        }
        ids.insert(read.id);
        page.movements.append(std::move(read));
    }
    return page;
}

} // namespace ledgra
