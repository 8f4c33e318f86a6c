#pragma once

#include <QWidget>

namespace ledgra {

// The stock product's mark: a square badge, followed by the product's name
// unless compact.
class KelvroBrand : public QWidget {
    Q_OBJECT
public:
    explicit KelvroBrand(bool compact, int markSize = 24, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_compact;
    int m_markSize;
};

} // namespace ledgra
