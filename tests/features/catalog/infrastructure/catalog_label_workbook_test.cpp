/*
 * Checks the label workbooks down to their bytes by building them and unpacking the zip again.
 * Small helpers make numbered product rows and the expected cell markup, and one shared check
 * covers the metadata of zip entries at both levels. The tests go from the content of a single
 * sheet, through texts that XML cannot carry, to the split into batches and to repeatable output.
 * A fixed modification time is passed to every build, which makes exact comparison possible.
 */
#include "features/catalog/infrastructure/catalog_label_workbook.h"

#include "core/domain/ledgra_errors.h"
#include "failure_text.h"
#include "features/catalog/catalog_test_rows.h"
#include "features/catalog/zip_reading.h"

#include <gtest/gtest.h>

namespace ledgra {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::readZip;
using test::zipEntry;

const Instant kModified = Instant::fromSecondsSinceEpoch(1767268800); // 2026-01-01 12:00:00 UTC
const char *const kSheetMime = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";

// The four fixed parts, as the label printer's application expects them.
const QByteArray kContentTypes =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/></Types>)";
// Targets are relative to the folder that owns the relationships: here the package root, hence the
// xl/ prefix.
const QByteArray kRels =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)";
// The r:id of the sheet must equal the Id in the workbook relationships below, or a reader cannot
// find the sheet.
const QByteArray kWorkbook =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="Produits" sheetId="1" r:id="rId1"/></sheets></workbook>)";
// This part belongs to xl/workbook.xml, so its target is resolved from xl/ and carries no such
// prefix.
const QByteArray kWorkbookRels =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/></Relationships>)";

// The text goes in as given, so callers pass it already escaped and in UTF-8. The preserve
// attribute matters for names with outer spaces, which a reader may otherwise trim.
QByteArray cell(const char *reference, const QByteArray &text) {
    return "<c r=\"" + QByteArray(reference) + "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">" + text +
           "</t></is></c>";
}

// The stock is null on purpose, so each generated row also exercises an empty cell.
CatalogLabelRow row(int n) {
    return {u"Article %1"_s.arg(n), u"SKU-%1"_s.arg(n), u"1.50"_s, u"XAF"_s, QString()};
}

// Numbering starts at 1, so the hundredth row is "Article 100"; the batch test relies on that.
std::vector<CatalogLabelRow> rows(int count) {
    std::vector<CatalogLabelRow> all;
    for (int n = 1; n <= count; ++n) {
        all.push_back(row(n));
    }
    return all;
}

// Counts the header too: 99 products give 100.
int sheetRows(const QByteArray &xlsx) {
    return int(zipEntry(xlsx, u"xl/worksheets/sheet1.xml"_s).count("<row r="));
}

void expectStandardEntries(const std::vector<test::ZipEntryRead> &entries) {
    for (const test::ZipEntryRead &entry : entries) {
        SCOPED_TRACE(entry.name.toStdString());
        EXPECT_EQ(entry.method, ZIP_CM_DEFLATE);
        // Marks the attributes as Unix ones; readers use this to interpret the value checked next.
        EXPECT_EQ(entry.system, ZIP_OPSYS_UNIX);
        // The upper 16 bits hold the Unix mode: a regular file, readable by all and writable by
        // its owner. Octal 0100644 is 0x81A4, so the value is 0x81A40000. The cast comes before
        // the shift because the result does not fit a signed 32-bit integer.
        EXPECT_EQ(entry.attributes, zip_uint32_t(0100644) << 16);
        EXPECT_EQ(entry.modified, time_t(kModified.secondsSinceEpoch()));
        EXPECT_FALSE(entry.name.endsWith(u'/')) << "no directory entry";
    }
}

