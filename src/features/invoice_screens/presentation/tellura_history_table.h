#pragma once

#include "features/invoices/domain/tellura_history_view.h"

#include <QList>
#include <vector>
#include <QScrollArea>

#include <functional>

namespace ledgra {

class LedgraClipboard;
class LedgraPinnedDataTable;

// The records of a history page as one wide table of 23 fixed columns,
// scrolled sideways.
class TelluraHistoryTable final : public QScrollArea {
    Q_OBJECT
public:
    using Open = std::function<void(const TelluraHistoryView &)>;
    static constexpr int kColumnCount = 23;

    // No `open`: every row shows the padlock.
    TelluraHistoryTable(std::vector<TelluraHistoryView> views, Open open, LedgraClipboard *clipboard,
                        QWidget *parent = nullptr);

    LedgraPinnedDataTable *table() const { return m_table; }
    static QList<int> columnWidths();

private:
    std::vector<TelluraHistoryView> m_views;
    LedgraPinnedDataTable *m_table;
};

} // namespace ledgra
