#pragma once

#include <QColor>
#include <QIcon>
#include <QWidget>

namespace ledgra {

// An icon with a label beside it that disappears when the width given is too
// short for both; the icon then stays alone, centred. Always laid out left to
// right. The icon is drawn in the content's foreground colour.
class LedgraActionContent : public QWidget {
    Q_OBJECT
public:
    static constexpr int kIconSize = 20;
    static constexpr int kGap = 8;

    LedgraActionContent(const QIcon &icon, const QString &label, QWidget *parent = nullptr);

    void setIcon(const QIcon &icon);
    void setLabel(const QString &label);
    const QIcon &icon() const { return m_icon; }
    const QString &label() const { return m_label; }

    // Colour of the icon and label; the palette's button text when unset.
    void setForeground(const QColor &colour);

    // Whether the label fits beside the icon at the current width.
    bool isLabelShown() const { return labelShownAt(width()); }
    bool labelShownAt(int width) const;
    qreal labelWidth() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QFont labelFont() const;
    QColor foreground() const;

    QIcon m_icon;
    QString m_label;
    QColor m_foreground;
    bool m_labelWasShown = true;
};

} // namespace ledgra
