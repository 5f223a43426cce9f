#!/usr/bin/env bash
# Start-up time (window mapped, window first painted), resident memory and idle CPU of the Release program with
# no device, under Xvfb, each run with a fresh home, temporary and working folder. Needs Xvfb, xwininfo
# (x11-utils), a C compiler and libxcb-damage0-dev.
#   bench/shell/measure_shell.sh [program] ; RUNS=5 IDLE_SECONDS=60 IDLE_START=2 by default. The idle window
#   begins IDLE_START seconds after the window is painted: 40 leaves out the carousel's first pass over its
#   pictures.
set -euo pipefail
program="$(realpath "${1:-build-release/src/HalvorisSoftware}")"
runs="${RUNS:-5}"
idle="${IDLE_SECONDS:-60}"
idle_start="${IDLE_START:-2}"
display=":$((90 + RANDOM % 100))"

Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
export DISPLAY="$display"
until xwininfo -root >/dev/null 2>&1; do sleep 0.05; done

# The window timer listens to the X server (map and damage events), so waiting costs the program nothing.
timer="$(mktemp -d)/window_timer"
cc -O2 -o "$timer" "$(dirname "$0")/window_timer.c" $(pkg-config --cflags --libs xcb xcb-damage)

rss_kb() { awk '/VmRSS/ {print $2}' "/proc/$1/status"; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

times=()
painted_times=()
for run in $(seq "$runs"); do
  work=$(mktemp -d)
  start=$(date +%s%N)
  "$timer" HALVORIS "$start" >"$work/times" &
  waiter=$!
  # An instance home of its own too: the single-instance check listens below it, and a copy started elsewhere by
  # the same user would otherwise take the run's start as a request to raise its own window.
  (cd "$work" && HOME="$work" TMPDIR="$work" XDG_RUNTIME_DIR="$work" HALVORIS_INSTANCE_HOME="$work" \
     exec "$program" >"$work/log" 2>&1) &
  pid=$!
  wait "$waiter"
  read -r _ mapped _ painted <"$work/times"
  times+=("$mapped")
  painted_times+=("$painted")
  sleep 2
  rss=$(rss_kb "$pid")
  if [ "$run" -eq "$runs" ]; then
    sleep $((idle_start > 2 ? idle_start - 2 : 0))
    ticks=$(cpu_ticks "$pid")
    sleep "$idle"
    ticks=$(( $(cpu_ticks "$pid") - ticks ))
    hz=$(getconf CLK_TCK)
    echo "idle CPU over ${idle} s from ${idle_start} s on: $(awk -v t="$ticks" -v hz="$hz" -v s="$idle" 'BEGIN {printf "%.2f", 100 * t / hz / s}') % of one core"
    if grep -q -i 'swrast\|libLLVM\|_dri' "/proc/$pid/maps"; then echo "GL drivers: loaded"; else echo "GL drivers: not loaded"; fi
  fi
  echo "run $run: window mapped after ${times[-1]} ms, painted after ${painted_times[-1]} ms, resident ${rss} kB"
  kill "$pid"; wait "$pid" 2>/dev/null || true
  rm -rf "$work"
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
echo "median start: mapped $(median "${times[@]}") ms, painted $(median "${painted_times[@]}") ms"
