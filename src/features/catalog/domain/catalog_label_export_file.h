#pragma once

#include <QByteArray>
#include <QString>

#include <array>

namespace ledgra {

// One line of a label workbook: what the label printer's application prints.
struct CatalogLabelRow {
    QString name;
    QString code;     // physical product code, else SKU, else empty
    QString price;    // plain decimal, "1.50"
    QString currency; // the article's currency code
    QString stock;    // units with three decimals, "2.000", or empty

    std::array<QString, 5> texts() const { return {name, code, price, currency, stock}; }

    friend bool operator==(const CatalogLabelRow &, const CatalogLabelRow &) = default;
};

// A finished export, ready to be offered for saving: one workbook, or an
// archive of numbered workbooks.
struct CatalogLabelExportFile {
    static constexpr const char *kWorkbookMimeType = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
    static constexpr const char *kArchiveMimeType = "application/zip";

    QString name;
    QString mimeType;
    QByteArray bytes;
    int productCount = 0;         // articles, not rows
    int fileCount = 0;            // workbooks
    int unverifiedStockCount = 0; // articles whose stock cell stayed empty

    friend bool operator==(const CatalogLabelExportFile &, const CatalogLabelExportFile &) = default;
};

} // namespace ledgra
