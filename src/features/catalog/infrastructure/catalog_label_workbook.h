#pragma once

#include "core/domain/instant.h"
#include "features/catalog/domain/catalog_label_export_file.h"

#include <QByteArray>
#include <QString>

#include <span>
#include <vector>

namespace ledgra {

// Label rows as spreadsheet workbooks (XLSX) written part by part: one sheet
// "Produits" of inline strings only, so that no catalog text is ever read as
// a formula or a number. At most 99 data rows per workbook; more make an
// archive of numbered workbooks, one batch each for the label printer's
// application.
class CatalogLabelWorkbook {
public:
    static constexpr int kRowsPerWorkbook = 99;

    // One workbook, or the archive of batches; `modified` dates every entry.
    // FormatException "Caractère produit incompatible avec Excel." for a text
    // that XML cannot hold.
    static CatalogLabelExportFile build(bool stockLabels, int productCount, const std::vector<CatalogLabelRow> &rows,
                                        int unverifiedStockCount, Instant modified);

    // The five parts of one workbook, zipped.
    static QByteArray xlsx(std::span<const CatalogLabelRow> rows, Instant modified);
    // The sheet part: the header row, then the rows.
    static QByteArray sheet(std::span<const CatalogLabelRow> rows);

    // "Ledgra_Produits" or "Ledgra_Etiquettes_Stock".
    static QString namePrefix(bool stockLabels);
    // The workbook of batch `number` (from 1) inside an archive: "…_001.xlsx", "…_1000.xlsx".
    static QString batchName(bool stockLabels, int number);
};

} // namespace ledgra