TEST(CatalogLabelWorkbook, OneWorkbookIsFiveExactPartsInOrder) {
    // The first row has null texts and markup characters, the second outer spaces and an accent,
    // the third a line break, a tab and a negative stock.
    const std::vector<CatalogLabelRow> data{
        {u"Savon & <noir> 250 g"_s, QString(), u"1.50"_s, u"XAF"_s, QString()},
        {u"  Beurre de karité  "_s, u"KC-KAR"_s, u"0.05"_s, u"USD"_s, u"2.000"_s},
        {u"Ligne\r\nsuite\tfin"_s, u"a>b"_s, u"12"_s, u"XAF"_s, u"-1.500"_s},
    };
    const QByteArray xlsx = CatalogLabelWorkbook::xlsx(data, kModified);
    const std::vector<test::ZipEntryRead> entries = readZip(xlsx);
    // Stops here on a wrong count, since the checks below index the entries directly.
    ASSERT_EQ(entries.size(), 5u);
    const QStringList names{u"[Content_Types].xml"_s, u"_rels/.rels"_s, u"xl/workbook.xml"_s,
                            u"xl/_rels/workbook.xml.rels"_s, u"xl/worksheets/sheet1.xml"_s};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].name, names[qsizetype(i)]);
    }
    expectStandardEntries(entries);
    EXPECT_EQ(entries[0].content, kContentTypes);
    EXPECT_EQ(entries[1].content, kRels);
    EXPECT_EQ(entries[2].content, kWorkbook);
    EXPECT_EQ(entries[3].content, kWorkbookRels);

    // Unlike the fixed parts, the sheet has no line break after the XML declaration. The carriage
    // return must appear as &#13; because an XML parser turns a raw CR LF into a single LF and the
    // character would be lost; tab and line feed stay raw. Null texts still produce a cell, so
    // each row keeps its five columns.
    const QByteArray expected =
        R"(<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
        "<row r=\"1\">" +
        cell("A1", "Produit") + cell("B1", "SKU") + cell("C1", "Prix") + cell("D1", "Devise") +
        cell("E1", "Stock Ledgra") + "</row><row r=\"2\">" + cell("A2", "Savon &amp; &lt;noir&gt; 250 g") +
        cell("B2", "") + cell("C2", "1.50") + cell("D2", "XAF") + cell("E2", "") + "</row><row r=\"3\">" +
        cell("A3", "  Beurre de karit\xC3\xA9  ") + cell("B3", "KC-KAR") + cell("C3", "0.05") + cell("D3", "USD") +
        cell("E3", "2.000") + "</row><row r=\"4\">" + cell("A4", "Ligne&#13;\nsuite\tfin") + cell("B4", "a&gt;b") +
        cell("C4", "12") + cell("D4", "XAF") + cell("E4", "-1.500") + "</row></sheetData></worksheet>";
    EXPECT_EQ(entries[4].content, expected);
}

