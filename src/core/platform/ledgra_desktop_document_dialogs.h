#pragma once

#include "core/platform/ledgra_document_dialogs.h"

namespace ledgra {

// The toolkit's print dialog over the active window.
class LedgraDesktopPrintDialog final : public LedgraPrintDialog {
public:
    QCoro::Task<bool> choosePrinter(QPrinter &printer, int pageCount) override;
};

// The toolkit's save-file dialog over the active window, starting in the
// user's documents folder with the suggested name.
class LedgraDesktopSaveFileDialog final : public LedgraSaveFileDialog {
public:
    QCoro::Task<std::optional<QString>> chooseSaveLocation(QString suggestedName, QString filter) override;
};

class LedgraDesktopOpenFileDialog final : public LedgraOpenFileDialog {
public:
    QCoro::Task<std::optional<QString>> chooseFile(QString groupLabel, QStringList extensions) override;
};

} // namespace ledgra
