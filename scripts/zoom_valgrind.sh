#!/usr/bin/env bash
# zoom_valgrind.sh : runs the widget test that zooms 100 -> 125 -> 90 -> 100
# through the real menu with the mouse, once, under valgrind. AddressSanitizer
# misses a bad write made inside uninstrumented Qt code, valgrind does not; so
# this build has no sanitizers and lives apart, in build/valgrind.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
command -v valgrind >/dev/null || "$root/scripts/setup.sh"
export CCACHE_DIR=${CCACHE_DIR:-$root/.ccache}
cmake -S "$root" -B "$root/build/valgrind" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLEDGRA_BUILD_TESTS=ON \
  -DLEDGRA_SANITIZE=OFF -DLEDGRA_MAKER_API_HOST=127.0.0.1 >/dev/null
cmake --build "$root/build/valgrind" --target ledgra_shell_tests --parallel "${LEDGRA_JOBS:-$(nproc)}"
export QT_QPA_PLATFORM=offscreen
export LEDGRA_TEST_ASSETS="$root/assets"
exec valgrind --error-exitcode=1 --leak-check=no --track-origins=yes --num-callers=30 \
  "$root/build/valgrind/tests/features/shell/ledgra_shell_tests" \
  --gtest_filter='LedgraZoomMenu.ChoosingStepsWithTheMouseWhileZoomedKeepsTheViewThatDeliversTheClick'
