#pragma once

#include <QString>

namespace ledgra {

// The trimmed text, or ArgumentException("Valeur obligatoire") named `field`.
QString requiredOrganizationText(const QString &value, const QString &field);

} // namespace ledgra
