#pragma once

#include <QAccessible>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace ledgra {

namespace detail {
// Gives every widget of class W the accessible interface A, registered once.
template <typename W, typename A> void installAccessibleFactory() {
    static const bool installed = [] {
        QAccessible::installFactory([](const QString &className, QObject *object) -> QAccessibleInterface * {
            if (className == QLatin1String(W::staticMetaObject.className())) {
                return new A(static_cast<W *>(object));
            }
            return nullptr;
        });
        return true;
    }();
    (void)installed;
}
} // namespace detail

// Column widths that a table's owner keeps; every change stays within bounds.
class LedgraColumnWidths {
public:
    // Widths outside [minimum, maximum] are brought inside.
    LedgraColumnWidths(QList<int> widths, int minimum, int maximum);

    const QList<int> &values() const noexcept { return m_widths; }
    int at(qsizetype index) const { return m_widths.at(index); }
    int minimum() const noexcept { return m_minimum; }
    int maximum() const noexcept { return m_maximum; }

    // The widths with one column moved by `delta` pixels, clamped.
    LedgraColumnWidths resized(qsizetype index, int delta) const;

    friend bool operator==(const LedgraColumnWidths &, const LedgraColumnWidths &) = default;

private:
    QList<int> m_widths;
    int m_minimum;
    int m_maximum;
};

// One line of plain text, cut with an ellipsis when narrower than the text.
class LedgraElidedLabel : public QWidget {
    Q_OBJECT
public:
    explicit LedgraElidedLabel(const QString &text = {}, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    void setAlignment(Qt::Alignment alignment);
    // What the label shows at its current width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

// The handle at the right edge of a resizable heading. A horizontal drag
// reports its distance; the arrow keys and the accessibility increase and
// decrease actions report +16 and -16.
class LedgraColumnResizeGrip : public QWidget {
    Q_OBJECT
public:
    static constexpr int kStep = 16;

    explicit LedgraColumnResizeGrip(std::function<void(int delta)> onResize, QWidget *parent = nullptr);

    void setColumnLabel(const QString &label);
    void step(int delta);

    QSize sizeHint() const override { return {18, 36}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::function<void(int)> m_onResize;
    std::optional<int> m_dragX;
};

// A column label with a resize grip. The owner applies and clamps the width
// (see LedgraColumnWidths) and hands it back with setHeadingWidth.
class LedgraResizableColumnHeading : public QWidget {
    Q_OBJECT
public:
    LedgraResizableColumnHeading(const QString &label, int width, std::function<void(int delta)> onResize,
                                 QWidget *parent = nullptr);

    QString label() const;
    void setLabel(const QString &label);
    void setHeadingWidth(int width);
    LedgraColumnResizeGrip *grip() const { return m_grip; }

private:
    LedgraElidedLabel *m_label;
    LedgraColumnResizeGrip *m_grip;
};

} // namespace ledgra
