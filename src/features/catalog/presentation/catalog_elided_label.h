#pragma once

#include <QLabel>
#include <QString>

namespace ledgra {

// One line of plain text cut with an ellipsis to the label's width; the whole
// text stays in fullText() (and in the tooltip, where the owner sets one).
class CatalogElidedLabel final : public QLabel {
public:
    explicit CatalogElidedLabel(const QString &text, QWidget *parent = nullptr);

    void setFullText(const QString &text);
    const QString &fullText() const noexcept { return m_full; }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void elide();

    QString m_full;
};

} // namespace ledgra
