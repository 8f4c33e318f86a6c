/*
 * Saves a finished label export where the user chooses. The file name is checked first, then the
 * dialog is awaited, and the writer runs only once a location is known. Dialog and writer are
 * passed in, so either can be replaced without touching this sequence.
 */
#include "features/catalog/infrastructure/catalog_export_download_native.h"

#include "core/domain/ledgra_errors.h"

#include <QRegularExpression>
#include <QSaveFile>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

QCoro::Task<void> writeCatalogExportFile(QString path, QByteArray bytes) {
    QSaveFile file(path);
    // The steps run in this order and stop at the first failure; a short write counts as one.
    // Until commit() succeeds, a file already at the path keeps its content.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        file.cancelWriting();
        throw StateException(u"Le fichier d’export n’a pas pu être écrit."_s);
    }
    co_return;
}

QCoro::Task<std::optional<QString>> downloadCatalogLabels(CatalogLabelExportFile file,
                                                          std::shared_ptr<LedgraSaveFileDialog> dialog,
                                                          CatalogExportFileWriter write) {
    // The names are the program's own; still, nothing but a plain file name
    // is ever suggested, so no text can point the dialog at another folder.
    static const QRegularExpression safeName(u"\\A[A-Za-z0-9][A-Za-z0-9._-]{0,179}\\.(xlsx|zip)\\z"_s);
    if (!dialog || !safeName.match(file.name).hasMatch()) {
        throw StateException(u"Sortie Excel locale invalide."_s);
    }
    // The pattern above admits two endings, so a name without ".zip" ends in ".xlsx".
    const QString extension = file.name.endsWith(u".zip"_s) ? u"zip"_s : u"xlsx"_s;
    const QString filter = u"Excel / lots d’étiquettes (*."_s + extension + u')';
    QCoro::Task<std::optional<QString>> choosing = dialog->chooseSaveLocation(file.name, filter);
    const std::optional<QString> location = co_await std::move(choosing);
    // A dismissed dialog is a normal end, not an error.
    if (!location || location->isEmpty()) {
        co_return std::nullopt;
    }
    QCoro::Task<void> writing = write(*location, file.bytes);
    co_await std::move(writing);
    co_return u"Fichier enregistré"_s;
}

CatalogLabelDownload catalogLabelDownload(std::shared_ptr<LedgraSaveFileDialog> dialog,
                                          CatalogExportFileWriter write) {
    // Each call copies the dialog pointer and the writer into the coroutine's own parameters, so
    // the function can be called repeatedly and a running save does not depend on the lambda's
    // captures.
    return [dialog = std::move(dialog), write = std::move(write)](CatalogLabelExportFile file) {
        return downloadCatalogLabels(std::move(file), dialog, write);
    };
}

} // namespace ledgra
