/*
 * Wraps a shell page in a margin-free widget and, once that widget is first shown, acts on a shop
 * hand-off parsed from the raw route. The first show event queues act(), which checks the named
 * workspace against the choices on offer, selects it and may start openSource(). That coroutine
 * waits for a draft and then replaces the route with the preparation route for it. Messages go to
 * the area supplied by the options, else to one found from this widget, else to one installed on
 * it.
 */
#include "app/root/presentation/shop_launch_bootstrap.h"

#include "features/workspace_selection/application/ledgra_workspace_controller.h"
#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/widgets/ledgra_message_area.h"

#include <QVBoxLayout>

namespace ledgra {

ShopLaunchBootstrap::ShopLaunchBootstrap(QWidget *shell, Options options, QWidget *parent)
    : QWidget(parent), m_shell(shell), m_options(std::move(options)) {
    setObjectName(QStringLiteral("shopLaunchBootstrap"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_shell);
}

LedgraMessageArea *ShopLaunchBootstrap::messageArea() const {
    LedgraMessageArea *area = m_options.messageArea ? m_options.messageArea() : nullptr;
    return area ? area : LedgraMessageArea::of(this);
}

QString ShopLaunchBootstrap::message() const {
    const LedgraMessageArea *area = messageArea();
    return area ? area->message() : QString();
}

void ShopLaunchBootstrap::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Qt sends a show event each time the widget reappears, so the flag limits the hand-off to the
    // first one.
    if (m_started) {
        return;
    }
    m_started = true;
    if (m_options.argumentIsDraft) {
        return;
    }
    // The zero timer lets the current show event finish first; with this widget as context, the
    // call is dropped if the widget is destroyed before it fires.
    QTimer::singleShot(0, this, [this] { act(); });
}

void ShopLaunchBootstrap::act() {
    const std::optional<LedgraShopHandOff> handOff = LedgraRouteMap::shopHandOff(m_options.rawRoute);
    if (!handOff || !m_options.workspaces) {
        return;
    }
    LedgraWorkspaceController &workspaces = *m_options.workspaces;
    const auto &choices = workspaces.choices();
    const bool allowed = std::any_of(choices.begin(), choices.end(), [&](const LedgraWorkspaceChoice &choice) {
        return choice.id == handOff->workspaceId;
    });
    if (!allowed) {
        showMessage(QStringLiteral("Vous n’avez pas accès à ce workspace Ledgra."));
        return;
    }
    // Must precede openSource(), which discards its draft when the selected workspace differs from
    // the one in the hand-off.
    workspaces.select(handOff->workspaceId);
    if (handOff->source && m_options.imports && m_options.imports->hasShopInvoiceSource() &&
        m_options.openShopSource) {
        // The hand-off is passed by value because the coroutine can outlive the local one in
        // act().
        spawnGuarded(m_alive.token(), openSource(*handOff), [this](const QString &message) { showMessage(message); });
    }
}

QCoro::Task<void> ShopLaunchBootstrap::openSource(LedgraShopHandOff handOff) {
    const ResumeToken alive = m_alive.token();
    const std::optional<InvoiceDraft> draft = co_await resumeIn(
        alive, m_options.openShopSource(this, *m_options.imports, handOff.workspaceId, *handOff.source));
    if (!draft) {
        co_return;
    }
    // Only while the workspace the dialog was opened for is still selected.
    if (m_options.workspaces->selectedWorkspaceId() != handOff.workspaceId || !m_options.replaceRoute) {
        co_return;
    }
    m_options.replaceRoute({LedgraRouteMap::shopPreparationRoute(*draft), *draft});
}

void ShopLaunchBootstrap::showMessage(const QString &text) {
    LedgraMessageArea *area = messageArea();
    if (!area) {
        area = LedgraMessageArea::install(this);
    }
    area->showMessage(text);
}

} // namespace ledgra
