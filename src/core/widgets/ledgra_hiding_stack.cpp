/*
 * Keeps pages in a hash by key and switches them by visibility inside one vertical layout.
 * showPage() sets the current key, gets the page from ensurePage(), then swaps the two pages and
 * moves the focus. Pages are held by QPointer, so one deleted elsewhere reads as null and is built
 * again when next asked for.
 */
#include "core/widgets/ledgra_hiding_stack.h"

#include <QApplication>
#include <QVBoxLayout>

namespace ledgra {

namespace {

QWidget *firstFocusable(QWidget *page) {
    if (page->isEnabled() && (page->focusPolicy() & Qt::TabFocus)) {
        return page;
    }
    for (QWidget *next = page->nextInFocusChain(); next && next != page; next = next->nextInFocusChain()) {
        // The page's descendants are expected to follow it in one run of the chain; the first
        // widget outside the page ends the search.
        if (!page->isAncestorOf(next)) {
            break;
        }
        if (next->isVisibleTo(page) && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus)) {
            return next;
        }
    }
    return nullptr;
}

} // namespace

LedgraHidingStack::LedgraHidingStack(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ledgraHidingStack"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

QWidget *LedgraHidingStack::ensurePage(const QString &key, const Builder &build) {
    if (QWidget *existing = m_pages.value(key)) {
        return existing;
    }
    QWidget *made = build ? build(this) : nullptr;
    // Nothing is stored for a failed build, so the next call runs its builder again.
    if (!made) {
        return nullptr;
    }
    made->setParent(this);
    // A hidden widget takes no room in the layout.
    made->setVisible(key == m_current);
    layout()->addWidget(made);
    m_pages.insert(key, made);
    return made;
}

QWidget *LedgraHidingStack::showPage(const QString &key, const Builder &build) {
    QWidget *previous = currentPage();
    const QWidget *focus = QApplication::focusWidget();
    // Worked out before the build and the hide, since both can move the focus.
    const bool hadFocus = previous && focus && (previous == focus || previous->isAncestorOf(focus));
    const QString before = m_current;
    // Set before ensurePage(), which compares the key with it to decide whether a new page starts
    // visible.
    m_current = key;
    QWidget *next = ensurePage(key, build);
    if (next == previous) {
        return next;
    }
    if (next) {
        next->show();
    }
    if (previous) {
        if (hadFocus) {
            // Hidden, the page would hand the focus to whatever follows it.
            QApplication::focusWidget()->clearFocus();
        }
        previous->hide();
    }
    if (hadFocus && next) {
        if (QWidget *target = firstFocusable(next)) {
            target->setFocus(Qt::OtherFocusReason);
        }
    }
    // A deleted page rebuilt under the key that is already current comes back without a signal.
    if (before != key) {
        emit currentChanged(key);
    }
    return next;
}

} // namespace ledgra
