#pragma once

#include <zip.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <ctime>
#include <vector>

namespace ledgra::test {

// One entry of an archive as libzip reads it back.
struct ZipEntryRead {
    QString name;
    int method = -1;
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    time_t modified = 0;
    QByteArray content;
};

// Every entry of the archive in its stored order; none when it cannot be opened.
inline std::vector<ZipEntryRead> readZip(const QByteArray &archive) {
    std::vector<ZipEntryRead> entries;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(archive.constData(), zip_uint64_t(archive.size()), 0, &error);
    zip_t *zip = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    zip_error_fini(&error);
    if (!zip) {
        if (source) {
            zip_source_free(source);
        }
        return entries;
    }
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        ZipEntryRead entry;
        zip_stat_t stat;
        zip_stat_init(&stat);
        zip_stat_index(zip, zip_uint64_t(i), 0, &stat);
        entry.name = QString::fromUtf8(stat.name);
        entry.method = stat.comp_method;
        entry.modified = stat.mtime;
        zip_file_get_external_attributes(zip, zip_uint64_t(i), 0, &entry.system, &entry.attributes);
        entry.content.resize(qsizetype(stat.size));
        if (zip_file_t *file = zip_fopen_index(zip, zip_uint64_t(i), 0)) {
            zip_fread(file, entry.content.data(), stat.size);
            zip_fclose(file);
        }
        entries.push_back(entry);
    }
    zip_close(zip);
    return entries;
}

// The content of the named entry; empty when absent.
inline QByteArray zipEntry(const QByteArray &archive, const QString &name) {
    for (const ZipEntryRead &entry : readZip(archive)) {
        if (entry.name == name) {
            return entry.content;
        }
    }
    return {};
}

// The texts of a workbook's sheet, row by row, the header first; as an XML
// reader gives them back.
inline QList<QStringList> sheetTexts(const QByteArray &xlsx) {
    QXmlStreamReader xml(zipEntry(xlsx, QStringLiteral("xl/worksheets/sheet1.xml")));
    QList<QStringList> rows;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        if (xml.name() == QLatin1String("row")) {
            rows.append(QStringList());
        } else if (xml.name() == QLatin1String("t") && !rows.isEmpty()) {
            rows.last().append(xml.readElementText());
        }
    }
    return xml.hasError() ? QList<QStringList>{} : rows;
}

// The data rows of an export: its one workbook, or every batch in turn.
inline QList<QStringList> exportedRows(const QByteArray &bytes, bool archive) {
    QList<QStringList> rows;
    if (!archive) {
        rows = sheetTexts(bytes);
        if (!rows.isEmpty()) {
            rows.removeFirst();
        }
        return rows;
    }
    for (const ZipEntryRead &batch : readZip(bytes)) {
        rows += exportedRows(batch.content, false);
    }
    return rows;
}

} // namespace ledgra::test
