#pragma once

#include "core/async/alive_guard.h"
#include "features/meta_tracking/data/workspace_commerce_repository.h"
#include "features/meta_tracking/domain/workspace_pixel_repository.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;

namespace ledgra {

class KeyedSlot;
class LedgraWorkspaceController;
class WorkspaceCommerceCard;
class WorkspacePixelFormFields;
class WorkspacePixelFormState;

// The pixel form of one workspace, in a scrolling column: it reads the
// configuration when made, saves it, opens the key dialog, and holds the shop
// invoicing link card below. A new revision reads again only while the form
// is idle and holds no unsaved values.
class WorkspacePixelForm : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaximumWidth = 1120;

    WorkspacePixelForm(qint64 revision, QString workspaceId, std::shared_ptr<WorkspacePixelRepository> pixels,
                       std::shared_ptr<WorkspaceCommerceRepository> commerce, QWidget *parent = nullptr);
    ~WorkspacePixelForm() override;

    void setRevision(qint64 revision);

    WorkspacePixelFormState &state() const { return *m_state; }
    WorkspacePixelFormFields *fields() const { return m_fields; }
    // None without a commerce repository.
    WorkspaceCommerceCard *commerceCard() const { return m_commerce; }

private:
    void run(QCoro::Task<void> work);
    QCoro::Task<void> connectCapi();

    std::shared_ptr<WorkspacePixelRepository> m_pixels;
    WorkspacePixelFormState *m_state;
    WorkspaceCommerceCard *m_commerce = nullptr;
    WorkspacePixelFormFields *m_fields;
    AliveGuard m_alive;
};

// The settings destination while the tracking composition has a pixel
// repository: the form of the selected workspace, made afresh for each
// workspace, or "Sélectionnez un workspace." without one.
class WorkspacePixelPage : public QWidget {
    Q_OBJECT
public:
    WorkspacePixelPage(LedgraWorkspaceController &workspaces, std::shared_ptr<WorkspacePixelRepository> pixels,
                       std::shared_ptr<WorkspaceCommerceRepository> commerce, QWidget *parent = nullptr);

    // The form shown now, or none.
    WorkspacePixelForm *form() const;

private:
    void follow();

    LedgraWorkspaceController &m_workspaces;
    std::shared_ptr<WorkspacePixelRepository> m_pixels;
    std::shared_ptr<WorkspaceCommerceRepository> m_commerce;
    QLabel *m_empty;
    KeyedSlot *m_slot;
};

} // namespace ledgra
