#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace ledgra {

// Pages by key, one shown at a time. A page is made the first time it is
// shown and then kept: hidden, out of the focus chain and out of the layout,
// but with its typed text and loaded data, until the stack goes. The stack
// takes the height of the page shown. When the keyboard was in the page that
// hides, it moves to the first control of the page shown.
//
//   m_sections = new LedgraHidingStack(this);
//   m_sections->showPage(u"client"_s, [&](QWidget *parent) { return new CustomerEditor(..., parent); });
class LedgraHidingStack : public QWidget {
    Q_OBJECT
public:
    using Builder = std::function<QWidget *(QWidget *parent)>;

    explicit LedgraHidingStack(QWidget *parent = nullptr);

    // Shows the page of `key`, made by `build` on its first showing.
    QWidget *showPage(const QString &key, const Builder &build);
    // A page made ahead of its showing (hidden), e.g. to load its data early.
    QWidget *ensurePage(const QString &key, const Builder &build);

    QWidget *page(const QString &key) const { return m_pages.value(key); }
    QWidget *currentPage() const { return m_pages.value(m_current); }
    const QString &currentKey() const noexcept { return m_current; }
    int pageCount() const { return int(m_pages.size()); }

signals:
    void currentChanged(const QString &key);

private:
    QHash<QString, QPointer<QWidget>> m_pages;
    QString m_current;
};

} // namespace ledgra
