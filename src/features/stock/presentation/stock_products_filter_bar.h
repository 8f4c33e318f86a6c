/*
 * Declares the controls above the products table and the status filter they share with it; choices
 * leave through the constructor's callbacks and the numbers come in through `setCounts`.
 */
#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;

namespace ledgra {

class LedgraSelectField;

enum class StockProductActivityFilter { all, active, inactive };

// The search field, the status drop-down and the counts above the products table.
class StockProductsFilterBar final : public QWidget {
    Q_OBJECT
public:
    // `filter` only sets the starting choice. Both callbacks must be non-empty, since they are
    // called unchecked.
    StockProductsFilterBar(StockProductActivityFilter filter, std::function<void(StockProductActivityFilter)> onFilter,
                           std::function<void(const QString &)> onSearch, QWidget *parent = nullptr);

    void setCounts(qsizetype shown, qsizetype tracked);

    QLineEdit *searchField() const { return m_search; }
    LedgraSelectField *activityField() const { return m_activity; }
    QLabel *countLabel() const { return m_count; }

private:
    QLineEdit *m_search;
    LedgraSelectField *m_activity;
    QLabel *m_count;
};

} // namespace ledgra
