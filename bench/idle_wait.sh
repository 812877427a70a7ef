#!/usr/bin/env bash
# CPU time and wake-ups of local calls waiting at the main menu for a key:
# SESSIONS real doors (default 1), each in a terminal of its own (tmux, on
# a server of our own), in an installed GAME_DIR, measured over SECONDS
# (default 10). One "wait_cpu_ms" and one "wait_wakeups_per_s" line per door.
# With a clock RATE the doors' clocks run that many times faster and each
# door also gets a "wait_wakeups_per_min" line: its wake-ups in a minute of
# door seconds, the minute of the status row (a door second is 18 ticks of
# 18.2 a second; keep the measure well before the idle warning at 91).
# Usage: bench/idle_wait.sh GAME_DIR [SECONDS] [SESSIONS] [RATE]
set -euo pipefail
dir="$(cd "$1" && pwd)"
seconds="${2:-10}"
sessions="${3:-1}"
rate="${4:-1}"
server="ballgame-idle-$$"
trap 'tmux -L "$server" kill-server 2>/dev/null || true' EXIT

# A local call (comm port 0) of a caller of its own, so that the doors only
# read the club files.
printf 'BOARD\r\nSYSOP\r\nNAME\r\nCOM0\r\n0 BAUD,N,8,1\r\n0\r\nIdle\r\nWaiter\r\nTOWN\r\n1\r\n100\r\n900\r\n' \
  > "$dir/DORINFO9.DEF"

pane() { tmux -L "$server" capture-pane -p -t "idle$1"; }
# Waits up to 60 s for text on a session's screen.
await() {
  for _ in $(seq 300); do
    pane "$1" | grep -q "$2" && return 0
    sleep 0.2
  done
  echo "idle_wait: no '$2' on door $1" >&2
  return 1
}

for s in $(seq "$sessions"); do
  tmux -L "$server" new-session -d -s "idle$s" -x 80 -y 25 \
    "cd '$dir' && BALLGAME_CLOCK_RATE=$rate exec ./ballgame DORINFO9.DEF"
done
# Past the title and the greeting to the menu.
for s in $(seq "$sessions"); do
  await "$s" "press any key"
  tmux -L "$server" send-keys -t "idle$s" x
done
for s in $(seq "$sessions"); do await "$s" "MAIN MENU"; done
sleep 0.5

pids=()
for s in $(seq "$sessions"); do
  pids+=("$(tmux -L "$server" display -p -t "idle$s" '#{pane_pid}')")
done
# Nanoseconds on a CPU, from the scheduler's own accounting; wake-ups are
# the context switches.
cpu() { awk '{print $1}' "/proc/$1/schedstat"; }
wakes() { awk '/^voluntary_ctxt_switches/ {v=$2} /^nonvoluntary_ctxt_switches/ {n=$2} END {print v + n}' "/proc/$1/status"; }
cpu0=(); wake0=()
for p in "${pids[@]}"; do cpu0+=("$(cpu "$p")"); wake0+=("$(wakes "$p")"); done
sleep "$seconds"
for i in "${!pids[@]}"; do
  c=$(( $(cpu "${pids[$i]}") - cpu0[i] ))
  w=$(( $(wakes "${pids[$i]}") - wake0[i] ))
  awk -v c="$c" -v w="$w" -v s="$seconds" -v r="$rate" \
    'BEGIN { printf "wait_cpu_ms %.3f\nwait_wakeups_per_s %.2f\n", c / 1e6, w / s
             if (r > 1) printf "wait_wakeups_per_min %.2f\n", w * 60 / (s * r * 18.2 / 18) }'
done
