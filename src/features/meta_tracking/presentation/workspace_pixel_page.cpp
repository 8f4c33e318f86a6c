/*
 * Shows the form of the selected workspace and joins its state, its drawing and the repositories.
 * The page follows the workspace controller: each change picks the empty label or a form kept
 * under the workspace id, then passes the revision down. In the form, user actions go from the
 * fields to the state, and the state's changed signal brings a new render back. Asynchronous work
 * runs through one guarded path that turns stray failures into the form's error text and ends with
 * the form.
 */
#include "features/meta_tracking/presentation/workspace_pixel_page.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/theme/ledgra_typography.h"
#include "core/widgets/keyed_slot.h"
#include "core/widgets/ledgra_labels.h"
#include "features/meta_tracking/presentation/secure_capi_dialog.h"
#include "features/meta_tracking/presentation/workspace_commerce_card.h"
#include "features/meta_tracking/presentation/workspace_pixel_form_fields.h"
#include "features/meta_tracking/presentation/workspace_pixel_form_state.h"
#include "features/workspace_selection/application/ledgra_workspace_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace ledgra {

// The state is built from m_pixels, not from the moved parameter; this holds because m_pixels is
// declared before m_state and so is initialised first.
WorkspacePixelForm::WorkspacePixelForm(qint64 revision, QString workspaceId,
                                       std::shared_ptr<WorkspacePixelRepository> pixels,
                                       std::shared_ptr<WorkspaceCommerceRepository> commerce, QWidget *parent)
    : QWidget(parent), m_pixels(std::move(pixels)),
      m_state(new WorkspacePixelFormState(workspaceId, revision, m_pixels, this)) {
    setObjectName(QStringLiteral("workspacePixelForm"));
    if (commerce) {
        // Made without a parent and handed to the fields below, which place it under the pixel
        // card.
        m_commerce = new WorkspaceCommerceCard(workspaceId, revision, std::move(commerce));
    }
    WorkspacePixelFormFields::Actions actions;
    actions.fieldChanged = [this](WorkspacePixelField field, const QString &text) {
        switch (field.kind) {
        case WorkspacePixelField::Kind::dataset:
            m_state->setDatasetText(text);
            break;
        case WorkspacePixelField::Kind::business:
            m_state->setBusinessText(text);
            break;
        case WorkspacePixelField::Kind::account:
            m_state->setAccountText(field.accountId, text);
            break;
        }
    };
    // Calling save() already starts the coroutine, which runs to its first suspension; run() then
    // watches over the rest.
    actions.save = [this] { run(m_state->save()); };
    actions.refresh = [this] { run(m_state->load()); };
    actions.connect = [this] { run(connectCapi()); };
    actions.addAccount = [this] { m_state->addAccount(); };
    actions.removeAccount = [this](int id) { m_state->removeAccount(id); };
    actions.enabledChanged = [this](bool enabled) { m_state->setEnabled(enabled); };

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("workspacePixelScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    auto *canvas = new QWidget;
    canvas->setBackgroundRole(QPalette::Window);
    auto *row = new QHBoxLayout(canvas);
    row->setContentsMargins(24, 24, 24, 24);
    m_fields = new WorkspacePixelFormFields(std::move(actions), m_commerce, canvas);
    m_fields->setMaximumWidth(kMaximumWidth);
    row->addStretch(1);
    // The stretches 1, 1000 and 1 give the fields nearly all the width up to their maximum of
    // 1120. Beyond that the two side stretches share the surplus equally, which keeps the column
    // centred.
    row->addWidget(m_fields, 1000);
    row->addStretch(1);
    scroll->setWidget(canvas);

    // The order matters: the fields must exist before the signal is connected, and the signal must
    // be connected before load() starts, because load() emits as soon as it raises the busy flag.
    connect(m_state, &WorkspacePixelFormState::changed, this, [this] { m_fields->render(*m_state); });
    m_fields->render(*m_state);
    run(m_state->load());
}

WorkspacePixelForm::~WorkspacePixelForm() {
    // Runs before the child objects are deleted by the base class, so no coroutine of this form
    // resumes on a deleted state.
    m_alive.invalidate();
}

void WorkspacePixelForm::run(QCoro::Task<void> work) {
    // The callback uses m_state, so it is tied to the form's token like the work itself.
    spawnGuarded(m_alive.token(), std::move(work), [this](const QString &message) { m_state->showError(message); });
}

// The commerce card receives each revision, even when unsaved edits or a running request keep the
// pixel form from reading again.
void WorkspacePixelForm::setRevision(qint64 revision) {
    if (m_commerce) {
        m_commerce->setRevision(revision);
    }
    if (m_state->takeRevision(revision)) {
        // After the current frame, and only while the form is still shown.
        QTimer::singleShot(0, this, [this] { run(m_state->load()); });
    }
}

QCoro::Task<void> WorkspacePixelForm::connectCapi() {
    const WorkspacePixelFormState &state = *m_state;
    // The conditions are checked here too, as the action can be called whatever the drawing shows;
    // the first one also guards the dereference below.
    if (!state.configuration() || state.isBusy() || state.dirty()) {
        co_return;
    }
    auto *dialog = new SecureCapiDialog(m_pixels, *state.configuration(), this);
    const ResumeToken alive = m_alive.token();
    // If the form is destroyed while the dialog is open, execution does not go past this line,
    // where m_state and the dialog are used.
    const std::optional<int> result = co_await resumeIn(alive, LedgraDialog::ask(dialog));
    if (result == QDialog::Accepted && dialog->connectedConfiguration()) {
        // The dialog's result replaces the fields directly, without another read. The form was
        // free of edits when the dialog opened.
        m_state->accept(*dialog->connectedConfiguration());
    }
}

// The controller is kept by reference and must outlive the page; the repositories are shared with
// each form made later.
WorkspacePixelPage::WorkspacePixelPage(LedgraWorkspaceController &workspaces,
                                       std::shared_ptr<WorkspacePixelRepository> pixels,
                                       std::shared_ptr<WorkspaceCommerceRepository> commerce, QWidget *parent)
    : QWidget(parent), m_workspaces(workspaces), m_pixels(std::move(pixels)), m_commerce(std::move(commerce)) {
    setObjectName(QStringLiteral("workspacePixelPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_empty = ledgraPlainLabel(QStringLiteral("Sélectionnez un workspace."), this,
                               {.objectName = QStringLiteral("workspacePixelNoWorkspace"),
                                .font = LedgraTypography::font(LedgraTextRole::bodyLarge),
                                .alignment = Qt::AlignCenter});
    column->addWidget(m_empty, 1);
    m_slot = new KeyedSlot(this);
    column->addWidget(m_slot, 1);
    connect(&m_workspaces, &LedgraWorkspaceController::changed, this, [this] { follow(); });
    // The signal only reports later changes, so the current selection is applied once by hand,
    // after the label and the slot exist.
    follow();
}

WorkspacePixelForm *WorkspacePixelPage::form() const {
    // Gives null when the slot holds no form, since qobject_cast accepts a null pointer.
    return qobject_cast<WorkspacePixelForm *>(m_slot->child());
}

void WorkspacePixelPage::follow() {
    const std::optional<WorkspaceId> &selected = m_workspaces.selectedWorkspaceId();
    m_empty->setVisible(!selected);
    m_slot->setVisible(bool(selected));
    if (!selected) {
        m_slot->clear();
        return;
    }
    const qint64 revision = m_workspaces.revision();
    // The workspace id is the key: the same workspace keeps its form and its unsaved edits,
    // another one gets a new form.
    QWidget *child = m_slot->present(selected->value(), [&](QWidget *parent) -> QWidget * {
        return new WorkspacePixelForm(revision, selected->value(), m_pixels, m_commerce, parent);
    });
    if (auto *shown = qobject_cast<WorkspacePixelForm *>(child)) {
        // A form just made already holds this revision, so the call starts no second load; a form
        // that was kept learns of the new one here.
        shown->setRevision(revision);
    }
}

} // namespace ledgra
