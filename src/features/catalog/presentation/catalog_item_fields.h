#pragma once

#include "core/async/alive_guard.h"
#include "core/domain/money.h"

#include <qcoro/qcorotask.h>

#include <QLayout>
#include <QList>
#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QToolButton;

namespace ledgra {

class CatalogItemEditorController;
class FinancialChoiceField;
class LedgraFieldRow;

// Lays its widgets out as the article form's grid: as many columns of at
// least 280 as the width holds (one to five), 20 apart across and 12 down.
class CatalogFieldGridLayout final : public QLayout {
public:
    explicit CatalogFieldGridLayout(QWidget *parent);
    ~CatalogFieldGridLayout() override;

    void insertWidget(int index, QWidget *widget);

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect &rect) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;

private:
    int place(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> m_items;
};

// A section that only members with private financial access see: a header
// with an eye button, and a body shown only once a fresh check granted it.
class CatalogPrivateSection : public QWidget {
    Q_OBJECT
public:
    using Reveal = std::function<QCoro::Task<bool>()>;

    struct Texts {
        QString objectName;
        QString title;
        QString hideTip;
        QString showTip;
    };

    CatalogPrivateSection(Texts texts, Reveal reveal, QWidget *parent);

    bool isShown() const noexcept { return m_shown; }
    bool isRevealing() const noexcept { return m_revealing; }
    QToolButton *eyeButton() const { return m_eye; }
    QWidget *body() const { return m_body; }

    void setSaving(bool saving);
    // Stops every answer still on its way (the section is going away).
    void retire() { m_alive.invalidate(); }

    void toggle();

private:
    QCoro::Task<void> reveal();
    void refresh();

    Texts m_texts;
    Reveal m_reveal;
    QToolButton *m_eye;
    QWidget *m_body;
    bool m_shown = false;
    bool m_revealing = false;
    bool m_saving = false;
    AliveGuard m_alive;
};

// The grid of the article form: its fields, its switches and, while the
// member has private financial access, the cost and supplier sections. It
// follows its controller's state; the controller keeps every value. Built
// for one currency: the form builds it anew when the currency changes.
class CatalogItemFields final : public QWidget {
    Q_OBJECT
public:
    static const QList<QPair<int, QString>> &kindLabels();

    CatalogItemFields(CatalogItemEditorController *controller, QWidget *parent);

    CatalogPrivateSection *prices() const { return m_prices; }
    CatalogPrivateSection *supplier() const { return m_supplier; }

    // Follows the controller (also when it says so through changed()).
    void refresh();

signals:
    // Enter in one of the text fields.
    void submitted();

private:
    void buildPrivateSections();
    void dropPrivateSections();
    void refreshCategories();
    void refreshMargin();

    CatalogItemEditorController *m_controller;
    Currency m_currency;
    CatalogFieldGridLayout *m_grid;
    LedgraFieldRow *m_name;
    FinancialChoiceField *m_kind;
    LedgraFieldRow *m_sku;
    FinancialChoiceField *m_category;
    LedgraFieldRow *m_sale;
    QWidget *m_switches;
    QCheckBox *m_trackStock;
    QLabel *m_stockNote;
    QCheckBox *m_active;
    CatalogPrivateSection *m_prices = nullptr;
    CatalogPrivateSection *m_supplier = nullptr;
    LedgraFieldRow *m_purchase = nullptr;
    LedgraFieldRow *m_margin = nullptr;
    LedgraFieldRow *m_sourceUrl = nullptr;
    QString m_categoryItems; // what the category box lists now
};

} // namespace ledgra
