#include "app/root/presentation/shop_launch_bootstrap.h"

#include "features/workspace_selection/application/ledgra_workspace_controller.h"
#include "core/theme/ledgra_typography.h"
#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"

#include <QLabel>
#include <QVBoxLayout>

namespace ledgra {

ShopLaunchBootstrap::ShopLaunchBootstrap(QWidget *shell, Options options, QWidget *parent)
    : QWidget(parent), m_shell(shell), m_options(std::move(options)), m_message(new QLabel(this)) {
    setObjectName(QStringLiteral("shopLaunchBootstrap"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_shell);

    m_message->setObjectName(QStringLiteral("shopLaunchMessage"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setFont(LedgraTypography::font(LedgraTextRole::bodyMedium));
    m_message->setWordWrap(true);
    m_message->setMargin(14);
    m_message->setAutoFillBackground(true);
    m_message->setBackgroundRole(QPalette::ToolTipBase);
    m_message->setForegroundRole(QPalette::ToolTipText);
    m_message->hide();
    m_messageTimer.setSingleShot(true);
    m_messageTimer.setInterval(kMessageDurationMs);
    connect(&m_messageTimer, &QTimer::timeout, m_message, &QWidget::hide);
}

QString ShopLaunchBootstrap::message() const {
    return m_message->isHidden() ? QString() : m_message->text();
}

void ShopLaunchBootstrap::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (m_started) {
        return;
    }
    m_started = true;
    if (m_options.argumentIsDraft) {
        return;
    }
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
    workspaces.select(handOff->workspaceId);
    if (handOff->source && m_options.imports && m_options.imports->hasShopInvoiceSource() &&
        m_options.openShopSource) {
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
    m_message->setText(text);
    m_message->show();
    m_message->raise();
    placeMessage();
    m_messageTimer.start();
}

void ShopLaunchBootstrap::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    placeMessage();
}

void ShopLaunchBootstrap::placeMessage() {
    const int width = qMin(560, qMax(0, this->width() - 32));
    m_message->setFixedWidth(width);
    m_message->adjustSize();
    m_message->move((this->width() - width) / 2, height() - m_message->height() - 24);
}

} // namespace ledgra
