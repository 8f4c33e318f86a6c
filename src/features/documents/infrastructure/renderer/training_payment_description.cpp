/*
 * Cuts a payment-plan ending off a product description with one pattern anchored at the end, so
 * the same words earlier in the text stay.
 */
#include "features/documents/infrastructure/renderer/training_payment_description.h"

#include <QRegularExpression>

namespace ledgra {

QString trainingProductDescription(const QString &description) {
    static const QRegularExpression suffix(
        QStringLiteral("\\s*\\|\\s*(?:\\d+\\s+paiements?(?:\\s+en\\s+\\d+\\s+jours?)?|paiement\\s+intégral)\\s*\\z"),
        QRegularExpression::CaseInsensitiveOption);
    const QString trimmed = description.trimmed();
    QString stripped = trimmed;
    const QRegularExpressionMatch match = suffix.match(stripped);
    if (match.hasMatch()) {
        stripped.truncate(match.capturedStart());
    }
    stripped = stripped.trimmed();
    // A description that is only "| 3 paiements" would become empty, so it is returned whole.
    return stripped.isEmpty() ? trimmed : stripped;
}

} // namespace ledgra
