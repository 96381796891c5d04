#!/usr/bin/env bash
# The game's real window under a virtual display (Xvfb): what sitting still costs and how soon a
# tap is answered.
#   bench/window_idle_latency.sh [--build DIR] [--runs N] [--seconds S] [--baseline LARK]
# DIR (default build/rel, a Release tree with the benchmarks) must hold src/lark,
# src/lark-devserver and bench/window_probe; nothing is built here.
# Each run, in a fresh copy of a data directory whose terms are accepted:
#   idle on the title      the lark process's CPU time over S seconds (default 20), in % of a core
#   idle on a story line   the same, on the prologue's first line once it is shown in full
#   taps                   25 taps through a chapter scene's lines (lark --story 4_c1_s1): the
#                          ms from each tap to the first picture the window had not shown while
#                          idle (window_probe reads it back through the X server)
# Medians over N runs (default 5). --baseline LARK measures another lark binary of the same tree
# in the same runs, interleaved, and prints the ratios.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
BUILD=build/rel
RUNS=5
SECONDS_IDLE=20
BASELINE=
while [ $# -gt 0 ]; do
  case "$1" in
    --build) BUILD=$2; shift 2 ;;
    --runs) RUNS=$2; shift 2 ;;
    --seconds) SECONDS_IDLE=$2; shift 2 ;;
    --baseline) BASELINE=$2; shift 2 ;;
    *) echo "usage: $0 [--build DIR] [--runs N] [--seconds S] [--baseline LARK]" >&2; exit 2 ;;
  esac
