/*
 * Trims a mandatory text and throws if nothing remains, passing the untrimmed input on in the
 * exception.
 */
#include "features/workspaces/domain/organization_value_checks.h"

#include "core/domain/ledgra_errors.h"

namespace ledgra {

QString requiredOrganizationText(const QString &value, const QString &field) {
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty()) {
        throw ArgumentException(QStringLiteral("Valeur obligatoire"), field, value);
    }
    return trimmed;
}

} // namespace ledgra
