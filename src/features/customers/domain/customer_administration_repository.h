#pragma once

namespace ledgra {

// The customers' administration seam. The composition root builds it and the
// application root keeps it; no screen calls it yet.
class CustomerAdministrationRepository {
public:
    virtual ~CustomerAdministrationRepository() = default;
};

} // namespace ledgra
