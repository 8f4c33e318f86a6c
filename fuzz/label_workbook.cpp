// Label workbook text: catalog texts from the backend written as the cells of
// a label sheet. The input is the texts of the rows, cut at every "|", five to
// a row (UTF-8, or UTF-16 after a first byte 0xFF, so that lone surrogates
// come through too). A text XML 1.0 cannot carry must be refused; anything else must come
// back from an XML reader exactly as given, whitespace and carriage returns
// included, and a whole workbook must unzip to that very sheet.
#include "core/domain/ledgra_errors.h"
#include "features/catalog/infrastructure/catalog_label_workbook.h"

#include "fuzz_support.h"

#include <zip.h>

#include <QXmlStreamReader>

using namespace ledgra;

namespace {

constexpr std::size_t kMaxRows = 120;

// The Char production of XML 1.0, from UTF-16.
bool xmlCanCarry(const QString &text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        if (QChar::isHighSurrogate(unit)) {
            if (i + 1 >= text.size() || !QChar::isLowSurrogate(text.at(i + 1).unicode())) {
                return false;
            }
            ++i;
            continue;
        }
        if (QChar::isLowSurrogate(unit) || unit == 0xFFFE || unit == 0xFFFF ||
            (unit < 0x20 && unit != u'\t' && unit != u'\n' && unit != u'\r')) {
            return false;
        }
    }
    return true;
}

// Every cell text of the sheet, row by row; none when the XML is not well formed.
std::optional<std::vector<QStringList>> readBack(const QByteArray &sheet) {
    QXmlStreamReader xml(sheet);
    std::vector<QStringList> rows;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        if (xml.name() == QLatin1String("row")) {
            rows.emplace_back();
        } else if (xml.name() == QLatin1String("t") && !rows.empty()) {
            rows.back().append(xml.readElementText());
        } else if (xml.name() != QLatin1String("worksheet") && xml.name() != QLatin1String("sheetData") &&
                   xml.name() != QLatin1String("c") && xml.name() != QLatin1String("is")) {
            return std::nullopt; // no element but the cell's own
        }
    }
    if (xml.hasError()) {
        return std::nullopt;
    }
    return rows;
}

QByteArray sheetInside(const QByteArray &xlsx) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(xlsx.constData(), zip_uint64_t(xlsx.size()), 0, &error);
    zip_t *archive = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    zip_error_fini(&error);
    if (!archive) {
        zip_source_free(source);
        return {};
    }
    QByteArray content;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_get_num_entries(archive, 0) == 5 && zip_stat_index(archive, 4, 0, &stat) == 0 &&
        QByteArray(stat.name) == "xl/worksheets/sheet1.xml") {
        content.resize(qsizetype(stat.size));
        zip_file_t *file = zip_fopen_index(archive, 4, 0);
        if (!file || zip_fread(file, content.data(), stat.size) != zip_int64_t(stat.size)) {
            content.clear();
        }
        if (file) {
            zip_fclose(file);
        }
    }
    zip_close(archive);
    return content;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString input =
        size > 0 && data[0] == 0xFF
            ? QString::fromUtf16(reinterpret_cast<const char16_t *>(fuzz::bytesOf(data + 1, size - 1).constData()),
                                 qsizetype((size - 1) / 2))
            : fuzz::textOf(data, size);
    const QStringList texts = input.split(u'|');
    std::vector<CatalogLabelRow> rows;
    bool carried = true;
    for (qsizetype i = 0; i < texts.size() && rows.size() < kMaxRows; i += 5) {
        CatalogLabelRow row{texts.value(i), texts.value(i + 1), texts.value(i + 2), texts.value(i + 3),
                            texts.value(i + 4)};
        for (const QString &text : row.texts()) {
            carried = carried && xmlCanCarry(text);
        }
        rows.push_back(std::move(row));
    }

    QByteArray sheet;
    const bool accepted = fuzz::accepts<FormatException>([&] { sheet = CatalogLabelWorkbook::sheet(rows); });
    fuzz::require(accepted == carried, "refused exactly when XML cannot carry a text");
    if (!accepted) {
        return 0;
    }
    const std::optional<std::vector<QStringList>> read = readBack(sheet);
    fuzz::require(read.has_value(), "a well-formed sheet of cells only");
    fuzz::require(read->size() == rows.size() + 1, "the header and every row");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto expected = rows[i].texts();
        fuzz::require((*read)[i + 1] == QStringList(expected.cbegin(), expected.cend()), "every text read back whole");
    }

    if (rows.size() <= 3) { // the archive is slow next to the text; a few rows show it
        const QByteArray xlsx = CatalogLabelWorkbook::xlsx(rows, Instant::fromSecondsSinceEpoch(1767268800));
        fuzz::require(sheetInside(xlsx) == sheet, "the workbook unzips to its sheet");
    }
    return 0;
}
