#pragma once

#include "features/documents/domain/document_text_map.h"
#include "features/documents/domain/document_theme.h"

#include <QString>

namespace ledgra {

// The seven brand invoice colours with their defaults.
class DocumentInvoiceColors {
public:
    // FormatException "Couleur de facture invalide : " + key for a brand
    // colour that is neither empty nor "#" and six hexadecimal digits. The
    // workspace named by `darkIdentityWorkspaceId` gets a dark identity band
    // unless the brand sets its own.
    DocumentInvoiceColors(const DocumentTextMap &brand, const QString &workspaceId,
                          const QString &darkIdentityWorkspaceId = defaultDarkIdentityWorkspaceId());

    // Empty, or "#" and six hexadecimal digits.
    static bool valid(const QString &text);
    // The built-in setting (empty: no workspace).
    static QString defaultDarkIdentityWorkspaceId();

    DocumentColor gradientStart() const noexcept { return m_gradientStart; }
    DocumentColor gradientEnd() const noexcept { return m_gradientEnd; }
    DocumentColor border() const noexcept { return m_border; }
    DocumentColor tableText() const noexcept { return m_tableText; }
    DocumentColor bodyText() const noexcept { return m_bodyText; }
    DocumentColor headingText() const noexcept { return m_headingText; }
    DocumentColor identityBackground() const noexcept { return m_identityBackground; }

    friend bool operator==(const DocumentInvoiceColors &, const DocumentInvoiceColors &) = default;

private:
    DocumentColor m_gradientStart;
    DocumentColor m_gradientEnd;
    DocumentColor m_border;
    DocumentColor m_tableText;
    DocumentColor m_bodyText;
    DocumentColor m_headingText;
    DocumentColor m_identityBackground;
};

} // namespace ledgra
