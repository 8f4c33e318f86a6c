/*
 * Builds the identity of a saved preparation and refuses malformed parts. The parts are moved into
 * the members first and checked there in declaration order, so the first bad one decides which
 * ArgumentException the caller gets.
 */
#include "features/invoices/domain/invoice_preparation_stamp.h"

#include "core/domain/ledgra_errors.h"

#include <QRegularExpression>

namespace ledgra {

namespace {

// Throws with the field name and the offending value attached, so a caller can tell which part was
// refused.
void require(bool ok, const char *message, const char *name, const QString &value) {
    if (!ok) {
        throw ArgumentException(QString::fromUtf8(message), QString::fromLatin1(name), value);
    }
}

} // namespace

InvoicePreparationStamp::InvoicePreparationStamp(QString draftId, QString targetKey, QString revision,
                                                 std::optional<QString> sourceSha256)
    : m_draftId(std::move(draftId)),
      m_targetKey(std::move(targetKey)),
      m_revision(std::move(revision)),
      m_sourceSha256(std::move(sourceSha256)) {
    static const QRegularExpression uuid(
        QStringLiteral("\\A[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}\\z"));
    // The revision stays text: "12" passes, while "0", "012" and a 17-digit number do not.
    static const QRegularExpression revisionText(QStringLiteral("\\A[1-9][0-9]{0,15}\\z"));
    static const QRegularExpression sha(QStringLiteral("\\A[0-9a-f]{64}\\z"));
    require(uuid.match(m_draftId).hasMatch(), "Identifiant de préparation invalide", "draftId", m_draftId);
    require(!m_targetKey.isEmpty(), "Destination de préparation invalide", "targetKey", m_targetKey);
    require(revisionText.match(m_revision).hasMatch(), "Révision de préparation invalide", "revision",
            m_revision);
    // No digest is accepted, but a present and empty one fails the pattern.
    if (m_sourceSha256) {
        require(sha.match(*m_sourceSha256).hasMatch(), "Empreinte de source invalide", "sourceSha256",
                *m_sourceSha256);
    }
}

} // namespace ledgra
