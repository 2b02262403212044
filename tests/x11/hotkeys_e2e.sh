#!/usr/bin/env bash
# The global hotkeys of the real program on a real X server with a window
# manager: keys pressed with xdotool while a probe client has the focus.
#   - the windows with Ctrl+F1..F5 from config.ini: start, stop of a loop with
#     no pauses, record, quick insert, window mode; plain F1 reaches the probe;
#     the same with Num Lock on; a combination another client holds does nothing
#   - the player stopped by --stop-key, also while its script holds Ctrl
#   - [core] release=1 lets go of what the script held down; release=0 does not
# The program reports what it did on its debug log (morvane.main), which the
# test reads; every wait is for a condition.
#
# Usage (inside an X server): MORVANE=... PROBE=... bash tests/x11/hotkeys_e2e.sh
set -u
export LC_ALL=C.UTF-8
M=$(realpath "$MORVANE")
PROBE=$(realpath "$PROBE")
ROOT=$(mktemp -d)
[ -z "${KEEP:-}" ] || echo "kept: $ROOT"
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; wait 2>/dev/null; [ -n "${KEEP:-}" ] || rm -rf "$ROOT"' EXIT
passed=0
failed=0
ok() { echo "PASS $1"; ((++passed)); }
bad() { echo "FAIL $1 -- $2"; ((++failed)); }

# wait_for SECONDS COMMAND...: runs COMMAND until it succeeds.
wait_for() {
    local end=$((SECONDS + $1))
    shift
    until "$@" >/dev/null 2>&1; do
        ((SECONDS < end)) || return 1
        sleep 0.05
    done
}
# count FILE PATTERN: lines of FILE matching PATTERN.
count() { grep -c -- "$2" "$1" 2>/dev/null || true; }
# at_least FILE PATTERN N
at_least() { (($(count "$1" "$2") >= $3)); }
pointer() { xdotool getmouselocation | sed 's/ screen.*//'; }
pointer_is() { [ "$(pointer)" = "$1" ]; }
pointer_not() { [ "$(pointer)" != "$1" ]; }
# down STATE: "button\[1\]" or "key\[37\]" is down on the XTest devices, where the
# program's input and xdotool's both come from.
down() { { xinput query-state "Virtual core XTEST pointer"; xinput query-state "Virtual core XTEST keyboard"; } | grep -q "$1=down"; }
up() { ! down "$1"; }

openbox >/dev/null 2>&1 & pids+=($!)
wait_for 60 wmctrl -m || { echo "FAIL window-manager -- openbox did not start"; exit 1; }

# The probe has the focus whenever a key is pressed.
# A probe that has not come up in 30 s is started once more (it is the test's
# own client, not the program under test); a second miss fails with what it said.
for attempt in 1 2; do
    "$PROBE" --geometry 300x200+600+500 --title probe >"$ROOT/probe" 2>&1 & pids+=($!)
    wait_for 30 grep -q "^ready" "$ROOT/probe" && break
    kill "${pids[-1]}" 2>/dev/null
    echo "probe not ready after 30 s (attempt $attempt): $(tr '\n' ' ' <"$ROOT/probe" | cut -c1-300); windows: $(xwininfo -root -children 2>&1 | grep -c '^ *0x')"
    ((attempt == 2)) && { echo "FAIL probe -- not ready"; exit 1; }
done
probe_win=$(sed -n 's/^ready window=\([0-9]*\).*/\1/p' "$ROOT/probe")
focus_probe() { xdotool windowactivate --sync "$probe_win" >/dev/null 2>&1 || xdotool windowfocus --sync "$probe_win"; }

# ------------------------------------------------------------ another client first
# A player that holds Ctrl+F3 (the record key below) as its stop key: for the
# windows it is another client holding that combination.
H="$ROOT/home"
mkdir -p "$H" "$ROOT/empty"
printf 'MOVE(3,3)\r\nWAIT(100)\r\n' >"$ROOT/wait.mvs"
MORVANE_HOME="$ROOT/empty" "$M" --play "$ROOT/wait.mvs" --repeat --stop-key ctrl+F3 >"$ROOT/other.out" 2>&1 &
other=$!
pids+=($other)
# The player grabs its key before the first line runs.
wait_for 30 pointer_is "x:3 y:3" || bad other-player "did not start: $(cat "$ROOT/other.out")"

