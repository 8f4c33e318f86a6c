#pragma once

#include <QPixmap>
#include <QWidget>

namespace ledgra {

// The stock product's mark: its square image, followed by the product's name
// unless icon only. The image is decoration: it is hidden from accessibility.
class KelvroBrand : public QWidget {
    Q_OBJECT
public:
    static constexpr int kNameGap = 10;

    explicit KelvroBrand(bool iconOnly, int size = 24, QWidget *parent = nullptr);

    bool iconOnly() const noexcept { return m_iconOnly; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont nameFont() const;

    bool m_iconOnly;
    int m_size;
    QPixmap m_image;
};

} // namespace ledgra
