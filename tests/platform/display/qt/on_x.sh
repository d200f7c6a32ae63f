#!/usr/bin/env bash
# Runs a test program's cases of what the X server sees on a private Xvfb, with a window manager
# (openbox) when the second argument is "wm", icewm when it is "icewm".
# Usage: on_x.sh <test program> [bare|wm|icewm] [gtest filter]
# VC_ON_X_FILTER names the tests when no filter is given (those of the Qt back end by default);
# VC_ON_X_SCREEN the screen's size and depth (640x480x24 by default).
# Each case gets a server and window manager of its own: the focus, the pointer, the monitors or a
# window manager still busy with what the case before left are never the next case's start.
# VC_ON_X_JOBS cases run side by side (2 by default), each on its own server.
set -u
program=$1
mode=${2:-bare}
filter=${3:-${VC_ON_X_FILTER:-QtBackEndOnX.*}}
manager=
[ "$mode" = wm ] && manager=openbox
[ "$mode" = icewm ] && manager=icewm
for tool in Xvfb $manager; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed"
    exit 77
  fi
done
here=$(cd "$(dirname "$0")" && pwd)
# Under LeakSanitizer the D-Bus library's lifetime allocations are set aside, nothing else.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$here/lsan-dbus.supp"
# Far above what a loaded machine takes to start a server or a window manager.
ready_within=60
# what one case may take at most, far above its need on a loaded machine
case_within=${VC_ON_X_CASE_SECONDS:-120}

# Runs one case on a server of its own; its output goes to $2. Exit 77: no server could be started.
run_case() {
  local name=$1 log=$2 dir xvfb wm="" n="" up="" rc
  dir=$(mktemp -d)
  # The server and the window manager say when they are ready through pipes read as they write.
  mkfifo "$dir/server" "$dir/wm"
  exec {server_fd}<>"$dir/server" {wm_fd}<>"$dir/wm"
  # -noreset: a test that ends its last connection must not find the server starting afresh when
  # the next one connects.
  Xvfb -displayfd 3 -screen 0 "${VC_ON_X_SCREEN:-640x480x24}" -nolisten tcp -noreset 3>"$dir/server" >/dev/null 2>&1 &
  xvfb=$!
  read -r -t "$ready_within" -u "$server_fd" n
  if [ -z "$n" ]; then
    echo "Xvfb did not start" >"$log"
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
    exec {server_fd}>&- {wm_fd}>&-
    rm -rf "$dir"
    return 77
  fi
  if [ "$mode" = wm ]; then
    # openbox runs the startup command once it has taken over the screen and its windows: a
    # window mapped from then on is managed, never passed over by a window manager still starting.
    DISPLAY=":$n" openbox --startup "sh -c 'echo up >$dir/wm'" >/dev/null 2>&1 &
    wm=$!
    read -r -t "$ready_within" -u "$wm_fd" up
  elif [ "$mode" = icewm ]; then
    # icewm has no word for being ready: the test waits for the window manager it is told of
    DISPLAY=":$n" icewm >/dev/null 2>&1 &
    wm=$!
  fi
  if [ "$mode" = wm ] && [ "$up" != up ]; then
    echo "openbox did not start on :$n" >"$log"
    rc=1
  else
    # the test waits for the window manager it is told of; a case stuck past its time is ended
    # with its output so far, which shows where it stood
    DISPLAY=":$n" VC_QT_ON_X=$mode QT_QPA_PLATFORM=xcb timeout -k 5 "$case_within" "$program" \
      --gtest_filter="$name" >"$log" 2>&1
    rc=$?
    [ "$rc" = 124 ] && echo "on_x: $name still ran after $case_within s" >>"$log"
  fi
  [ -n "$wm" ] && kill "$wm" 2>/dev/null && wait "$wm" 2>/dev/null
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
  exec {server_fd}>&- {wm_fd}>&-
  rm -rf "$dir"
  return "$rc"
}

# The cases the filter names: "Suite." lines, each followed by its cases indented.
mapfile -t cases < <("$program" --gtest_list_tests --gtest_filter="$filter" |
  awk '/^[^ ]/ { suite = ($1 ~ /\.$/) ? $1 : ""; next } /^  / && suite != "" { print suite $1 }')
if [ "${#cases[@]}" -eq 0 ]; then
  echo "no test matches $filter"
  exit 1
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
jobs_max=${VC_ON_X_JOBS:-2}
declare -A running=()
failed=0 passed=0 unstarted=0
# Reports a finished case (its pid and exit status) with its output.
finish() {
  local pid=$1 rc=$2
  local i=${running[$pid]}
  unset "running[$pid]"
  cat "$out/$i.log"
  case $rc in
    0) passed=$((passed + 1)) ;;
    77) unstarted=$((unstarted + 1)) ;;
    *) failed=$((failed + 1)); echo "on_x: ${cases[$i]} failed (exit $rc)" ;;
  esac
}
for i in "${!cases[@]}"; do
  while [ "${#running[@]}" -ge "$jobs_max" ]; do
    rc=0
    wait -n -p done_pid "${!running[@]}" || rc=$?
    finish "$done_pid" "$rc"
  done
  run_case "${cases[$i]}" "$out/$i.log" &
  running[$!]=$i
done
for pid in "${!running[@]}"; do
  rc=0
  wait "$pid" || rc=$?
  finish "$pid" "$rc"
done
if [ "$passed" -eq 0 ] && [ "$failed" -eq 0 ]; then
  echo "skipped: Xvfb did not start"
  exit 77
fi
echo "on_x: $passed passed, $failed failed"
[ "$failed" -eq 0 ] && [ "$unstarted" -eq 0 ]
