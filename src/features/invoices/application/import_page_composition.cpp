#include "features/invoices/application/import_page_composition.h"

namespace ledgra {

ImportPageCompositionLoader::~ImportPageCompositionLoader() = default;

QCoro::Task<ImportPageComposition> LocalImportPageCompositionLoader::load() {
    co_return ImportPageComposition::localPreview();
}

} // namespace ledgra
