#!/usr/bin/env bash
# Morvane against xdotool on one X display, plus the capture benchmark, all in
# one Xvfb session at 1920x1080x24 so that the figures are comparable:
#   1. GETSCREEN beside a bare XShmGetImage of the root (morvane_bench_x11);
#   2. 10 000 MOVE lines against one xdotool process chaining 10 000 mousemoves;
#   3. KEYSTRING of 1 000 characters with no pause against
#      `xdotool type --delay 0` of the same text.
# No window is mapped and none has the focus, so the keys go to the root on
# both sides. Every side runs RUNS times (default 5), alternating; the table
# shows the median wall time of a whole process (start-up included) and the
# rate it gives. Only reports: the exit status is 0 whether a goal is met or not.
#
# Usage: bash bench/x11_compare.sh [BUILD_DIR]     (default build/bench)
#   env RUNS=N for another number of runs; MORVANE=, BENCH_X11= name the programs.

set -u
export LC_ALL=C

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
BUILD=${1:-$HERE/../build/bench}
MORVANE=${MORVANE:-$BUILD/src/morvane}
BENCH_X11=${BENCH_X11:-$BUILD/bench/morvane_bench_x11}
RUNS=${RUNS:-5}
BENCH_REPS=${BENCH_REPS:-25}
MOVES=10000
CHARS=1000

if [[ -z "${MRV_COMPARE_INSIDE:-}" ]]; then
    for tool in xvfb-run xdotool; do
        command -v "$tool" >/dev/null || { echo "$tool is missing" >&2; exit 0; }
    done
    exec xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" \
        env MRV_COMPARE_INSIDE=1 MORVANE="$MORVANE" BENCH_X11="$BENCH_X11" RUNS="$RUNS" BENCH_REPS="$BENCH_REPS" \
        bash "${BASH_SOURCE[0]}" "$BUILD"
fi

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export MORVANE_HOME=$WORK/home
mkdir -p "$MORVANE_HOME"

echo "display $DISPLAY: $(xdpyinfo 2>/dev/null | awk '/dimensions:/ {print $2}') depth" \
    "$(xdpyinfo 2>/dev/null | awk '/depth of root window/ {print $5; exit}')"

# ---- 1. capture -------------------------------------------------------------
echo
echo "== GETSCREEN against a bare XShmGetImage (morvane_bench_x11)"
capture_ratio="n/a"
if [[ -x $BENCH_X11 ]]; then
    # Many short repetitions in random order, so that both share the same
    # moments of a busy machine; the medians are compared.
    "$BENCH_X11" --benchmark_repetitions="$BENCH_REPS" --benchmark_min_time=0.1 \
        --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
        --benchmark_format=console 2>&1 | tee "$WORK/capture.txt"
    get=$(awk '$1 ~ /^BM_GetScreen.*_median$/ {print $2}' "$WORK/capture.txt")
    bare=$(awk '$1 ~ /^BM_BareXShmGetImage.*_median$/ {print $2}' "$WORK/capture.txt")
    if [[ -n $get && -n $bare ]]; then
        capture_ratio=$(awk -v g="$get" -v b="$bare" 'BEGIN {printf "%.2f", g / b}')
    fi
else
    echo "($BENCH_X11 is not built)"
fi

# ---- the scripts ------------------------------------------------------------
{
    for ((i = 0; i < MOVES / 2; i++)); do
        printf 'MOVE(100,100)\r\nMOVE(200,200)\r\n'
    done
} >"$WORK/moves.mvs"
move_args=()
for ((i = 0; i < MOVES / 2; i++)); do
    move_args+=(mousemove 100 100 mousemove 200 200)
done

