#!/usr/bin/env bash
# The windowed program under a real X server with a window manager and a tray:
# its buttons are clicked with xdotool, and what it does is read back from the
# files it writes, the windows it opens and a probe client that logs input.
#
# Usage (inside an X server): MORVANE=... PROBE=... bash tests/e2e/gui_e2e.sh
# SHOTS=DIR keeps screenshots of every window there.
set -u
M=$(realpath "$MORVANE")
ROOT=$(mktemp -d)
passed=0
failed=0
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$ROOT"
}
trap cleanup EXIT

ok() { echo "PASS $1"; ((++passed)); }
bad() { echo "FAIL $1 -- $2"; ((++failed)); }
shot() { [ -n "${SHOTS:-}" ] && mkdir -p "$SHOTS" && import -window "$1" "$SHOTS/$2.png" 2>/dev/null; }

openbox >/dev/null 2>&1 & pids+=($!)
trayer --edge top --align right --widthtype pixel --width 120 --height 24 >/dev/null 2>&1 & pids+=($!)
sleep 1

H="$ROOT/home"
mkdir -p "$H"
printf 'LOGWRITE("played",$N)\r\nSETVAR($N,7)\r\nLOGWRITE("played",$N)\r\nHALT\r\n' >"$H/log.mvs"

# start_main [FILE]: starts the program and waits for its main window ($main, $mpid).
start_main() {
    MORVANE_HOME="$H" "$M" "$@" >>"$ROOT/out" 2>&1 &
    mpid=$!
    pids+=($mpid)
    main=$(find_window "^Morvane v3.1 final$" "$mpid")
    sleep 0.5
}
# find_box SECONDS: waits for the program's message box (titled "Morvane", like
# the tray icon's window, which is far smaller).
find_box() {
    local w
    for _ in $(seq $(($1 * 5 + 1))); do
        for w in $(xdotool search --onlyvisible --pid "$mpid" --name '^Morvane$' 2>/dev/null); do
            eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null)"
            if [ "${WIDTH:-0}" -gt 100 ]; then
                echo "$w"
                return 0
            fi
        done
        sleep 0.2
    done
    return 1
}

# open_by_click "X Y" NAME: clicks a button until the window it opens shows up
# (a click made while the program is busy may be lost); prints the window.
open_by_click() {
    local w
    for _ in 1 2 3; do
        click $1
        w=$(find_window "$2" "$mpid" 8) && { echo "$w"; return 0; }
    done
    return 1
}

# find_window NAME [PID [SECONDS]]: waits (15 s by default) for a visible window.
# xdotool gives up when a window vanishes while it looks, so it is simply asked again.
find_window() {
    local w
    for _ in $(seq $((${3:-15} * 5))); do
        if [ -n "${2:-}" ]; then
            w=$(xdotool search --onlyvisible --pid "$2" --name "$1" 2>/dev/null | head -1)
        else
            w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
        fi
        [ -n "$w" ] && { echo "$w"; return 0; }
        sleep 0.2
    done
    return 1
}
# stop_main: closes the main window as a user does, and waits for the program to end.
stop_main() {
    wmctrl -i -c "$main"  # the window manager asks the window to close
    for _ in $(seq 50); do kill -0 "$mpid" 2>/dev/null || return 0; sleep 0.1; done
    kill "$mpid" 2>/dev/null
    return 1
}

start_main
if [ -z "$main" ]; then
    bad main-window "no window named 'Morvane v3.1 final' appeared: $(cat "$ROOT/out")"
    echo "$passed passed, $failed failed"
    exit 1
fi
ok main-window
shot "$main" main

# Client-area points of the controls (the window is a fixed 440 x 254).
click() { xdotool mousemove --window "$main" "$1" "$2" click 1 2>/dev/null; sleep 0.4; }
CMD_ON="90 106"; CMD_REC="90 146"; CMD_OFF="90 186"; LOG_BTN="145 36"; SET_BTN="64 68"

# An empty script is refused with a message box. A slow first start (a sanitizer
# build on a busy machine) may not take clicks yet: click until the box comes;
# clicks that wait in the queue meanwhile meet the modal box and do nothing.
box=""
for _ in 1 2 3 4 5 6; do
    click $CMD_ON
    box=$(find_box 5) && break
