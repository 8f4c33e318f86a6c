#pragma once

#include "features/meta_tracking/presentation/busy_focus_keeper.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;

namespace ledgra {

class LedgraActionButton;
class LedgraFieldRow;
class LedgraStatusLine;
class LedgraSwitch;
class LedgraThinBar;
class WorkspacePixelFormState;
class WorkspaceSettingsGrid;

// Which text field the user typed in.
struct WorkspacePixelField {
    enum class Kind { dataset, business, account };
    Kind kind = Kind::dataset;
    int accountId = 0; // for an account field
};

// The drawing of the pixel form: it shows what the state holds at each
// render() and hands every user action to its owner. Below the pixel card
// come the explanation card and the shop invoicing link card, when given.
class WorkspacePixelFormFields : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(WorkspacePixelField field, const QString &text)> fieldChanged;
        std::function<void()> save;
        std::function<void()> refresh;
        std::function<void()> connect;
        std::function<void()> addAccount;
        std::function<void(int accountId)> removeAccount;
        std::function<void(bool enabled)> enabledChanged;
    };

    WorkspacePixelFormFields(Actions actions, QWidget *commerceCard, QWidget *parent = nullptr);

    void render(const WorkspacePixelFormState &state);

private:
    LedgraFieldRow *idField(const QString &objectName, const QString &label, WorkspacePixelField field);
    LedgraFieldRow *accountRow(int id);

    Actions m_actions;
    LedgraStatusLine *m_status;
    LedgraThinBar *m_progress;
    WorkspaceSettingsGrid *m_grid;
    LedgraFieldRow *m_dataset;
    LedgraFieldRow *m_business;
    QHash<int, LedgraFieldRow *> m_accountRows;
    QHash<int, QToolButton *> m_removeButtons;
    LedgraActionButton *m_addAccount;
    LedgraSwitch *m_enabled;
    QLabel *m_ownerNote;
    LedgraActionButton *m_save;
    LedgraActionButton *m_refresh;
    LedgraActionButton *m_connect;
    QLabel *m_dirtyNote;
    QLabel *m_connectionWarning;
    LedgraStatusLine *m_message;
    QPointer<QWidget> m_commerceCard;
    BusyFocusKeeper m_focus{this};
};

} // namespace ledgra
