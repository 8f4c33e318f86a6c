/*
 * Supplies the composition used by the local preview, in which services and targets keep their
 * empty defaults, so both has…() queries return false.
 */
#include "features/invoices/application/import_page_composition.h"

#include "features/invoices/domain/import_scope_mapping.h"

namespace ledgra {

ImportPageComposition ImportPageComposition::localPreview() {
    const WorkspaceId workspace(QStringLiteral("workspace-local-preview"));
    const BusinessProfileId brand(QStringLiteral("business-local-preview"));
    const StoreId store(QStringLiteral("store-local-preview"));
    const ImportScopeMapping scope({{QStringLiteral("Boutique principale"), store}, {QStringLiteral("Default"), store}},
                                   {});
    Q_UNUSED(workspace);
    Q_UNUSED(brand);
    Q_UNUSED(scope);
    return {};
}

ImportPageCompositionLoader::~ImportPageCompositionLoader() = default;

// Nothing is awaited here, and a QCoro task starts at once, so the result is ready when the call
// returns.
QCoro::Task<ImportPageComposition> LocalImportPageCompositionLoader::load() {
    co_return ImportPageComposition::localPreview();
}

} // namespace ledgra
