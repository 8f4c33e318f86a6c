#pragma once

#include "core/json/canonical_json.h"
#include "sample_backend.h"

#include <QStringList>

namespace ledgra::test {

inline constexpr const char *kSamplePublicKey = "sb_publishable_ledgra_sample_backend_tests";
inline constexpr const char *kOwnerEmail = "awa.mballa@example.com";
inline constexpr const char *kOwnerPassword = "Kora-Demo-2026";
inline constexpr const char *kCashierEmail = "jean.etoga@example.com";
inline constexpr const char *kCashierPassword = "Caisse-Demo-2026";
inline constexpr const char *kKora = "1a0c6c8e-3f1b-4c2d-9e51-6b0d2a7c1001";
inline constexpr const char *kBissi = "2b1d7d9f-4a2c-4d3e-8f62-7c1e3b8d2002";
inline constexpr const char *kLumiere = "3c2e8eaf-5b3d-4e4f-9a73-8d2f4c9e3003";

// The seed that scripts/demo.sh starts from.
Json sampleSeed();

// The last sign-in code the console showed for the address, or empty.
QString lastCodeFor(const QStringList &console, const QString &email);

} // namespace ledgra::test
