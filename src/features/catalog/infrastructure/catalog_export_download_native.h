#pragma once

#include "core/platform/ledgra_document_dialogs.h"
#include "features/catalog/domain/catalog_label_export_file.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace ledgra {

// Offers a finished export for saving: "Fichier enregistré" once the file is
// whole on disk, none when the user chose no location. Any failure of the
// dialog or the write reaches the caller.
using CatalogLabelDownload = std::function<QCoro::Task<std::optional<QString>>(CatalogLabelExportFile file)>;
// Writes the bytes to the path, all or nothing.
using CatalogExportFileWriter = std::function<QCoro::Task<void>(QString path, QByteArray bytes)>;

// Through a QSaveFile: the file appears only once committed. StateException
// "Le fichier d’export n’a pas pu être écrit." otherwise.
QCoro::Task<void> writeCatalogExportFile(QString path, QByteArray bytes);

// The save dialog of the document output with the one type group
// "Excel / lots d’étiquettes" and the file's extension ("xlsx", or "zip" for
// an archive), the file's own name suggested.
QCoro::Task<std::optional<QString>> downloadCatalogLabels(CatalogLabelExportFile file,
                                                          std::shared_ptr<LedgraSaveFileDialog> dialog,
                                                          CatalogExportFileWriter write = writeCatalogExportFile);
// The same, bound to a dialog and a writer.
CatalogLabelDownload catalogLabelDownload(std::shared_ptr<LedgraSaveFileDialog> dialog,
                                          CatalogExportFileWriter write = writeCatalogExportFile);

} // namespace ledgra
