#pragma once

#include "core/async/alive_guard.h"
#include "core/widgets/ledgra_card.h"
#include "features/meta_tracking/presentation/busy_focus_keeper.h"
#include "features/meta_tracking/presentation/workspace_commerce_card_state.h"

#include <QPointer>

#include <memory>

namespace ledgra {

class LedgraActionButton;
class LedgraSelectField;
class LedgraStatusLine;
class LedgraSwitch;
class LedgraThinBar;

// "Vantro → facturation": which legal shop issues the invoices of the shop
// product's orders, who their author is and whether the orders are linked.
// It reads its workspace's settings when made, on "Actualiser le raccordement"
// and after a new revision while clean and idle.
class WorkspaceCommerceCard : public LedgraCard {
    Q_OBJECT
public:
    WorkspaceCommerceCard(QString workspaceId, qint64 revision, std::shared_ptr<WorkspaceCommerceRepository> commerce,
                          QWidget *parent = nullptr);
    ~WorkspaceCommerceCard() override;

    // The workspace controller's revision at a redraw of the pixel form.
    void setRevision(qint64 revision);
    WorkspaceCommerceCardState &state() const { return *m_state; }

private:
    void render();
    void run(QCoro::Task<void> work);

    WorkspaceCommerceCardState *m_state;
    LedgraThinBar *m_progress;
    LedgraSelectField *m_store;
    LedgraSelectField *m_author;
    LedgraSwitch *m_enabled;
    LedgraActionButton *m_save;
    LedgraActionButton *m_refresh;
    LedgraStatusLine *m_message;
    BusyFocusKeeper m_focus{this};
    AliveGuard m_alive;
};

} // namespace ledgra
