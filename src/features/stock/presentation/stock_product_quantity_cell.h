#pragma once

#include <QAbstractButton>

#include <functional>

namespace ledgra {

// A product's counted quantity. With a tap action it is a button that opens
// the product's inventory entry (the text, then a pencil); without one, the
// text alone.
class StockProductQuantityCell final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kIconSize = 18;
    static constexpr int kGap = 8;

    StockProductQuantityCell(bool known, qint64 milliunits, std::function<void()> tap, QWidget *parent = nullptr);
    bool isTappable() const { return bool(m_tap); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<void()> m_tap;
};

} // namespace ledgra
