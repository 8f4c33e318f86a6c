/*
 * Sorts a captured exception by rethrowing it and catching it by type.
 */
#include "features/meta_tracking/presentation/workspace_configuration_errors.h"

#include "integrations/supabase/ledgra_backend_client.h"

namespace ledgra {

QString WorkspaceConfigurationErrors::readMessage(const std::exception_ptr &error, const QString &fallback) {
    // Rethrowing a null exception_ptr is undefined behaviour, so an empty one gets the fallback
    // here.
    if (!error) {
        return fallback;
    }
    try {
        std::rethrow_exception(error);
    } catch (const BackendRestException &refusal) {
        return refusal.code() == QLatin1String("42501") ? kOwnerOrMember : fallback;
    } catch (...) {
        return fallback;
    }
}

} // namespace ledgra
