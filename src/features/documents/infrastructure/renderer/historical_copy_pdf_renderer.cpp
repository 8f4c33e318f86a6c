/*
 * Lays out a stored snapshot of a bill as an A4 PDF marked non-payable. renderBytes checks the
 * snapshot's identity, loads the fonts, has document() build the page content and passes that to
 * the PDF writer. document() picks one of two layouts by render_kind: a full snapshot gets a table
 * of lines with gross amounts, a net summary gets only the descriptions and the net total. The
 * snapshot is read through small helpers that turn missing fields into null and throw
 * FormatException on bad objects or amounts.
 */
#include "features/documents/infrastructure/renderer/historical_copy_pdf_renderer.h"

#include "core/domain/exact_integer.h"
#include "core/domain/ledgra_errors.h"
#include "core/formatters/currency_amount_formatter.h"
#include "features/documents/domain/milliunit_quantity.h"

#include <QRegularExpression>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

// The two render_kind values checkNonPayable accepts. Once it has passed, a kind that is not the
// full snapshot must be the net summary.
const QString kNetSummary = u"legacy_net_summary"_s;
const QString kFullSnapshot = u"issued_full_snapshot"_s;
const QColor kWarningRed(0xB7, 0x1C, 0x1C);
const QColor kWarningBackground(0xFF, 0xEB, 0xEE);
const QColor kHeadingBackground(0x37, 0x47, 0x4F);
constexpr double kBaseSize = 11;

// A missing key, a null value and a parent that is no object all read as null, so callers need no
// check of their own before a lookup. Whether null is acceptable is decided by the helper that
// receives it: printed() gives empty text, while objectOf and historicalAmount throw.
Json field(const Json &object, const char *key) { return object.is_object() ? object.value(key, Json()) : Json(); }

