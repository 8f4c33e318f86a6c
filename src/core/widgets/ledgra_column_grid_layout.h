#pragma once

#include <QLayout>
#include <QList>

namespace ledgra {

// Lays its widgets out in equal columns: as many cells of at least
// `minimumCell` as the width holds (1 to `maximumColumns`), `gapAcross`
// apart, rows `gapDown` apart and as high as their tallest cell. Hidden
// widgets take no cell.
//
//   auto *grid = new LedgraColumnGridLayout(cells, {.minimumCell = 220, .maximumColumns = 4});
//   grid->addWidget(field);
class LedgraColumnGridLayout final : public QLayout {
public:
    struct Rule {
        int minimumCell = 220;
        int maximumColumns = 4;
        int gapAcross = 12;
        int gapDown = 12;

        int columnsFor(int width) const;
        int cellWidthFor(int width) const;
    };

    LedgraColumnGridLayout(QWidget *parent, Rule rule);
    ~LedgraColumnGridLayout() override;

    const Rule &rule() const noexcept { return m_rule; }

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

    Rule m_rule;
    QList<QLayoutItem *> m_items;
};

} // namespace ledgra
