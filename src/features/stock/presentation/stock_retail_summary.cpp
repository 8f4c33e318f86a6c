/*
 * Turns summary rows into table cells once, at construction, and hands them to the shared card
 * builder, which shows either the table or an empty text. The figures are displayed as they
 * arrive; the equation in the subtitle is explained to the reader but not computed here. To show
 * other rows, a new widget is needed.
 */
#include "features/stock/presentation/stock_retail_summary.h"

#include "core/formatters/stock_quantity_formatter.h"
#include "core/widgets/ledgra_card.h"
#include "features/stock/presentation/stock_retail_tables.h"

#include <QLabel>
#include <QVBoxLayout>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

StockRetailSummaryTable::StockRetailSummaryTable(QList<StockRetailSummary> rows, QWidget *parent) : QWidget(parent) {
    setObjectName(u"retail-summary"_s);
    const QString unknown = u"Non renseigné"_s;
    QList<LedgraTableRow> tableRows;
    for (const StockRetailSummary &row : rows) {
        const auto q = [](qint64 value) { return LedgraTableCell(formatStockQuantity(value)); };
        LedgraTableRow line;
        line.key = row.catalogItemId;
        // The cells follow the order of the nine columns declared below, so a change to one list
        // needs the same change in the other. Closing depends on knownAtPeriodEnd, while stock on
        // hand and available depend on quantityKnown; a row can therefore show a closing figure
        // and still read "Non renseigné" for the current stock.
        line.cells << LedgraTableCell(stockRetailProductLabel(row.sku, row.name)) << q(row.openingMilliunits)
                   << q(row.receiptsMilliunits) << q(row.soldMilliunits) << q(row.otherMilliunits)
                   << (row.knownAtPeriodEnd ? q(row.closingMilliunits) : LedgraTableCell(unknown))
                   << (row.quantityKnown ? q(row.currentOnHandMilliunits) : LedgraTableCell(unknown))
                   << q(row.currentReservedMilliunits)
                   << (row.quantityKnown ? q(row.currentAvailableMilliunits) : LedgraTableCell(unknown));
        tableRows.append(line);
    }
    // Read before the rows are moved into the card, after which the list must not be relied on.
    const bool empty = tableRows.isEmpty();
    LedgraCard *card = stockRetailTableCard(
        u"retail-summary-card"_s, u"Stock de la période"_s,
        u"Initial + entrées − vendu + autres = actuel à la fin de la période."_s,
        u"Aucun mouvement sur cette période. Activez le suivi des produits puis enregistrez une entrée."_s,
        {{u"Produit"_s, 380, false},
         {u"Initial"_s, 90, true},
         {u"Entrées"_s, 90, true},
         {u"Vendu"_s, 90, true},
         {u"Autres"_s, 90, true},
         {u"Actuel"_s, 160, true},
         {u"En stock maintenant"_s, 180, true},
         {u"Réservé"_s, 100, true},
         {u"Disponible"_s, 160, true}},
        std::move(tableRows), this);
    // The note explains the "Autres" column, so it is left out when the card shows only the empty
    // text.
    if (!empty) {
        auto *note = new QLabel(u"Autres : retours, transferts et ajustements. Les réservations ne sont pas des ventes."_s,
                                card);
        note->setObjectName(u"retail-summary-note"_s);
        note->setWordWrap(true);
        QFont small = note->font();
        small.setPixelSize(12);
        note->setFont(small);
        note->setForegroundRole(QPalette::PlaceholderText);
        card->body()->addWidget(note);
    }
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(card);
}

// The search starts from this widget and reaches the table inside the card; it gives null when
// there were no rows.
LedgraPinnedDataTable *StockRetailSummaryTable::table() const { return stockRetailTableOf(this); }

} // namespace ledgra
