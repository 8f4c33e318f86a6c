/*
 * Saves a finished PDF to a place the user picks: savePdf checks the name and bytes, awaits the
 * location picker, then awaits the writer. Both steps are functions given to the constructor; the
 * ones here wrap a save dialog and a QSaveFile.
 */
#include "features/documents/infrastructure/printing/file_selector_pdf_save_dialog.h"

#include "core/domain/ledgra_errors.h"

#include <QRegularExpression>
#include <QSaveFile>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

// The captured shared pointer keeps the dialog alive as long as the picker.
PdfSaveLocationPicker pdfSaveLocationPicker(std::shared_ptr<LedgraSaveFileDialog> dialog) {
    return [dialog](QString suggestedName) { return dialog->chooseSaveLocation(std::move(suggestedName), u"PDF (*.pdf)"_s); };
}

QCoro::Task<void> writePdfFile(QString path, QByteArray bytes) {
    // QSaveFile replaces the target only on commit, so a failed write leaves an existing file
    // intact.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        file.cancelWriting();
        throw StateException(u"Le fichier PDF n’a pas pu être écrit."_s);
    }
    co_return;
}

FileSelectorPdfSaveDialog::FileSelectorPdfSaveDialog(PdfSaveLocationPicker pickLocation, PdfFileWriter write)
    : m_pickLocation(std::move(pickLocation)), m_write(std::move(write)) {}

QCoro::Task<bool> FileSelectorPdfSaveDialog::savePdf(QByteArray bytes, QString fileName) {
    static const QRegularExpression safeName(u"\\A[A-Za-z0-9][A-Za-z0-9._-]{0,179}\\.pdf\\z"_s);
    // The name has at most 184 characters: one letter or digit, up to 179 more, and ".pdf".
    if (!safeName.match(fileName).hasMatch() || bytes.size() < 5 || !bytes.startsWith("%PDF-")) {
        throw FormatException(u"Sortie PDF locale invalide."_s);
    }
    // Copies: the coroutine may outlive this dialog while the user chooses.
    const PdfSaveLocationPicker pick = m_pickLocation;
    const PdfFileWriter write = m_write;
    QCoro::Task<std::optional<QString>> choosing = pick(fileName);
    const std::optional<QString> location = co_await std::move(choosing);
    // Cancelling returns false; invalid input and failed writes throw.
    if (!location || location->isEmpty()) {
        co_return false;
    }
    QCoro::Task<void> writing = write(*location, bytes);
    co_await std::move(writing);
    co_return true;
}

} // namespace ledgra
