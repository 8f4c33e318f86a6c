#pragma once

#include <QLayout>
#include <QList>

namespace ledgra {

// Lays its items left to right at their natural widths and starts a new row
// when the next one would not fit; the height follows the width (chips, the
// amounts of a money panel, the shortcuts under a date field).
//
//   auto *row = new LedgraFlowLayout(container, 8);
//   row->addWidget(chip);
class LedgraFlowLayout final : public QLayout {
public:
    LedgraFlowLayout(QWidget *parent, int spacing);
    ~LedgraFlowLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    void setGeometry(const QRect &rect) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;

private:
    int place(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> m_items;
    int m_gap;
};

} // namespace ledgra
