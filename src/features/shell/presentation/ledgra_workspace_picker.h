#pragma once

#include "core/async/guarded_boundary.h"
#include "features/workspace_selection/application/ledgra_workspace_controller.h"
#include "features/shell/presentation/ledgra_workspace_dialog.h"

#include <QPointer>
#include <QPushButton>

class QLabel;

namespace ledgra {

// The header's workspace control: the selected workspace's label (or
// "Workspace"), at most 220 wide, then an expand mark. A press opens the
// workspace dialog; its choice is selected if the picker is still shown.
// The scaffold disables it while an invoice operation is under way.
class LedgraWorkspacePicker : public QPushButton {
    Q_OBJECT
public:
    static constexpr int kMaxLabelWidth = 220;

    explicit LedgraWorkspacePicker(LedgraWorkspaceController &controller, QWidget *parent = nullptr);

    // The text shown, before eliding.
    QString labelText() const;
    // The dialog while it is open.
    LedgraWorkspaceDialog *openDialog() const { return m_dialog; }
    // Where a choice that fails (a page that cannot be made for the new
    // workspace) is shown; until one is given, in the picker's own tooltip.
    void setMessageSink(ErrorSink sink);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    void updateLabel();
    void openChooser();

    LedgraWorkspaceController &m_controller;
    QLabel *m_label;
    QLabel *m_expand;
    QPointer<LedgraWorkspaceDialog> m_dialog;
    ErrorSink m_showMessage;
};

} // namespace ledgra
