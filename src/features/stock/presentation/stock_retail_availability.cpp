/*
 * Turns availability rows into a table card with the product label and its formatted stock
 * figures. The constructor does the work: it converts the rows in their given order, then hands
 * them to the shared card helper, whose table is looked up again by table() rather than stored
 * here.
 */
#include "features/stock/presentation/stock_retail_availability.h"

#include "core/formatters/stock_quantity_formatter.h"
#include "core/widgets/ledgra_card.h"
#include "features/stock/presentation/stock_retail_tables.h"

#include <QVBoxLayout>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

StockRetailAvailabilityTable::StockRetailAvailabilityTable(QList<StockRetailAvailability> rows, QWidget *parent)
    : QWidget(parent) {
    setObjectName(u"retail-availability"_s);
    QList<LedgraTableRow> tableRows;
    for (const StockRetailAvailability &row : rows) {
        // One flag covers the three figures: when it is false, the line reads "Non renseigné"
        // three times rather than showing numbers that would pass for real stock.
        const auto q = [&row](qint64 value) {
            return LedgraTableCell(row.quantityKnown ? formatStockQuantity(value) : u"Non renseigné"_s);
        };
        LedgraTableRow line;
        line.key = row.catalogItemId;
        // The cells follow the order of the four headings passed to the card below, so a column
        // added here needs its heading there.
        line.cells << LedgraTableCell(stockRetailProductLabel(row.sku, row.name)) << q(row.currentOnHandMilliunits)
                   << q(row.currentReservedMilliunits) << q(row.currentAvailableMilliunits);
        tableRows.append(line);
    }
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(stockRetailTableCard(u"retail-availability-card"_s, u"Disponibilités par produit"_s, {},
                                           u"Aucun stock disponible dans cet emplacement."_s,
                                           {{u"Produit"_s, 380, false},
                                            {u"En stock"_s, 160, true},
                                            {u"Réservé"_s, 160, true},
                                            {u"Disponible"_s, 160, true}},
                                           std::move(tableRows), this));
}

LedgraPinnedDataTable *StockRetailAvailabilityTable::table() const { return stockRetailTableOf(this); }

} // namespace ledgra
