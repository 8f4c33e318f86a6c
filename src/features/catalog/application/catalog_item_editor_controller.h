#pragma once

#include "core/async/alive_guard.h"
#include "features/catalog/application/catalog_administration_repository.h"
#include "features/catalog/domain/catalog_category.h"
#include "features/catalog/presentation/catalog_editor_values.h"
#include "features/invoices/domain/invoice_draft_target.h"

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ledgra {

class SecureRandomSource;

// What opens the article editor: the brand, the repository that saves (the
// whole catalog or one shop), the article to edit (none creates one) and what
// a creating caller asks for.
struct CatalogItemEditor {
    InvoiceDraftTarget target;
    std::shared_ptr<CatalogItemEditingRepository> repository;
    std::optional<CatalogRecord> record = std::nullopt;
    std::optional<QString> initialName = std::nullopt;
    // Used for a new article only when it is three upper-case letters other than "XOS".
    std::optional<QString> currencyCode = std::nullopt;
    std::optional<QString> saveLabel = std::nullopt;
    std::optional<CatalogItemKind> initialKind = std::nullopt;
    // Receives the id of the article created, before the editor closes.
    std::function<void(const QString &id)> onCreated = {};
    bool requireSku = false;
};

// The state of the article form once its currency is known: the values, the
// choices beside them, the member's private access, the categories and the save.
class CatalogItemEditorController : public QObject {
    Q_OBJECT
public:
    static inline const QString kCategoriesUnavailable =
        QStringLiteral("Catégories indisponibles. Fermez puis actualisez le catalogue.");
    static inline const QString kRightsChanged =
        QStringLiteral("Les droits ont changé. Fermez puis actualisez le catalogue.");
    static inline const QString kSkuRequired =
        QStringLiteral("Renseignez une référence Ledgra pour associer l’article.");
    static inline const QString kCheckArticle = QStringLiteral("Vérifiez le nom et les montants de l’article.");
    static inline const QString kUnconfirmed =
        QStringLiteral("Enregistrement non confirmé. Fermez puis actualisez le catalogue en cas de conflit.");

    CatalogItemEditorController(CatalogItemEditor editor, const QString &currencyCode, SecureRandomSource &random,
                                QObject *parent = nullptr);

    const CatalogItemEditor &editor() const noexcept { return m_editor; }
    CatalogEditorValues &values() noexcept { return m_values; }
    const CatalogEditorValues &values() const noexcept { return m_values; }
    bool exists() const noexcept { return m_editor.record.has_value(); }

    CatalogItemKind kind() const noexcept { return m_kind; }
    bool trackStock() const noexcept { return m_trackStock; }
    bool isActive() const noexcept { return m_isActive; }
    const std::optional<QString> &categoryId() const noexcept { return m_categoryId; }
    const std::vector<CatalogCategory> &categories() const noexcept { return m_categories; }
    bool isSaving() const noexcept { return m_saving; }
    bool costAccess() const noexcept { return m_costAccess; }
    bool isCheckingAccess() const noexcept { return m_checkingAccess; }
    bool accessCheckFailed() const noexcept { return m_accessFailed; }
    bool categoriesLoaded() const noexcept { return m_categoriesLoaded; }
    bool categoriesFailed() const noexcept { return m_categoriesFailed; }
    bool categoriesReady() const noexcept { return m_categoriesLoaded && !m_categoriesFailed; }
    const std::optional<QString> &errorMessage() const noexcept { return m_error; }
    bool canSave() const noexcept;

    // Any kind but a physical product stops stock tracking.
    void chooseKind(CatalogItemKind kind);
    void setTrackStock(bool track);
    void setActive(bool active);
    void chooseCategory(std::optional<QString> categoryId);
    // See CatalogEditorValues::selectCurrency.
    void selectCurrency(const QString &code);
    // Tells listeners that a text of the values changed.
    void textsChanged();

    // The access check and the category read, together, as the form opens.
    void start();
    // The access check; only the latest check's answer changes the state.
    // `initialize` refills the private fields from the record.
    QCoro::Task<bool> checkAccess(bool initialize);
    QCoro::Task<void> loadCategories();
    // The saved record, or none when nothing was saved (the message tells why).
    QCoro::Task<std::optional<CatalogRecord>> save();

signals:
    void changed();

private:
    struct AccessAnswer {
        bool granted = false;
        bool failed = false;
    };
    QCoro::Task<AccessAnswer> runAccessCheck(bool initialize);
    QCoro::Task<std::optional<CatalogRecord>> attemptSave();

    CatalogItemEditor m_editor;
    CatalogEditorValues m_values;
    CatalogItemKind m_kind;
    bool m_trackStock;
    bool m_isActive;
    std::optional<QString> m_categoryId;
    std::vector<CatalogCategory> m_categories;
    bool m_saving = false;
    bool m_costAccess = false;
    bool m_checkingAccess = false;
    bool m_accessFailed = false;
    bool m_categoriesLoaded = false;
    bool m_categoriesFailed = false;
    std::optional<QString> m_error;
    quint64 m_accessChecks = 0;
    AliveGuard m_alive;
};

} // namespace ledgra