// What the copy prints of a value: a text as it is, nothing for null, other
// values as JSON.
QString printed(const Json &value) {
    if (value.is_null()) {
        return {};
    }
    if (value.is_string()) {
        return jsonToQString(value);
    }
    // A revision stored as the number 3 prints as "3". Invalid UTF-8 is replaced, since the
    // default handler of dump would throw on it.
    return QString::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// Returns a copy, because callers pass the temporary that field() returns and a reference to it
// would dangle.
Json objectOf(const Json &value) {
    if (!value.is_object()) {
        throw FormatException(u"Objet historique invalide."_s);
    }
    return value;
}

// A decimal integer from 0 to 2^53 − 1, given as an integer or as its digits.
qint64 historicalAmount(const Json &value) {
    const FormatException invalid(u"Montant historique invalide."_s);
    QString written;
    // Integers and texts go through the same digit check. A negative integer keeps its minus sign
    // in the dump and is refused there; a floating-point value such as 1500.0 is neither an
    // integer nor a text and is refused at once.
    if (value.is_number_integer()) {
        written = QString::fromStdString(value.dump());
    } else if (value.is_string()) {
        written = jsonToQString(value);
    } else {
        throw invalid;
    }
    static const QRegularExpression digits(u"\\A[0-9]+\\z"_s);
    if (!digits.match(written).hasMatch()) {
        throw invalid;
    }
    // At most 30 digits keeps the value below 10^30, well within 128 bits, before it is narrowed
    // to the exact range. A longer text is refused even if its extra digits are leading zeros.
    const std::optional<Int128> wide = written.size() <= 30 ? int128FromDecimal(written) : std::nullopt;
    const std::optional<qint64> exact = wide ? exactFromInt128(*wide) : std::nullopt;
    if (!exact) {
        throw invalid;
    }
    return *exact;
}

// The currency is fixed to XAF; no currency is read from the snapshot.
QString amountText(const Json &value) { return formatCurrencyMinor(historicalAmount(value), u"XAF"_s); }

pdf::TextStyle base(double size = kBaseSize) { return pdf::TextStyle{pdf::Typeface::text, size}; }

pdf::Element warningBox() {
    const pdf::ParagraphOptions centred{.align = pdf::HAlign::center};
    return pdf::box(pdf::column({pdf::text(u"COPIE HISTORIQUE NON PAYABLE"_s,
                                           pdf::TextStyle{pdf::Typeface::display, 14}.withColor(kWarningRed), centred),
                                 pdf::text(u"Dette active inchangée · Aucun paiement à effectuer sur cette copie."_s,
                                           base(), centred)},
                                {.gap = 2}),
                    pdf::BoxStyle{.padding = pdf::Insets::all(10),
                                  .fill = pdf::Paint::solid(kWarningBackground),
                                  .borders = pdf::Borders::all(1, kWarningRed),
                                  .align = pdf::HAlign::center,
                                  .expand = true})
        .withTag(u"historical-warning"_s);
}

// Called with the page context, because the page number is known only once the content has been
// divided into pages.
pdf::Element footer(const pdf::PageContext &page) {
    return pdf::column({pdf::verticalGap(6),
                        pdf::text(u"Copie historique non payable · Dette active inchangée · Page "_s +
                                      QString::number(page.pageNumber),
                                  base(8))})
        .withTag(u"historical-footer"_s);
}

pdf::Element linesTable(const Json &lines) {
    const pdf::TextStyle heading = base(9).withBold().withColor(Qt::white);
    const pdf::TextStyle body = base(9);
    pdf::Table table;
    const auto column = [](double ratio) {
        return pdf::TableColumn{.ratio = ratio,
                                .headingAlign = pdf::HAlign::center,
                                .headingVerticalAlign = pdf::VAlign::center,
                                .cellAlign = pdf::HAlign::left,
                                .cellVerticalAlign = pdf::VAlign::top};
    };
    // Ratios of 1, 3, 1.6 and 1.6 add up to 7.2, so the product column weighs 3 / 7.2, about 42
    // percent. Columns, headings and the cells of each row are matched by position alone: a change
    // in the order of one must be made in all three.
    table.columns = {column(1), column(3), column(1.6), column(1.6)};
    pdf::TableRow headings{.fill = pdf::Paint::solid(kHeadingBackground)};
    for (const QString &title :
         {u"Quantité"_s, u"Produit"_s, u"Prix unitaire historique"_s, u"Total brut historique"_s}) {
        headings.cells.append({pdf::text(title, heading, {.align = pdf::HAlign::center})});
    }
    table.headingRows = {headings};
    for (const Json &entry : lines) {
        const Json line = objectOf(entry);
        // Quantity, unit price and gross amount are required: a missing one reads as null and
        // makes historicalAmount throw, which stops the whole document. A missing description just
        // leaves its cell empty.
        const QString quantity =
            VeyraHistoricalCopyPdfRenderer::quantityText(historicalAmount(field(line, "quantity_milliunits")));
        const QString description = printed(field(line, "description"));
        const QString unitPrice = amountText(field(line, "unit_price_minor"));
        const QString gross = amountText(field(line, "gross_minor"));
        pdf::TableRow row;
        for (const QString &cell : {quantity, description, unitPrice, gross}) {
            row.cells.append({pdf::text(cell, body)});
        }
        table.rows.append(row);
    }
    const pdf::BorderSide grid{1, Qt::black};
    table.style = pdf::TableStyle{.padding = pdf::Insets::all(5),
                                  .outer = pdf::Borders::all(1, Qt::black),
                                  .innerHorizontal = grid,
                                  .innerVertical = grid};
    return pdf::table(table).withTag(u"historical-lines"_s);
}

} // namespace

VeyraHistoricalCopyPdfRenderer::VeyraHistoricalCopyPdfRenderer(std::shared_ptr<PdfFontLoader> fonts)
    : m_fonts(std::move(fonts)) {}

void VeyraHistoricalCopyPdfRenderer::checkNonPayable(const VeyraHistoricalCopy &copy) {
    const Json &snapshot = copy.documentSnapshot;
    const Json kind = field(snapshot, "render_kind");
    // The comparison is strict about type, so the text "true" or the number 1 does not pass for
    // true, and a missing payable is null, not false. The number and source bill must equal the
    // copy's own, which keeps the snapshot of one copy from being printed under the number of
    // another.
    const bool valid = field(snapshot, "historical_copy") == Json(true) && field(snapshot, "payable") == Json(false) &&
                       field(snapshot, "number") == Json(copy.number.toStdString()) &&
                       field(snapshot, "source_bill") == Json(copy.sourceBill.toStdString()) &&
                       (kind == Json(kNetSummary.toStdString()) || kind == Json(kFullSnapshot.toStdString()));
    if (!valid) {
        throw FormatException(u"Archive historique non payable requise."_s);
    }
}

QString VeyraHistoricalCopyPdfRenderer::quantityText(qint64 milliunits) { return milliunitQuantityText(milliunits); }

