// The Android release catalog text, as the downloads page receives it.
#include "features/android_updates/data/ledgra_android_release_catalog.h"

#include "fuzz_support.h"

using namespace ledgra;

// Parses the input as a catalog and, unless it is refused, checks the length of the list and the
// order of neighbouring builds. Equal builds may follow each other; a list of one has no pair to
// check.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz::refusing([&] {
        const QList<LedgraAndroidRelease> releases = LedgraAndroidReleaseCatalog::parse(fuzz::textOf(data, size));
        fuzz::require(releases.size() <= LedgraAndroidReleaseCatalog::kMaximumReleases, "at most ten releases");
        for (qsizetype i = 1; i < releases.size(); ++i) {
            fuzz::require(releases.at(i - 1).build() >= releases.at(i).build(), "highest build first");
        }
    });
    return 0;
}
