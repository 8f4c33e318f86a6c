#pragma once

#include "features/documents/application/document_rendering_ports.h"
#include "features/documents/domain/document_invoice_colors.h"
#include "features/documents/infrastructure/pdf/pdf_fonts.h"
#include "features/documents/infrastructure/pdf/pdf_style.h"

#include <QColor>

namespace ledgra {

// The brand's invoice colours at render time, with their gradients and tints.
// A document without presentation gets the defaults; plain texts then take
// the template theme's colours.
class PdfInvoiceColors {
public:
    // FormatException "Couleur de facture invalide : " + key for a malformed brand colour.
    explicit PdfInvoiceColors(const BillDocumentRenderRequest &request,
                              const QString &darkIdentityWorkspaceId =
                                  DocumentInvoiceColors::defaultDarkIdentityWorkspaceId());

    QColor start() const { return m_start; }
    QColor end() const { return m_end; }
    QColor border() const { return m_border; }
    QColor tableText() const { return m_tableText; }
    QColor bodyText() const { return m_bodyText; }
    QColor headingText() const { return m_headingText; }
    QColor identityBackground() const { return m_identityBackground; }

    // Start to end, left to right: header fills, table headings, customer bars.
    pdf::LinearGradient gradient() const;
    // End to start, left to right.
    pdf::LinearGradient numberGradient() const;
    // End at the top to start at the bottom.
    pdf::LinearGradient separatorGradient() const;
    // A 6 % tint of the brand's own colour on white, else a fixed pale shade.
    QColor paleStart() const { return m_paleStart; }
    QColor paleEnd() const { return m_paleEnd; }
    QColor identityBorder() const { return m_identityBorder; }
    // The brand's body-text colour when it sets one (muted or not), else the
    // template theme's muted or text colour.
    QColor body(bool muted) const { return muted ? m_bodyMuted : m_bodyPlain; }

    // Regular text of the given size in body(muted).
    pdf::TextStyle bodyStyle(double size, bool muted = false) const;

private:
    QColor m_start;
    QColor m_end;
    QColor m_border;
    QColor m_tableText;
    QColor m_bodyText;
    QColor m_headingText;
    QColor m_identityBackground;
    QColor m_paleStart;
    QColor m_paleEnd;
    QColor m_identityBorder;
    QColor m_bodyPlain;
    QColor m_bodyMuted;
};

} // namespace ledgra
