#!/usr/bin/env bash
# build.sh app|tests : configures and builds into build/<kind>.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kind=${1:-app}
export CCACHE_DIR=${CCACHE_DIR:-$root/.ccache}
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
case "$kind" in
  app)   flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DLEDGRA_BUILD_TESTS=OFF) ;;
  # The test build points the maker's API host at loopback, so that a test that
  # starts the real program never sends traffic off the machine.
  tests) flags=(-DCMAKE_BUILD_TYPE=Debug -DLEDGRA_BUILD_TESTS=ON -DLEDGRA_SANITIZE=ON
                -DLEDGRA_MAKER_API_HOST=127.0.0.1) ;;
  *) echo "usage: build.sh app|tests" >&2; exit 2 ;;
esac
cmake -S "$root" -B "$root/build/$kind" -G Ninja "${flags[@]}" "${@:2}"
cmake --build "$root/build/$kind" --parallel "$(nproc)"
