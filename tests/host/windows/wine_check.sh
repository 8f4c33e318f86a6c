#!/usr/bin/env bash
# Runs one check of the Windows host under wine, in a throwaway prefix in the
# build folder, on a virtual X screen. Exits 77 (the tests' SKIP_RETURN_CODE)
# only when wine itself cannot start.
#   wine_check.sh <prefix> run <program.exe> [arguments...]
#   wine_check.sh <prefix> dark <program.exe> [arguments...]   (AppsUseLightTheme 0 first)
#   wine_check.sh <prefix> theme <host_wine_check.exe>
#   wine_check.sh <prefix> console <ledgra.exe> <stub.dll> <work folder>
set -uo pipefail
prefix=$1
mode=$2
shift 2
export WINEPREFIX=$prefix WINEDEBUG=-all WINEARCH=win64
# No Mono or Gecko installer prompts while the prefix is made.
export WINEDLLOVERRIDES="mscoree,mshtml="

skip() {
  echo "skipped: $*"
  exit 77
}
command -v wine >/dev/null || skip "wine is not installed"
command -v xvfb-run >/dev/null || skip "xvfb-run is not installed"
# Everything below runs on one virtual screen: the wine server and its desktop
# belong to the display they first met, so each check starts and ends them.
if [ -z "${LEDGRA_WINE_SCREEN:-}" ]; then
  LEDGRA_WINE_SCREEN=1 exec xvfb-run -a -s "-screen 0 2560x1600x24" bash "$0" "$prefix" "$mode" "$@"
fi
mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock"
flock 9
trap 'wineserver -w' EXIT
# The first start makes the prefix (about 6 s on the build machine).
wine cmd /c exit 0 >/dev/null 2>&1 || skip "wine cannot start"

key='HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize'
set_theme() { wine reg add "$key" /v AppsUseLightTheme /t REG_DWORD /d "$1" /f >/dev/null 2>&1; }

case $mode in
  run)
    wine "$@"
    ;;
  dark)
    set_theme 0 || exit 1
    wine "$@"
    ;;
  theme)
    status=0
    set_theme 0 && wine "$1" theme 0 || status=1
    set_theme 1 && wine "$1" theme 1 || status=1
    wine reg delete "$key" /v AppsUseLightTheme /f >/dev/null 2>&1
    wine "$1" theme none || status=1
    exit $status
    ;;
  console)
    # Started through cmd, a line the engine prints reaches the captured output.
    work=$3
    rm -rf "$work" && mkdir -p "$work/data" && cp "$1" "$work/ledgra.exe" && cp "$2" "$work/data/app.dll" || exit 1
    output=$(cd "$work" && LEDGRA_STUB_LOG= wine cmd /c ledgra.exe 2>/dev/null)
    code=$?
    printf '%s\n' "--- captured output of cmd /c ledgra.exe (exit code $code)" "$output" "---"
    [ "$code" -eq 0 ] && grep -q "ledgra stub engine: view" <<<"$output"
    ;;
  *)
    echo "unknown mode $mode" >&2
    exit 2
    ;;
esac
