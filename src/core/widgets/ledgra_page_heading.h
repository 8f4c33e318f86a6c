#pragma once

#include <QWidget>

namespace ledgra {

// The marker that tells a page that the header above it already shows its
// title. It is a property on an ancestor: it carries nothing and changes
// nothing once the page is built.
struct LedgraHeaderOwnsTitle {
    static constexpr const char *kProperty = "ledgraHeaderOwnsTitle";

    static void mark(QWidget *container, bool owns = true);
    // Whether `widget` or one of its ancestors carries the marker.
    static bool isAbove(const QWidget *widget);
};

// A page's own heading, shown unless the enclosing header owns the title.
class LedgraPageHeading : public QWidget {
    Q_OBJECT
public:
    explicit LedgraPageHeading(QWidget *content, QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }
    bool isSuppressed() const;

    void setVisible(bool visible) override;

protected:
    bool event(QEvent *event) override;

private:
    QWidget *m_content;
    bool m_wanted = true;
};

} // namespace ledgra
