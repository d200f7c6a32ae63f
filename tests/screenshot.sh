#!/usr/bin/env bash
# Shows a program's window through the Qt back end on a private Xvfb, takes a screenshot and checks
# the pixels the program names on its output ("pixel X Y R,G,B"). Usage: screenshot.sh <program> [<png>]
# The root is read as the server holds it (import). Not xwd: once windows use a colormap of their own,
# as Qt's do, xwd pieces the picture together window by window and leaves windows that overlap an
# earlier one black.
set -u
program=$1
out=${2:-$PWD/screenshot.png}
for tool in Xvfb import convert; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "screenshot skipped: $tool is not installed"
    exit 77
  fi
done
# The server picks a free display itself and names it when it is ready, through a pipe read as it
# writes, so screenshots running side by side never share a display.
dir=$(mktemp -d)
mkfifo "$dir/server"
exec {server_fd}<>"$dir/server"
Xvfb -displayfd 3 -screen 0 "${SCREENSHOT_SIZE:-640x480}x24" -nolisten tcp 3>"$dir/server" >/dev/null 2>&1 &
xvfb=$!
points=$dir/points
cleanup() {
  [ -n "${app:-}" ] && kill "$app" 2>/dev/null
  kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
# far above what a loaded machine takes to start a server
n=
read -r -t 60 -u "$server_fd" n
if [ -z "$n" ]; then
  echo "screenshot skipped: Xvfb did not start"
  exit 77
fi
DISPLAY=":$n" QT_QPA_PLATFORM=xcb "$program" --seconds 50 >"$points" &
app=$!
pixel() { convert "$out" -format "%[fx:int(255*p{$1,$2}.r+0.5)],%[fx:int(255*p{$1,$2}.g+0.5)],%[fx:int(255*p{$1,$2}.b+0.5)]" info:; }
ok=0
# Until the window shows as expected, while the program runs: a loaded machine may take long to
# start it. It runs 50 s, within the test's time limit, so a window that never shows is reported.
while kill -0 "$app" 2>/dev/null; do
  sleep 0.1
  [ "$(grep -c '^pixel' "$points")" -ge 1 ] || continue
  import -display ":$n" -window root "$out" 2>/dev/null || continue
  ok=1
  while read -r _ x y want; do
    [ "$(pixel "$x" "$y")" = "$want" ] || ok=0
  done < <(grep '^pixel' "$points")
  [ "$ok" = 1 ] && break
done
echo "screenshot: $out"
while read -r _ x y want; do
  echo "pixel $x,$y: $(pixel "$x" "$y") (expected $want)"
done < <(grep '^pixel' "$points")
if [ "$ok" != 1 ]; then
  echo "the window did not show as expected"
  exit 1
fi
exit 0
