#pragma once

#include <QLabel>

namespace ledgra {

// One line of plain text, cut with an ellipsis to the width it gets.
class LedgraElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit LedgraElidedLabel(const QString &text = {}, QWidget *parent = nullptr);

    void setFullText(const QString &text);
    const QString &fullText() const noexcept { return m_full; }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void elide();

    QString m_full;
};

} // namespace ledgra
