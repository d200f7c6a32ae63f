#!/bin/bash
# The converter window's overhead on a batch: three generated 1080p clips of 60 s converted with the
# AVI profile through the progress window (preview ticked, its 300 ms poll included) and through the
# engine wrapper alone in the same order, each as a whole process from start to exit, alternating.
#
#   bench/app/conversion-overhead.sh [BUILD_DIR] [RUNS]      (defaults: build, 5)
#
# Prints every run's wall time, the medians, their ratio window / engine and the median of the
# ratios of the runs made one after the other (which the machine's other load disturbs least);
# the budget is 1.05. On the shared 8-core machine (load 5 to 7 from other builds), 7 pairs at
# nice -10 gave a median window 13.47 s, engine alone 14.21 s (ratio 0.95; median pair 0.96), with
# single runs spread from 9 s to 26 s: the window's own cost is below that noise. Without the
# noise, three 4 s 1080p tasks took 1.39 s in the window against 1.17 to 1.21 s alone (about 70 ms
# a task, most of it the look after a task ends).
set -euo pipefail
build=${1:-build}
runs=${2:-5}
tool=$build/bench/app/batch_convert
[ -x "$tool" ] || { echo "build $tool first (VC_TARGETS=batch_convert scripts/build)"; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/vc-overhead-XXXXXX")
trap 'rm -rf "$work"' EXIT
echo "making a 1080p 60 s clip in $work ..."
ffmpeg -v error -y -f lavfi -i testsrc2=size=1920x1080:rate=25 -f lavfi -i sine=frequency=440 -t 60 \
  -c:v mpeg4 -q:v 5 -c:a aac -shortest "$work/a.mp4"
cp "$work/a.mp4" "$work/b.mp4"
cp "$work/a.mp4" "$work/c.mp4"
: > "$work/configure.ini"   # no stored choice: the first profile (AVI) with its defaults
run() {
  local mode=$1 out="$work/out-$1"
  rm -rf "$out"
  mkdir -p "$out"
  local t0 t1
  t0=$(date +%s.%N)
  "$tool" "--$mode" "$work/configure.ini" "$out" "$work/a.mp4" "$work/b.mp4" "$work/c.mp4"
  t1=$(date +%s.%N)
  [ "$(ls "$out" | wc -l)" = 3 ] || { echo "$mode: not three outputs"; exit 1; }
  echo "$t1 - $t0" | bc
}
window=()
direct=()
pairs=()
for i in $(seq "$runs"); do
  # which goes first alternates too
  if (( i % 2 )); then
    d=$(run direct); w=$(run window)
  else
    w=$(run window); d=$(run direct)
  fi
  direct+=("$d"); window+=("$w"); pairs+=("$(echo "scale=4; $w / $d" | bc)")
  echo "run $i: engine alone $d s, window $w s, ratio ${pairs[-1]}"
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }
mw=$(median "${window[@]}")
md=$(median "${direct[@]}")
echo "median window $mw s, engine alone $md s, ratio of medians $(echo "scale=4; $mw / $md" | bc)," \
  "median ratio of a pair $(median "${pairs[@]}") (budget 1.05)"