done
case "$BUILD" in /*) ;; *) BUILD="$ROOT/$BUILD" ;; esac
PROBE=$BUILD/bench/window_probe
for f in "$BUILD/src/lark" "$BUILD/src/lark-devserver" "$PROBE"; do
  [ -x "$f" ] || { echo "bench: $f is missing; build the tree first" >&2; exit 1; }
done
command -v Xvfb >/dev/null || { echo "bench: Xvfb is missing (scripts/setup installs xvfb)" >&2; exit 1; }

WORK=$(mktemp -d)
PIDS=()
cleanup() {
  local p
  for p in "${PIDS[@]+"${PIDS[@]}"}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$WORK"
}
trap cleanup EXIT

# A display of its own, on a number Xvfb picks.
Xvfb -displayfd 4 -screen 0 800x1400x24 -nolisten tcp 4>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
PIDS+=($!)
for _ in $(seq 1 100); do [ -s "$WORK/display" ] && break; sleep 0.1; done
[ -s "$WORK/display" ] || { echo "bench: Xvfb did not start:" >&2; cat "$WORK/xvfb.log" >&2; exit 1; }
export DISPLAY=:$(head -n 1 "$WORK/display")
export SDL_AUDIODRIVER=dummy

mkdir -p "$WORK/state"
"$BUILD/src/lark-devserver" --content "$BUILD/content" --state "$WORK/state" --port 0 \
  --port-file "$WORK/state/port" >"$WORK/devserver.log" 2>&1 &
PIDS+=($!)
for _ in $(seq 1 100); do [ -s "$WORK/state/port" ] && break; sleep 0.05; done
[ -s "$WORK/state/port" ] || { echo "bench: the local backend did not start" >&2; exit 1; }
BACKEND="http://127.0.0.1:$(cat "$WORK/state/port")/"

# The terms accepted once, headless; every run starts from a copy.
cat >"$WORK/terms.txt" <<'EOF'
wait-for startButton 30
tap-text はじめる
wait-for tapToStart 30
quit
EOF
"$BUILD/src/lark" --headless --data-dir "$WORK/data" --backend "$BACKEND" \
  --script "$WORK/terms.txt" >"$WORK/prepare.log" 2>&1 ||
  { echo "bench: preparing the data directory failed:" >&2; cat "$WORK/prepare.log" >&2; exit 1; }

# % of one core the process used over $2 seconds.
cpu_of() {
  local pid=$1 secs=$2 tick a b t0 t1
  tick=$(getconf CLK_TCK)
  a=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  t0=$(date +%s.%N)
  sleep "$secs"
  b=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  t1=$(date +%s.%N)
  awk -v a="$a" -v b="$b" -v t0="$t0" -v t1="$t1" -v k="$tick" \
    'BEGIN { printf "%.1f", (b - a) / k / (t1 - t0) * 100 }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.2f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# The default window is 375 × 667: the title's "tap to start" and the story's message window.
TITLE_TAP="187 540"
MESSAGE_TAP="187 520"
MESSAGE_REGION="15 445 345 155"

idle_run() {  # LARK NAME RUN -> "title% story%"
  local lark=$1 data="$WORK/data-$3-$2" pid title story
  cp -a "$WORK/data" "$data"
  "$lark" --data-dir "$data" --backend "$BACKEND" --no-download >"$data.log" 2>&1 &
  pid=$!
  PIDS+=("$pid")
  sleep 10  # the title, its start-up work (a new database, the master data) done
  title=$(cpu_of "$pid" "$SECONDS_IDLE")
  # shellcheck disable=SC2086
  "$PROBE" tap $TITLE_TAP
  sleep 15  # the prologue's first line shown in full, the first start's own work done
  story=$(cpu_of "$pid" "$SECONDS_IDLE")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  echo "$title $story"
}

taps_run() {  # LARK NAME RUN -> "median max"
  local lark=$1 name=$2 data="$WORK/taps-$3-$2" pid out
  cp -a "$WORK/data" "$data"
  "$lark" --story 4_c1_s1 --data-dir "$data" >"$data.log" 2>&1 &
  pid=$!
  PIDS+=("$pid")
  sleep 10  # past the scene's title card, which takes no taps
  # shellcheck disable=SC2086
  out=$("$PROBE" latency $MESSAGE_TAP 25 700 $MESSAGE_REGION) || { echo "$out" >&2; exit 1; }
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  echo "$out" | tr '\n' ' ' | sed 's/tap [0-9]*: //g; s/ ms / /g' | sed "s/^/taps $name run $3: /" >&2
  echo >&2
  echo "$out" | tail -n 1 | awk '{ print $4, $10 }'
}

echo "bench: load before: $(uptime)"
LARKS=("$BUILD/src/lark")
NAMES=(this)
if [ -n "$BASELINE" ]; then
  LARKS+=("$BASELINE")
  NAMES+=(baseline)
fi
for run in $(seq 1 "$RUNS"); do
  for i in "${!LARKS[@]}"; do
    lark=${LARKS[$i]} name=${NAMES[$i]}
    read -r title story < <(idle_run "$lark" "$name" "$run")
    read -r med worst < <(taps_run "$lark" "$name" "$run")
    echo "$title" >>"$WORK/title-$name"
    echo "$story" >>"$WORK/story-$name"
    echo "$med" >>"$WORK/tapmed-$name"
    echo "$worst" >>"$WORK/tapmax-$name"
    echo "run $run $name: idle title $title%, story line $story%; taps median $med ms, worst $worst ms"
  done
done
echo "bench: load after: $(uptime)"
for name in "${NAMES[@]}"; do
  echo "$name (median of $RUNS runs): idle title $(median <"$WORK/title-$name")% of a core," \
    "story line $(median <"$WORK/story-$name")%; taps median $(median <"$WORK/tapmed-$name") ms," \
    "worst $(median <"$WORK/tapmax-$name") ms (worst of all runs $(sort -g "$WORK/tapmax-$name" | tail -n 1) ms)"
done
if [ -n "$BASELINE" ]; then
  a=this b=baseline
  for what in title story tapmed tapmax; do
    paste "$WORK/$what-$a" "$WORK/$what-$b" | awk '$1 > 0 { print $2 / $1 }' >"$WORK/ratio-$what"
  done
  echo "baseline / this (median of the runs' ratios): idle title $(median <"$WORK/ratio-title")×," \
    "story line $(median <"$WORK/ratio-story")×, tap median $(median <"$WORK/ratio-tapmed")×," \
    "tap worst $(median <"$WORK/ratio-tapmax")×"
fi
