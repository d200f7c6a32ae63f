#!/usr/bin/env bash
# Shows the demo window through the Qt back end on a private Xvfb, takes a screenshot of the
# screen and checks pixels of the window on it. Usage: screenshot.sh <qt_demo> [<png>]
set -u
demo=$1
out=${2:-$PWD/qt_demo.png}
for tool in Xvfb xwd convert; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "screenshot skipped: $tool is not installed"
    exit 77
  fi
done
n=$((90 + RANDOM % 400))
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 640x480x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
cleanup() {
  [ -n "${app:-}" ] && kill "$app" 2>/dev/null
  kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT
for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X$n" ] && break
  sleep 0.1
done
if [ ! -e "/tmp/.X11-unix/X$n" ]; then
  echo "screenshot skipped: Xvfb did not start"
  exit 77
fi
DISPLAY=":$n" QT_QPA_PLATFORM=xcb "$demo" --seconds 10 &
app=$!
pixel() { convert "$out" -format "%[fx:int(255*p{$1,$2}.r)],%[fx:int(255*p{$1,$2}.g)],%[fx:int(255*p{$1,$2}.b)]" info:; }
ok=0
for _ in $(seq 40); do
  sleep 0.25
  xwd -root -silent -display ":$n" 2>/dev/null | convert xwd:- "$out" 2>/dev/null || continue
  # the demo's client area is green; its child window is blue
  if [ "$(pixel 100 250)" = "0,255,0" ] && [ "$(pixel 300 220)" = "0,0,255" ]; then
    ok=1
    break
  fi
done
echo "screenshot: $out"
echo "client pixel: $(pixel 100 250), child pixel: $(pixel 300 220), caption pixel: $(pixel 150 50)"
if [ "$ok" != 1 ]; then
  echo "the demo window did not show as expected"
  exit 1
fi
exit 0
