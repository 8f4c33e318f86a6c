#pragma once

#include "core/domain/instant.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace ledgra {

// One file of an archive: its name inside the archive (UTF-8, no folders
// added for it) and its content.
struct CatalogZipEntry {
    QString name;
    QByteArray bytes;
};

// A ZIP archive made in memory, its entries in the given order, each
// deflated, with the Unix mode 0644 and `modified` as its time. Nothing
// touches the disk. StateException when the archive cannot be made.
QByteArray writeCatalogZipArchive(const std::vector<CatalogZipEntry> &entries, Instant modified);

} // namespace ledgra
