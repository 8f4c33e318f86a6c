#pragma once

namespace ledgra {

// How the shell frame arranges itself for the width it is laid out in, which
// is the window width divided by the interface zoom.
struct LedgraScaffoldLayout {
    static constexpr double kWideWidth = 980;
    static constexpr double kCompactWidth = 620;
    static constexpr double kFullBrandWidth = 1200;

    bool wide = false;         // the rail beside the page; otherwise a drawer
    bool compact = false;      // the picker on a second header row, actions in a menu
    bool compactBrand = false; // the brand's logo without its name

    static constexpr LedgraScaffoldLayout forWidth(double width) {
        return {width >= kWideWidth, width < kCompactWidth, width < kFullBrandWidth};
    }

    friend constexpr bool operator==(const LedgraScaffoldLayout &, const LedgraScaffoldLayout &) = default;
};

} // namespace ledgra
