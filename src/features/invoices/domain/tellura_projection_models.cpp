/*
 * Refuses a negative paid or remaining amount at construction; with no setters, a built object
 * holds two amounts of zero or more.
 */
#include "features/invoices/domain/tellura_projection_models.h"

#include "core/domain/ledgra_errors.h"

namespace ledgra {

TelluraInitialAmounts::TelluraInitialAmounts(qint64 paid, qint64 remaining) : m_paid(paid), m_remaining(remaining) {
    if (paid < 0 || remaining < 0) {
        throw ArgumentException(QStringLiteral("Les montants initiaux doivent être positifs."));
    }
}

} // namespace ledgra