alphabet="abcdefghijklmnopqrstuvwxyz0123456789 "
text=""
for ((i = 0; i < CHARS; i++)); do
    text+=${alphabet:$(((i * 7 + i / 37) % ${#alphabet})):1}
done
printf 'KEYSTRING("%s",0)\r\n' "$text" >"$WORK/keys.mvs"

# ---- timing -----------------------------------------------------------------
# run_timed OUTVAR COMMAND...: wall time of COMMAND in seconds (fractional).
run_timed() {
    local -n out=$1
    shift
    xdotool mousemove 960 540 >/dev/null 2>&1
    local start=$EPOCHREALTIME rc
    "$@" >"$WORK/out.txt" 2>&1
    rc=$?
    local end=$EPOCHREALTIME
    out=$(awk -v a="$start" -v b="$end" 'BEGIN {printf "%.6f", b - a}')
    if ((rc != 0)); then
        echo "  ($* exited with $rc: $(head -c 300 "$WORK/out.txt"))" >&2
    fi
}

median() { printf '%s\n' "$@" | sort -g | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

declare -A times
measure() {  # measure NAME COMMAND...
    local name=$1 t
    shift
    run_timed t "$@"
    times[$name]+="$t "
}

echo
echo "== input: $RUNS runs of each, alternating"
if [[ ! -x $MORVANE ]]; then
    echo "($MORVANE is not built: the morvane columns stay empty)"
    MORVANE=false
fi
# One untimed run of each first, so that every side starts from warm caches;
# where the pointer ends shows that the moves arrived.
run_timed _ "$MORVANE" --play "$WORK/moves.mvs"
pointer_mrv=$(xdotool getmouselocation 2>/dev/null | cut -d' ' -f1,2)
run_timed _ xdotool "${move_args[@]}"
pointer_xdo=$(xdotool getmouselocation 2>/dev/null | cut -d' ' -f1,2)
for ((r = 0; r < RUNS; r++)); do
    measure mrv_move "$MORVANE" --play "$WORK/moves.mvs"
    measure xdo_move xdotool "${move_args[@]}"
    measure mrv_keys "$MORVANE" --play "$WORK/keys.mvs"
    measure xdo_keys xdotool type --delay 0 "$text"
done

declare -A med
for k in mrv_move xdo_move mrv_keys xdo_keys; do
    # shellcheck disable=SC2086
    med[$k]=$(median ${times[$k]})
    echo "  $k: ${times[$k]}(s)"
done
rate() { awk -v n="$1" -v t="$2" 'BEGIN {printf "%.0f", (t > 0) ? n / t : 0}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", (b > 0) ? a / b : 0}'; }

mm=$(rate $MOVES "${med[mrv_move]}")
xm=$(rate $MOVES "${med[xdo_move]}")
mk=$(rate $CHARS "${med[mrv_keys]}")
xk=$(rate $CHARS "${med[xdo_keys]}")
move_ratio=$(ratio "$mm" "$xm")
key_ratio=$(ratio "$mk" "$xk")

verdict() { awk -v v="$1" -v g="$2" -v dir="$3" 'BEGIN {
    if (v == "n/a") { print "n/a"; exit }
    ok = (dir == "le") ? (v + 0 <= g + 0) : (v + 0 >= g + 0); print ok ? "met" : "MISSED" }'; }

echo
printf '%-34s %12s %14s %12s %14s %8s %8s %s\n' "benchmark" "morvane (s)" "morvane rate" "xdotool (s)" "xdotool rate" "ratio" "goal" ""
printf '%-34s %12s %14s %12s %14s %8s %8s %s\n' "10000 x MOVE, alternating points" \
    "${med[mrv_move]}" "$mm/s" "${med[xdo_move]}" "$xm/s" "$move_ratio" ">= 2" "$(verdict "$move_ratio" 2 ge)"
printf '%-34s %12s %14s %12s %14s %8s %8s %s\n' "KEYSTRING 1000 chars, no pause" \
    "${med[mrv_keys]}" "$mk/s" "${med[xdo_keys]}" "$xk/s" "$key_ratio" ">= 1" "$(verdict "$key_ratio" 1 ge)"
printf '%-34s %12s %14s %12s %14s %8s %8s %s\n' "GETSCREEN / bare XShmGetImage" \
    "${get:-?} us" "" "${bare:-?} us" "" "$capture_ratio" "<= 1.3" "$(verdict "$capture_ratio" 1.3 le)"
echo "(rates are lines or characters per second over a whole process, start-up included;"
echo " capture times are medians of $BENCH_REPS interleaved repetitions;"
echo " pointer after the moves: morvane $pointer_mrv, xdotool $pointer_xdo; both should be at 200,200)"
exit 0
