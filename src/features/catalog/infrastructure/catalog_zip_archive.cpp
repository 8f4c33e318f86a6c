#include "features/catalog/infrastructure/catalog_zip_archive.h"

#include "core/domain/ledgra_errors.h"

#include <zip.h>

#include <cstdio>
#include <ctime>
#include <limits>
#include <memory>

namespace ledgra {

namespace {

[[noreturn]] void fail() {
    throw StateException(QStringLiteral("Archive ZIP impossible à écrire."));
}

// The archive's own buffer: one reference for us, one for the open archive.
struct SourceRelease {
    void operator()(zip_source_t *source) const { zip_source_free(source); }
};
struct ArchiveDiscard {
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
using Source = std::unique_ptr<zip_source_t, SourceRelease>;
using Archive = std::unique_ptr<zip_t, ArchiveDiscard>;

QByteArray contentOf(zip_source_t *source) {
    if (zip_source_open(source) < 0) {
        fail();
    }
    QByteArray bytes;
    if (zip_source_seek(source, 0, SEEK_END) == 0) {
        const zip_int64_t size = zip_source_tell(source);
        if (size >= 0 && size <= zip_int64_t(std::numeric_limits<qsizetype>::max()) &&
            zip_source_seek(source, 0, SEEK_SET) == 0) {
            bytes.resize(qsizetype(size));
            if (zip_source_read(source, bytes.data(), zip_uint64_t(size)) != size) {
                bytes.clear();
            }
        }
    }
    zip_source_close(source);
    if (bytes.isEmpty()) {
        fail();
    }
    return bytes;
}

} // namespace

QByteArray writeCatalogZipArchive(const std::vector<CatalogZipEntry> &entries, Instant modified) {
    zip_error_t error;
    zip_error_init(&error);
    Source buffer(zip_source_buffer_create(nullptr, 0, 0, &error));
    zip_error_fini(&error);
    if (!buffer) {
        fail();
    }
    zip_error_init(&error);
    zip_t *opened = zip_open_from_source(buffer.get(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    zip_error_fini(&error);
    if (!opened) {
        fail();
    }
    // The open archive now holds the buffer; keep it past zip_close to read it back.
    zip_source_keep(buffer.get());
    Archive archive(opened);

    const time_t when = time_t(modified.secondsSinceEpoch());
    for (const CatalogZipEntry &entry : entries) {
        // The content stays alive in `entries` until the archive is closed.
        zip_source_t *content = zip_source_buffer(archive.get(), entry.bytes.constData(),
                                                  zip_uint64_t(entry.bytes.size()), 0);
        if (!content) {
            fail();
        }
        const QByteArray name = entry.name.toUtf8();
        const zip_int64_t index = zip_file_add(archive.get(), name.constData(), content, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(content);
            fail();
        }
        const auto at = zip_uint64_t(index);
        // Deflate named outright: the default may store small entries as they are.
        if (zip_set_file_compression(archive.get(), at, ZIP_CM_DEFLATE, 0) < 0 ||
            zip_file_set_mtime(archive.get(), at, when, 0) < 0 ||
            zip_file_set_external_attributes(archive.get(), at, 0, ZIP_OPSYS_UNIX, zip_uint32_t(0100644) << 16) <
                0) {
            fail();
        }
    }
    if (zip_close(archive.get()) < 0) {
        fail();
    }
    // Closed: nothing is left to discard.
    static_cast<void>(archive.release());
    return contentOf(buffer.get());
}

} // namespace ledgra
