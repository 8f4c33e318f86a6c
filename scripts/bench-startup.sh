#!/usr/bin/env bash
# bench-startup.sh [runs]: builds the program and a minimal Qt Widgets window
# beside it (release build, no sanitizers, in build/bench), starts each of them
# `runs` times (default 15) offscreen, and prints the median time to the first
# frame and the resident memory with the first screen up (half a second after
# its first frame, so that the work deferred past it counts, and at the first
# frame itself), each with its ratio to the minimal window.
# Set QT_QPA_PLATFORM (or run under xvfb-run with QT_QPA_PLATFORM=xcb) to time
# another platform.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${LEDGRA_BENCH_BUILD:-$root/build/bench}
runs=${1:-15}
export CCACHE_DIR=${CCACHE_DIR:-$root/.ccache}
# The maker's host points at loopback: the configuration request never leaves the machine.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLEDGRA_BUILD_TESTS=OFF \
  -DLEDGRA_SANITIZE=OFF -DLEDGRA_BUILD_BENCHES=ON -DLEDGRA_MAKER_API_HOST=127.0.0.1 >/dev/null
cmake --build "$build" --target ledgra ledgra_app ledgra_minimal_window --parallel "${BUILD_JOBS:-3}" >/dev/null

export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
python3 - "$build/bin/ledgra" "$build/bin/ledgra_minimal_window" "$runs" <<'PY'
import os, queue, signal, statistics, subprocess, sys, threading, time

program, floor, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
settle = 0.5  # seconds after the first frame, so that what follows it is counted in the memory

def resident_mb(pid):
    with open(f"/proc/{pid}/status") as status:
        for entry in status:
            if entry.startswith("VmRSS:"):
                return int(entry.split()[1]) / 1024.0
    raise SystemExit("no resident memory figure")

def start_once(path):
    env = dict(os.environ, LEDGRA_STARTUP_TRACE="1")
    started = time.monotonic_ns() / 1e6
    process = subprocess.Popen([path], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE, env=env, text=True)
    lines = queue.Queue()
    threading.Thread(target=lambda: [lines.put(line) for line in process.stderr], daemon=True).start()
    try:
        deadline = time.monotonic() + 30
        frame = None
        while frame is None and time.monotonic() < deadline:
            try:
                parts = lines.get(timeout=1).split(maxsplit=3)
            except queue.Empty:
                continue
            if len(parts) == 4 and parts[0] == "ledgra-startup" and parts[3].strip() == "first frame":
                frame = float(parts[1]) - started
        if frame is None:
            raise SystemExit(f"{os.path.basename(path)}: no first frame reported")
        at_frame = resident_mb(process.pid)
        time.sleep(settle)
        return frame, at_frame, resident_mb(process.pid)
    finally:
        process.send_signal(signal.SIGKILL)
        process.wait()

for path in (program, floor):  # warm the file cache
    start_once(path)
frames = {program: [], floor: []}
first = {program: [], floor: []}
settled = {program: [], floor: []}
for _ in range(runs):
    for path in (program, floor):
        frame, at_frame, after = start_once(path)
        frames[path].append(frame)
        first[path].append(at_frame)
        settled[path].append(after)

median = statistics.median
ours, bare = median(frames[program]), median(frames[floor])
platform = os.environ.get("QT_QPA_PLATFORM", "")
print(f"start to first frame, median of {runs} ({platform}): ledgra {ours:.1f} ms, "
      f"minimal Qt window {bare:.1f} ms, ratio {ours / bare:.2f}")
for label, samples in ((f"{settle:.1f} s after the first frame", settled), ("at the first frame", first)):
    ours_mb, bare_mb = median(samples[program]), median(samples[floor])
    print(f"resident memory {label}: ledgra {ours_mb:.1f} MB, minimal Qt window {bare_mb:.1f} MB, "
          f"ratio {ours_mb / bare_mb:.2f}")
PY
