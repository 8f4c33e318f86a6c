/*
 * Shows the toolkit's print, save and open dialogs. The coroutines never suspend: each dialog runs
 * its own nested event loop, so other events are handled while the call is in progress. An empty
 * path from a file dialog becomes nullopt.
 */
#include "core/platform/ledgra_desktop_document_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>

namespace ledgra {

QCoro::Task<bool> LedgraDesktopPrintDialog::choosePrinter(QPrinter &printer, int pageCount) {
    // While exec() runs, the parent window can be destroyed and take the dialog with it. The
    // QPointer is then null and the delete below does nothing, where a raw pointer would be
    // deleted twice.
    QPointer<QPrintDialog> dialog = new QPrintDialog(&printer, QApplication::activeWindow());
    // A pageCount of 0 still gives the valid range 1 to 1.
    dialog->setMinMax(1, qMax(1, pageCount));
    dialog->setOption(QAbstractPrintDialog::PrintToFile, false);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    delete dialog.data();
    co_return accepted;
}

QCoro::Task<std::optional<QString>> LedgraDesktopSaveFileDialog::chooseSaveLocation(QString suggestedName,
                                                                                   QString filter) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty()) {
        folder = QDir::homePath();
    }
    const QString path = QFileDialog::getSaveFileName(QApplication::activeWindow(), QString(),
                                                      QDir(folder).filePath(suggestedName), filter);
    co_return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

QCoro::Task<std::optional<QString>> LedgraDesktopOpenFileDialog::chooseFile(QString groupLabel,
                                                                          QStringList extensions) {
    // Extensions come without a dot: "Images" with png and jpg gives "Images (*.png *.jpg)".
    QStringList patterns;
    for (const QString &extension : extensions) {
        patterns << QStringLiteral("*.") + extension;
    }
    const QString filter = groupLabel + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    const QString path = QFileDialog::getOpenFileName(QApplication::activeWindow(), QString(), QString(), filter);
    co_return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

} // namespace ledgra
