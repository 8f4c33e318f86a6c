#!/usr/bin/env bash
# build.sh app|tests : configures and builds into build/<kind>.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kind=${1:-app}
export CCACHE_DIR=${CCACHE_DIR:-$root/.ccache}
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
case "$kind" in
  app)   flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DLEDGRA_BUILD_TESTS=OFF) ;;
  tests) flags=(-DCMAKE_BUILD_TYPE=Debug -DLEDGRA_BUILD_TESTS=ON -DLEDGRA_SANITIZE=ON) ;;
  *) echo "usage: build.sh app|tests" >&2; exit 2 ;;
esac
cmake -S "$root" -B "$root/build/$kind" -G Ninja "${flags[@]}" "${@:2}"
cmake --build "$root/build/$kind" --parallel "$(nproc)"
