#include "features/meta_tracking/application/meta_tracking_page_composition.h"

namespace ledgra {

MetaTrackingPageComposition MetaTrackingPageComposition::local() {
    return {};
}

} // namespace ledgra
