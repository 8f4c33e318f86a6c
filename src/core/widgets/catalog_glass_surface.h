#pragma once

#include <QImage>
#include <QPalette>
#include <QRectF>

class QPainter;

namespace ledgra {

class LedgraDialog;

// The frosted frame of dialogs. Qt widgets cannot blur what lies behind a
// window, so the overlay that shows a dialog inside its window takes a picture
// of the window as it opens and draws it blurred (Gaussian, sigma 2) and
// dimmed; a framed dialog paints its surface over it: a rounded rectangle of
// radius 20 in the surface colour at 75 %, with the outline colour's 1 px edge.
//
//   auto *dialog = new LedgraDialog(u"Choisir une boutique"_s, anchor, 520);
//   CatalogGlassSurface::frame(dialog);
class CatalogGlassSurface {
public:
    static constexpr qreal kBlurSigma = 2.0;
    static constexpr qreal kRadius = 20.0;
    static constexpr qreal kSurfaceOpacity = 0.75;

    CatalogGlassSurface() = delete;

    // A Gaussian blur of the picture, sigma in logical pixels (the picture's
    // device pixel ratio is respected), made of four box passes each way.
    static QImage blurred(const QImage &image, qreal sigma = kBlurSigma);

    // The surface in `box`: `palette`'s Base colour at `opacity`, rounded,
    // with a Mid edge.
    static void paint(QPainter &painter, const QRectF &box, const QPalette &palette, qreal radius = kRadius,
                      qreal opacity = kSurfaceOpacity);

    // Frames a dialog of the kit with the glass surface (when it is shown
    // inside its window; as a window of its own it stays opaque).
    static void frame(LedgraDialog *dialog);
};

} // namespace ledgra
