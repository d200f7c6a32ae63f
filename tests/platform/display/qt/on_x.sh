#!/usr/bin/env bash
# Runs the Qt back end's tests of what the X server sees on a private Xvfb, with a window manager
# (openbox) when the second argument is "wm", icewm when it is "icewm".
# Usage: on_x.sh <test program> [bare|wm|icewm] [gtest filter]
# VC_ON_X_FILTER names the tests when no filter is given (those of the Qt back end by default);
# VC_ON_X_SCREEN the screen's size and depth (640x480x24 by default).
set -u
program=$1
manager=
[ "${2:-}" = wm ] && manager=openbox
[ "${2:-}" = icewm ] && manager=icewm
for tool in Xvfb $manager; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed"
    exit 77
  fi
done
shown=$(mktemp)
# -noreset: a test that ends its last connection must not find the server starting afresh when
# the next one connects.
Xvfb -displayfd 3 -screen 0 "${VC_ON_X_SCREEN:-640x480x24}" -nolisten tcp -noreset 3>"$shown" >/dev/null 2>&1 &
xvfb=$!
cleanup() {
  [ -n "${wm:-}" ] && kill "$wm" 2>/dev/null
  kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -f "$shown"
}
trap cleanup EXIT
n=
for _ in $(seq 100); do
  [ "$(wc -l <"$shown")" -ge 1 ] && n=$(tr -dc 0-9 <"$shown") && [ -n "$n" ] && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$n" ]; then
  echo "skipped: Xvfb did not start"
  exit 77
fi
export DISPLAY=":$n"
if [ -n "$manager" ]; then
  "$manager" >/dev/null 2>&1 &
  wm=$!
fi
# Under LeakSanitizer the D-Bus library's lifetime allocations are set aside, nothing else.
here=$(cd "$(dirname "$0")" && pwd)
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$here/lsan-dbus.supp"
# the test waits for the window manager it is told of
VC_QT_ON_X=${2:-bare} QT_QPA_PLATFORM=xcb "$program" --gtest_filter="${3:-${VC_ON_X_FILTER:-QtBackEndOnX.*}}"
