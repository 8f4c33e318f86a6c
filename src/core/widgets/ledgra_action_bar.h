#pragma once

#include <QList>
#include <QPointer>
#include <QScrollArea>

namespace ledgra {

// A row of commands. When the row does not fit its width, every action child
// (an action content or a widget holding one) narrows to its icon at once
// (44 px at most) while other children keep their widths; a row still too
// wide scrolls horizontally. Always laid out left to right.
class LedgraActionBar : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kCollapsedWidth = 44;

    explicit LedgraActionBar(QWidget *parent = nullptr, int spacing = 8);

    void addWidget(QWidget *child);
    void setSpacing(int spacing);
    int spacing() const { return m_spacing; }
    QList<QWidget *> items() const;

    // Whether the action children are narrowed to their icons.
    bool isCollapsed() const { return m_collapsed; }
    // Sum of natural widths and spacings.
    int neededWidth() const;

    static bool isActionChild(const QWidget *child);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void relayout();
    int stripHeight() const;
    QList<QWidget *> visibleChildren() const;

    QWidget *m_strip;
    QList<QPointer<QWidget>> m_children;
    int m_spacing;
    int m_recordedWidth = -1;
    bool m_collapsed = false;
    bool m_scrolling = false;
    bool m_inLayout = false;
};

} // namespace ledgra
