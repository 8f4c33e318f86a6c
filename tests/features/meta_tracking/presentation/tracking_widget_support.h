/*
 * Finds widgets by objectName, reads what they show and sends them Qt mouse and key events.
 * Lookups other than has() go through find(), which reports a missing name as a test failure. The
 * acting methods process events afterwards, so a test can check the result on its next line.
 */
#pragma once

#include "await_task.h"
#include "core/widgets/ledgra_field_row.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

namespace ledgra::test {

// What a user of the screen sees and does, by objectName.
class ScreenDriver {
public:
    explicit ScreenDriver(QWidget *root) : m_root(root) {}

    template <typename T = QWidget>
    T *find(const QString &name) const {
        // The search starts at the window, so widgets outside the root are found too. The last
        // visible match wins, and the first match stands in when none is visible: of hidden,
        // visible, hidden the second is returned.
        T *found = nullptr;
        for (T *candidate : m_root->window()->findChildren<T *>(name)) {
            if (!found || candidate->isVisible()) {
                found = candidate;
            }
        }
        if (!found) {
            ADD_FAILURE() << "no widget named " << name.toStdString();
        }
        return found;
    }
    bool has(const QString &name) const { return !m_root->window()->findChildren<QWidget *>(name).isEmpty(); }

    bool shown(const QString &name) const {
        QWidget *widget = find(name);
        return widget && widget->isVisible();
    }
    bool enabled(const QString &name) const {
        QWidget *widget = find(name);
        return widget && widget->isEnabled();
    }
    QString label(const QString &name) const {
        auto *label = find<QLabel>(name);
        // A hidden label reads as empty, just like one without text.
        return label && label->isVisible() ? label->text() : QString();
    }
    QString text(const QString &name) const {
        auto *edit = find<QLineEdit>(name);
        return edit ? edit->text() : QString();
    }
    // The error or helper line under a field row's box.
    QString fieldError(const QString &name) const {
        auto *edit = find<QLineEdit>(name);
        // The edit sits two parents below its row; with any other nesting the cast gives null and
        // the error reads as empty.
        auto *row = edit ? qobject_cast<LedgraFieldRow *>(edit->parentWidget()->parentWidget()) : nullptr;
        return row ? row->error() : QString();
    }

    void click(const QString &name) {
        auto *button = find<QAbstractButton>(name);
        // A failed ASSERT leaves this helper only; the calling test goes on.
        ASSERT_TRUE(button && button->isVisible() && button->isEnabled()) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        processEvents();
    }
    // Replaces the field's text by typing, as a user would.
    void type(const QString &name, const QString &text) {
        auto *edit = find<QLineEdit>(name);
        ASSERT_TRUE(edit && edit->isEnabled()) << name.toStdString();
        edit->setFocus();
        edit->selectAll();
        // Clears the old text first, so typing an empty text leaves the field empty.
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
        processEvents();
    }
    void key(const QString &name, Qt::Key key) {
        auto *widget = find(name);
        ASSERT_TRUE(widget);
        QTest::keyClick(widget, key);
        processEvents();
    }

private:
    // Not owned; it must be non-null and alive at each lookup.
    QWidget *m_root;
};

} // namespace ledgra::test
