#!/usr/bin/env bash
# Morvane on Wayland beside the tools of the field, on one headless sway of its
# own (1920x1080, no window: keys and clicks go nowhere on either side):
#   1. KEYSTRING of 1 000 characters with no pause against wtype typing the same text;
#   2. a script of one GETSCREEN against `grim -t ppm -` to /dev/null;
#   3. 10 000 MOVE lines against mrv_wl_bare_pointer, the least client that makes
#      10 000 absolute moves.
# Each is a whole process, start-up included, timed by hyperfine (RUNS runs,
# default 20, after a warm-up); the table shows the medians and their ratio.
# Only reports: the exit status is 0 whether a goal is met or not.
#
# Usage: bash bench/wayland_compare.sh [BUILD_DIR]     (default build/release)
set -u
export LC_ALL=C

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
BUILD=$(realpath "${1:-$HERE/../build/release}")
MORVANE=$BUILD/src/morvane
BARE=$BUILD/bench/mrv_wl_bare_pointer
RUNS=${RUNS:-20}
for tool in sway grim wtype hyperfine python3; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/deps installs it)"; exit 0; }
done
for p in "$MORVANE" "$BARE"; do [[ -x $p ]] || { echo "$p is not built"; exit 0; }; done

# shellcheck source=../tests/lib/sway_session.sh
source "$HERE/../tests/lib/sway_session.sh"
WORK=$(mktemp -d)
chmod 755 "$WORK"
trap 'stop_sway; rm -rf "$WORK"' EXIT
start_sway "output HEADLESS-1 resolution 1920x1080 position 0 0 bg #3366CC solid_color"
[[ -z $SWAY_USER ]] || chown "$SWAY_USER" "$WORK"

alphabet="abcdefghijklmnopqrstuvwxyz0123456789 "
text=""
for ((i = 0; i < 1000; i++)); do text+=${alphabet:$(((i * 7 + i / 37) % ${#alphabet})):1}; done
printf '%s' "$text" >"$WORK/text.txt"
printf 'KEYSTRING("%s",0)\r\n' "$text" >"$WORK/keys.mvs"
printf 'GETSCREEN\r\n' >"$WORK/shot.mvs"
for ((i = 0; i < 5000; i++)); do printf 'MOVE(100,100)\r\nMOVE(200,200)\r\n'; done >"$WORK/moves.mvs"

m="env MORVANE_HOME=$WORK $MORVANE --play"
run hyperfine --warmup 2 --runs "$RUNS" --export-json "$WORK/times.json" --style basic \
    -n "morvane KEYSTRING" "$m $WORK/keys.mvs" -n "wtype" "wtype \"\$(cat $WORK/text.txt)\"" \
    -n "morvane GETSCREEN" "$m $WORK/shot.mvs" -n "grim" "grim -t ppm - >/dev/null" \
    -n "morvane 10000 MOVE" "$m $WORK/moves.mvs" -n "bare pointer" "$BARE 10000 1920 1080" >"$WORK/hyperfine.txt" 2>&1 ||
    { cat "$WORK/hyperfine.txt"; exit 0; }

python3 - "$WORK/times.json" <<'PY'
import json, sys
r = {x["command"]: x["median"] for x in json.load(open(sys.argv[1]))["results"]}
rows = [("KEYSTRING of 1 000 characters", "morvane KEYSTRING", "wtype", "speed-up", ">= 2", lambda m, o: o / m, 2, True),
        ("GETSCREEN of the whole output", "morvane GETSCREEN", "grim", "time ratio", "<= 1", lambda m, o: m / o, 1, False),
        ("10 000 MOVE lines", "morvane 10000 MOVE", "bare pointer", "time ratio", "<= 1.5", lambda m, o: m / o, 1.5, False)]
print(f"{'benchmark':32} {'morvane':>10} {'beside':>22} {'':>10} {'ratio':>7} {'goal':>7}")
for name, mine, other, kind, goal, f, g, higher in rows:
    v = f(r[mine], r[other])
    ok = v >= g if higher else v <= g
    print(f"{name:32} {r[mine]*1000:8.1f}ms {other:>12} {r[other]*1000:7.1f}ms {kind:>10} {v:7.2f} {goal:>7} {'met' if ok else 'MISSED'}")
print("(medians of whole processes, start-up included)")
PY