# ------------------------------------------------------------ the windows
printf '[hotkey]\r\nctrl=1\r\nalt=0\r\nstart=F1\r\nstop=F2\r\nrecord=F3\r\nins1=F4\r\ncwnd=F5\r\n' >"$H/config.ini"
printf 'MOVE(100,100)\r\nMOVE(200,200)\r\nGOTO(1)\r\n' >"$ROOT/loop.mvs"
# start_windows LOGFILE: the windows with loop.mvs loaded, the probe focused again.
start_windows() {
    LOG=$1
    MORVANE_HOME="$H" QT_LOGGING_RULES="morvane.main.debug=true" QT_FORCE_STDERR_LOGGING=1 \
        "$M" "$ROOT/loop.mvs" >"$LOG" 2>&1 &
    gui=$!
    pids+=($gui)
    wait_for 60 grep -q 'LoadSettings' "$LOG" || { echo "FAIL start -- $(head -c 500 "$LOG")"; exit 1; }
    xdotool search --sync --onlyvisible --name '^Morvane v' >/dev/null
    focus_probe
}
# round_trip: two presses of the window-mode hotkey have gone through the program.
round_trip() {
    local w
    w=$(count "$LOG" 'WindowMode')
    xdotool key ctrl+F5 ctrl+F5
    wait_for 20 at_least "$LOG" 'WindowMode' $((w + 2)) || bad round-trip "$(tail -3 "$LOG")"
}
start_windows "$ROOT/main.log"

# Plain F1 reaches the probe and starts nothing; the window-mode hotkey after it
# shows that the program has seen everything before it.
xdotool key F1
wait_for 20 grep -q 'KeyPress .*keysym=F1 .*state=0x0 ' "$ROOT/probe" && ok plain-f1-reaches-probe \
    || bad plain-f1-reaches-probe "$(tail -3 "$ROOT/probe")"
xdotool key ctrl+F5
if wait_for 20 at_least "$LOG" 'WindowMode 1' 1; then ok window-mode-on; else bad window-mode-on "$(tail -3 "$LOG")"; fi
xdotool key ctrl+F5
if wait_for 20 at_least "$LOG" 'WindowMode 0' 2; then ok window-mode-off; else bad window-mode-off "$(tail -3 "$LOG")"; fi
[ "$(count "$LOG" 'RunState 1')" = 0 ] && ok plain-f1-starts-nothing || bad plain-f1-starts-nothing "started"
grep -q 'KeyPress .*keysym=F5' "$ROOT/probe" && bad hotkey-kept-from-probe "Ctrl+F5 reached the probe" \
    || ok hotkey-kept-from-probe

# Quick insert: the click line for the pointer, from the last snapshot.
xdotool mousemove 5 7
xdotool key ctrl+F4
if wait_for 20 grep -qE 'InsertTemplate LCLICK\(5,7\)  // #[0-9A-F]{6}$' "$LOG"; then ok quick-insert
else bad quick-insert "$(grep InsertTemplate "$LOG")"; fi

