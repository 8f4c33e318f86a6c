/*
 * Lays out stock movements as a journal card, one line per movement in the order the history gives
 * them, with a button for the next page when a cursor says there is one. Everything is built in
 * the constructor from the inputs; the widget keeps just the button, and later pages come through
 * the caller's callback.
 */
#include "features/stock/presentation/stock_retail_history.h"

#include "core/formatters/stock_quantity_formatter.h"
#include "core/presentation/ledgra_icons.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_card.h"
#include "features/stock/domain/stock_retail_dates.h"
#include "features/stock/presentation/stock_retail_tables.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

// Returns the name of the first location whose id matches. An id absent from the list, or an empty
// list, gives the archived label, so a movement keeps its line even when its location is no longer
// listed.
QString StockRetailHistoryTable::locationName(const QList<StockLocation> &locations, const QString &locationId) {
    for (const StockLocation &location : locations) {
        if (location.id().value() == locationId) {
            return location.name();
        }
    }
    return u"Emplacement archivé"_s;
}

StockRetailHistoryTable::StockRetailHistoryTable(Inputs inputs, QWidget *parent) : QWidget(parent) {
    setObjectName(u"retail-history"_s);
    QList<LedgraTableRow> rows;
    for (const StockRetailMovement &movement : inputs.history.movements()) {
        LedgraTableRow row;
        row.key = movement.id;
        // Copied so that the label factory below owns its text and does not depend on the movement
        // or the inputs still existing when it runs.
        const QString reference = movement.sourceId;
        row.cells << LedgraTableCell(StockRetailDates::timestamp(movement.occurredAt, inputs.timezone))
                  << LedgraTableCell(StockRetailDates::timestamp(movement.recordedAt, inputs.timezone))
                  << LedgraTableCell(stockRetailProductLabel(movement.sku, movement.name))
                  << LedgraTableCell(locationName(inputs.locations, movement.locationId))
                  << LedgraTableCell(stockRetailMovementKindLabel(movement.kind))
                  << LedgraTableCell(formatStockQuantity(movement.quantityDeltaMilliunits, true))
                  << LedgraTableCell::widget([reference] {
                         auto *label = new QLabel(reference);
                         label->setObjectName(u"retail-history-reference"_s);
                         // Plain text shows the reference literally, even if it contains something
                         // that looks like markup. It can be selected with mouse or keyboard,
                         // which a text label does not allow by default.
                         label->setTextFormat(Qt::PlainText);
                         label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
                         return label;
                     });
        rows.append(row);
    }
    // The title depends on whether the summary may be seen: the shop's journal if so, otherwise
    // "Vos mouvements". The seven headings match the order of the cells added above.
    LedgraCard *card = stockRetailTableCard(
        u"retail-history-card"_s, inputs.history.summaryVisible() ? u"Journal du stock"_s : u"Vos mouvements"_s,
        u"Date du mouvement et date d’enregistrement dans le fuseau de la boutique."_s,
        u"Aucun mouvement sur cette période."_s,
        {{u"Date du mouvement"_s, 180, false},
         {u"Enregistré le"_s, 180, false},
         {u"Produit"_s, 380, false},
         {u"Emplacement"_s, 180, false},
         {u"Opération"_s, 180, false},
         {u"Quantité"_s, 120, true},
         {u"Référence"_s, 310, false}},
        std::move(rows), this);
    // Without a next cursor no button is made, and loadMoreButton() stays null.
    if (inputs.history.nextCursor()) {
        const bool loading = inputs.loadingMore;
        m_loadMore = new LedgraActionButton(ledgraIcon(u"expand_more"_s),
                                            loading ? u"Chargement…"_s : u"Charger la suite"_s,
                                            LedgraActionStyle::outlined, card);
        m_loadMore->setObjectName(u"retail-history-load-more"_s);
        // While a page is loading the button gets an empty handler, so a second press cannot ask
        // for the same page again.
        m_loadMore->setOnPressed(loading || !inputs.onLoadMore ? std::function<void()>() : inputs.onLoadMore);
        auto *line = new QHBoxLayout;
        line->addWidget(m_loadMore);
        line->addStretch(1);
        card->body()->addLayout(line);
    }
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(card);
}

LedgraPinnedDataTable *StockRetailHistoryTable::table() const { return stockRetailTableOf(this); }

} // namespace ledgra
