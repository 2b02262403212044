#!/usr/bin/env bash
# End-to-end checks of the player on Wayland: a headless sway of the test's own
# (no input devices, one 1280x800 output), the real program playing scripts
# into mrv_wayland_probe, a client that paints one colour and prints the
# pointer and keyboard events it receives. The screen commands must read what
# grim reads, pixel for pixel; what Wayland cannot give is refused with exit 2.
#
# Sway does not run as root: as root the test runs the compositor, the probe and
# the program as an unprivileged user (tests/lib/sway_session.sh).
#
# Usage: MORVANE=/path/to/morvane PROBE=/path/to/mrv_wayland_probe bash tests/wayland/wayland_e2e.sh
# Prints one PASS/FAIL line per check and "N passed, M failed"; exits non-zero
# when anything failed.

set -u
export LC_ALL=C.UTF-8

for v in MORVANE PROBE; do
    if [[ -z "${!v:-}" || ! -x "${!v}" ]]; then
        echo "$v must name the program" >&2
        exit 2
    fi
done
for tool in sway swaymsg grim wtype convert cmp; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/deps installs it)" >&2; exit 2; }
done
ROOT=$(mktemp -d)
chmod 755 "$ROOT"
# Copies the session's user can run wherever the build is (a build under /root is not).
mkdir -m 755 "$ROOT/bin"
install -m 755 "$MORVANE" "$PROBE" "$ROOT/bin/" || exit 2
M=$ROOT/bin/$(basename "$MORVANE")
PROBE=$ROOT/bin/$(basename "$PROBE")
# shellcheck source=../lib/sway_session.sh
source "$(dirname "$0")/../lib/sway_session.sh"
trap 'stop_sway; rm -rf "$ROOT"' EXIT
start_sway "output HEADLESS-1 resolution 1280x800 position 0 0 bg #3366CC solid_color
output HEADLESS-2 resolution 640x480 position 1280 100 bg #CC6633 solid_color
default_border none
focus_follows_mouse no"

WHY_WIDTH=600
# shellcheck source=../lib/harness.sh
source "$(dirname "$0")/../lib/harness.sh"

before_check() { [[ -z $SWAY_USER ]] || chown "$SWAY_USER" "$H"; }
after_check() {
    [[ -f $H/probe.pid ]] || return 0
    local pid
    pid=$(cat "$H/probe.pid")
    kill "$pid" 2>/dev/null
    for ((i = 0; i < 50; i++)); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
}

# probe RRGGBB: starts a probe with the seat's devices, filling the output, and
# waits until it is painted at the output's size and has the keyboard.
probe() {
    run sh -c 'echo $$ >"$1"; exec "$2" "$3" --devices' sh "$H/probe.pid" "$PROBE" "$1" >>"$H/probe.out" 2>&1 &
    for ((i = 0; i < 100; i++)); do
        grep -qx "painted 1280x800" "$H/probe.out" 2>/dev/null && grep -qx focus "$H/probe.out" && return 0
        sleep 0.1
    done
    die "the probe did not come up: $(head -c 300 "$H/probe.out")"
}

# wplay SECONDS ARG...: the program in the session, MORVANE_HOME=$H; sets RC.
wplay() {
    local t=$1
    shift
    run MORVANE_HOME="$H" timeout -k 2 "$t" "$M" "$@" >"$H/out" 2>"$H/err"
    RC=$?
}

# events PATTERN: the probe's lines matching PATTERN since the program ran.
events() { sed -n '/^mark$/,$p' "$H/probe.out" | grep -E "$1"; }
mark() { echo mark >>"$H/probe.out"; }
want_events() {
    [[ "$1" == "$2" ]] || die "events: $(echo "$1" | tr '\n' '|') wanted $(echo "$2" | tr '\n' '|')"
}
# settle: waits until the probe has printed everything the run sent it. Every
# script below ends with MOVE(8,8) and MOVE(7,7) (two, as a move to where the
# pointer is already makes no event): the compositor hands a client's events on
# in the order they were sent, and the program waits for the compositor before
# it exits, so the probe's "motion 7 7" comes last.
settle() {
    for ((i = 0; i < 100; i++)); do
        sed -n '/^mark$/,$p' "$H/probe.out" | grep -qx 'motion 7 7' && return 0
        sleep 0.1
    done
    die "the probe did not get the run's last move: $(tail -c 300 "$H/probe.out")"
}

desktop_report() {
    wplay 10 --desktop
    want_rc 0
    grep -qx 'backend: wayland' "$H/out" || die "report: $(head -c 300 "$H/out")"
    grep -q '^window mode: no (' "$H/out" || die "report: $(head -c 300 "$H/out")"
    # On sway its IPC tells the windows and takes the stop key.
    grep -qx 'window under the pointer: yes' "$H/out" || die "report: $(head -c 400 "$H/out")"
    grep -qx 'global hotkeys: yes' "$H/out" || die "report: $(head -c 400 "$H/out")"
}
check "--desktop picks Wayland in a sway session and says what it can and cannot do" desktop_report

