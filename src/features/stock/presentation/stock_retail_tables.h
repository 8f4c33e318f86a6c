#pragma once

#include "core/widgets/ledgra_pinned_data_table.h"

#include <QList>
#include <QString>

#include <optional>

class QScrollArea;

namespace ledgra {

class LedgraCard;

// The product of a stock row as the retail tables name it: the code, or
// "Sans code", then " · " and the name.
QString stockRetailProductLabel(const std::optional<QString> &sku, const QString &name);

// A journal movement's kind as people read it; an unknown kind as it came.
QString stockRetailMovementKindLabel(const QString &kind);

// One column of a retail figures table.
struct StockRetailTableColumn {
    QString label;
    int width = 0;
    bool numeric = false;
};

// The card of a retail figures table: the title, the subtitle, then either
// the empty text or the pinned table in a horizontal scroll. Quantities are
// plain text cells; `rows` keep their order.
LedgraCard *stockRetailTableCard(const QString &objectName, const QString &title, const QString &subtitle,
                                 const QString &emptyText, const QList<StockRetailTableColumn> &columns,
                                 QList<LedgraTableRow> rows, QWidget *parent);

// The pinned table inside a card made by stockRetailTableCard (none when empty).
LedgraPinnedDataTable *stockRetailTableOf(const QWidget *card);

} // namespace ledgra
