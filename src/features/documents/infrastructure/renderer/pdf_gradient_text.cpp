/*
 * Draws two gradient-filled shapes as custom-painted elements: a line of text boxed to its ink and
 * a dashed vertical line. Sizes are settled when the element is made, while the gradient brush is
 * made at paint time from the box the writer passes in.
 */
#include "features/documents/infrastructure/renderer/pdf_gradient_text.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace ledgra {

namespace {

constexpr double kDash = 3;
constexpr double kDashStep = 6;

// Measuring and drawing both take their font from here; if they differed, the ink box would no
// longer fit the glyphs.
pdf::TextStyle faceOf(double size, bool bold) { return pdf::TextStyle{pdf::Typeface::text, size, bold}; }

} // namespace

QRectF PdfGradientText::glyphBox(const pdf::FontSet &fonts, const QString &text, double size, bool bold) {
    // Measured at 72 dpi, where a point is a device unit, like the writer. A
    // device of its own per call keeps this safe on a worker thread.
    QImage device(1, 1, QImage::Format_ARGB32);
    // 2835 dots per metre × 0.0254 is about 72.01 dpi, the nearest whole number the image accepts.
    device.setDotsPerMeterX(2835);
    device.setDotsPerMeterY(2835);
    const QFontMetricsF metrics(fonts.font(faceOf(size, bold)), &device);
    return metrics.tightBoundingRect(text);
}

pdf::Element PdfGradientText::element(const pdf::FontSet &fonts, const QString &text, double size,
                                      const pdf::LinearGradient &gradient, const bool bold) {
    const QRectF ink = glyphBox(fonts, text, size, bold);
    const QFont font = fonts.font(faceOf(size, bold));
    const pdf::Paint paint = pdf::Paint::gradient(gradient);
    // The closure runs after this function has returned, so it holds copies of all it needs.
    return pdf::customPaint(ink.size(), [text, font, paint, ink](const pdf::PaintContext &context) {
        context.painter.setFont(font);
        context.painter.setPen(QPen(paint.brushFor(context.box), 0));
        // Moves the baseline so that the ink starts at the origin: with an ink top of -14, the
        // baseline lies at y = 14.
        context.painter.drawText(QPointF(-ink.left(), -ink.top()), text);
    });
}

// For a height of 50 the first dash covers y 47 to 50, and the ninth, at offset 48, is cut to 2
// points and ends at the top edge. A height of zero gives no dashes.
QList<QRectF> PdfGradientSeparator::dashes(const QSizeF &box) {
    QList<QRectF> result;
    for (double offset = 0; offset < box.height(); offset += kDashStep) {
        const double height = std::min(kDash, box.height() - offset);
        result.append(QRectF(0, box.height() - offset - height, box.width(), height));
    }
    return result;
}

pdf::Element PdfGradientSeparator::element(const pdf::LinearGradient &gradient) {
    const pdf::Paint paint = pdf::Paint::gradient(gradient);
    return pdf::customPaint({kPreferredWidth, kPreferredHeight}, [paint](const pdf::PaintContext &context) {
        QPainterPath clip;
        for (const QRectF &dash : dashes(context.box.size())) {
            clip.addRect(dash.translated(context.box.topLeft()));
        }
        // The box is filled once through the dashes as a clip, so one gradient runs over the whole
        // line instead of starting again in each dash. Intersecting keeps a clip that is already
        // set.
        context.painter.setClipPath(clip, Qt::IntersectClip);
        context.painter.fillRect(context.box, paint.brushFor(context.box));
    });
}

} // namespace ledgra
