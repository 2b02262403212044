#!/usr/bin/env bash
# Memory of the command-line player, measured as the peak resident size of the
# whole process (GNU time's "Maximum resident set size"):
#  - dry runs of 0.1 M, 1 M and 10 M steps (two MOVE lines, their calls printed
#    to /dev/null): the peak must not grow with the number of steps;
#  - loading 50 MB scripts (the first line is HALT, so the run ends at once):
#    short recorded-style lines and long lines, against the file's size.
#
# Usage: bash bench/player_memory.sh build/release
set -eu
BUILD=${1:-build/release}
M=$(realpath "$BUILD/src/morvane")
[[ -x $M ]] || { echo "no program at $M" >&2; exit 2; }
[[ -x /usr/bin/time ]] || { echo "GNU time (/usr/bin/time) is needed" >&2; exit 2; }
W=$(mktemp -d)
trap 'rm -rf "$W"' EXIT

# peak ARG...: prints "seconds peak_kB" of one run of the player in $W.
peak() {
    MORVANE_HOME=$W /usr/bin/time -f '%e %M' -o "$W/time" "$M" "$@" >/dev/null 2>"$W/err" || true
    cat "$W/time"
}

printf 'MOVE(7,8)\r\nMOVE(9,9)\r\n' >"$W/two.mvs"
echo "dry run of two MOVE lines, calls printed to /dev/null:"
for passes in 50000 500000 5000000; do
    read -r secs kb < <(peak --play "$W/two.mvs" --dry-run --times "$passes")
    printf '  %9d steps: %6.1f s, peak %7.1f MB\n' $((2 * passes)) "$secs" "$(bc -l <<<"$kb / 1024")"
done

# script_peak NAME FILE: the peak against the file's size.
script_peak() {
    local bytes secs kb
    bytes=$(stat -c %s "$2")
    read -r secs kb < <(peak --play "$2" --dry-run)
    printf '  %-44s %5.1f MB file: %6.1f s, peak %6.1f MB (%.2f x the file)\n' "$1" \
        "$(bc -l <<<"$bytes / 1048576")" "$secs" "$(bc -l <<<"$kb / 1024")" "$(bc -l <<<"$kb * 1024 / $bytes")"
}

echo "loading a script (HALT first):"
read -r secs kb < <(printf 'HALT\r\n' >"$W/tiny.mvs" && peak --play "$W/tiny.mvs" --dry-run)
printf '  %-44s %6.1f s, peak %6.1f MB\n' "a one-line script, for comparison" "$secs" "$(bc -l <<<"$kb / 1024")"
# recorded-style lines, 10 to 16 bytes each
{
    printf 'HALT\r\n'
    yes $'MOVE(1234,567)\r\nWAITMS(15)\r\nLDOWN(1234,567)\r\nKEYDOWN(65)\r' | head -c $((50 << 20))
} >"$W/recorded.mvs"
script_peak "recorded lines (10-16 bytes)" "$W/recorded.mvs"
{
    printf 'HALT\r\n'
    yes "$(printf 'LOGWRITE(\"%0200d\")\r' 0)" | head -c $((50 << 20))
} >"$W/long.mvs"
script_peak "long lines (212 bytes)" "$W/long.mvs"
