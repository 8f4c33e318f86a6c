#!/usr/bin/env bash
# fuzz.sh [seconds] : builds every libFuzzer harness under fuzz/ with clang into
# build/fuzz and runs each one over its corpus for the given time (default 60 s),
# FUZZ_JOBS of them at once (default: as many as there are cores).
#
# New inputs that reach new code stay in build/fuzz/corpus/<name>/; the seeds
# in fuzz/corpus/<name>/ are only read. An input that crashes a harness (or
# leaks, or hangs) is copied into fuzz/corpus/<name>/ so that every later run
# replays it, and the script fails: mend the fault and add a regression test to
# the ordinary suite (fuzz/README.md).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
jobs=${FUZZ_JOBS:-$(nproc)}
build="$root/build/fuzz"

"$root/scripts/setup.sh"
export CCACHE_DIR=${CCACHE_DIR:-$root/.ccache}
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DLEDGRA_BUILD_TESTS=OFF -DLEDGRA_BUILD_FUZZERS=ON >/dev/null
cmake --build "$build" --target ledgra_fuzzers --parallel "${FUZZ_BUILD_JOBS:-$(nproc)}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen
mkdir -p "$build/logs"

run_one() {
  local name=$1
  local work="$build/corpus/$name" findings="$build/findings/$name"
  mkdir -p "$work" "$findings"
  local options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536
                 -print_final_stats=1 -artifact_prefix="$findings/")
  [ -f "$root/fuzz/dict/$name.dict" ] && options+=(-dict="$root/fuzz/dict/$name.dict")
  "$build/fuzzers/fuzz_$name" "${options[@]}" "$work" "$root/fuzz/corpus/$name" \
    >"$build/logs/$name.log" 2>&1 || true
}

names=()
for dir in "$root"/fuzz/corpus/*/; do
  names+=("$(basename "$dir")")
done
echo "Fuzzing ${#names[@]} harnesses for ${seconds} s each, ${jobs} at once"
running=0
for name in "${names[@]}"; do
  rm -f "$build/findings/$name"/* 2>/dev/null || true
  run_one "$name" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait

status=0
printf '%-24s %14s %10s  %s\n' harness executions corpus findings
for name in "${names[@]}"; do
  log="$build/logs/$name.log"
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
  units=$(ls "$build/corpus/$name" 2>/dev/null | wc -l)
  found=()
  for artifact in "$build/findings/$name"/*; do
    [ -e "$artifact" ] || continue
    found+=("$(basename "$artifact")")
    cp "$artifact" "$root/fuzz/corpus/$name/"
  done
  if [ -z "$runs" ] && [ ${#found[@]} -eq 0 ]; then
    found+=("no final statistics: see $log")
  fi
  [ ${#found[@]} -gt 0 ] && status=1
  printf '%-24s %14s %10s  %s\n' "$name" "${runs:-?}" "$units" "${found[*]:-none}"
done
if [ "$status" -ne 0 ]; then
  echo "Findings were copied into fuzz/corpus/<harness>/; logs in $build/logs/" >&2
fi
exit "$status"
