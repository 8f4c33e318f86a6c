#pragma once

#include "core/platform/ledgra_document_dialogs.h"

#include <QPrinter>
#include <QStringList>

#include <optional>

namespace ledgra::test {

// The print dialog as a user answers it: dismissed, or printing into a PDF
// file (the test's stand-in for a printer).
class AnsweringPrintDialog final : public LedgraPrintDialog {
public:
    QCoro::Task<bool> choosePrinter(QPrinter &printer, int) override {
        ++asked;
        if (!outputPath) {
            co_return false;
        }
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(*outputPath);
        printer.setResolution(96);
        co_return true;
    }
    std::optional<QString> outputPath; // none: the user closes the dialog
    int asked = 0;
};

// The save dialog: no location, or the path the test chose.
class AnsweringSaveDialog final : public LedgraSaveFileDialog {
public:
    QCoro::Task<std::optional<QString>> chooseSaveLocation(QString suggestedName, QString filter) override {
        ++asked;
        suggested << suggestedName;
        filters << filter;
        co_return std::optional<QString>(path); // a copy: co_return would move the member
    }
    std::optional<QString> path;
    QStringList suggested;
    QStringList filters;
    int asked = 0;
};

} // namespace ledgra::test
