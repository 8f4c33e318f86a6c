/*
 * Provides the labels and the card layout shared by the retail stock tables. The card builder
 * stacks title and subtitle, then either stops at an empty text or puts a fixed-width pinned table
 * into a sideways scroll area. Child object names are derived from the card's name, and
 * stockRetailTableOf() finds the table again by its type.
 */
#include "features/stock/presentation/stock_retail_tables.h"

#include "core/widgets/ledgra_card.h"

#include <QHash>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

QString stockRetailProductLabel(const std::optional<QString> &sku, const QString &name) {
    // A code of blanks counts as missing, but trimming serves only this test and a real code is
    // shown as stored. "A1" with "Stylo" gives "A1 · Stylo"; "  " with "Stylo" gives "Sans code ·
    // Stylo".
    const bool hasCode = sku && !sku->trimmed().isEmpty();
    return (hasCode ? *sku : u"Sans code"_s) + u" · "_s + name;
}

QString stockRetailMovementKindLabel(const QString &kind) {
    static const QHash<QString, QString> kLabels{
        {u"receipt"_s, u"Entrée"_s},
        {u"sale_issue"_s, u"Vente"_s},
        {u"customer_return"_s, u"Retour client"_s},
        {u"supplier_return"_s, u"Retour fournisseur"_s},
        {u"adjustment"_s, u"Ajustement"_s},
        {u"transfer_out"_s, u"Transfert sortant"_s},
        {u"transfer_in"_s, u"Transfert entrant"_s},
    };
    // The kind is also the default value, so one that is not in the table is shown unchanged
    // instead of as an empty cell.
    return kLabels.value(kind, kind);
}

namespace {

// The table's own width, scrolled sideways when the card is narrower; the
// height follows the rows.
class SidewaysScroll final : public QScrollArea {
public:
    explicit SidewaysScroll(QWidget *parent) : QScrollArea(parent) {
        setFrameShape(QFrame::NoFrame);
        // The table keeps the size it is given; a resizable widget would be fitted to the viewport
        // instead.
        setWidgetResizable(false);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        viewport()->setAutoFillBackground(false);
    }
    QSize sizeHint() const override {
        const QSize inner = widget() ? widget()->sizeHint() : QSize();
        // Room for the horizontal bar is always added, since the vertical bar is off and a bar
        // that appeared later would cover the last row. A table 300 high with a bar of 14 asks for
        // 314.
        return {inner.width(), inner.height() + horizontalScrollBar()->sizeHint().height()};
    }
    // A minimum width of zero lets the card become narrower than the table, while the full height
    // stays required so that no row is cut off.
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }
};

} // namespace

LedgraCard *stockRetailTableCard(const QString &objectName, const QString &title, const QString &subtitle,
                                 const QString &emptyText, const QList<StockRetailTableColumn> &columns,
                                 QList<LedgraTableRow> rows, QWidget *parent) {
    auto *card = new LedgraCard(title, parent);
    card->setObjectName(objectName);
    if (!subtitle.isEmpty()) {
        auto *line = new QLabel(subtitle, card);
        line->setObjectName(objectName + u"-subtitle"_s);
        line->setTextFormat(Qt::PlainText);
        line->setWordWrap(true);
        line->setForegroundRole(QPalette::PlaceholderText);
        card->body()->addWidget(line);
    }
    // Returning here leaves the card without a table, which is why stockRetailTableOf() gives null
    // for it.
    if (rows.isEmpty()) {
        auto *empty = new QLabel(emptyText, card);
        empty->setObjectName(objectName + u"-empty"_s);
        empty->setTextFormat(Qt::PlainText);
        empty->setWordWrap(true);
        card->body()->addWidget(empty);
        return card;
    }
    LedgraPinnedDataTableContent content;
    for (const StockRetailTableColumn &column : columns) {
        content.columns.append(LedgraTableColumn{.label = column.label, .tooltip = column.label,
                                                 .numeric = column.numeric});
        content.columnWidths.append(column.width);
    }
    content.rows = std::move(rows);
    auto *table = new LedgraPinnedDataTable({.headingHeight = 36, .rowMinHeight = 34, .rowMaxHeight = 44},
                                            u"pinned-table-body"_s);
    table->setObjectName(objectName + u"-table"_s);
    table->setContent(std::move(content));
    // The scroll area does not size its widget, so the table takes its own size here, once the
    // content that determines it is set.
    table->resize(table->sizeHint());
    auto *scroll = new SidewaysScroll(card);
    scroll->setObjectName(objectName + u"-horizontal"_s);
    scroll->setWidget(table);
    // QScrollArea::setWidget() turns background filling on for its widget, so this must come after
    // it to let the card show through.
    table->setAutoFillBackground(false);
    card->body()->addWidget(scroll);
    return card;
}

// The search covers nested children, so a widget that wraps the card can be passed as well as the
// card itself.
LedgraPinnedDataTable *stockRetailTableOf(const QWidget *card) {
    return card ? card->findChild<LedgraPinnedDataTable *>() : nullptr;
}

} // namespace ledgra
