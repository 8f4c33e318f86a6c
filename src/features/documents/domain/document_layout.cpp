/*
 * Builds page geometry in millimetres and refuses unusable sizes at construction. Each inset
 * passes checkedInset, then the BillDocumentLayout constructor tests the sheet size and the width
 * left between the side insets. The a4 and pos factories go through that same constructor with
 * fixed insets, so their results obey the same limits.
 */
#include "features/documents/domain/document_layout.h"

#include "core/domain/ledgra_errors.h"

#include <cmath>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

// NaN compares false with both bounds, so only the finite test stops it. The bounds 0 and 30
// themselves pass.
double checkedInset(double value) {
    if (!std::isfinite(value) || value < 0 || value > 30) {
        throw ArgumentException(u"Marge invalide"_s, u"inset"_s, QString::number(value));
    }
    return value;
}

} // namespace

DocumentInsetsMm::DocumentInsetsMm(double top, double right, double bottom, double left)
    : m_top(checkedInset(top)), m_right(checkedInset(right)), m_bottom(checkedInset(bottom)),
      m_left(checkedInset(left)) {}

BillDocumentLayout::BillDocumentLayout(DocumentSurfaceKind surface, double widthMm, std::optional<double> heightMm,
                                       DocumentInsetsMm insets)
    : m_surface(surface), m_widthMm(widthMm), m_heightMm(heightMm), m_insets(insets) {
    if (!std::isfinite(widthMm) || widthMm <= 0) {
        throw ArgumentException(u"Largeur de page invalide"_s, u"widthMm"_s, QString::number(widthMm));
    }
    if (heightMm && (!std::isfinite(*heightMm) || *heightMm <= 0)) {
        throw ArgumentException(u"Hauteur de page invalide"_s, u"heightMm"_s, QString::number(*heightMm));
    }
    // A 48 mm roll with 4 mm insets keeps 40 mm and passes; an 80 mm page with 30 mm on both sides
    // keeps 20 mm and is refused.
    if (widthMm - insets.left() - insets.right() < kMinUsableWidthMm) {
        throw ArgumentException(u"La largeur utile doit être au moins de 30 mm"_s);
    }
}

BillDocumentLayout BillDocumentLayout::a4() {
    return BillDocumentLayout(DocumentSurfaceKind::a4, 210, 297, DocumentInsetsMm::all(12));
}

BillDocumentLayout BillDocumentLayout::pos(double widthMm) {
    // A NaN width passes both comparisons and is refused by the constructor's finite test instead.
    if (widthMm < kMinPosWidthMm || widthMm > kMaxPosWidthMm) {
        throw ArgumentException(u"Le papier POS doit mesurer entre 48 et 112 mm"_s, u"widthMm"_s,
                                QString::number(widthMm));
    }
    return BillDocumentLayout(DocumentSurfaceKind::pos, widthMm, std::nullopt, DocumentInsetsMm::all(4));
}

} // namespace ledgra