pointer() {
    probe 20C040
    mark
    script s.mvs 'MOVE(300,200)' 'LCLICK(400,300)' 'RCLICK(1279,799)' 'LDOWN(10,20)' 'MOVE(50,60)' 'LUP(50,60)' \
        'MOVE(8,8)' 'MOVE(7,7)'
    wplay 20 --play s.mvs
    want_rc 0
    settle
    want_events "$(events '^(motion|button)')" "$(printf '%s\n' 'motion 300 200' 'motion 400 300' \
        'button 272 pressed' 'button 272 released' 'motion 1279 799' 'button 273 pressed' 'button 273 released' \
        'motion 10 20' 'button 272 pressed' 'motion 50 60' 'button 272 released' 'motion 8 8' 'motion 7 7')"
}
check "MOVE, clicks and a drag reach the window under the pointer at the script's points" pointer

keys() {
    probe 20C040
    mark
    # KEYSTRING presses virtual keys (letters without Shift); the keypad's 1 is
    # no plain key of a US map and is added to ours while Shift is held, which
    # still holds for the key after it.
    script s.mvs 'KEYSTRING("Hi 1",0)' 'KEYPRESS(#ENTER)' 'KEYDOWN(#SHIFT)' 'KEYPRESS(65)' 'KEYPRESS(97)' \
        'KEYPRESS(66)' 'KEYUP(#SHIFT)' 'KEYPRESS(67)' 'MOVE(8,8)' 'MOVE(7,7)'
    wplay 20 --play s.mvs
    want_rc 0
    settle
    want_events "$(events ' pressed$')" "$(printf '%s\n' 'key h h pressed' 'key i i pressed' 'key space   pressed' \
        'key 1 1 pressed' 'key Return - pressed' 'key Shift_L - pressed' 'key A A pressed' 'key KP_1 1 pressed' \
        'key B B pressed' 'key c c pressed')"
    # Every key pressed is released again.
    [[ $(events ' pressed$' | wc -l) == $(events ' released$' | wc -l) ]] || die "presses and releases differ"
}
check "KEYSTRING, KEYPRESS and Shift held by KEYDOWN type into the focused window" keys

# As on X11 and Windows, KEYSTRING presses each byte as a virtual key: the
# Windows-1251 bytes of "При" name no key and type nothing, and the run goes on.
no_key() {
    probe 20C040
    mark
    script s.mvs "$(printf 'KEYSTRING("\xcf\xf0\xe8",0)')" 'KEYPRESS(207)' 'KEYPRESS(255)' 'KEYPRESS(0)' 'KEYPRESS(90)' \
        'MOVE(8,8)' 'MOVE(7,7)'
    wplay 20 --play s.mvs
    want_rc 0
    settle
    want_events "$(events ' pressed$')" 'key z z pressed'
}
check "key codes without a key type nothing and do not stop the run" no_key

screen() {
    probe 20C040
    script s.mvs 'GETSCREEN' 'IF_PIXEL(640,400,20C040)' 'LOGWRITE("probe seen")' 'END_IF' \
        'IF_NOT_PIXEL(1000,700,20C040)' 'LOGWRITE("wrong colour")' 'END_IF' 'SCREENSHOT'
    wplay 20 --play s.mvs
    want_rc 0
    grep -q 'probe seen' log.txt || die "IF_PIXEL did not see the probe's colour: $(tail -c 200 log.txt)"
    ! grep -q 'wrong colour' log.txt || die "IF_NOT_PIXEL saw another colour at 1000,700"
    run grim -t ppm "$H/grim.ppm" || die "grim failed"
    convert screens/shot1.bmp -depth 8 rgb:ours.rgb && convert grim.ppm -depth 8 rgb:grim.rgb || die "convert failed"
    [[ $(stat -c %s ours.rgb) == $((1280 * 800 * 3)) ]] || die "the screenshot is not 1280x800"
    cmp -s ours.rgb grim.rgb || die "the screenshot differs from grim's capture"
}
check "GETSCREEN and IF_PIXEL read the probe's colour; SCREENSHOT matches grim pixel for pixel" screen

refused() {
    script s.mvs 'LCLICK(10,10)'
    wplay 10 --play s.mvs --window 12345
    want_rc 2
    [[ $(cat err) == "morvane: window mode (--window) is not available on wayland: "* ]] || die "stderr: $(cat err)"
    wplay 10 --record rec.mvs --seconds 1
    want_rc 2
    [[ $(cat err) == "morvane: recording (--record) is not available on wayland: "* ]] || die "stderr: $(cat err)"
    [[ ! -e rec.mvs ]] || die "a recording was written"
}
check "window mode and --record exit 2 with one line naming what Wayland lacks" refused

