#!/usr/bin/env bash
# CPU time and wake-ups of a door that waits at the main menu for a key,
# measured on the real binary in a terminal (tmux) over N seconds (10).
# Usage: bench/idle_wait.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
build="${1:-build}"
seconds="${2:-10}"
dir=$(mktemp -d)
trap 'tmux kill-session -t ballgame-idle 2>/dev/null || true; rm -rf "$dir"' EXIT
cmake --install "$build" --prefix "$dir" >/dev/null
tmux new-session -d -s ballgame-idle -x 80 -y 25 "cd '$dir' && ./ballgame"
# Past the title and the greeting to the menu.
for _ in $(seq 100); do
  tmux capture-pane -p -t ballgame-idle | grep -q "press any key" && break
  sleep 0.2
done
tmux send-keys -t ballgame-idle x
sleep 1
pid=$(pgrep -n -f "^./ballgame$")
# Nanoseconds on the CPU, from the scheduler's own accounting.
read_stat() { awk '{print $1}' "/proc/$pid/schedstat"; }
read_wakes() { awk '/^voluntary_ctxt_switches/ {v=$2} /^nonvoluntary_ctxt_switches/ {n=$2} END {print v + n}' "/proc/$pid/status"; }
cpu0=$(read_stat); wake0=$(read_wakes)
sleep "$seconds"
cpu1=$(read_stat); wake1=$(read_wakes)
awk -v c=$((cpu1 - cpu0)) -v w=$((wake1 - wake0)) -v s="$seconds" \
  'BEGIN { printf "menu wait, local: %.6f s CPU in %d s, %.2f wake-ups/s\n", c / 1e9, s, w / s }'