# Start plays the loop; stop stops it: after "RunState 0" the pointer stays
# where it is put, checked after a later hotkey has gone through the program.
# run_and_stop NAME
run_and_stop() {
    local n1 n0
    n1=$(count "$LOG" 'RunState 1')
    n0=$(count "$LOG" 'RunState 0')
    xdotool mousemove 7 7
    xdotool key ctrl+F1
    if wait_for 20 at_least "$LOG" 'RunState 1' $((n1 + 1)) && wait_for 20 pointer_not "x:7 y:7"; then ok "$1-start-plays"
    else bad "$1-start-plays" "$(tail -3 "$LOG") pointer $(pointer)"; fi
    xdotool key ctrl+F2
    if wait_for 20 at_least "$LOG" 'RunState 0' $((n0 + 1)); then ok "$1-stop-stops"; else bad "$1-stop-stops" "$(tail -3 "$LOG")"; fi
    xdotool mousemove 9 9
    round_trip
    if pointer_is "x:9 y:9"; then ok "$1-loop-has-ended"; else bad "$1-loop-has-ended" "pointer $(pointer)"; fi
}
run_and_stop plain
xdotool key Num_Lock
if xset q | grep -q 'Num Lock: *on'; then
    run_and_stop numlock
    xdotool key ctrl+F4
    wait_for 20 at_least "$LOG" 'InsertTemplate' 2 && ok numlock-quick-insert || bad numlock-quick-insert "$(tail -3 "$LOG")"
else
    bad numlock "Num Lock did not switch on"
fi
xdotool key Num_Lock

# Ctrl+F3 belongs to the other client: the windows do not record, the player stops.
xdotool key ctrl+F3
wait "$other"
status=$?
[ "$status" = 0 ] && ok player-stop-key-exit-0 || bad player-stop-key-exit-0 "status $status: $(cat "$ROOT/other.out")"
round_trip
[ "$(count "$LOG" 'RunState 2')" = 0 ] && ok held-by-other-is-silent || bad held-by-other-is-silent "recorded"
# Released by the other client, it is still not ours: nothing is grabbed again.
xdotool key ctrl+F3
round_trip
[ "$(count "$LOG" 'RunState 2')" = 0 ] && ok released-by-other-stays-silent || bad released-by-other-stays-silent "recorded"

# Started again with the combination free, the windows record with it.
kill "$gui"
wait "$gui" 2>/dev/null
start_windows "$ROOT/main2.log"
xdotool key ctrl+F3
if wait_for 20 at_least "$LOG" 'RunState 2' 1; then ok record-records; else bad record-records "$(tail -3 "$LOG")"; fi
xdotool key ctrl+F2
if wait_for 20 at_least "$LOG" 'RunState 0' 1; then ok record-stops; else bad record-stops "$(tail -3 "$LOG")"; fi
kill "$gui"
wait "$gui" 2>/dev/null

# ------------------------------------------------------------ release after a stop
# The script holds Ctrl and the left button; F7 (pressed while Ctrl is down) stops it.
printf 'KEYDOWN(17)\r\nLDOWN(10,10)\r\nWAIT(10)\r\n' >"$ROOT/hold.mvs"
# held_run NAME RELEASE EXTRA...
held_run() {
    local name=$1 release=$2
    shift 2
    local home="$ROOT/$name"
    mkdir -p "$home"
    printf '[core]\r\nrelease=%s\r\n' "$release" >"$home/config.ini"
    MORVANE_HOME="$home" "$M" --play "$ROOT/hold.mvs" --repeat --stop-key F7 "$@" >"$ROOT/$name.out" 2>&1 &
    local p=$!
    wait_for 20 down 'button\[1\]' && wait_for 20 down 'key\[37\]' || bad "$name-held" "nothing held"
    xdotool key F7
    wait "$p"
    local status=$?
    [ "$status" = 0 ] || bad "$name-exit" "status $status: $(cat "$ROOT/$name.out")"
}
held_run release1 1
if up 'button\[1\]' && up 'key\[37\]'; then ok release-1-lets-go; else bad release-1-lets-go "still down"; fi
held_run release0 0
if down 'button\[1\]' && down 'key\[37\]'; then ok release-0-keeps-down; else bad release-0-keeps-down "released"; fi
xdotool keyup Control_L mouseup 1
held_run release-option 0 --release
if up 'button\[1\]' && up 'key\[37\]'; then ok release-option-lets-go; else bad release-option-lets-go "still down"; fi
xdotool keyup Control_L mouseup 1

echo "$passed passed, $failed failed"
((failed == 0))
