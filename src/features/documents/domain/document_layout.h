#pragma once

#include <optional>

namespace ledgra {

enum class DocumentSurfaceKind {
    a4,  // a sheet with a fixed height
    pos, // a thermal roll
};

// Page insets in millimetres, each finite and within 0..30.
class DocumentInsetsMm {
public:
    DocumentInsetsMm(double top, double right, double bottom, double left);
    static DocumentInsetsMm all(double value) { return DocumentInsetsMm(value, value, value, value); }

    double top() const noexcept { return m_top; }
    double right() const noexcept { return m_right; }
    double bottom() const noexcept { return m_bottom; }
    double left() const noexcept { return m_left; }

    friend bool operator==(const DocumentInsetsMm &, const DocumentInsetsMm &) = default;

private:
    double m_top;
    double m_right;
    double m_bottom;
    double m_left;
};

// The page surface: an A4 sheet or a roll whose length follows its content.
class BillDocumentLayout {
public:
    static constexpr double kMinUsableWidthMm = 30;
    static constexpr double kMinPosWidthMm = 48;
    static constexpr double kMaxPosWidthMm = 112;

    BillDocumentLayout(DocumentSurfaceKind surface, double widthMm, std::optional<double> heightMm,
                       DocumentInsetsMm insets);

    // 210 × 297 mm, 12 mm insets.
    static BillDocumentLayout a4();
    // A roll of 48..112 mm, no height, 4 mm insets.
    static BillDocumentLayout pos(double widthMm);
    static BillDocumentLayout pos58() { return pos(58); }
    static BillDocumentLayout pos80() { return pos(80); }

    DocumentSurfaceKind surface() const noexcept { return m_surface; }
    double widthMm() const noexcept { return m_widthMm; }
    const std::optional<double> &heightMm() const noexcept { return m_heightMm; }
    const DocumentInsetsMm &insets() const noexcept { return m_insets; }

    friend bool operator==(const BillDocumentLayout &, const BillDocumentLayout &) = default;

private:
    DocumentSurfaceKind m_surface;
    double m_widthMm;
    std::optional<double> m_heightMm;
    DocumentInsetsMm m_insets;
};

} // namespace ledgra
