/*
 * Builds a complete shell frame for tests and clicks through zoomed views the way a mouse would. A
 * test creates the fixture, calls showAt, presses something, lets events settle and then reads the
 * lists and counters that the actions have filled. Those actions capture the fixture's address, so
 * it must not be moved or copied while the scaffold is in use.
 */
#pragma once

#include "features/workspace_selection/application/ledgra_workspace_controller.h"
#include "features/shell/presentation/ledgra_display_settings.h"
#include "workspace_test_fixtures.h"
#include "features/shell/presentation/ledgra_responsive_scaffold.h"

#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QList>
#include <QTest>
#include <QWindow>

#include <memory>

namespace ledgra::test {

// Clicks a point of a widget as the mouse would: on the native window that
// shows it, across zoomed views, so that the press travels the whole way down.
inline void clickThroughWindow(QWidget *widget, QPoint local) {
    QWidget *current = widget;
    QPoint point = local;
    // Each turn climbs one level of embedding: from the widget to its top, then through the
    // proxy's scene to the viewport of the view. With a view scaled by 1.25 from its corner, (40,
    // 20) in the page becomes (50, 25) in the viewport. The loop ends at a top that no view shows.
    for (;;) {
        QWidget *top = current->window();
        point = current->mapTo(top, point);
        const QGraphicsProxyWidget *proxy = top->graphicsProxyWidget();
        if (!proxy || !proxy->scene() || proxy->scene()->views().isEmpty()) {
            // windowHandle exists only once the window has been created, so the widget must have
            // been shown before.
            QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, point);
            return;
        }
        QGraphicsView *view = proxy->scene()->views().constFirst();
        point = view->mapFromScene(proxy->mapToScene(QPointF(point)));
        current = view->viewport();
    }
}

// One route's frame with what the shell would hand it, recording every action.
struct ShellFixture {
    explicit ShellFixture(LedgraDestination destination = LedgraDestination::overview,
                          InvoiceSection section = InvoiceSection::history, bool withLogout = false)
        : sections(section),
          workspaces({targetIn(kWorkspaceA, QStringLiteral("Atelier Douala"), QStringLiteral("1")),
                      targetIn(kWorkspaceB, QStringLiteral("Boutique Yaoundé"), QStringLiteral("2"))},
                     {workspaceNamed(kWorkspaceA, QStringLiteral("Atelier Douala")),
                      workspaceNamed(kWorkspaceB, QStringLiteral("Boutique Yaoundé"))},
                     QString()) {
        LedgraScaffoldActions actions;
        actions.selectDestination = [this](LedgraDestination chosen) { destinations.append(chosen); };
        actions.selectSection = [this](InvoiceSection chosen) { chosenSections.append(chosen); };
        actions.selectTheme = [this](LedgraThemePreference preference) { themes.append(preference); };
        actions.clearCache = [this] { ++cacheClears; };
        // Without the flag the action stays an empty function, which stands for a shell that
        // offers no logout.
        if (withLogout) {
            actions.logout = [this] { ++logouts; };
        }
        auto *page = new QLabel(QStringLiteral("Contenu de la page"));
        page->setObjectName(QStringLiteral("test-page"));
        page->setAlignment(Qt::AlignCenter);
        scaffold = std::make_unique<LedgraResponsiveScaffold>(destination, sections, workspaces, page, actions);
    }

    // Shows the frame at a window width, at a zoom.
    void showAt(int width, double zoom = 1.0, int height = 820) {
        // The scale is set before the first show, so the first layout already happens at that
        // zoom.
        scaffold->displaySettings()->setScale(zoom);
        scaffold->resize(width, height);
        scaffold->show();
        settle();
    }

    static void settle() {
        // Handling one round of events, such as a resize, can post another, so a single pass may
        // stop too early.
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
        }
    }

    // Both controllers stand before the scaffold that is built on them: members are destroyed in
    // reverse order, so the scaffold goes first.
    InvoiceSectionController sections;
    LedgraWorkspaceController workspaces;
    std::unique_ptr<LedgraResponsiveScaffold> scaffold;
    QList<LedgraDestination> destinations;
    QList<InvoiceSection> chosenSections;
    QList<LedgraThemePreference> themes;
    int cacheClears = 0;
    int logouts = 0;
};

} // namespace ledgra::test
