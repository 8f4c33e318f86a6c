#pragma once

#include "core/async/alive_guard.h"
#include "features/invoices/application/import_page_composition.h"
#include "navigation/ledgra_route_map.h"

#include <qcoro/qcorotask.h>

#include <QWidget>

#include <functional>
#include <optional>

namespace ledgra {

class LedgraMessageArea;
class LedgraWorkspaceController;

// Shows a route's shell page and takes over a shop hand-off carried by the
// route's query: after the first frame it selects the named workspace and,
// with a shop source, opens the shop invoice source dialog. Hand-off values
// that do not match their patterns are ignored and nothing is called. Its
// messages appear in the message area of the shell's page frame.
class ShopLaunchBootstrap : public QWidget {
    Q_OBJECT
public:
    using OpenShopSource = std::function<QCoro::Task<std::optional<InvoiceDraft>>(
        QWidget *context, const ImportPageComposition &imports, WorkspaceId workspace, QString source)>;

    struct Options {
        QString rawRoute; // query included
        const ImportPageComposition *imports = nullptr;
        LedgraWorkspaceController *workspaces = nullptr;
        bool argumentIsDraft = false;
        // The shop invoice source dialog; none: no dialog is opened.
        OpenShopSource openShopSource;
        std::function<void(LedgraRouteSettings)> replaceRoute;
        // The shell's message area (none: the bootstrap shows its messages itself).
        std::function<LedgraMessageArea *()> messageArea;
    };

    ShopLaunchBootstrap(QWidget *shell, Options options, QWidget *parent = nullptr);

    QWidget *shell() const noexcept { return m_shell; }
    // The route this page was opened on, query included.
    const QString &rawRoute() const noexcept { return m_options.rawRoute; }
    // The message shown over the page (empty when none is shown).
    QString message() const;
    // Shows `text` over the page for a few seconds.
    void showMessage(const QString &text);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void act();
    QCoro::Task<void> openSource(LedgraShopHandOff handOff);
    LedgraMessageArea *messageArea() const;

    QWidget *m_shell;
    Options m_options;
    bool m_started = false;
    AliveGuard m_alive;
};

} // namespace ledgra
