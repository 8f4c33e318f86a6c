#pragma once

#include <QMargins>

class QVBoxLayout;
class QWidget;

namespace ledgra {

// Fills `page` with one frameless scrolling column and gives the column's
// layout; its widget is the content to parent the page's widgets to.
//
//   QVBoxLayout *column = ledgraScrollingColumn(this, {24, 20, 24, 24}, 12);
//   QWidget *content = column->parentWidget();
QVBoxLayout *ledgraScrollingColumn(QWidget *page, const QMargins &margins, int spacing);

} // namespace ledgra
