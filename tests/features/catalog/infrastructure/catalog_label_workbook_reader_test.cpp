// The workbooks as a spreadsheet reader sees them: openpyxl (python3-openpyxl)
// opens each one and reads every cell back. Skipped where python3 or openpyxl
// is missing, except under CI, where the tool packages include it.
#include "features/catalog/infrastructure/catalog_label_workbook.h"

#include "core/json/canonical_json.h"
#include "features/catalog/catalog_test_rows.h"
#include "features/catalog/zip_reading.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ledgra {
namespace {

using namespace Qt::Literals::StringLiterals;

// A fixed time keeps the workbooks independent of the clock.
const Instant kModified = Instant::fromSecondsSinceEpoch(1767268800);

// Three things must hold: the process ended in time, it did not crash, and the import succeeded. A
// missing python3 fails the first, a missing openpyxl the last.
bool readerAvailable() {
    QProcess probe;
    probe.start(QStringLiteral(LEDGRA_TEST_PYTHON3), {u"-c"_s, u"import openpyxl"_s});
    return probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

// What openpyxl reads from the workbooks, one JSON object per file.
Json readWorkbooks(const QStringList &paths) {
    // The checks are EXPECT because ASSERT returns without a value and cannot be used in a
    // function that returns Json.
    QProcess reader;
    reader.start(QStringLiteral(LEDGRA_TEST_PYTHON3), QStringList{QStringLiteral(LEDGRA_WORKBOOK_READER)} + paths);
    EXPECT_TRUE(reader.waitForFinished(60000));
    EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    return parseJson(reader.readAllStandardOutput(), u"openpyxl"_s);
}

// The header row comes first, then five texts per product. A null text becomes an empty string, so
// the reader must report empty cells as "" and not leave them out.
Json expectedRows(const std::vector<CatalogLabelRow> &rows) {
    Json all = Json::array({Json::array({"Produit", "SKU", "Prix", "Devise", "Stock Ledgra"})});
    for (const CatalogLabelRow &row : rows) {
        Json cells = Json::array();
        for (const QString &text : row.texts()) {
            cells.push_back(text.toStdString());
        }
        all.push_back(cells);
    }
    return all;
}

TEST(CatalogLabelWorkbookReader, OpenpyxlReadsEveryCellBack) {
    if (!readerAvailable()) {
        // Under CI a missing tool is a failure, since a skip there would hide that this test never
        // ran.
        if (!qEnvironmentVariableIsEmpty("CI")) {
            FAIL() << "python3-openpyxl is one of the tool packages (scripts/packages.txt)";
        }
        GTEST_SKIP() << "python3 with openpyxl is not installed";
    }
    // These rows hold what a spreadsheet could alter: markup characters, leading and trailing
    // spaces, a carriage return, an emoji, and a text that looks like a formula but must come back
    // as text.
    std::vector<CatalogLabelRow> rows{
        {u"Beurre de karité «bio» & co"_s, u"KC-KAR-100"_s, u"3500"_s, u"XAF"_s, u"24.000"_s},
        {u"   Savon noir <250 g>"_s, QString(), u"0.05"_s, u"USD"_s, QString()},
        {u"Ligne\r\nsuite\tfin "_s, u"H&M"_s, u"-1.50"_s, u"EUR"_s, u"-0.500"_s},
        {u"Crème 🧴 visage"_s, u"=SUM(A1)"_s, u"1.000"_s, u"TND"_s, u"2.000"_s},
    };
    // Adds 116 plain rows to the four above. The total of 120 exceeds one workbook and forces an
    // archive.
    for (int n = 5; n <= 120; ++n) {
        rows.push_back({u"Article n° %1"_s.arg(n), u"SKU-%1"_s.arg(n), u"15.00"_s, u"EUR"_s, QString()});
    }

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The file is closed when the lambda returns, which flushes the bytes before python opens the
    // path.
    const auto written = [&](const QString &name, const QByteArray &bytes) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };

    const std::vector<CatalogLabelRow> first(rows.begin(), rows.begin() + 4);
    const CatalogLabelExportFile one = CatalogLabelWorkbook::build(false, 4, first, 0, kModified);
    const CatalogLabelExportFile batches = CatalogLabelWorkbook::build(false, 120, rows, 0, kModified);
    QStringList paths{written(one.name, one.bytes)};
    // Batch names carry a number, so they do not overwrite the single workbook in the same folder.
    for (const test::ZipEntryRead &batch : test::readZip(batches.bytes)) {
        paths << written(batch.name, batch.content);
    }
    // One single workbook plus two batches; the indexes into books below rely on this order.
    ASSERT_EQ(paths.size(), 3);

    const Json books = readWorkbooks(paths);
    ASSERT_TRUE(books.is_array());
    ASSERT_EQ(books.size(), 3u);
    for (const Json &book : books) {
        EXPECT_EQ(book["sheets"], Json::array({"Produits"}));
        EXPECT_EQ(book["columns"], 5) << "empty cells are cells";
    }
    EXPECT_EQ(books[0]["rows"], expectedRows(first));
    EXPECT_EQ(books[1]["rows"], expectedRows(std::vector<CatalogLabelRow>(rows.begin(), rows.begin() + 99)));
    // The second batch holds the remaining 21 rows, from index 99 on, and must repeat the header.
    EXPECT_EQ(books[2]["rows"], expectedRows(std::vector<CatalogLabelRow>(rows.begin() + 99, rows.end())));
}

} // namespace
} // namespace ledgra
