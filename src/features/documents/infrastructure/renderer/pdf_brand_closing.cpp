/*
 * Builds what follows the body of a document: seals, message, training footer, conditions and
 * policies, in that order. build() gathers them into one flat list; the optional parts are added
 * only if the presentation shows their key for the current format, roll or page, and has content
 * for it. Documents of the training model that are not on a roll take their own path, with seals
 * at fixed positions, a footer and conditions on a new page. The others get wrapped seals and
 * conditions that continue in the flow.
 */
#include "features/documents/infrastructure/renderer/pdf_brand_closing.h"

#include "features/documents/infrastructure/renderer/pdf_contract_columns.h"
#include "features/documents/infrastructure/renderer/pdf_measure.h"
#include "features/documents/infrastructure/renderer/pdf_training_footer.h"

#include <QRegularExpression>
#include <QUrl>
#include <QtEndian>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;
using pdf::Element;

namespace {

// Artwork more than 1.2 times as high as it is wide counts as tall: it keeps its upright shape and
// gets neither caption nor arrow.
constexpr double kTallRatio = 1.2;
constexpr double kTrainingTallWidth = 114.88;
constexpr double kTrainingTallHeight = 160.63;

// Height over width from the PNG header; 0 when the bytes hold no header.
double heightRatio(const QByteArray &png) {
    // In a PNG the 8-byte signature, the chunk length and the IHDR tag take 16 bytes; width and
    // height follow as big-endian 32-bit numbers at 16 and 20, so 24 bytes are needed. An image of
    // 300 by 420 gives 1.4. The 0 for short data or zero width avoids a division by zero and never
    // counts as tall.
    if (png.size() <= 23) {
        return 0;
    }
    const auto *data = reinterpret_cast<const uchar *>(png.constData());
    const quint32 width = qFromBigEndian<quint32>(data + 16);
    const quint32 height = qFromBigEndian<quint32>(data + 20);
    return width == 0 ? 0 : double(height) / double(width);
}

} // namespace

Element signatureInk(const Element &child) { return pdf::multiply(child).withTag(u"seal:ink"_s); }

// The path is parsed once and kept. Its 22 by 78 view box equals the drawn size, so the
// coordinates are points without scaling.
Element curvedArrow() {
    static const QPainterPath path = pdf::parseSvgPathData(u"M18 75 C2 59 2 31 18 8 M9 12 L19 6 L18 19"_s);
    return pdf::vectorPath(path, QRectF(0, 0, 22, 78),
                           {.color = QColor(0x4a, 0x4a, 0x4a), .width = 2.3, .cap = Qt::RoundCap, .join = Qt::RoundJoin},
                           QSizeF(22, 78))
        .withTag(u"seal:arrow"_s);
}

// A roll is never treated as training, even when the presentation's model is training; it gets the
// retail seals and conditions.
PdfBrandClosing::PdfBrandClosing(const PdfRenderContext &context)
    : m_context(context), m_presentation(context.requirePresentation()),
      m_training(!context.isPos && m_presentation.model() == u"training"_s) {}

// Accepts a strictly valid https address with a host and without user name, password, query or
// fragment. An address ending in ?x=1 is refused, and qrColumn then draws no code for it.
bool PdfBrandClosing::safeUrl(const QString &text) {
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && url.scheme() == u"https"_s && !url.host().isEmpty() && url.userInfo().isEmpty() &&
           !url.hasQuery() && !url.hasFragment();
}

bool PdfBrandClosing::siteHasArtwork() const {
    const auto artwork = m_presentation.image(u"website_qr"_s);
    return artwork && heightRatio(*artwork) > kTallRatio;
}

// Supplied artwork wins over the link: the link is checked and encoded just when there is no
// artwork. Without either, the column is left out.
std::optional<Element> PdfBrandClosing::qrColumn(const QString &key) const {
    const bool pos = m_context.isPos;
    if (!m_presentation.shows(key, pos)) {
        return std::nullopt;
    }
    const auto artwork = m_presentation.image(key + u"_qr"_s);
    const QString link = m_presentation.value(key);
    if (!artwork && (link.isEmpty() || !safeUrl(link))) {
        return std::nullopt;
    }
    const bool website = key == u"website"_s;
    const double side = pos ? 48 : m_training ? 90.72 : 64;
    const bool tall = website && siteHasArtwork();
    QList<Element> parts;
    if (!artwork) {
        parts.append(pdf::qrCode(link, side).withTag(u"seal:qr"_s));
    } else {
        const double ratio = heightRatio(*artwork);
        const double width = m_training && tall ? kTrainingTallWidth : side;
        // Tall training artwork has a fixed box. Elsewhere the width stays at the side and the
        // height follows the ratio: 1.4 on a page gives 64 by 89.6. Artwork that is not tall is
        // given a square box, as is the WhatsApp image whatever its shape, since tall applies to
        // the website alone.
        const double height = m_training && tall ? kTrainingTallHeight : tall ? ratio * side : side;
        parts.append(pdf::image(*artwork, {.width = width, .height = height}).withTag(u"seal:artwork"_s));
    }
    if (!tall) {
        pdf::TextStyle caption = m_context.baseStyle(m_training && website ? 15 : size());
        caption.italic = m_training;
        parts.append(pdf::verticalGap(3));
        parts.append(pdf::text(website ? u"Site"_s : u"WhatsApp"_s, caption).withTag(u"seal:caption"_s));
    }
    return pdf::column(parts, {.cross = pdf::CrossAxis::center}).withTag(u"seal:"_s + key);
}

