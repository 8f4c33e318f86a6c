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
# AUTOMOC misses a Q_OBJECT header that a glob brings into a target that
# already built; when the set of files changes, its generated sources are
# made anew.
list_file="$root/build/$kind/.ledgra-source-list"
if [ -d "$root/build/$kind" ]; then
  current=$(cd "$root" && find src tests host -name '*.h' -o -name '*.cpp' | sort | sha256sum)
  if [ ! -f "$list_file" ] || [ "$(cat "$list_file")" != "$current" ]; then
    find "$root/build/$kind" -maxdepth 3 -type d -name '*_autogen' -prune -exec rm -rf {} +
  fi
fi
cmake -S "$root" -B "$root/build/$kind" -G Ninja "${flags[@]}" "${@:2}"
cmake --build "$root/build/$kind" --parallel "$(nproc)"
(cd "$root" && find src tests host -name '*.h' -o -name '*.cpp' | sort | sha256sum) > "$list_file"
