/*
 * Settles the colours of one invoice when it is constructed, from the template's brand map, its
 * theme and the workspace, and then hands out gradients and text styles made from them. A brand
 * value comes first; where a key is missing or blank, a fixed colour, another resolved colour or
 * the theme takes its place.
 */
#include "features/documents/infrastructure/renderer/pdf_invoice_colors.h"

#include "features/documents/infrastructure/renderer/pdf_formatters.h"

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

// Keeps 6 % of each channel's distance from white: a channel of 0 becomes 0.94 and one of 1 stays
// 1. The result is opaque whatever the alpha of the source.
QColor paleTint(const QColor &color) {
    const auto tint = [](double channel) { return 1 - (1 - channel) * 0.06; };
    return QColor::fromRgbF(float(tint(color.redF())), float(tint(color.greenF())), float(tint(color.blueF())), 1.0f);
}

DocumentTextMap brandOf(const BillDocumentRenderRequest &request) {
    const auto &presentation = request.documentTemplate().presentation();
    return presentation ? presentation->brand() : DocumentTextMap();
}

} // namespace

PdfInvoiceColors::PdfInvoiceColors(const BillDocumentRenderRequest &request, const QString &darkIdentityWorkspaceId) {
    const DocumentTextMap brand = brandOf(request);
    const DocumentInvoiceColors colors(brand, request.snapshot().workspaceId().value(), darkIdentityWorkspaceId);
    m_start = PdfFormatters::color(colors.gradientStart());
    m_end = PdfFormatters::color(colors.gradientEnd());
    m_border = PdfFormatters::color(colors.border());
    m_tableText = PdfFormatters::color(colors.tableText());
    m_bodyText = PdfFormatters::color(colors.bodyText());
    m_headingText = PdfFormatters::color(colors.headingText());
    m_identityBackground = PdfFormatters::color(colors.identityBackground());
    // A value of spaces alone counts as not set, so it selects the fallback just as a missing key
    // does.
    const auto set = [&brand](const QString &key) { return !brand.value(key).trimmed().isEmpty(); };
    // The pale pair is tinted from the gradient only for an end the brand sets itself, so one end
    // may be tinted while the other is fixed. The gradient colours must be resolved before this
    // point.
    m_paleStart = set(u"gradient_start"_s) ? paleTint(m_start) : QColor(0xED, 0xF7, 0xFD);
    m_paleEnd = set(u"gradient_end"_s) ? paleTint(m_end) : QColor(0xF8, 0xEF, 0xFA);
    m_identityBorder = set(u"border_color"_s) ? m_border : m_end;
    if (set(u"body_text_color"_s)) {
        // A brand body colour replaces both variants, so muted text then looks the same as plain
        // text; only the theme tells them apart.
        m_bodyPlain = m_bodyMuted = m_bodyText;
    } else {
        const BillDocumentTheme &theme = request.documentTemplate().theme();
        m_bodyPlain = PdfFormatters::color(theme.textColor());
        m_bodyMuted = PdfFormatters::color(theme.mutedColor());
    }
}

pdf::LinearGradient PdfInvoiceColors::gradient() const { return pdf::LinearGradient::leftToRight(m_start, m_end); }

// Runs opposite to the main gradient, from the end colour to the start colour.
pdf::LinearGradient PdfInvoiceColors::numberGradient() const {
    return pdf::LinearGradient::leftToRight(m_end, m_start);
}

pdf::LinearGradient PdfInvoiceColors::separatorGradient() const {
    return pdf::LinearGradient::topToBottom(m_end, m_start);
}

pdf::TextStyle PdfInvoiceColors::bodyStyle(double size, bool muted) const {
    return pdf::TextStyle{pdf::Typeface::text, size}.withColor(body(muted));
}

} // namespace ledgra
