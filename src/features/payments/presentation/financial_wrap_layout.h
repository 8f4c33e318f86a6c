#pragma once

#include <QLayout>
#include <QList>

namespace ledgra {

// Children side by side at their natural widths, wrapping onto further rows
// when the width is short; the height follows the width.
class FinancialWrapLayout final : public QLayout {
public:
    FinancialWrapLayout(QWidget *parent, int spacing);
    ~FinancialWrapLayout() override;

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
    int arrange(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> m_items;
    int m_spacing;
};

} // namespace ledgra
