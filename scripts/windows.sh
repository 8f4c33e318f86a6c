#!/usr/bin/env bash
# Cross-builds the Windows host program with mingw-w64 into build/windows and
# runs its checks under wine, against a stand-in engine (no Windows Qt here).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
export CCACHE_DIR=${CCACHE_DIR:-$root/.ccache}
cmake -S "$root" -B "$root/build/windows" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake"
cmake --build "$root/build/windows" --parallel "$(nproc)"
cd "$root/build/windows"
ctest --output-on-failure "$@"