std::optional<Element> PdfBrandClosing::brandImage(const QString &key, const QSizeF &box) const {
    if (!m_presentation.shows(key, m_context.isPos)) {
        return std::nullopt;
    }
    const auto bytes = m_presentation.image(key);
    if (!bytes) {
        return std::nullopt;
    }
    return pdf::image(*bytes, {.width = box.width(), .height = box.height()}).withTag(u"seal:"_s + key);
}

QList<Element> PdfBrandClosing::seals() const {
    if (m_training) {
        return trainingSeals();
    }
    const bool pos = m_context.isPos;
    QList<Element> elements;
    for (const QString &key : {u"website"_s, u"whatsapp"_s}) {
        if (auto column = qrColumn(key)) {
            elements.append(*column);
        }
    }
    if (auto stamp = brandImage(u"stamp"_s, pos ? QSizeF(65, 50) : QSizeF(110, 110))) {
        elements.append(*stamp);
    }
    if (auto signature = brandImage(u"signature"_s, pos ? QSizeF(65, 50) : QSizeF(112, 75))) {
        elements.append(*signature);
    }
    // Returning early also drops the two gaps of 16, so a document without seals has no blank band
    // here.
    if (elements.isEmpty()) {
        return {};
    }
    return {pdf::verticalGap(16), pdf::wrap(elements, {.spacing = 12, .runSpacing = 10}).withTag(u"seals"_s),
            pdf::verticalGap(16)};
}

QList<Element> PdfBrandClosing::trainingSeals() const {
    const bool tall = siteHasArtwork();
    std::optional<Element> website = qrColumn(u"website"_s);
    // The arrow and its gap put 22 + 2 = 24 points in front of the website code. That is why the
    // shift below moves the other seals to the right in exactly this case.
    if (website && !tall) {
        website = pdf::row({curvedArrow(), pdf::horizontalGap(2), *website}, {.cross = pdf::CrossAxis::center});
    }
    const std::optional<Element> whatsapp = qrColumn(u"whatsapp"_s);
    const std::optional<Element> stamp = brandImage(u"stamp"_s, QSizeF(141.35, 157.58));
    std::optional<Element> signature = brandImage(u"signature"_s, QSizeF(115.62, 55.25));
    if (signature) {
        signature = signatureInk(*signature);
    }
    if (!website && !whatsapp && !stamp && !signature) {
        return {};
    }
    const double shift = website && !tall ? kArrowShift : 0;
    QList<pdf::Positioned> placed;
    const auto place = [&placed](const std::optional<Element> &element, double top, double left) {
        if (element) {
            placed.append({*element, QPointF(left, top)});
        }
    };
    // Positions are fixed, so a missing seal leaves its place empty and the others do not close
    // up. The stamp ends at 198.65 + 141.35 = 340 and the signature starts at 308.72, an overlap
    // of about 31 points. The signature is placed last, blended by signatureInk.
    place(website, 18.3, 0);
    place(whatsapp, 20.5, 106.3 + shift);
    place(stamp, 0, 198.65 + shift);
    place(signature, 37.2, 308.72 + shift);
    const Element box =
        pdf::stack(QSizeF(kTrainingSealsWidth + shift, kTrainingSealsHeight), placed, true).withTag(u"seals"_s);
    return {pdf::verticalGap(6), pdf::aligned(pdf::HAlign::center, box), pdf::verticalGap(6)};
}

QString PdfBrandClosing::conditionsText() const {
    // The presence of the key decides, not its text: an empty conditions_pos still replaces the
    // general conditions on a roll.
    if (m_context.isPos && m_presentation.brand().contains(u"conditions_pos"_s)) {
        return m_presentation.value(u"conditions_pos"_s);
    }
    return m_presentation.value(u"conditions"_s);
}