done
if [ -n "$box" ]; then
    shot "$box" message
    ok empty-script-message
    # Answered with Enter, as a user does; again while a box is still there.
    for _ in $(seq 10); do
        b=$(find_box 1) || break
        xdotool windowactivate "$b" 2>/dev/null
        sleep 0.3
        xdotool key Return
        sleep 0.5
    done
else
    bad empty-script-message "no message box"
fi

# Log and settings windows open from their buttons.
if logw=$(open_by_click "$LOG_BTN" '^Morvane - Log$'); then
    ok log-window
    shot "$logw" log
    click $LOG_BTN  # it lies over the main window: put it away again
else
    bad log-window "no log window"
fi
if set=$(open_by_click "$SET_BTN" '^Morvane - Настройки$'); then
    ok settings-window
    shot "$set" settings
    click $SET_BTN
else
    bad settings-window "no settings window"
fi

# Closing writes the window position; a script given on the command line is loaded.
stop_main || bad close "the program did not end when its window was closed"
if grep -q '^top=' "$H/config.ini" 2>/dev/null && grep -q '^left=' "$H/config.ini"; then
    ok position-saved
else
    bad position-saved "config.ini: $(cat "$H/config.ini" 2>/dev/null)"
fi

start_main "$H/log.mvs"
# A slow start (a sanitizer build) may not take the first click yet: click again.
for _ in 1 2 3; do
    click $CMD_ON
    for _ in $(seq 15); do grep -q 'played7' "$H/log.txt" 2>/dev/null && break 2; sleep 0.2; done
done
if grep -q 'played0' "$H/log.txt" && grep -q 'played7' "$H/log.txt"; then
    ok play-from-button
else
    bad play-from-button "log.txt: $(tr '\r\n' '  ' <"$H/log.txt")"
fi
shot "$main" after-run

# A script played from the button clicks into a real client.
if [ -n "${PROBE:-}" ]; then
    "$PROBE" --geometry 200x150+700+500 --title probe >"$ROOT/probe" 2>&1 & pids+=($!)
    for _ in $(seq 50); do grep -q '^ready' "$ROOT/probe" && break; sleep 0.1; done
    # The window manager places the probe where it likes: click into its middle.
    pw=$(sed -n 's/^ready window=\([0-9]*\).*/\1/p' "$ROOT/probe")
    eval "$(xdotool getwindowgeometry --shell "$pw" 2>/dev/null)"
    cx=$((X + 100)); cy=$((Y + 75))
    printf 'LCLICK(%d,%d)\r\nHALT\r\n' "$cx" "$cy" >"$H/click.mvs"
    stop_main
    start_main "$H/click.mvs"
    for _ in 1 2 3; do
        click $CMD_ON
        for _ in $(seq 15); do grep -q '^ButtonRelease button=1' "$ROOT/probe" && break 2; sleep 0.2; done
    done
    if grep -q "^ButtonPress button=1 .* root=$cx,$cy .*send=0" "$ROOT/probe"; then
        ok click-into-client
    else
        bad click-into-client "wanted $cx,$cy; probe saw: $(grep Button "$ROOT/probe" | head -3 | tr '\n' ' ')"
    fi
fi

# The tray icon's menu: "Запуск" plays the script, "Выход" ends the program.
stop_main
start_main "$H/log.mvs"
tray=""
for w in $(xdotool search --pid "$mpid" --name '^Morvane$' 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null)"
    if [ "${WIDTH:-0}" -ge 10 ] && [ "${WIDTH:-0}" -le 48 ]; then tray=$w; fi
done
if [ -z "$tray" ]; then
    bad tray-menu "no tray icon in trayer"
else
    before=$(grep -c played7 "$H/log.txt")
    xdotool mousemove --window "$tray" 5 5 click 3
    sleep 1
    shot root tray-menu
    xdotool key Down Return  # the first item, "Запуск"
    for _ in $(seq 25); do [ "$(grep -c played7 "$H/log.txt")" -gt "$before" ] && break; sleep 0.2; done
    if [ "$(grep -c played7 "$H/log.txt")" -gt "$before" ]; then ok tray-menu-play; else bad tray-menu-play "nothing played"; fi
    xdotool mousemove --window "$tray" 5 5 click 3
    sleep 1
    xdotool key Up Return  # the last item, "Выход"
    for _ in $(seq 50); do kill -0 "$mpid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$mpid" 2>/dev/null; then bad tray-menu-exit "still running"; else ok tray-menu-exit; fi
fi

stop_main
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
