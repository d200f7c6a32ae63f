#!/usr/bin/env bash
# Screenshots of the converter on a private Xvfb: the main window with a generated clip previewing
# (main.png) and the settings dialog with its frame size list open (settings.png).
# Usage: tests/app_desktop/screens.sh [OUTDIR]   (build first: VC_TARGETS=app_screens scripts/build)
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:-$PWD}
exe=${VC_BUILD_DIR:-$root/build}/tests/app_desktop/app_screens
for tool in Xvfb import ffmpeg; do
  command -v "$tool" >/dev/null 2>&1 || { echo "screens: $tool is not installed"; exit 77; }
done
[ -x "$exe" ] || { echo "screens: $exe is not built"; exit 1; }
work=$(mktemp -d)
n=$((500 + RANDOM % 400))
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
app=
cleanup() {
  [ -n "$app" ] && kill -9 "$app" 2>/dev/null
  kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=640x360:rate=25 -f lavfi -i sine=frequency=440 -t 20 \
  -c:v mpeg4 -q:v 4 -c:a aac "$work/clip.mp4" || exit 1
for mode in main settings; do
  DISPLAY=":$n" QT_QPA_PLATFORM=xcb "$exe" "$mode" "$work/clip.mp4" >/dev/null 2>&1 &
  app=$!
  sleep 6
  DISPLAY=":$n" import -window root "$out/$mode.png"
  # The program is stopped, not closed: a player still running may hold it past a plain kill.
  kill "$app" 2>/dev/null
  for _ in $(seq 20); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$app" 2>/dev/null
  wait "$app" 2>/dev/null
  app=
  echo "screens: $out/$mode.png"
done
