/*
 * Drives the article form from opening to saving. start() runs the access check and the category
 * read side by side, and canSave() stays false until the categories are there and no check is
 * running or failed. save() then asks for the access again before it sends anything, and leaves a
 * message in m_error when it fails. Listeners learn of state changes through changed().
 * ResumeAbandoned is rethrown ahead of each catch-all, so an abandoned wait is not recorded as a
 * failure.
 */
#include "features/catalog/application/catalog_item_editor_controller.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/domain/ledgra_errors.h"

#include <algorithm>

namespace ledgra {

// The later members read m_editor and not the moved-from parameter, which works because m_editor
// is declared before them. A new article starts active, without stock tracking or category, and as
// a service unless initialKind says otherwise.
CatalogItemEditorController::CatalogItemEditorController(CatalogItemEditor editor, const QString &currencyCode,
                                                         SecureRandomSource &random, QObject *parent)
    : QObject(parent), m_editor(std::move(editor)),
      m_values(m_editor.target, m_editor.record, currencyCode, random),
      m_kind(m_editor.record ? m_editor.record->item().kind()
                             : m_editor.initialKind.value_or(CatalogItemKind::service)),
      m_trackStock(m_editor.record && m_editor.record->item().trackStock()),
      m_isActive(!m_editor.record || m_editor.record->item().isActive()),
      m_categoryId(m_editor.record ? m_editor.record->item().categoryId() : std::nullopt) {
    if (!m_editor.record) {
        m_values.setName(m_editor.initialName.value_or(QString()));
    }
}

// Private access is not a condition: a member without it can still save, and attemptSave() then
// reports no private field as edited.
bool CatalogItemEditorController::canSave() const noexcept {
    return !m_saving && !m_checkingAccess && !m_accessFailed && categoriesReady();
}

void CatalogItemEditorController::chooseKind(CatalogItemKind kind) {
    m_kind = kind;
    // Going back to a physical product does not restore the tracking; it has to be switched on
    // again.
    if (kind != CatalogItemKind::physicalProduct) {
        m_trackStock = false;
    }
    emit changed();
}

void CatalogItemEditorController::setTrackStock(bool track) {
    m_trackStock = track;
    emit changed();
}

void CatalogItemEditorController::setActive(bool active) {
    m_isActive = active;
    emit changed();
}

void CatalogItemEditorController::chooseCategory(std::optional<QString> categoryId) {
    m_categoryId = std::move(categoryId);
    emit changed();
}

void CatalogItemEditorController::selectCurrency(const QString &code) {
    const QString before = m_values.currency().code();
    m_values.selectCurrency(code);
    // Compares the code actually held before and after, so listeners are not told of a request
    // that changed nothing.
    if (m_values.currency().code() != before) {
        emit changed();
    }
}

void CatalogItemEditorController::textsChanged() {
    emit changed();
}

void CatalogItemEditorController::start() {
    // Each step turns its own failures into state; what still escapes counts as a failed step.
    spawnGuarded(m_alive.token(), [](CatalogItemEditorController *self) -> QCoro::Task<void> {
        // The controller is passed as a parameter because parameters are copied into the coroutine
        // frame, while captures would live in the lambda object, which may be gone when the
        // coroutine resumes.
        co_await self->checkAccess(true);
    }(this), ErrorSink([this](const QString &) {
                     m_costAccess = false;
                     // Without this reset an escaped failure would leave the form showing a check
                     // still in progress.
                     m_checkingAccess = false;
                     m_accessFailed = true;
                     emit changed();
                 }));
    spawnGuarded(m_alive.token(), loadCategories(), ErrorSink([this](const QString &) {
                     m_categoriesFailed = true;
                     m_error = kCategoriesUnavailable;
                     emit changed();
                 }));
}

// Returns the answer of this very check, even when a newer one has since decided the state.
QCoro::Task<bool> CatalogItemEditorController::checkAccess(bool initialize) {
    const AccessAnswer answer = co_await runAccessCheck(initialize);
    co_return answer.granted && !answer.failed;
}

QCoro::Task<CatalogItemEditorController::AccessAnswer> CatalogItemEditorController::runAccessCheck(bool initialize) {
    // Numbers this check. If check 1 answers after check 2 has started, the counter reads 2, so
    // check 1 leaves the state alone and check 2 is the one that clears m_checkingAccess.
    const quint64 number = ++m_accessChecks;
    m_checkingAccess = true;
    m_accessFailed = false;
    emit changed();
    AccessAnswer answer;
    try {
        QCoro::Task<bool> asking = m_editor.repository->canViewPrivateFinancials(m_editor.target.workspaceId());
        answer.granted = co_await resumeIn(m_alive.token(), std::move(asking));
    } catch (const ResumeAbandoned &) {
        throw;
    } catch (...) {
        answer.failed = true;
    }
    // An older check that ends after a newer one changes nothing.
    if (number == m_accessChecks) {
        // A failed check is handled like a refusal for the private fields, but m_accessFailed also
        // blocks saving.
        if (answer.failed) {
            m_costAccess = false;
            m_accessFailed = true;
            m_values.initializePrivate(false);
        } else {
            m_costAccess = answer.granted;
            // The check made before a save passes false here: a granted answer then keeps the
            // private values as typed instead of refilling them from the record. A refusal resets
            // them in both cases.
            if (initialize || !answer.granted) {
                m_values.initializePrivate(answer.granted);
            }
        }
        m_checkingAccess = false;
        emit changed();
    }
    co_return answer;
}

QCoro::Task<void> CatalogItemEditorController::loadCategories() {
    try {
        QCoro::Task<std::vector<CatalogCategory>> reading =
            m_editor.repository->listCategories(m_editor.target.workspaceId());
        std::vector<CatalogCategory> categories = co_await resumeIn(m_alive.token(), std::move(reading));
        // An article whose category is not in the list fails the whole load, before m_categories
        // is filled. The exception is caught just below, so the form shows kCategoriesUnavailable
        // and not this text.
        if (m_categoryId && std::none_of(categories.begin(), categories.end(), [this](const CatalogCategory &c) {
                return c.id() == *m_categoryId;
            })) {
            throw FormatException(QStringLiteral("Catégorie indisponible."));
        }
        m_categories = std::move(categories);
        m_categoriesLoaded = true;
    } catch (const ResumeAbandoned &) {
        throw;
    } catch (...) {
        m_categoriesFailed = true;
        m_error = kCategoriesUnavailable;
    }
    emit changed();
}

QCoro::Task<std::optional<CatalogRecord>> CatalogItemEditorController::save() {
    if (!canSave()) {
        co_return std::nullopt;
    }
    // Set before the first wait, so that a second call made meanwhile is turned away by canSave().
    m_saving = true;
    m_error.reset();
    emit changed();
    std::optional<CatalogRecord> saved;
    try {
        saved = co_await attemptSave();
    } catch (const ResumeAbandoned &) {
        throw;
    } catch (const FormatException &failure) {
        m_error = failure.message();
    } catch (const ArgumentException &) {
        m_error = kCheckArticle;
    } catch (...) {
        // Such a failure can come after the repository was asked to save, so the message says
        // unconfirmed rather than not saved.
        m_error = kUnconfirmed;
    }
    m_saving = false;
    emit changed();
    co_return saved;
}

QCoro::Task<std::optional<CatalogRecord>> CatalogItemEditorController::attemptSave() {
    // Read before the check, because runAccessCheck() overwrites m_costAccess.
    const bool grantedBefore = m_costAccess;
    const AccessAnswer access = co_await runAccessCheck(false);
    // Nothing is sent once the rights moved under the form.
    if (access.failed || (grantedBefore && !access.granted)) {
        m_error = kRightsChanged;
        co_return std::nullopt;
    }
    if (m_editor.requireSku && m_values.sku().trimmed().isEmpty()) {
        m_error = kSkuRequired;
        co_return std::nullopt;
    }
    const bool costAccess = access.granted;
    std::optional<QString> categoryName;
    for (const CatalogCategory &category : m_categories) {
        if (m_categoryId && category.id() == *m_categoryId) {
            categoryName = category.name();
        }
    }
    CatalogItem item = m_values.item(m_isActive, costAccess, m_categoryId, categoryName, m_kind, m_trackStock);
    // The revision is the one the form was opened on; a new article has none.
    const std::optional<qint64> revision =
        m_editor.record ? std::optional<qint64>(m_editor.record->revision()) : std::nullopt;
    QCoro::Task<CatalogRecord> saving =
        m_editor.repository->save(std::move(item), revision, costAccess && m_values.purchasePriceEdited(),
                                  costAccess && m_values.sourceUrlEdited());
    CatalogRecord saved = co_await resumeIn(m_alive.token(), std::move(saving));
    co_return saved;
}

} // namespace ledgra
