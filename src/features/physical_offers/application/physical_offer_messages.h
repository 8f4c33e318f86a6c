#pragma once

#include "core/domain/clock.h"
#include "core/domain/secure_random.h"

#include <QString>

#include <exception>

namespace ledgra {

// Shown when a failure carries none of the known backend codes: a time-out,
// a malformed reply, an unknown refusal. The request may still have landed.
inline const QString kPhysicalOfferDefaultError =
    QStringLiteral("Demande non confirmée. Actualisez pour vérifier son résultat et vos droits avant de continuer.");

// The French text a screen shows for any failure of the physical offer
// operations: the first known code found in the failure's text (a backend
// refusal's code, message, details and hint), else the default text.
QString physicalOfferError(const std::exception_ptr &failure);
// The same for a text already taken from a failure.
QString physicalOfferErrorOfText(const QString &failureText);

// A uniform integer in 0..2,147,483,646 from the secure source (rejection
// sampling: no modulo bias).
qint64 physicalOfferRandomInteger(SecureRandomSource &random);

// "physical-offers:<wall time µs>:<random>:<random>", the idempotency key of
// one proposal.
QString physicalOfferOperationId(const LedgraClock &clock, SecureRandomSource &random);

} // namespace ledgra
