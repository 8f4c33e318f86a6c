/*
 * Lays a document out into positioned pages and paints them to PDF bytes. A section without a page
 * height becomes one page as tall as its content; one with a height is cut into bodies that are
 * then joined with their header and footer. writePdf runs the whole layout first, so a layout
 * error comes before anything is painted, then draws each page's box tree and finally appends the
 * metadata update to the finished bytes.
 */
#include "features/documents/infrastructure/pdf/pdf_document.h"

#include "features/documents/infrastructure/pdf/pdf_errors.h"
#include "features/documents/infrastructure/pdf/pdf_file_update.h"
#include "features/documents/infrastructure/pdf/pdf_layout_engine.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>

namespace ledgra::pdf {
namespace {

// Bounds the repeated pagination in layoutFlow, so decorations whose height keeps growing end in
// an error and not in an endless loop.
constexpr int maximumDecorationPasses = 4;

void checkPageHeight(double height) {
    // Written as a negation so that NaN, which fails every ordered comparison, is rejected as
    // well.
    if (!(height <= maximumPageHeight)) {
        throw LayoutError(QStringLiteral("Page trop haute pour le document."));
    }
}

LaidOutBox decoration(const LayoutEngine &engine, const PageDecoration &make, const PageContext &context,
                      double width, BoxKind kind) {
    LaidOutBox box = engine.layout(make(context), Constraints::tightWidth(width));
    LaidOutBox wrapper;
    wrapper.kind = kind;
    wrapper.size = box.size;
    wrapper.children.push_back(std::move(box));
    return wrapper;
}

LaidOutBox bodyBox(LaidOutBox content) {
    LaidOutBox body;
    body.kind = BoxKind::body;
    body.size = content.size;
    body.children.push_back(std::move(content));
    return body;
}

// Places the header and body downward from the top margin and the footer upward from the bottom
// one. The body follows the header's real height, so a header shorter than the room reserved for
// it leaves the spare space below the body.
LaidOutPage assemble(const QSizeF &size, int section, const Insets &margins, std::optional<LaidOutBox> header,
                     LaidOutBox body, std::optional<LaidOutBox> footer) {
    LaidOutPage page;
    page.size = size;
    page.section = section;
    page.root.kind = BoxKind::page;
    page.root.size = size;
    double y = margins.top;
    if (header) {
        header->offset = {margins.left, y};
        y += header->size.height();
        page.root.children.push_back(std::move(*header));
    }
    body.offset = {margins.left, y};
    page.root.children.push_back(std::move(body));
    if (footer) {
        footer->offset = {margins.left, size.height() - margins.bottom - footer->size.height()};
        page.root.children.push_back(std::move(*footer));
    }
    assignPageRects(page.root, {}, 1);
    return page;
}

std::vector<LaidOutPage> layoutSinglePage(const LayoutEngine &engine, const Section &section, int index) {
    const PageFormat &format = section.format;
    const double width = format.width - format.margins.horizontal();
    // There is one page by construction, so the decorations get their final numbers at once and no
    // second pass is needed.
    const PageContext context{1, 1};
    std::optional<LaidOutBox> header;
    std::optional<LaidOutBox> footer;
    if (section.header) {
        header = decoration(engine, section.header, context, width, BoxKind::header);
    }
    if (section.footer) {
        footer = decoration(engine, section.footer, context, width, BoxKind::footer);
    }
    LaidOutBox content = engine.layout(column(section.content), Constraints::tightWidth(width));
    // The page is exactly as high as its parts, so the footer, placed from the bottom edge, lands
    // right under the content. Margins of 10 and 10, header 20, content 100 and footer 15 give
    // 155; the footer starts at 155 - 10 - 15 = 130, where the content ends.
    const double height = format.margins.vertical() + content.size.height() +
                          (header ? header->size.height() : 0) + (footer ? footer->size.height() : 0);
    checkPageHeight(height);
    std::vector<LaidOutPage> pages;
    pages.push_back(assemble({format.width, height}, index, format.margins, std::move(header),
                             bodyBox(std::move(content)), std::move(footer)));
    return pages;
}

// The page bodies, each laid out once while it is measured.
std::vector<LaidOutBox> paginate(const LayoutEngine &engine, const Section &section, double width, double height) {
    if (!(height > 0)) {
        throw LayoutError(QStringLiteral("Les marges ne laissent aucune place au contenu."));
    }
    std::vector<LaidOutBox> bodies;
    // One remainder serves the whole loop: each call receives the same object, so the progress
    // from page to page has to live in it.
    const RemainderPtr remaining = LayoutEngine::remainderOf(column(section.content));
    const Constraints constraints = Constraints::tightWidth(width);
    while (true) {
        LayoutEngine::Step step = engine.place(*remaining, constraints, height, true);
        // No head means that nothing fitted on an empty page, and another page of the same height
        // would not help.
        if (!step.head) {
            throwTallerThanPage();
        }
        // Stored before the test for the end, so a section yields at least one body.
        bodies.push_back(std::move(step.head->box));
        if (step.done) {
            break;
        }
    }
    return bodies;
}

std::vector<LaidOutPage> layoutFlow(const LayoutEngine &engine, const Section &section, int index) {
    const PageFormat &format = section.format;
    const double pageHeight = *format.height;
    checkPageHeight(pageHeight);
    const double width = format.width - format.margins.horizontal();
    const double inner = pageHeight - format.margins.vertical();
    const auto heightOf = [&](const PageDecoration &make, const PageContext &context) {
        return make ? engine.layout(make(context), Constraints::tightWidth(width)).size.height() : 0.0;
    };
    // The decorations know the page count only after pagination, which depends on
    // their height: reserve what the first guess needs and repeat while a page's
    // header or footer turns out taller.
    double headerRoom = heightOf(section.header, {1, 1});
    double footerRoom = heightOf(section.footer, {1, 1});
    // The reserved rooms can grow but never shrink from pass to pass. If the footer for page 1 of
    // 1 is 12 high but the one for page 10 of 10 wraps to 24, the pages of the first pass are
    // dropped, footerRoom becomes 24 and the content is cut again with 12 points less per page.
    for (int pass = 0; pass < maximumDecorationPasses; ++pass) {
        auto bodies = paginate(engine, section, width, inner - headerRoom - footerRoom);
        const int count = static_cast<int>(bodies.size());
        std::vector<LaidOutPage> pages;
        double neededHeader = headerRoom;
        double neededFooter = footerRoom;
        for (int page = 0; page < count; ++page) {
            const PageContext context{page + 1, count};
            std::optional<LaidOutBox> header;
            std::optional<LaidOutBox> footer;
            if (section.header) {
                header = decoration(engine, section.header, context, width, BoxKind::header);
                neededHeader = std::max(neededHeader, header->size.height());
            }
            if (section.footer) {
                footer = decoration(engine, section.footer, context, width, BoxKind::footer);
                neededFooter = std::max(neededFooter, footer->size.height());
            }
            pages.push_back(assemble({format.width, pageHeight}, index, format.margins, std::move(header),
                                     bodyBox(std::move(bodies[page])), std::move(footer)));
        }
        // Pages are accepted only if the decorations fit the room their bodies were cut for;
        // otherwise body and footer could overlap. The small tolerance absorbs rounding in the
        // heights.
        if (neededHeader <= headerRoom + 1e-6 && neededFooter <= footerRoom + 1e-6) {
            return pages;
        }
        headerRoom = neededHeader;
        footerRoom = neededFooter;
    }
    throw LayoutError(QStringLiteral("L’en-tête et le pied de page ne trouvent pas leur hauteur."));
}

} // namespace

LaidOutDocument layoutDocument(const Document &document) {
    const LayoutEngine engine(document.fonts);
    LaidOutDocument result;
    for (int index = 0; index < document.sections.size(); ++index) {
        const Section &section = document.sections[index];
        if (!(section.format.width > section.format.margins.horizontal())) {
            throw LayoutError(QStringLiteral("Les marges ne laissent aucune place au contenu."));
        }
        auto pages = section.format.height ? layoutFlow(engine, section, index)
                                           : layoutSinglePage(engine, section, index);
        for (auto &page : pages) {
            result.pages.push_back(std::move(page));
        }
    }
    // Each section yields at least one page, so this catches a document without sections. writePdf
    // relies on it when it reads the first page.
    if (result.pages.empty()) {
        throw LayoutError(QStringLiteral("Le document n’a aucune page."));
    }
    return result;
}

WrittenPdf writePdf(const Document &document) {
    WrittenPdf result;
    result.layout = layoutDocument(document);
    QBuffer buffer(&result.bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope finishes painter and writer before the bytes are used below. The painter
        // is declared second so that it is destroyed first, while its device still exists.
        QPdfWriter writer(&buffer);
        // At 72 dots per inch one painter unit is one point, so the layout's coordinates need no
        // scaling.
        writer.setResolution(72);
        writer.setCreator(document.metadata.creator);
        writer.setTitle(document.metadata.title);
        const auto pageSizeOf = [](const QSizeF &size) {
            // Exact matching keeps Qt from replacing the size with a nearby standard one.
            return QPageSize(size, QPageSize::Point, QString(), QPageSize::ExactMatch);
        };
        writer.setPageSize(pageSizeOf(result.layout.pages.front().size));
        // The layout has already applied the margins; a second set here would shift the drawing.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        QPainter painter;
        if (!painter.begin(&writer)) {
            throw WriterError(QStringLiteral("L’écriture du PDF a échoué."));
        }
        painter.setRenderHint(QPainter::Antialiasing);
        // Logos, stamps and QR artwork must not pick up JPEG artefacts.
        painter.setRenderHint(QPainter::LosslessImageRendering);
        for (std::size_t index = 0; index < result.layout.pages.size(); ++index) {
            const LaidOutPage &page = result.layout.pages[index];
            if (index > 0) {
                // A new size applies to the page started next, so it is set before newPage. The
                // first page got its size before the painter began.
                writer.setPageSize(pageSizeOf(page.size));
                if (!writer.newPage()) {
                    throw WriterError(QStringLiteral("L’écriture du PDF a échoué."));
                }
            }
            paintBox(painter, page.root);
        }
        // Ended explicitly because the destructor could not report a failure.
        if (!painter.end()) {
            throw WriterError(QStringLiteral("L’écriture du PDF a échoué."));
        }
    }
    std::vector<QSizeF> sizes;
    for (const auto &page : result.layout.pages) {
        sizes.push_back(page.size);
    }
    result.bytes = appendFileUpdate(result.bytes, document.metadata, sizes);
    return result;
}

} // namespace ledgra::pdf