# endless KEY: starts an endless run with the stop key KEY in the background
# (its pid, that of timeout, in $H/run.pid) and waits until its first line has run.
endless() {
    script s.mvs 'LOGWRITE("started")' 'WAITMS(20)'
    run sh -c 'echo $$ >"$1"; shift; exec "$@"' sh "$H/run.pid" env MORVANE_HOME="$H" timeout -k 2 60 "$M" \
        --play s.mvs --repeat --stop-key "$1" >"$H/out" 2>"$H/err" &
    RUN=$!
    for ((i = 0; i < 100; i++)); do
        grep -q started "$H/log.txt" 2>/dev/null && return 0
        sleep 0.1
    done
    die "the run did not start: $(head -c 300 "$H/err")"
}
# unbound COMBO: sway has no binding COMBO (any more).
unbound() {
    ! run swaymsg "unbindsym $1" >/dev/null 2>&1 || die "$1 is still bound in sway"
}

stop_key() {
    probe 20C040
    endless ctrl+F12
    run wtype -M ctrl -k F12 -m ctrl
    wait "$RUN"
    RC=$?
    want_rc 0
    unbound Ctrl+F12
}
check "the stop key, bound in sway for the run, ends an endless run and is unbound at its end" stop_key

stop_signal() {
    endless F9
    kill -TERM "$(cat run.pid)"
    wait "$RUN"
    RC=$?
    want_rc 0
    unbound F9
}
check "a run ended by SIGTERM unbinds its stop key too" stop_signal

# Last, as it changes the layout: a second output (sway creates it on request),
# right of the first and lower down. The screen is the rectangle around both;
# where neither output lies reads black, in grim's capture as in ours. (The
# pointer, drawn into the output's image by a headless sway, is at 7,7: the
# pixel tests look elsewhere.)
two_outputs() {
    probe 20C040
    run swaymsg create_output >/dev/null || die "sway made no second output"
    # Until grim sees its background drawn.
    for ((i = 0; i < 50; i++)); do
        run grim -t ppm "$H/grim.ppm" 2>/dev/null &&
            [[ $(convert grim.ppm -crop 1x1+1919+579 -depth 8 txt:- 2>/dev/null) == *'#CC6633'* ]] && break
        sleep 0.1
    done
    script s.mvs 'GETSCREEN' 'IF_PIXEL(1280,100,CC6633)' 'IF_PIXEL(1919,579,CC6633)' 'IF_PIXEL(1300,50,000000)' \
        'IF_PIXEL(640,400,20C040)' 'LOGWRITE("both outputs")' 'END_IF' 'END_IF' 'END_IF' 'END_IF' 'SCREENSHOT'
    wplay 20 --play s.mvs
    want_rc 0
    grep -q 'both outputs' log.txt || die "the pixel tests did not find both outputs where they lie"
    run grim -t ppm "$H/grim.ppm" || die "grim failed"
    convert screens/shot1.bmp -depth 8 rgb:ours.rgb && convert grim.ppm -depth 8 rgb:grim.rgb || die "convert failed"
    [[ $(stat -c %s ours.rgb) == $((1920 * 800 * 3)) ]] || die "the screenshot is not 1920x800"
    cmp -s ours.rgb grim.rgb || die "the screenshot differs from grim's capture"
}
check "with two outputs the screen is their layout, pixel for pixel as grim captures it" two_outputs

# A scaled output cannot be copied pixel for pixel: its part reads black, and the
# run says so once however many captures it makes.
scaled_output() {
    run swaymsg output HEADLESS-2 scale 2 >/dev/null || die "sway did not scale the output"
    script s.mvs 'GETSCREEN' 'GETSCREEN' 'IF_PIXEL(1290,110,000000)' 'IF_PIXEL(1599,339,000000)' \
        'IF_PIXEL(640,400,3366CC)' 'LOGWRITE("black")' 'END_IF' 'END_IF' 'END_IF'
    wplay 20 --play s.mvs
    want_rc 0
    grep -q black log.txt || die "the scaled output's part is not black, or the layout is not 1600 wide"
    [[ $(cat err) == 'morvane: output HEADLESS-2 is scaled: its part of the screen reads black'* &&
        $(wc -l <err) == 1 ]] || die "stderr: $(head -c 300 err)"
}
check "a scaled output's part of the screen reads black, and the run says so once" scaled_output

# Very last, as it ends the session: the compositor going away ends a run that
# moves (status 1 and one line), as a lost X display does.
compositor_gone() {
    script s.mvs 'LOGWRITE("started")' 'MOVE(10,10)' 'WAITMS(20)'
    run sh -c 'echo $$ >"$1"; shift; exec "$@"' sh "$H/run.pid" env MORVANE_HOME="$H" timeout -k 2 30 "$M" \
        --play s.mvs --repeat --stop-key F7 >"$H/out" 2>"$H/err" &
    RUN=$!
    for ((i = 0; i < 100; i++)); do
        grep -q started "$H/log.txt" 2>/dev/null && break
        sleep 0.1
    done
    stop_sway
    wait "$RUN"
    RC=$?
    want_rc 1
    [[ $(cat err) == 'morvane: the Wayland compositor closed the connection'* ]] || die "stderr: $(head -c 300 err)"
}
check "a run ends with status 1 when the compositor goes away" compositor_gone

echo "$passed passed, $failed failed"
((failed == 0))