TEST(CatalogLabelWorkbook, TextsXmlCannotHoldFailTheExport) {
    // XML 1.0 allows only tab, line feed and carriage return below U+0020, and excludes U+FFFE,
    // U+FFFF and unpaired surrogates. The accepted rows sit close to those limits: U+FFFD is the
    // last character allowed before the two excluded ones, and DEL is legal although it is a
    // control character.
    const struct {
        const char *what;
        QString text;
        bool accepted;
    } cases[] = {
        {"vertical tab", u"Savon\vnoir"_s, false},
        {"form feed", u"a\fb"_s, false},
        {"NUL", QString(QChar(u'\0')), false},
        {"unit separator", QString(QChar(char16_t(0x1F))), false},
        {"U+FFFE", u"a"_s + QChar(char16_t(0xFFFE)), false},
        {"U+FFFF", QString(QChar(char16_t(0xFFFF))), false},
        {"lone high surrogate", u"x"_s + QChar(char16_t(0xD83D)) + u"y"_s, false},
        {"lone high surrogate at the end", u"x"_s + QChar(char16_t(0xD83D)), false},
        {"lone low surrogate", QString(QChar(char16_t(0xDE00))), false},
        {"tab, line feed, carriage return", u"a\tb\nc\rd"_s, true},
        {"a surrogate pair", u"Savon 🧼"_s, true},
        {"U+FFFD and DEL", QString(QChar(char16_t(0xFFFD))) + QChar(char16_t(0x7F)), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Every text is tried in all five columns, so a column that skipped the check would show
        // up. With twelve texts this makes sixty builds.
        for (int column = 0; column < 5; ++column) {
            CatalogLabelRow label = row(1);
            // The pointers follow the column order and refer to a row made afresh in each pass, so
            // only one field differs from a valid row.
            QString *texts[] = {&label.name, &label.code, &label.price, &label.currency, &label.stock};
            *texts[column] = c.text;
            const std::vector<CatalogLabelRow> one{label};
            if (c.accepted) {
                EXPECT_NO_THROW(CatalogLabelWorkbook::build(false, 1, one, 0, kModified));
            } else {
                // The whole export fails instead of dropping or replacing the character.
                EXPECT_EQ(test::messageOf<FormatException>(
                              [&] { CatalogLabelWorkbook::build(false, 1, one, 0, kModified); }),
                          u"Caractère produit incompatible avec Excel."_s);
            }
        }
    }
    // The emoji is two UTF-16 units but must become one four-byte sequence. Encoding each
    // surrogate by itself would give six bytes that are not valid UTF-8.
    EXPECT_TRUE(CatalogLabelWorkbook::sheet(std::vector<CatalogLabelRow>{{u"😀"_s, {}, {}, {}, {}}})
                    .contains("\xF0\x9F\x98\x80"))
        << "a pair is written as one UTF-8 character";
}

TEST(CatalogLabelWorkbook, NinetyNineRowsPerWorkbookThenAnArchiveOfBatches) {
    // 99 rows are the most that fit in one workbook. The 7 and the 3 are deliberately unrelated to
    // the row count: they must reach the result unchanged and not be recomputed from the rows.
    const CatalogLabelExportFile single = CatalogLabelWorkbook::build(false, 7, rows(99), 3, kModified);
    EXPECT_EQ(single.name, u"Ledgra_Produits.xlsx"_s);
    EXPECT_EQ(single.mimeType, QString::fromLatin1(kSheetMime));
    EXPECT_EQ(single.fileCount, 1);
    EXPECT_EQ(single.productCount, 7);
    EXPECT_EQ(single.unverifiedStockCount, 3);
    EXPECT_EQ(sheetRows(single.bytes), 100);
    // The last product sits in row 100 because the header takes row 1.
    EXPECT_TRUE(zipEntry(single.bytes, u"xl/worksheets/sheet1.xml"_s).contains("<row r=\"100\"><c r=\"A100\""));

    // One row more switches to an archive: 99 products go into the first workbook and one into the
    // second, which gives 100 and 2 sheet rows including the headers.
    const CatalogLabelExportFile batches = CatalogLabelWorkbook::build(false, 100, rows(100), 0, kModified);
    EXPECT_EQ(batches.name, u"Ledgra_Produits_Lots.zip"_s);
    EXPECT_EQ(batches.mimeType, u"application/zip"_s);
    EXPECT_EQ(batches.fileCount, 2);
    const std::vector<test::ZipEntryRead> inside = readZip(batches.bytes);
    // The count must hold before the two entries are indexed.
    ASSERT_EQ(inside.size(), 2u);
    EXPECT_EQ(inside[0].name, u"Ledgra_Produits_001.xlsx"_s);
    EXPECT_EQ(inside[1].name, u"Ledgra_Produits_002.xlsx"_s);
    expectStandardEntries(inside);
    EXPECT_EQ(sheetRows(inside[0].content), 100);
    EXPECT_EQ(sheetRows(inside[1].content), 2);
    EXPECT_TRUE(zipEntry(inside[1].content, u"xl/worksheets/sheet1.xml"_s).contains(cell("A2", "Article 100")))
        << "the second batch starts again at row 2";
    // The workbook inside the archive is a zip of its own and must carry the same fixed metadata.
    expectStandardEntries(readZip(inside[1].content));

    // The first argument selects the stock label names; the rule for splitting stays the same.
    const CatalogLabelExportFile stock = CatalogLabelWorkbook::build(true, 1, rows(1), 0, kModified);
    EXPECT_EQ(stock.name, u"Ledgra_Etiquettes_Stock.xlsx"_s);
    EXPECT_EQ(CatalogLabelWorkbook::build(true, 1, rows(199), 0, kModified).name,
              u"Ledgra_Etiquettes_Stock_Lots.zip"_s);
    // 199 rows split into 99, 99 and 1, hence three workbooks.
    EXPECT_EQ(readZip(CatalogLabelWorkbook::build(true, 1, rows(199), 0, kModified).bytes).size(), 3u);

    EXPECT_EQ(CatalogLabelWorkbook::batchName(false, 1), u"Ledgra_Produits_001.xlsx"_s);
    EXPECT_EQ(CatalogLabelWorkbook::batchName(true, 999), u"Ledgra_Etiquettes_Stock_999.xlsx"_s);
    // Three digits are a minimum width, not a limit: 1000 is written in full and not cut.
    EXPECT_EQ(CatalogLabelWorkbook::batchName(false, 1000), u"Ledgra_Produits_1000.xlsx"_s);
}

// 150 rows make two batches, so the comparison covers the outer archive as well as the workbooks
// in it. Any value taken from outside the arguments, such as a random identifier, would break the
// equality.
TEST(CatalogLabelWorkbook, TheSameRowsAndTimeGiveTheSameBytes) {
    EXPECT_EQ(CatalogLabelWorkbook::build(false, 1, rows(150), 0, kModified).bytes,
              CatalogLabelWorkbook::build(false, 1, rows(150), 0, kModified).bytes);
}

} // namespace
} // namespace ledgra
