#pragma once

#include "features/documents/domain/bill_document_snapshot.h"

#include <QString>

namespace ledgra {

// A file name that the policy below made safe; nothing else makes one.
class SafePdfFileName {
public:
    const QString &value() const noexcept { return m_value; }

    friend bool operator==(const SafePdfFileName &, const SafePdfFileName &) = default;

private:
    friend class BillDocumentFileNamePolicy;
    explicit SafePdfFileName(QString value) : m_value(std::move(value)) {}

    QString m_value;
};

// Names every exported PDF after its kind and number, e.g.
// "facture-fac-2026-no12.pdf". Stateless.
class BillDocumentFileNamePolicy {
public:
    static constexpr qsizetype kMaxStemLength = 116;
    static constexpr qsizetype kMaxNameLength = 120;

    // ArgumentException naming documentNumber when the number holds no letter
    // or digit; StateException "Nom de fichier PDF non sûr" for an unsafe result.
    SafePdfFileName create(const QString &documentNumber, BillDocumentKind kind) const;
};

} // namespace ledgra
