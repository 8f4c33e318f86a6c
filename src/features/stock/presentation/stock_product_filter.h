#pragma once

#include "core/async/alive_guard.h"
#include "features/stock/domain/stock_retail_values.h"
#include "features/stock/presentation/stock_glass_dialog.h"

#include <QPointer>
#include <QPushButton>

class QLineEdit;
class QVBoxLayout;

namespace ledgra {

class StockRetailController;

// "Filtrer un produit": the shop's products found by code or name, sorted by
// name; a row, or "Tous les produits", narrows the page and closes the picker.
class ProductFilterDialog final : public StockGlassDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 480;

    ProductFilterDialog(StockRetailController &controller, QList<StockRetailProduct> products, QWidget *anchor);

    static QList<StockRetailProduct> shown(const QList<StockRetailProduct> &products, const QString &query);

    void setQuery(const QString &query);
    QLineEdit *queryField() const { return m_query; }
    // The rows shown now, in order: their catalog item ids.
    QStringList shownIds() const;

private:
    void choose(std::optional<QString> productId);
    void refresh();

    QPointer<StockRetailController> m_controller;
    QList<StockRetailProduct> m_products;
    QString m_queryText;
    QLineEdit *m_query;
    QWidget *m_list;
    QVBoxLayout *m_rows;
    QStringList m_shown;
    AliveGuard m_alive;
};

// The page's product filter: the chosen product's name, or "Tous les
// produits"; it opens the picker.
class StockProductFilter final : public QPushButton {
    Q_OBJECT
public:
    static constexpr int kWidth = 240;

    explicit StockProductFilter(StockRetailController &controller, QWidget *parent = nullptr);

    QString label() const { return m_label; }
    // Its fixed width: the filter row places its fields by their hints.
    QSize sizeHint() const override { return {kWidth, QPushButton::sizeHint().height()}; }
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The picker, opened over the button's window.
    ProductFilterDialog *openPicker();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    QPointer<StockRetailController> m_controller;
    QString m_label;
};

} // namespace ledgra
