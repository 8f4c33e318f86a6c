/*
 * Shows the controller's selected workspace on a button and passes a new choice back to it. A
 * click runs openChooser(), whose dialog hands the chosen id to select(). The label is not set
 * from that id: updateLabel() reads it again from the controller, on its changed() signal or after
 * a failure.
 */
#include "features/shell/presentation/ledgra_workspace_picker.h"

#include "core/presentation/ledgra_icons.h"
#include "core/theme/ledgra_theme.h"
#include "features/shell/presentation/ledgra_workspace_dialog.h"

#include <QHBoxLayout>
#include <QLabel>

namespace ledgra {

// The controller is held by reference and read at each label update, so it must outlive the
// picker.
LedgraWorkspacePicker::LedgraWorkspacePicker(LedgraWorkspaceController &controller, QWidget *parent)
    : QPushButton(parent), m_controller(controller) {
    setObjectName(QStringLiteral("ledgra-header-workspace"));
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    ledgraSetRole(this, LedgraRole::headerPicker);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 4, 6, 4);
    layout->setSpacing(4);
    m_label = new QLabel(this);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont bold = m_label->font();
    bold.setBold(true);
    m_label->setFont(bold);
    m_label->setForegroundRole(QPalette::ButtonText);
    m_expand = new QLabel(ledgraIconGlyph(QStringLiteral("expand_more")), this);
    m_expand->setFont(ledgraIconFont(20));
    m_expand->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_expand->setForegroundRole(QPalette::ButtonText);
    layout->addWidget(m_label);
    layout->addWidget(m_expand);

    connect(&m_controller, &LedgraWorkspaceController::changed, this, &LedgraWorkspacePicker::updateLabel);
    connect(this, &QPushButton::clicked, this, &LedgraWorkspacePicker::openChooser);
    updateLabel();
    m_showMessage = [this](const QString &message) { setToolTip(message); };
}

// An empty sink is ignored, which keeps m_showMessage callable.
void LedgraWorkspacePicker::setMessageSink(ErrorSink sink) {
    if (sink) {
        m_showMessage = std::move(sink);
    }
}

QString LedgraWorkspacePicker::labelText() const {
    const std::optional<LedgraWorkspaceChoice> choice = m_controller.selectedChoice();
    return choice ? choice->label : QStringLiteral("Workspace");
}

void LedgraWorkspacePicker::updateLabel() {
    const QString text = labelText();
    m_label->setText(m_label->fontMetrics().elidedText(text, Qt::ElideRight, kMaxLabelWidth));
    setToolTip(text);
    setAccessibleName(text);
    // sizeHint() follows the label's width, so the surrounding layout has to ask for it again.
    updateGeometry();
}

QSize LedgraWorkspacePicker::sizeHint() const {
    // Taken from the inner layout, since the button has no text of its own to measure; a hint of
    // 90 x 28 becomes 90 x 40.
    return layout()->sizeHint().expandedTo(QSize(0, 40));
}

QSize LedgraWorkspacePicker::minimumSizeHint() const {
    return sizeHint();
}

void LedgraWorkspacePicker::openChooser() {
    if (m_dialog) {
        return;
    }
    m_dialog = new LedgraWorkspaceDialog(m_controller.choices(), m_controller.selectedWorkspaceId(), this);
    // Deletion on close clears the QPointer m_dialog, which lets the next press open a new dialog
    // with the choices of that moment.
    m_dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_dialog, &QDialog::accepted, this, [this, dialog = m_dialog] {
        if (!dialog || !dialog->chosenWorkspaceId() || !isVisible()) {
            return;
        }
        // Copied, so the id stays valid should the dialog go away while select() runs.
        const WorkspaceId id = *dialog->chosenWorkspaceId();
        // The dialog offers the choices only, so the choice is never refused;
        // what follows it (the pages made for the workspace) may fail, and
        // listeners after the failing one then missed the change.
        runGuarded([&] { m_controller.select(id); }, [this](const QString &message) {
            // Must come before the message: it sets the tooltip, and would wipe out a message that
            // the default sink had put there.
            updateLabel();
            m_showMessage(message);
        });
    });
    m_dialog->open();
}

} // namespace ledgra
