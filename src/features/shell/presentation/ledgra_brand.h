#pragma once

#include <QWidget>

class QLabel;

namespace ledgra {

class LedgraElidedLabel;

// The product mark: the logo at 40 x 40 with rounded corners and, unless
// compact, "Ledgra" over "Facturation Orvane".
class LedgraBrand : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLogoSize = 40;

    explicit LedgraBrand(bool compact, QWidget *parent = nullptr);

    bool isCompact() const noexcept { return m_compact; }
    void setCompact(bool compact);

private:
    bool m_compact;
    QLabel *m_logo;
    QWidget *m_words;
};

} // namespace ledgra