pdf::Document VeyraHistoricalCopyPdfRenderer::document(const VeyraHistoricalCopy &copy, const pdf::FontSet &fonts) {
    // Checked here as well because this static method can be called without renderBytes. The
    // checks then run in order: totals, customer, lines, and last the amounts, as the content that
    // prints them is built.
    checkNonPayable(copy);
    const Json &snapshot = copy.documentSnapshot;
    const Json totals = objectOf(field(snapshot, "totals"));
    const Json customer = objectOf(field(snapshot, "customer"));
    const Json lines = field(snapshot, "lines");
    if (!lines.is_array() || lines.empty()) {
        throw FormatException(u"Lignes historiques absentes."_s);
    }
    const bool fullCopy = field(snapshot, "render_kind") == Json(kFullSnapshot.toStdString());

    QList<pdf::Element> content{
        pdf::verticalGap(16),
        pdf::text(u"Copie : "_s + copy.number, base(18).withBold()),
        pdf::text(u"Facture source : "_s + copy.sourceBill + u" · Version historique : "_s +
                      printed(field(snapshot, "source_revision")),
                  base()),
        pdf::verticalGap(12),
    };
    const Json name = field(customer, "display_name");
    // A name that is missing, not a text or only spaces gives way to "Client". Trimming serves the
    // test alone; the name is printed as stored.
    const bool named = name.is_string() && !jsonToQString(name).trimmed().isEmpty();
    content.append(pdf::text(named ? jsonToQString(name) : u"Client"_s, base().withBold()).withTag(u"customer"_s));
    for (const char *key : {"email", "phone"}) {
        // Contact details are optional: one that is missing, blank or not a text is left out
        // without an error.
        if (const Json value = field(customer, key); value.is_string() && !jsonToQString(value).trimmed().isEmpty()) {
            content.append(pdf::text(jsonToQString(value), base()));
        }
    }
    content.append(pdf::verticalGap(16));
    if (fullCopy) {
        content.append(linesTable(lines));
    } else {
        content.append(pdf::text(u"Synthèse historique du montant net. Le détail des prix bruts et du rabais "
                                 u"d’origine n’est pas disponible."_s,
                                 base()));
        // The amounts of the lines are not read in this layout, so a bad one does not stop the
        // copy. A line that is not an object still does.
        for (const Json &entry : lines) {
            content.append(pdf::text(printed(field(objectOf(entry), "description")), base()));
        }
    }
    content.append(pdf::verticalGap(14));
    if (fullCopy) {
        // Subtotal and discount may be absent, and then their line is left out. One that is
        // present but null or malformed throws, since contains() looks only at the key.
        if (totals.contains("subtotal_minor")) {
            content.append(pdf::text(u"Total brut historique : "_s + amountText(totals.at("subtotal_minor")), base()));
        }
        if (totals.contains("discount_minor")) {
            content.append(pdf::text(u"Rabais historique : "_s + amountText(totals.at("discount_minor")), base()));
        }
    }
    // The net total is required in both layouts: when it is absent, field() gives null and
    // amountText throws.
    content.append(pdf::text(u"Montant net historique : "_s + amountText(field(totals, "total_minor")),
                             base(13).withBold())
                       .withTag(u"net-total"_s));
    content.append(pdf::verticalGap(12));
    content.append(pdf::text(u"Les montants reproduisent la version sélectionnée. Ils ne décrivent pas les "
                             u"paiements confirmés actuels ni le solde actif. Consultez la facture d’origine pour "
                             u"ces informations."_s,
                             base()));

    pdf::Document document{fonts,
                           pdf::DocumentMetadata{.title = u"Copie historique non payable "_s + copy.number,
                                                 .author = u"Ledgra"_s,
                                                 .subject = {},
                                                 .creator = {},
                                                 .producer = {}},
                           {}};
    const pdf::PageFormat a4{kPageWidth, kPageHeight, pdf::Insets::all(kMargin)};
    document.sections.append(pdf::Section{a4, content,
                                          // A little air between the warning and what continues below it.
                                          [](const pdf::PageContext &) {
                                              return pdf::column({warningBox(), pdf::verticalGap(8)});
                                          },
                                          footer});
    return document;
}

QByteArray VeyraHistoricalCopyPdfRenderer::renderBytes(const VeyraHistoricalCopy &copy) const {
    // document() makes the same check again, but by then the fonts are loaded; this earlier run is
    // what lets a refused snapshot be reported ahead of a font failure.
    checkNonPayable(copy);
    const PdfFontFamily family = m_fonts->load();
    return pdf::writePdf(document(copy, family.fonts)).bytes;
}

// Nothing is awaited inside, so the whole PDF is built in one go on the thread that runs the
// coroutine.
QCoro::Task<QByteArray> VeyraHistoricalCopyPdfRenderer::render(VeyraHistoricalCopy copy) const {
    co_return renderBytes(copy);
}

} // namespace ledgra
