#pragma once

#include <QString>

namespace ledgra {

// What repositories read of a backend REST refusal: the server's code and
// message. The backend client's refusals carry it beside their own type.
class RemoteRestFailure {
public:
    virtual ~RemoteRestFailure() = default;
    virtual QString restCode() const = 0;
    virtual QString restMessage() const = 0;
    // The refusal's details and hint, where the backend gave them.
    virtual QString restDetails() const { return {}; }
    virtual QString restHint() const { return {}; }
};

} // namespace ledgra
