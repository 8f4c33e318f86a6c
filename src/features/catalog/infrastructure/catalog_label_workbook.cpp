/*
 * Builds the Excel export of product labels: rows become sheet XML, the sheet joins four fixed
 * parts in a zip package, and that package is the workbook. build() drives this, cutting the rows
 * into batches of at most kRowsPerWorkbook. One batch is delivered as a plain workbook, several as
 * an archive of numbered workbooks. Both levels of zip go through the same archive writer with the
 * same modification time. A character that XML cannot carry throws and ends the whole export, so
 * no partial result is returned.
 */
#include "features/catalog/infrastructure/catalog_label_workbook.h"

#include "core/domain/ledgra_errors.h"
#include "features/catalog/infrastructure/catalog_zip_archive.h"

#include <algorithm>
#include <array>

namespace ledgra {

namespace {

// The fixed parts, byte for byte: the declaration, one line break, one
// unindented root, no final line break.
constexpr char kContentTypes[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/xl/workbook.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
    "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
    "</Types>";
// The entry point of the package: a reader follows this relationship to find the workbook part.
constexpr char kPackageRelationships[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"xl/workbook.xml\"/>"
    "</Relationships>";
// The sheet's r:id must equal the Id in kWorkbookRelationships, or the sheet cannot be found.
constexpr char kWorkbook[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<sheets><sheet name=\"Produits\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"
    "</workbook>";
// The target is relative to the folder of the workbook part, so it resolves to
// "xl/worksheets/sheet1.xml", the name used in xlsx().
constexpr char kWorkbookRelationships[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/>"
    "</Relationships>";
// The sheet's declaration runs straight into its root.
constexpr char kSheetStart[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                               "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                               "<sheetData>";
constexpr char kSheetEnd[] = "</sheetData></worksheet>";

// One letter per text of a row. appendRow() uses one index for both, so another column needs a
// letter here and a title in headerRow().
constexpr std::array<char, 5> kColumns{'A', 'B', 'C', 'D', 'E'};

const CatalogLabelRow &headerRow() {
    static const CatalogLabelRow header{QStringLiteral("Produit"), QStringLiteral("SKU"), QStringLiteral("Prix"),
                                        QStringLiteral("Devise"), QStringLiteral("Stock Ledgra")};
    return header;
}

[[noreturn]] void incompatible() {
    throw FormatException(QStringLiteral("Caractère produit incompatible avec Excel."));
}

// Character data of a cell. Tab and line feed stay as they are; a carriage
// return is written as a reference, which a reader keeps (a raw one would come
// back as a line feed). Anything else XML 1.0 cannot carry fails the export:
// the other C0 controls, U+FFFE, U+FFFF and a surrogate without its partner.
void appendEscaped(QByteArray &out, const QString &text) {
    // The text is collected in UTF-16 and converted once at the end; the reserved size is just a
    // start, as an escape is longer than the character it replaces.
    QString escaped;
    escaped.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        if (QChar::isHighSurrogate(unit)) {
            if (i + 1 >= text.size() || !QChar::isLowSurrogate(text.at(i + 1).unicode())) {
                incompatible();
            }
            escaped.append(text.at(i)).append(text.at(i + 1));
            // Skips the low half just copied; otherwise the next turn would take it for a lone
            // surrogate and fail.
            ++i;
            continue;
        }
        if (QChar::isLowSurrogate(unit) || unit == 0xFFFE || unit == 0xFFFF) {
            incompatible();
        }
        switch (unit) {
        case u'&':
            escaped.append(QLatin1String("&amp;"));
            break;
        case u'<':
            escaped.append(QLatin1String("&lt;"));
            break;
        // Character data may not contain "]]>", so this sign is escaped as well.
        case u'>':
            escaped.append(QLatin1String("&gt;"));
            break;
        case u'\r':
            escaped.append(QLatin1String("&#13;"));
            break;
        case u'\t':
        case u'\n':
            escaped.append(text.at(i));
            break;
        default:
            // Tab, line feed and carriage return have their own cases above, so the whole range
            // can be refused here.
            if (unit < 0x20) {
                incompatible();
            }
            escaped.append(text.at(i));
        }
    }
    // Surrogates reach this point only in pairs, so the conversion replaces no character.
    out.append(escaped.toUtf8());
}

// Writes each cell as an inline string, so the package needs no shared string part and prices and
// stock are stored as text. The preserve attribute keeps leading and trailing spaces. For number
// 2, the first cell gets the reference "A2" and the last "E2".
void appendRow(QByteArray &out, int number, const CatalogLabelRow &row) {
    const QByteArray n = QByteArray::number(number);
    out.append("<row r=\"").append(n).append("\">");
    const std::array<QString, 5> texts = row.texts();
    for (std::size_t column = 0; column < texts.size(); ++column) {
        out.append("<c r=\"").append(kColumns[column]).append(n).append("\" t=\"inlineStr\"><is><t xml:space=\"preserve\">");
        appendEscaped(out, texts[column]);
        out.append("</t></is></c>");
    }
    out.append("</row>");
}

} // namespace

QByteArray CatalogLabelWorkbook::sheet(std::span<const CatalogLabelRow> rows) {
    QByteArray out(kSheetStart);
    appendRow(out, 1, headerRow());
    int number = 1;
    for (const CatalogLabelRow &row : rows) {
        // The number is raised before use: the header holds row 1, so the first product goes to
        // row 2.
        appendRow(out, ++number, row);
    }
    out.append(kSheetEnd);
    return out;
}

// The part names must agree with the overrides in kContentTypes and with the relationship targets;
// renaming one means changing the others too.
QByteArray CatalogLabelWorkbook::xlsx(std::span<const CatalogLabelRow> rows, Instant modified) {
    const std::vector<CatalogZipEntry> parts{
        {QStringLiteral("[Content_Types].xml"), QByteArray(kContentTypes)},
        {QStringLiteral("_rels/.rels"), QByteArray(kPackageRelationships)},
        {QStringLiteral("xl/workbook.xml"), QByteArray(kWorkbook)},
        {QStringLiteral("xl/_rels/workbook.xml.rels"), QByteArray(kWorkbookRelationships)},
        {QStringLiteral("xl/worksheets/sheet1.xml"), sheet(rows)},
    };
    return writeCatalogZipArchive(parts, modified);
}

QString CatalogLabelWorkbook::namePrefix(bool stockLabels) {
    return stockLabels ? QStringLiteral("Ledgra_Etiquettes_Stock") : QStringLiteral("Ledgra_Produits");
}

// Pads the number to three digits, so names sort in batch order up to 999: 7 gives
// "Ledgra_Produits_007.xlsx" without stock labels. A longer number is not cut.
QString CatalogLabelWorkbook::batchName(bool stockLabels, int number) {
    return namePrefix(stockLabels) + QLatin1Char('_') + QString::number(number).rightJustified(3, QLatin1Char('0')) +
           QStringLiteral(".xlsx");
}

// Both counts are copied into the result as given and are not compared with the rows.
CatalogLabelExportFile CatalogLabelWorkbook::build(bool stockLabels, int productCount,
                                                   const std::vector<CatalogLabelRow> &rows, int unverifiedStockCount,
                                                   Instant modified) {
    const std::span<const CatalogLabelRow> all(rows);
    std::vector<QByteArray> workbooks;
    std::size_t start = 0;
    do { // an empty list still makes one workbook, with its header
        // The start never passes the end, so the subtraction cannot wrap. With one row more than
        // kRowsPerWorkbook, the first pass takes a full batch and the second takes 1 row.
        const std::size_t count = std::min<std::size_t>(kRowsPerWorkbook, all.size() - start);
        workbooks.push_back(xlsx(all.subspan(start, count), modified));
        start += count;
    } while (start < all.size());

    CatalogLabelExportFile file;
    file.productCount = productCount;
    file.unverifiedStockCount = unverifiedStockCount;
    file.fileCount = int(workbooks.size());
    // A single workbook carries no batch number and is not wrapped in an archive.
    if (workbooks.size() == 1) {
        file.name = namePrefix(stockLabels) + QStringLiteral(".xlsx");
        file.mimeType = QString::fromLatin1(CatalogLabelExportFile::kWorkbookMimeType);
        file.bytes = workbooks.front();
        return file;
    }
    std::vector<CatalogZipEntry> batches;
    batches.reserve(workbooks.size());
    for (std::size_t i = 0; i < workbooks.size(); ++i) {
        // Batch numbers start at 1, so index 0 ends in "_001.xlsx".
        batches.push_back({batchName(stockLabels, int(i) + 1), workbooks[i]});
    }
    file.name = namePrefix(stockLabels) + QStringLiteral("_Lots.zip");
    file.mimeType = QString::fromLatin1(CatalogLabelExportFile::kArchiveMimeType);
    file.bytes = writeCatalogZipArchive(batches, modified);
    return file;
}

} // namespace ledgra
