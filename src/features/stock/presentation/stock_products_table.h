#pragma once

#include "features/stock/domain/stock_retail_values.h"
#include "features/stock/presentation/stock_products_filter_bar.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QScrollArea;

namespace ledgra {

class LedgraPinnedDataTable;
class StockProductsTrackingBar;

// The shop's products with their quantity, price, status and tracking. The
// search, the sort, the status filter and the column widths live as long as
// the table: new inputs keep them.
class StockProductsTable final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinimumColumnWidth = 80;
    static constexpr int kMaximumColumnWidth = 650;
    static constexpr int kColumnCount = 7;

    struct Inputs {
        QList<StockRetailProduct> products;
        QList<StockRetailAvailability> availability;
        bool canManage = false;
        std::function<void(const StockRetailProduct &)> track;
        // None: quantities are never tappable.
        std::function<void(const StockRetailProduct &)> quantityAction;
        std::function<bool(const QString &catalogItemId)> isBusy;
        QHash<QString, QString> errors;
    };

    struct View {
        QString search;
        int sortColumn = 1;
        bool ascending = true;
        StockProductActivityFilter filter = StockProductActivityFilter::all;
    };

    static QList<int> initialWidths() { return {85, 220, 155, 135, 65, 85, 110}; }
    static QStringList headings();
    // The products the view keeps, in its order.
    static QList<StockRetailProduct> shown(const QList<StockRetailProduct> &products,
                                           const QList<StockRetailAvailability> &availability, const View &view);
    static int resizedWidth(int width, int delta);

    // The tracking bar is shown above the filters; the table takes it.
    StockProductsTable(StockProductsTrackingBar *trackingBar, QWidget *parent = nullptr);
    ~StockProductsTable() override;

    void setInputs(Inputs inputs);

    void setSearch(const QString &text);
    void setActivityFilter(StockProductActivityFilter filter);
    void sortBy(int column, bool ascending);
    void resizeColumn(int column, int delta);

    const View &view() const noexcept { return m_view; }
    const QList<int> &widths() const noexcept { return m_widths; }
    const QList<StockRetailProduct> &rows() const noexcept { return m_rows; }

    LedgraPinnedDataTable *table() const { return m_table; }
    StockProductsFilterBar *filterBar() const { return m_filterBar; }
    StockProductsTrackingBar *trackingBar() const { return m_trackingBar; }
    QScrollArea *horizontal() const { return m_horizontal; }

private:
    void refresh();
    QWidget *trackingCell(const StockRetailProduct &product) const;

    Inputs m_inputs;
    View m_view;
    QList<int> m_widths;
    QList<StockRetailProduct> m_rows;
    StockProductsTrackingBar *m_trackingBar;
    StockProductsFilterBar *m_filterBar;
    LedgraPinnedDataTable *m_table;
    QScrollArea *m_horizontal;
};

} // namespace ledgra
