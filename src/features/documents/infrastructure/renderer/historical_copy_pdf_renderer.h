#pragma once

#include "features/documents/domain/veyra_historical_copy.h"
#include "features/documents/infrastructure/pdf/pdf_document.h"
#include "features/documents/infrastructure/renderer/pdf_font_loader.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>

#include <memory>

namespace ledgra {

// A historical copy as a PDF that cannot be taken for a bill: a red warning
// heading every page, a footer that repeats that the active debt is
// unchanged, the historical lines and totals, and a closing explanation.
// It reads the copy's own snapshot, not the document model.
class VeyraHistoricalCopyPdfRenderer {
public:
    // A4 portrait with 28-pt margins.
    static constexpr double kPageWidth = 595.28;
    static constexpr double kPageHeight = 841.89;
    static constexpr double kMargin = 28;

    explicit VeyraHistoricalCopyPdfRenderer(std::shared_ptr<PdfFontLoader> fonts);

    // The PDF bytes. The snapshot must say it is a non-payable historical copy
    // of this number and bill, of a known kind, before any font is loaded
    // (FormatException "Archive historique non payable requise."); a font
    // failure is the loader's own. Then FormatException "Objet historique
    // invalide." (totals, customer or a line that is no object), "Lignes
    // historiques absentes." or "Montant historique invalide." (an amount or a
    // quantity that is not a whole number from 0 to 2^53 − 1).
    QCoro::Task<QByteArray> render(VeyraHistoricalCopy copy) const;
    QByteArray renderBytes(const VeyraHistoricalCopy &copy) const;

    // The document the writer receives, after the same checks.
    static pdf::Document document(const VeyraHistoricalCopy &copy, const pdf::FontSet &fonts);
    // The first check alone.
    static void checkNonPayable(const VeyraHistoricalCopy &copy);
    // q thousandths: 1500 → "1,500", 2000 → "2", 250 → "0,250".
    static QString quantityText(qint64 milliunits);

private:
    std::shared_ptr<PdfFontLoader> m_fonts;
};

} // namespace ledgra
