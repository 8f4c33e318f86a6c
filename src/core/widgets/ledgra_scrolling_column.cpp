/*
 * Builds a page's scroll area and returns the layout inside it. The page must not have a layout
 * yet, as Qt refuses a second one; Qt's parent chain owns all that is created.
 */
#include "core/widgets/ledgra_scrolling_column.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace ledgra {

QVBoxLayout *ledgraScrollingColumn(QWidget *page, const QMargins &margins, int spacing) {
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto *content = new QWidget(scroll);
    scroll->setWidget(content);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(margins);
    column->setSpacing(spacing);
    return column;
}

} // namespace ledgra
