#!/usr/bin/env bash
# Start-up and MOVE throughput of the command line against xdotool, side by
# side on one Xvfb display (1920x1080x24, -noreset):
#   1. start to exit of `morvane --play` on a one-line MOVE script against
#      `xdotool mousemove` of the same point;
#   2. 10 000 MOVE lines against one xdotool process chaining 10 000 mousemoves.
# With hyperfine (Debian package hyperfine) each pair runs interleaved with
# warm-up; without it a plain loop of RUNS alternating runs takes the median.
# Only reports: the exit status is 0 whether a goal is met or not.
#
# Usage: bash bench/startup_compare.sh [BUILD_DIR]     (default build/release)
#   env RUNS=N for the number of timed runs (default 30 for start-up, 5 for moves).

set -u
export LC_ALL=C

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
BUILD=${1:-$HERE/../build/release}
MORVANE=${MORVANE:-$BUILD/src/morvane}
RUNS=${RUNS:-30}
MOVE_RUNS=${MOVE_RUNS:-5}
MOVES=10000

if [[ -z "${MRV_COMPARE_INSIDE:-}" ]]; then
    for tool in xvfb-run xdotool; do
        command -v "$tool" >/dev/null || { echo "$tool is missing" >&2; exit 0; }
    done
    [[ -x $MORVANE ]] || { echo "$MORVANE is not built" >&2; exit 0; }
    exec xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" \
        env MRV_COMPARE_INSIDE=1 MORVANE="$(realpath "$MORVANE")" RUNS="$RUNS" MOVE_RUNS="$MOVE_RUNS" \
        bash "${BASH_SOURCE[0]}" "$BUILD"
fi

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export MORVANE_HOME=$WORK/home
mkdir -p "$MORVANE_HOME"

printf 'MOVE(100,100)\r\n' >"$WORK/one.mvs"
for ((i = 0; i < MOVES / 2; i++)); do printf 'MOVE(100,100)\r\nMOVE(200,200)\r\n'; done >"$WORK/moves.mvs"
move_args=()
for ((i = 0; i < MOVES / 2; i++)); do move_args+=(mousemove 100 100 mousemove 200 200); done
# One argument may not pass 128 kB, so both sides of the moves pair start
# through a small script each (the same few ms of bash on both sides).
printf 'exec xdotool %s\n' "${move_args[*]}" >"$WORK/xdo_moves.sh"
printf 'exec "%s" --play "%s"\n' "$MORVANE" "$WORK/moves.mvs" >"$WORK/mrv_moves.sh"

echo "display $DISPLAY; morvane: $MORVANE ($("$MORVANE" --version))"

median() { printf '%s\n' "$@" | sort -g | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

# pair RUNS NAME_A CMD_A NAME_B CMD_B: prints "median_a median_b" in seconds.
pair() {
    local runs=$1 a=$3 b=$5
    if command -v hyperfine >/dev/null; then
        hyperfine -N --warmup 3 --runs "$runs" --export-json "$WORK/h.json" -n "$2" "$a" -n "$4" "$b" >&2
        python3 -c 'import json,sys; r=json.load(open(sys.argv[1]))["results"]
print(r[0]["median"], r[1]["median"], r[0]["user"] + r[0]["system"], r[1]["user"] + r[1]["system"])' "$WORK/h.json"
    else
        local ta=() tb=() s i
        for ((i = 0; i < runs; i++)); do
            s=$EPOCHREALTIME; bash -c "$a" >/dev/null 2>&1; ta+=("$(awk -v a="$s" -v b="$EPOCHREALTIME" 'BEGIN {print b - a}')")
            s=$EPOCHREALTIME; bash -c "$b" >/dev/null 2>&1; tb+=("$(awk -v a="$s" -v b="$EPOCHREALTIME" 'BEGIN {print b - a}')")
        done
        echo "$(median "${ta[@]}") $(median "${tb[@]}") 0 0"
    fi
}

echo
echo "== 1. start to exit: one MOVE line against xdotool mousemove ($RUNS runs each)"
read -r m1 x1 cm1 cx1 < <(pair "$RUNS" "morvane --play one.mvs" "$MORVANE --play $WORK/one.mvs" \
    "xdotool mousemove" "xdotool mousemove 100 100")

echo
echo "== 2. 10 000 MOVE lines against xdotool chaining 10 000 mousemoves ($MOVE_RUNS runs each)"
read -r m2 x2 cm2 cx2 < <(pair "$MOVE_RUNS" "morvane --play moves.mvs" "bash $WORK/mrv_moves.sh" \
    "xdotool 10000 x mousemove" "bash $WORK/xdo_moves.sh")

ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", (b > 0) ? a / b : 0}'; }
ms() { awk -v t="$1" 'BEGIN {printf "%.1f ms", t * 1000}'; }
start_ratio=$(ratio "$m1" "$x1")
move_speedup=$(ratio "$x2" "$m2")  # how many times faster morvane gets through the same moves
verdict() { awk -v v="$1" -v g="$2" -v dir="$3" 'BEGIN {
    ok = (dir == "le") ? (v + 0 <= g + 0) : (v + 0 >= g + 0); print ok ? "met" : "MISSED" }'; }

echo
printf '%-44s %12s %12s %8s %8s %s\n' "benchmark (medians)" "morvane" "xdotool" "ratio" "goal" ""
printf '%-44s %12s %12s %8s %8s %s\n' "start to exit, one MOVE (morvane / xdotool)" "$(ms "$m1")" "$(ms "$x1")" \
    "$start_ratio" "<= 1.2" "$(verdict "$start_ratio" 1.2 le)"
printf '%-44s %12s %12s %8s %8s %s\n' "10 000 MOVE lines (xdotool / morvane time)" "$(ms "$m2")" "$(ms "$x2")" \
    "$move_speedup" ">= 2" "$(verdict "$move_speedup" 2 ge)"
printf '%-44s %12s %12s %8s\n' "CPU (user + system), one MOVE" "$(ms "$cm1")" "$(ms "$cx1")" "$(ratio "$cm1" "$cx1")"
printf '%-44s %12s %12s %8s\n' "CPU (user + system), 10 000 MOVE lines" "$(ms "$cm2")" "$(ms "$cx2")" "$(ratio "$cx2" "$cm2")"
echo "pointer at the end: $(xdotool getmouselocation 2>/dev/null | cut -d' ' -f1,2) (should be x:200 y:200)"
exit 0
