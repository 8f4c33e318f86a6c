#pragma once

#include "features/documents/infrastructure/renderer/pdf_render_context.h"
#include "features/documents/infrastructure/renderer/training_invoice_identity.h"

#include <QList>
#include <QStringList>

namespace ledgra {

// The top of the standard flow for documents with a brand presentation: the
// brand header (logo, name, coordinates, activity banner, number, date,
// author) and the customer table, in the brand's colours. A4 documents of
// the training model take the identity band and its customer table instead.
class PdfBrandSections {
public:
    explicit PdfBrandSections(const PdfRenderContext &context);

    // 8 on a roll, 10 on A4.
    double size() const { return m_context.isPos ? 8 : 10; }

    pdf::Element header() const;
    pdf::Element customerTable() const;

    // "FORMATION", "FITNESS", "VENTE DE PRODUITS", "ABONNEMENT" or "PRESTATIONS".
    static QString bannerText(const QString &model);
    // The brand's coordinates, each falling back to the seller's own.
    QStringList coordinateLines() const;
    QList<PdfCustomerRow> customerRows() const;

private:
    bool identityBand() const;
    pdf::Element brandColumn() const;
    pdf::Element documentColumn() const;

    const PdfRenderContext &m_context;
    const DocumentPresentation &m_presentation;
};

// The selected answers in the presentation's order, each labelled; only
// those printed on the surface and safe to print.
QList<PdfCustomerRow> pdfPrintedAnswers(const DocumentPresentation &presentation, bool pos);

// The brand name that the footer, the roll and the legal-name test use: the
// trimmed "name", else the seller's display name.
QString pdfBrandName(const PdfRenderContext &context);

// "NON ÉMISE · N° à attribuer" stands for the number of a draft.
bool pdfIsDraftNumber(const BillDocumentSnapshot &snapshot);

} // namespace ledgra
