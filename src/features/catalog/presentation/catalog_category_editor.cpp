/*
 * Dialog that creates a category or edits an existing one, depending on whether its inputs carry
 * one. save() locks the form through m_saving and starts write(), which sends the values to the
 * repository and accepts the dialog on success. A failure leaves the dialog open with a message,
 * ready for another attempt. run() wraps the whole exchange and reports true for saved, false for
 * the close button and nothing for any other ending.
 */
#include "features/catalog/presentation/catalog_category_editor.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/presentation/ledgra_icons.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_dialog_title.h"
#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_switch.h"
#include "features/catalog/presentation/catalog_editor_values.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace ledgra {

// The title reads inputs.category before the inputs are moved into m_inputs; this works because a
// base class is initialised before the members.
CatalogCategoryEditor::CatalogCategoryEditor(CatalogCategoryEditorInputs inputs, SecureRandomSource &random,
                                             QWidget *anchor)
    : LedgraDialog(inputs.category ? QStringLiteral("Modifier la catégorie") : QStringLiteral("Nouvelle catégorie"),
                   anchor, kContentWidth),
      m_inputs(std::move(inputs)) {
    setObjectName(QStringLiteral("catalog-category-editor"));
    // A new category gets its id once, when the dialog opens. Saving again after a failure
    // therefore sends the same id instead of a fresh one for each attempt.
    m_id = m_inputs.category ? m_inputs.category->id() : newCatalogId(random);

    m_name = new LedgraFieldRow({.objectName = QStringLiteral("category-editor-name"),
                                 .label = QStringLiteral("Nom de la catégorie"),
                                 .maxLength = kNameLength,
                                 .counter = true},
                                this);
    m_name->setText(m_inputs.category ? m_inputs.category->name() : QString());
    // Submitting the field takes the same path as the save button, including the guard against a
    // second save.
    connect(m_name, &LedgraFieldRow::submitted, this, [this] { save(); });
    body()->addWidget(m_name);
    m_active = new LedgraSwitch(QStringLiteral("Catégorie active"), this);
    m_active->setObjectName(QStringLiteral("category-editor-active"));
    // A new category starts active; an existing one shows its stored state.
    m_active->setCheckedSilently(m_inputs.category ? m_inputs.category->isActive() : true);
    body()->addWidget(m_active);
    body()->addWidget(ledgraPlainLabel(
        QStringLiteral("Archiver conserve les affectations existantes et l’historique. La catégorie ne peut plus être "
                       "choisie pour de nouvelles affectations."),
        this, {.objectName = QStringLiteral("category-editor-note"), .role = LedgraRole::note}));
    m_errorLabel = ledgraPlainLabel({}, this, {.objectName = QStringLiteral("category-editor-error"),
                                               .role = LedgraRole::error});
    body()->addWidget(m_errorLabel);

    m_close = new LedgraActionButton(QIcon(), QStringLiteral("Fermer"), LedgraActionStyle::text, this);
    m_close->setObjectName(QStringLiteral("category-editor-close"));
    m_close->setOnPressed([this] {
        if (!m_saving) {
            // Set before reject(), since run() reads the flag once the dialog has ended, to tell
            // this button from other ways of dismissing it.
            m_closedByAction = true;
            reject();
        }
    });
    actions()->addWidget(m_close);
    m_save = new LedgraActionButton(ledgraIcon(QStringLiteral("check")), QStringLiteral("Enregistrer la catégorie"),
                                    LedgraActionStyle::filled, this);
    m_save->setObjectName(QStringLiteral("category-editor-save"));
    m_save->setOnPressed([this] { save(); });
    actions()->addWidget(m_save);
    refresh();
}

CatalogCategoryEditor::~CatalogCategoryEditor() = default;

QCoro::Task<std::optional<bool>> CatalogCategoryEditor::run(CatalogCategoryEditor *dialog) {
    // A QPointer turns null if the dialog is destroyed during the wait, so the flag is read only
    // from a dialog that still exists.
    QPointer<CatalogCategoryEditor> watched(dialog);
    const std::optional<int> result = co_await LedgraDialog::ask(dialog);
    // ask() deletes the dialog on the next turn of the loop, not before.
    if (result == QDialog::Accepted) {
        co_return true;
    }
    if (watched && watched->closedByAction()) {
        co_return false;
    }
    co_return std::nullopt;
}

void CatalogCategoryEditor::save() {
    if (m_saving || !m_inputs.repository) {
        return;
    }
    // Set before write() is started, because the coroutine begins running at once; it also makes a
    // second press return early. The error of the previous attempt is cleared with it.
    m_saving = true;
    m_error.reset();
    setBusy(true);
    refresh();
    // The sink ignores the text it receives and stores kUnconfirmed, whatever went wrong.
    spawnGuarded(
        m_alive.token(), write(m_alive.token()), ErrorSink([this](const QString &) { m_error = kUnconfirmed; }),
        [this] {
            // When saving throws, write() never reaches its own unlocking lines, so this callback
            // reopens the form and refresh() displays the stored message.
            m_saving = false;
            setBusy(false);
            refresh();
        });
}

QCoro::Task<void> CatalogCategoryEditor::write(ResumeToken alive) {
    // An empty revision goes with a new category; for an existing one it is the revision read when
    // the category was loaded, not a newer one.
    const std::optional<qint64> revision =
        m_inputs.category ? std::optional<qint64>(m_inputs.category->revision()) : std::nullopt;
    QCoro::Task<CatalogCategory> saving =
        m_inputs.repository->saveCategory(revision, m_id, m_active->isChecked(), m_name->text(), m_inputs.workspaceId);
    // The saved category that comes back is not kept: the page reloads its list instead. If the
    // dialog is gone by now, the lines below, which touch its members, are not reached.
    co_await resumeIn(alive, std::move(saving));
    m_saving = false;
    setBusy(false);
    // Comes last, after the saving state is lifted. It ends the ask() in run() with Accepted,
    // which becomes true for the caller.
    accept();
}

// Derives the widgets' state from m_saving and m_error, so it has to be called after either
// changes.
void CatalogCategoryEditor::refresh() {
    m_name->setEnabled(!m_saving);
    m_active->setEnabled(!m_saving);
    m_errorLabel->setText(m_error.value_or(QString()));
    m_errorLabel->setVisible(m_error.has_value());
    m_close->setEnabled(!m_saving);
    // The title row may have no close button, hence the null check. When present, it is locked
    // during a save like the dialog's own close action.
    if (QToolButton *close = titleRow()->closeButton()) {
        close->setEnabled(!m_saving);
    }
    m_save->setLabel(m_saving ? QStringLiteral("Enregistrement…") : QStringLiteral("Enregistrer la catégorie"));
    m_save->setEnabled(!m_saving);
}

} // namespace ledgra
