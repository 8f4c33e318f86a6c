#pragma once

#include "features/documents/infrastructure/renderer/pdf_render_context.h"

#include <QList>

#include <optional>

namespace ledgra {

// The line table, totals, payment and notes of the standard flow. Sizes are
// roll / A4 pairs.
class PdfFinancialSections {
public:
    static constexpr double kTotalsWidth = 221.10236220472444; // 78 mm

    explicit PdfFinancialSections(const PdfRenderContext &context);

    // Size 7 / 9 unless given, in the body or muted body colour.
    pdf::TextStyle style(std::optional<double> size = std::nullopt, bool bold = false, bool muted = false) const;

    // Continues over pages with its heading row repeated.
    pdf::Element lineTable() const;
    // Against the right edge and 78 mm wide on A4, full width on a roll.
    pdf::Element totals() const;
    // Only for a snapshot with a payment.
    pdf::Element payment() const;
    // Only for a snapshot with notes.
    pdf::Element notes() const;

private:
    pdf::Element totalsRow(const QString &label, const Money &amount, bool bold) const;

    const PdfRenderContext &m_context;
};

// The lines drawn from the operating terms: nothing without them. The summary
// form gives the declared payment, amounts and discount; the training form the
// number of payments and a Tellura copy's declared schedule.
QList<pdf::Element> installmentSections(const PdfRenderContext &context, bool summary = true, bool training = false);

} // namespace ledgra