QList<Element> PdfBrandClosing::retailConditions(const PdfRenderContext &context, const QString &text) {
    static const QRegularExpression spacesBeforeColon(u" +:"_s);
    const bool pos = context.isPos;
    const QStringList lines = text.split(u'\n');
    QList<Element> blocks;
    const auto opensWithConditions = [](const QString &line) {
        return line.trimmed().toUpper().startsWith(u"CONDITIONS"_s);
    };
    // split returns at least one entry even for an empty text, so front() is valid. A text that
    // opens with "Conditions" in upper or lower case brings its own heading and gets no second
    // one.
    if (!opensWithConditions(lines.front())) {
        blocks.append(pdf::text(u"CONDITIONS"_s, context.baseStyle(context.size(8, 9)).withBold())
                          .withTag(u"conditions:heading"_s));
    }
    for (QString line : lines) {
        // Splitting at the newline leaves the carriage return of a CRLF text at the end of the
        // line.
        if (line.endsWith(u'\r')) {
            line.chop(1);
        }
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty()) {
            blocks.append(pdf::verticalGap(context.size(4, 6)));
            continue;
        }
        // Spaces before a colon are dropped on a roll and reduced to one on a page; a colon with
        // none before it stays as it is. The trimmed copy serves only the tests, so the line keeps
        // its indentation.
        line.replace(spacesBeforeColon, pos ? u":"_s : u" :"_s);
        const bool bold = trimmed.endsWith(u':') || opensWithConditions(trimmed);
        blocks.append(pdf::box(pdf::text(line, context.baseStyle(context.size(7, 8)).withBold(bold)),
                               {.padding = {0, 0, 3, 0}})
                          .withTag(u"conditions:line"_s));
    }
    return blocks;
}

QList<Element> PdfBrandClosing::brandPolicySections(const PdfRenderContext &context) {
    const DocumentPresentation &presentation = context.requirePresentation();
    const std::pair<QString, QString> policies[] = {{u"refund_policy"_s, u"POLITIQUE DE REMBOURSEMENT"_s},
                                                    {u"privacy_policy"_s, u"POLITIQUE DE CONFIDENTIALITÉ"_s}};
    QList<Element> blocks;
    for (const auto &[key, title] : policies) {
        const QString value = presentation.value(key);
        if (!presentation.shows(key, context.isPos) || value.isEmpty()) {
            continue;
        }
        blocks.append(pdf::verticalGap(12));
        blocks.append(pdf::text(title, context.baseStyle(9).withBold()).withTag(u"policy:title"_s));
        blocks.append(pdf::verticalGap(6));
        // Unlike in retailConditions, blank lines stay as empty text and colons are left alone.
        for (QString line : value.split(u'\n')) {
            if (line.endsWith(u'\r')) {
                line.chop(1);
            }
            blocks.append(pdf::box(pdf::text(line, context.baseStyle(8)), {.padding = {0, 0, 4, 0}})
                              .withTag(u"policy:line"_s));
        }
    }
    return blocks;
}

QList<Element> PdfBrandClosing::trainingConditions(const QString &text) const {
    const PdfRenderContext &c = m_context;
    const Element rule = pdf::rule(16, 1, c.colors.border());
    const Element heading = pdf::text(u"CONDITIONS"_s, c.baseStyle(size() + 1).withBold()).withTag(u"conditions:heading"_s);
    constexpr double gap = 12;
    const double page = c.flowContentHeight();
    // Height already used on the first page: 16 for the rule, the measured heading and the gap of
    // 12. With a page of 700 and a heading of 14, 42 is taken and the text gets 658 there, then
    // 700 on each later page. A change to the blocks placed above the text must be made in this
    // sum too, or the first page is filled wrongly.
    const double above = 16 + measuredHeight(c.fonts, heading, c.contentWidth()) + gap;
    QList<Element> blocks{pdf::pageBreak(), rule, heading, pdf::verticalGap(gap)};
    blocks.append(trainingContractPages(text, c.colors.bodyText(), c.fonts,
                                        {.width = c.contentWidth(), .firstPage = page - above, .followingPages = page}));
    return blocks;
}

QList<Element> PdfBrandClosing::build() const {
    const PdfRenderContext &c = m_context;
    const bool pos = c.isPos;
    QList<Element> blocks = seals();
    const QString message = m_presentation.value(u"message"_s);
    if (m_presentation.shows(u"message"_s, pos) && !message.isEmpty()) {
        blocks.append(pdf::box(pdf::text(message, c.baseStyle(size()),
                                         {.align = m_training ? pdf::HAlign::center : pdf::HAlign::left}),
                               {.padding = {7, 0, 7, 0}})
                          .withTag(u"closing:message"_s));
    }
    // Added for every training document, whatever the presentation shows or hides.
    if (m_training) {
        blocks.append(trainingInvoiceFooter(c.snapshot(), c.colors.bodyText(),
                                            !c.snapshot().documentNumber().startsWith(u"COPIE-TELLURA-"_s)));
    }
    const QString conditions = conditionsText();
    if (m_presentation.shows(u"conditions"_s, pos) && !conditions.isEmpty()) {
        if (m_training) {
            blocks.append(trainingConditions(conditions));
        } else {
            blocks.append(pdf::rule(16, 1, c.colors.border()));
            blocks.append(pdf::verticalGap(4));
            blocks.append(retailConditions(c, conditions));
        }
    }
    // Policies close the document in all formats, after the conditions or in their place when
    // there are none.
    blocks.append(brandPolicySections(c));
    return blocks;
}

} // namespace ledgra
