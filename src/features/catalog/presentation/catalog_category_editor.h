#pragma once

#include "core/async/alive_guard.h"
#include "core/domain/entity_id.h"
#include "core/domain/secure_random.h"
#include "core/widgets/ledgra_dialog.h"
#include "features/catalog/application/catalog_administration_repository.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QLabel;

namespace ledgra {

class LedgraActionButton;
class LedgraFieldRow;
class LedgraSwitch;

// What the category editor edits.
struct CatalogCategoryEditorInputs {
    WorkspaceId workspaceId;
    std::shared_ptr<CatalogAdministrationRepository> repository;
    std::optional<CatalogCategory> category; // none: a new category
};

// Creates, renames, archives or reactivates one category. A new category's id
// is made once when the dialog opens, so that a retry sends the same id.
class CatalogCategoryEditor final : public LedgraDialog {
    Q_OBJECT
public:
    static constexpr int kContentWidth = 440;
    static constexpr int kNameLength = 100;
    static inline const QString kUnconfirmed =
        QStringLiteral("Enregistrement non confirmé. Vérifiez le nom ; en cas de conflit, fermez puis actualisez "
                       "les catégories.");

    CatalogCategoryEditor(CatalogCategoryEditorInputs inputs, SecureRandomSource &random, QWidget *anchor);
    ~CatalogCategoryEditor() override;

    // True after a save, false after "Fermer", none after the title's close.
    static QCoro::Task<std::optional<bool>> run(CatalogCategoryEditor *dialog);

    void save();

    const QString &categoryId() const noexcept { return m_id; }
    bool isSaving() const noexcept { return m_saving; }
    bool closedByAction() const noexcept { return m_closedByAction; }
    const std::optional<QString> &error() const noexcept { return m_error; }
    LedgraFieldRow *nameField() const { return m_name; }
    LedgraSwitch *activeSwitch() const { return m_active; }
    LedgraActionButton *saveButton() const { return m_save; }
    LedgraActionButton *closeButton() const { return m_close; }

private:
    QCoro::Task<void> write(ResumeToken alive);
    void refresh();

    CatalogCategoryEditorInputs m_inputs;
    QString m_id;
    bool m_saving = false;
    bool m_closedByAction = false;
    std::optional<QString> m_error;
    LedgraFieldRow *m_name;
    LedgraSwitch *m_active;
    QLabel *m_errorLabel;
    LedgraActionButton *m_close;
    LedgraActionButton *m_save;
    AliveGuard m_alive;
};

} // namespace ledgra
