#pragma once

#include "core/platform/ledgra_document_dialogs.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace ledgra {

// Saves PDF bytes where the user chooses.
class PdfSaveDialog {
public:
    virtual ~PdfSaveDialog() = default;
    // True when written, false when no location was chosen.
    virtual QCoro::Task<bool> savePdf(QByteArray bytes, QString fileName) = 0;
};

// Asks for a save location given a suggested name; none when the user chose none.
using PdfSaveLocationPicker = std::function<QCoro::Task<std::optional<QString>>(QString suggestedName)>;
// Writes the bytes to the path, all or nothing.
using PdfFileWriter = std::function<QCoro::Task<void>(QString path, QByteArray bytes)>;

// The save-file dialog with the one type group "PDF (*.pdf)".
PdfSaveLocationPicker pdfSaveLocationPicker(std::shared_ptr<LedgraSaveFileDialog> dialog);
// Through a QSaveFile: the file appears only once it is whole. StateException
// "Le fichier PDF n’a pas pu être écrit." when it cannot be written or committed.
QCoro::Task<void> writePdfFile(QString path, QByteArray bytes);

class FileSelectorPdfSaveDialog final : public PdfSaveDialog {
public:
    FileSelectorPdfSaveDialog(PdfSaveLocationPicker pickLocation, PdfFileWriter write = writePdfFile);

    // FormatException "Sortie PDF locale invalide." for a name outside
    // ^[A-Za-z0-9][A-Za-z0-9._-]{0,179}\.pdf$ or bytes that are not a PDF,
    // before any dialog opens.
    QCoro::Task<bool> savePdf(QByteArray bytes, QString fileName) override;

private:
    PdfSaveLocationPicker m_pickLocation;
    PdfFileWriter m_write;
};

} // namespace ledgra
