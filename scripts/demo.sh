#!/usr/bin/env bash
# Sets up, builds and starts the program against the sample backend on this
# machine (demo/). Nothing leaves the machine; no network is needed once the
# packages are installed.
#
#   LEDGRA_DEMO_PORT   the backend's port on 127.0.0.1 (default 54380)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
port=${LEDGRA_DEMO_PORT:-54380}
# The sample backend's public key: public by nature, and only ever sent to 127.0.0.1.
key=sb_publishable_ledgra_sample_backend_local
build="$root/build/demo"

"$root/scripts/setup.sh"

export CCACHE_DIR=${CCACHE_DIR:-$root/.ccache}
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
# Its own folder: the backend address and key are built in here only; the
# delivered build (build/app) keeps its empty ones.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLEDGRA_BUILD_TESTS=OFF \
  -DLEDGRA_BACKEND_URL="http://127.0.0.1:$port" -DLEDGRA_BACKEND_PUBLIC_KEY="$key" \
  -DLEDGRA_MAKER_API_HOST=127.0.0.1 >/dev/null
cmake --build "$build" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"

"$build/bin/ledgra-sample-backend" --port "$port" --public-key "$key" \
  --seed "$root/demo/sample-workspace.json" &
backend=$!
trap 'kill "$backend" 2>/dev/null || true; wait "$backend" 2>/dev/null || true' EXIT

ready=no
for _ in $(seq 1 100); do
  if ! kill -0 "$backend" 2>/dev/null; then
    echo "Le serveur d'exemple n'a pas démarré (port $port déjà pris ? essayez LEDGRA_DEMO_PORT=…)." >&2
    exit 1
  fi
  if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
    ready=yes
    break
  fi
  sleep 0.1
done
if [ "$ready" != yes ]; then
  echo "Le serveur d'exemple ne répond pas sur 127.0.0.1:$port." >&2
  exit 1
fi

echo
echo "Ledgra démarre contre le serveur d'exemple de cette machine."
echo "  Connectez-vous avec l'une des connexions d'exemple ci-dessus (e-mail et mot de passe),"
echo "  ou par code e-mail : le code s'affiche dans cette console, rien n'est envoyé."
echo "  Le serveur d'exemple s'arrête quand Ledgra se ferme."
echo
"$build/bin/ledgra" "$@"
