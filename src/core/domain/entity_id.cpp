/*
 * Checks and trims the text of an identifier before it is stored, so that an EntityId cannot be
 * constructed from blank or overlong text.
 */
#include "core/domain/entity_id.h"

#include "core/domain/ledgra_errors.h"

namespace ledgra {

QString EntityId::validated(const QString &rawValue) {
    const QString trimmed = rawValue.trimmed();
    if (trimmed.isEmpty()) {
        throw ArgumentException(QStringLiteral("Identifiant vide"), QStringLiteral("rawValue"), rawValue);
    }
    // Measured after trimming: surrounding spaces do not count towards the limit.
    if (trimmed.size() > kMaxLength) {
        throw ArgumentException(QStringLiteral("Identifiant trop long"), QStringLiteral("rawValue"), rawValue);
    }
    return trimmed;
}

EntityId::EntityId(std::string_view kind, const QString &rawValue)
    : m_kind(kind), m_value(validated(rawValue)) {}

} // namespace ledgra
