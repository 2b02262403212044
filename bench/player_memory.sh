#!/usr/bin/env bash
# Memory of the command line, measured as the peak resident size of the whole
# process (GNU time's "Maximum resident set size"):
#  - dry runs of 0.1 M, 1 M and 10 M steps (two MOVE lines, their calls printed
#    to /dev/null): the peak must not grow with the number of steps;
#  - 50 MB scripts, short recorded-style lines and long lines, against the
#    file's size: the player loading them (the first line is HALT, so the run
#    ends at once) and --check reading the same files.
#
# Usage: bash bench/player_memory.sh build/release
set -eu
BUILD=${1:-build/release}
M=$(realpath "$BUILD/src/morvane")
[[ -x $M ]] || { echo "no program at $M" >&2; exit 2; }
[[ -x /usr/bin/time ]] || { echo "GNU time (/usr/bin/time) is needed" >&2; exit 2; }
W=$(mktemp -d)
trap 'rm -rf "$W"' EXIT

# peak ARG...: prints "seconds peak_kB" of one run of the program in $W.
peak() {
    MORVANE_HOME=$W /usr/bin/time -f '%e %M' -o "$W/time" "$M" "$@" >/dev/null 2>"$W/err" || true
    tail -n 1 "$W/time"  # after "Command exited with non-zero status N", if any
}

printf 'MOVE(7,8)\r\nMOVE(9,9)\r\n' >"$W/two.mvs"
echo "dry run of two MOVE lines, calls printed to /dev/null:"
for passes in 50000 500000 5000000; do
    read -r secs kb < <(peak --play "$W/two.mvs" --dry-run --times "$passes")
    printf '  %9d steps: %6.1f s, peak %7.1f MB\n' $((2 * passes)) "$secs" "$(bc -l <<<"$kb / 1024")"
done

# script_peak NAME FILE ARG...: the peak of one run with ARG... against the file's size.
script_peak() {
    local name=$1 file=$2 bytes secs kb
    shift 2
    bytes=$(stat -c %s "$file")
    read -r secs kb < <(peak "$@")
    printf '  %-44s %5.1f MB file: %6.1f s, peak %6.1f MB (%.2f x the file)\n' "$name" \
        "$(bc -l <<<"$bytes / 1048576")" "$secs" "$(bc -l <<<"$kb / 1024")" "$(bc -l <<<"$kb * 1024 / $bytes")"
}

printf 'HALT\r\n' >"$W/tiny.mvs"
# recorded-style lines, 10 to 16 bytes each
{
    printf 'HALT\r\n'
    yes $'MOVE(1234,567)\r\nWAITMS(15)\r\nLDOWN(1234,567)\r\nKEYDOWN(65)\r' | head -c $((50 << 20))
} >"$W/recorded.mvs"
{
    printf 'HALT\r\n'
    yes "$(printf 'LOGWRITE(\"%0200d\")\r' 0)" | head -c $((50 << 20))
} >"$W/long.mvs"

echo "loading a script (HALT first):"
read -r secs kb < <(peak --play "$W/tiny.mvs" --dry-run)
printf '  %-44s %6.1f s, peak %6.1f MB\n' "a one-line script, for comparison" "$secs" "$(bc -l <<<"$kb / 1024")"
script_peak "recorded lines (10-16 bytes)" "$W/recorded.mvs" --play "$W/recorded.mvs" --dry-run
script_peak "long lines (212 bytes)" "$W/long.mvs" --play "$W/long.mvs" --dry-run

echo "checking a script (--check):"
read -r secs kb < <(peak --check "$W/tiny.mvs")
printf '  %-44s %6.1f s, peak %6.1f MB\n' "a one-line script, for comparison" "$secs" "$(bc -l <<<"$kb / 1024")"
script_peak "recorded lines (10-16 bytes)" "$W/recorded.mvs" --check "$W/recorded.mvs"
script_peak "long lines (212 bytes)" "$W/long.mvs" --check "$W/long.mvs"
