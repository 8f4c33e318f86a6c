#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <QStringList>

#include <optional>

class QPrinter;

namespace ledgra {

// The system's print dialog; printing gets it from its owner so that tests
// answer it without a window.
class LedgraPrintDialog {
public:
    virtual ~LedgraPrintDialog() = default;
    // Lets the user choose a printer for `printer`, which already carries the
    // document's page; true when the user asked to print. A closed dialog is false.
    virtual QCoro::Task<bool> choosePrinter(QPrinter &printer, int pageCount) = 0;
};

// The system's save-file dialog.
class LedgraSaveFileDialog {
public:
    virtual ~LedgraSaveFileDialog() = default;
    // The path the user chose, or none when no location was chosen. `filter`
    // is the one type group offered, e.g. "PDF (*.pdf)".
    virtual QCoro::Task<std::optional<QString>> chooseSaveLocation(QString suggestedName, QString filter) = 0;
};

// The system's open-file dialog with one type group: a label and the
// extensions it offers ("png", "jpg"). The chosen path, or none when cancelled;
// what the file holds is the caller's to check.
class LedgraOpenFileDialog {
public:
    virtual ~LedgraOpenFileDialog() = default;
    virtual QCoro::Task<std::optional<QString>> chooseFile(QString groupLabel, QStringList extensions) = 0;
};

} // namespace ledgra
