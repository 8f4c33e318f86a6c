#pragma once

#include <QAbstractButton>
#include <QString>

namespace ledgra {

// One entry of the navigation list, painted from the palette: an icon alone
// (collapsed rail; the label is its tooltip), a dense row with icon and label,
// or an indented invoice-section row in a smaller type. A highlighted entry
// gets the primary container behind it.
class LedgraNavigationEntry : public QAbstractButton {
    Q_OBJECT
public:
    enum class Shape { icon, row, section };

    LedgraNavigationEntry(Shape shape, const QString &iconName, const QString &label, QWidget *parent = nullptr);

    Shape shape() const noexcept { return m_shape; }
    const QString &label() const noexcept { return m_label; }

    void setHighlighted(bool highlighted);
    bool isHighlighted() const noexcept { return m_highlighted; }
    // A glyph drawn at the row's end (the invoice group's expand mark).
    void setTrailingIcon(const QString &iconName);
    const QString &trailingIcon() const noexcept { return m_trailing; }
    // Leaves room for a mark drawn by a child widget instead of the icon.
    void setIconReplaced(bool replaced);
    QRect iconRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    int iconSize() const;

    Shape m_shape;
    QString m_iconName;
    QString m_label;
    QString m_trailing;
    bool m_highlighted = false;
    bool m_hovered = false;
    bool m_iconReplaced = false;
};

// The primary container colour as the palette gives it: the seed colour laid
// lightly over the surface.
QColor ledgraPrimaryContainer(const QPalette &palette);

} // namespace ledgra
