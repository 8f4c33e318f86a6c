#pragma once

#include <QString>

#include <optional>

namespace ledgra {

// Identity of the saved preparation a draft was read from.
class InvoicePreparationStamp {
public:
    // draftId: UUID text; revision: 1 to 16 digits without a leading zero;
    // sourceSha256: 64 lower-case hex digits when present.
    InvoicePreparationStamp(QString draftId, QString targetKey, QString revision,
                            std::optional<QString> sourceSha256);

    const QString &draftId() const noexcept { return m_draftId; }
    const QString &targetKey() const noexcept { return m_targetKey; }
    const QString &revision() const noexcept { return m_revision; }
    const std::optional<QString> &sourceSha256() const noexcept { return m_sourceSha256; }

    friend bool operator==(const InvoicePreparationStamp &, const InvoicePreparationStamp &) = default;

private:
    QString m_draftId;
    QString m_targetKey;
    QString m_revision;
    std::optional<QString> m_sourceSha256;
};

} // namespace ledgra
