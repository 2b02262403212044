#!/usr/bin/env bash
# End-to-end checks of morvane.exe under Wine on an X display (xvfb-run gives
# one): the player drives mrv_testwin, a Windows window of our own that logs
# every message it receives and paints itself #3366CC; the recorder records
# what mrv_sendinput sends with SendInput, and the recording is played back.
# Under Wine synthetic input reaches Wine's own windows only, hence a Windows
# test window rather than an X client.
#
#   xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" env BIN=build/windows/bin bash tests/win/player_e2e.sh
#
# BIN holds morvane.exe, mrv_hook.dll, mrv_testwin.exe and mrv_sendinput.exe.
# A Wine prefix and server of its own (MORVANE_WINEPREFIX, default
# $BIN/wine-display) serve every program here. Prints one PASS/FAIL line per check.
set -u
export LC_ALL=C.UTF-8
here="$(cd "$(dirname "$0")" && pwd)"
BIN=$(realpath "${BIN:?BIN must name the folder of morvane.exe}")
for f in morvane.exe mrv_hook.dll mrv_testwin.exe mrv_sendinput.exe; do
    [[ -f $BIN/$f ]] || { echo "$BIN/$f is missing" >&2; exit 2; }
done
export MORVANE_WINEPREFIX="${MORVANE_WINEPREFIX:-$BIN/wine-display}"
WINE_RUN="$here/../../cmake/wine-run"
ROOT=$(mktemp -d)
stop_server() { WINEPREFIX="$MORVANE_WINEPREFIX" /usr/lib/wine/wineserver -k 2>/dev/null || true; }
# The server is started apart, with no output of ours: a server started by a
# program inside a check would keep that check's output pipe open.
start_server() { WINEPREFIX="$MORVANE_WINEPREFIX" /usr/lib/wine/wineserver -p </dev/null >/dev/null 2>&1; }
stop_server
trap 'stop_server; rm -rf "$ROOT"' EXIT
M="$BIN/morvane.exe"

# The prefix is made once, before any check waits for a program.
"$WINE_RUN" "$BIN/mrv_sendinput.exe" </dev/null >/dev/null 2>&1 || { echo "Wine does not run $BIN/mrv_sendinput.exe" >&2; exit 2; }
stop_server
start_server

# shellcheck source=../lib/harness.sh
source "$here/../lib/harness.sh"

# A Windows name for a file here (Wine's Z: drive is the Unix root).
winpath() { local p=${1//\//\\}; printf 'Z:%s' "$p"; }
wine_run() { "$WINE_RUN" "$@"; }

# play SECONDS ARG...: morvane.exe in $H with MORVANE_HOME=$H (or $HOME_DIR).
play() {
    local t=$1
    shift
    MORVANE_HOME="$(winpath "${HOME_DIR:-$H}")" timeout -k 5 "$t" "$WINE_RUN" "$M" "$@" >"$H/out" 2>"$H/err"
    RC=$?
    tr -d '\r' <"$H/out" >"$H/out.txt"
}

# testwin ARG...: starts the test window (see testwin.cpp), logging to $H/win.log,
# and waits for its first line; sets WIN.
testwin() {
    : >"$H/win.log"
    timeout -k 5 200 "$WINE_RUN" "$BIN/mrv_testwin.exe" "$@" --log "$(winpath "$H/win.log")" >/dev/null 2>&1 &
    until_true 120 grep -q '^ready' "$H/win.log" || die "the test window did not start"
    WIN=$(sed -n 's/^ready window=\([0-9]*\).*/\1/p' "$H/win.log" | tr -d '\r')
}
# Each check ends with every Windows program it started: the server ends them
# all at once.
after_check() {
    stop_server
    start_server
}

# The log lines of the given kinds since the window was ready, fields as logged.
events() { grep -E "^($1) " "$H/win.log" | tr -d '\r' | sed 's/ window=[0-9]*//; s/ lParam=[0-9a-fx]*//; s/ wParam=[0-9]*//' | tr '\n' ';'; }
# Waits until the log holds the wanted events (input is handled asynchronously).
want_events() {
    local kinds=$1 want=$2
    until_true 60 bash -c '[[ $(grep -cE "^('"$kinds"') " "'"$H/win.log"'") -ge '"$(tr -cd ';' <<<"$want" | wc -c)"' ]]'
    [[ $(events "$kinds") == "$want" ]] || die "got: $(events "$kinds") wanted: $want"
}

desktop_play() {
    testwin --geometry 400x300+100+100 --fill 3366CC
    script s.mvs 'MOVE(150,150)' 'LCLICK(160,170)' 'KEYSTRING("Hi",0)' 'KEYPRESS(13)'
    play 60 --play "$(winpath "$H/s.mvs")"
    [[ $RC == 0 ]] || die "exit status $RC: $(cat "$H/err")"
    # Desktop KEYSTRING presses the letter keys alone, as on X11: "Hi" types "hi".
    want_events 'WM_LBUTTONDOWN|WM_LBUTTONUP|WM_CHAR' \
        'WM_LBUTTONDOWN x=60 y=70;WM_LBUTTONUP x=60 y=70;WM_CHAR code=104;WM_CHAR code=105;WM_CHAR code=13;'
}
check "desktop: a click and typed text reach the window under the pointer" desktop_play

window_mode() {
    testwin --geometry 300x200+600+500 --fill 3366CC
    script s.mvs 'LCLICK(10,20)' 'KEYSTRING("ab",0)' 'RCLICK(30,40)'
    play 60 --play "$(winpath "$H/s.mvs")" --window "$WIN"
    [[ $RC == 0 ]] || die "exit status $RC: $(cat "$H/err")"
    # Clicks are posted and characters sent: a window handles sent messages
    # before posted ones, so each kind keeps its order, not the two together.
    want_events 'WM_LBUTTONDOWN|WM_LBUTTONUP|WM_RBUTTONDOWN|WM_RBUTTONUP' \
        'WM_LBUTTONDOWN x=10 y=20;WM_LBUTTONUP x=10 y=20;WM_RBUTTONDOWN x=30 y=40;WM_RBUTTONUP x=30 y=40;'
    want_events 'WM_CHAR' 'WM_CHAR code=97;WM_CHAR code=98;'
}
check "window mode: --window sends clicks and characters to that window" window_mode

pixels() {
    testwin --geometry 200x100+300+300 --fill 3366CC
    script s.mvs 'GETSCREEN' 'IF_PIXEL(350,340,#3366CC)' 'TRAYSAY("inside")' 'END_IF' \
        'IF_PIXEL(299,340,#3366CC)' 'TRAYSAY("left of it")' 'END_IF' \
        'IF_PIXEL_IN(0,0,1279,1023,#3366CC)' 'LOGWRITE("x=",$_RETURN1)' 'LOGWRITE("y=",$_RETURN2)' 'END_IF'
    play 60 --play "$(winpath "$H/s.mvs")"
    [[ $RC == 0 ]] || die "exit status $RC: $(cat "$H/err")"
    grep -q 'inside' "$H/out.txt" || die "IF_PIXEL missed the colour: $(cat "$H/out.txt")"
    ! grep -q 'left of it' "$H/out.txt" || die "IF_PIXEL saw the colour outside the window"
    local got
    got=$(grep -oE ' [xy]=-?[0-9]+' "$H/log.txt" | tr -d ' ' | tr '\n' ' ')
    [[ $got == 'x=300 y=300 ' ]] || die "IF_PIXEL_IN: log.txt gives '$got', wanted 'x=300 y=300'"
}
check "screen: GETSCREEN, IF_PIXEL and IF_PIXEL_IN see the window's colour" pixels

cyrillic_folder() {
    HOME_DIR="$H/Папка сценариев"
    mkdir -p "$HOME_DIR"
    script "$HOME_DIR/сценарий.mvs" 'LOGWRITE("done")' 'SCREENSHOT'
    play 60 --play "$(winpath "$HOME_DIR/сценарий.mvs")"
    [[ $RC == 0 ]] || die "exit status $RC: $(cat "$H/err")"
    grep -q 'done' "$HOME_DIR/log.txt" || die "no log.txt in the folder: $(ls "$HOME_DIR")"
    [[ -s $HOME_DIR/screens/shot1.bmp ]] || die "no screenshot in the folder: $(ls -R "$HOME_DIR")"
}
check "files: a script, log.txt and screens/ in a Cyrillic folder" cyrillic_folder

# start_until_balloon ARG...: morvane.exe in the background with balloons shown
# (they are printed), waiting for its first one: the run or recording is under
# way. Sets BG to its process.
start_until_balloon() {
    printf '[window]\r\nhints=1\r\n' >"$H/config.ini"
    MORVANE_HOME="$(winpath "$H")" timeout -k 5 120 "$WINE_RUN" "$M" "$@" >"$H/out" 2>"$H/err" &
    BG=$!
    until_true 60 grep -q 'Balloon' "$H/out" || die "it did not start: $(cat "$H/out" "$H/err")"
}

# Recording: the sender's input between the start (the balloon) and Ctrl+C.
record_and_play_back() {
    start_until_balloon --record "$(winpath "$H/rec.mvs")"
    local rec=$BG
    wine_run "$BIN/mrv_sendinput.exe" move 150 160 ldown lup move 200 180 rdown rup key 65 key 39 \
        </dev/null >"$H/send.out" 2>&1 || die "SendInput failed: $(cat "$H/send.out")"
    kill -INT "$rec"
    wait "$rec"
    RC=$?
    [[ $RC == 0 ]] || die "recording ended with $RC: $(cat "$H/err")"
    local actions
    actions=$(tr -d '\r' <"$H/rec.mvs" | grep -v '^WAIT' | tr '\n' ' ')
    [[ $actions == "LCLICK(150,160) RCLICK(200,180) KEYDOWN(65) KEYUP(65) KEYDOWN(39) KEYUP(39) " ]] ||
        die "recorded: $actions"

    testwin --geometry 400x300+100+100 --fill 3366CC
    rm -f "$H/config.ini"
    play 60 --play "$(winpath "$H/rec.mvs")"
    [[ $RC == 0 ]] || die "playback: exit status $RC: $(cat "$H/err")"
    want_events 'WM_LBUTTONDOWN|WM_LBUTTONUP|WM_RBUTTONDOWN|WM_RBUTTONUP|WM_KEYDOWN' \
        'WM_LBUTTONDOWN x=50 y=60;WM_LBUTTONUP x=50 y=60;WM_RBUTTONDOWN x=100 y=80;WM_RBUTTONUP x=100 y=80;WM_KEYDOWN vk=65 scan=30;WM_KEYDOWN vk=39 scan=77;'
}
check "record: SendInput from another program is recorded (Ctrl+C ends it) and plays back" record_and_play_back

# The stop hotkey: RegisterHotKey on a thread of the player's own; Wine's server
# matches it against input from SendInput as Windows does.
stop_key() {
    script s.mvs 'MOVE(100,100)' 'WAITMS(20)' 'MOVE(200,200)' 'GOTO(1)'
    start_until_balloon --play "$(winpath "$H/s.mvs")" --stop-key ctrl+F12
    local run=$BG
    wine_run "$BIN/mrv_sendinput.exe" down 17 key 123 up 17 </dev/null >"$H/send.out" 2>&1 ||
        die "SendInput failed: $(cat "$H/send.out")"
    wait "$run"
    RC=$?
    [[ $RC == 0 ]] || die "the run ended with $RC (124: the hotkey did not stop it): $(cat "$H/err")"
}
check "stop key: --stop-key ctrl+F12 stops an endless run" stop_key

checker() {
    script good.mvs 'MOVE(1,2)' 'WAIT(1)'
    script bad.mvs 'MOVE(1,2)' 'FOO(3)' 'IF_PIXEL(1,1,#FFFFFF)'
    play 60 --check "$(winpath "$H/good.mvs")"
    [[ $RC == 0 && ! -s $H/out.txt ]] || die "clean script: status $RC, output $(cat "$H/out.txt")"
    play 60 --check "$(winpath "$H/bad.mvs")"
    [[ $RC == 1 ]] || die "bad script: status $RC"
    grep -q 'bad.mvs:2: error: ' "$H/out.txt" || die "no finding for line 2: $(cat "$H/out.txt")"
    grep -q 'bad.mvs:3: error: ' "$H/out.txt" || die "no finding for the open IF: $(cat "$H/out.txt")"
    play 60 --check "$(winpath "$H/missing.mvs")"
    [[ $RC == 2 ]] || die "missing file: status $RC"
}
check "check: findings in the compilers' form and the exit statuses" checker

# The Windows build's help speaks of Windows: no signals, XDG folders, PNG or windows.
windows_help() {
    play 60 --help
    [[ $RC == 0 ]] || die "--help: status $RC"
    for linux in SIGTERM XDG_ '$MORVANE_HOME' 'BMP or PNG' 'opens the windows'; do
        ! grep -qF -- "$linux" "$H/out.txt" || die "--help speaks of '$linux': $(grep -F -- "$linux" "$H/out.txt")"
    done
    for windows in 'closing the console' 'BMP only' '%MORVANE_HOME%' 'plays the script once'; do
        grep -qF -- "$windows" "$H/out.txt" || die "--help does not say '$windows'"
    done
}
check "help: tells the Windows build's own truth" windows_help

png_screen() {
    script s.mvs 'GETSCREEN'
    convert -size 4x4 xc:red "$H/screen.png" || die "convert failed"
    play 60 --play "$(winpath "$H/s.mvs")" --dry-run --screen "$(winpath "$H/screen.png")"
    [[ $RC == 2 ]] || die "status $RC"
    grep -q 'is a PNG, and this build reads BMP only' "$H/err" || die "stderr: $(head -c 300 "$H/err")"
}
check "--screen: a PNG is refused with the reason" png_screen

# A .mvs opened from Explorer starts morvane.exe FILE: it starts the windows,
# morvane-gui.exe, with the file; so does a file after "--", whatever its name.
# The windows begin their session in log.txt (win_gui acts on them).
opened_script() {
    [[ -f $BIN/morvane-gui.exe ]] || die "$BIN/morvane-gui.exe is missing"
    script s.mvs 'LOGWRITE("played")'
    play 60 "$(winpath "$H/s.mvs")"
    [[ $RC == 0 ]] || die "morvane.exe FILE: status $RC: $(head -c 300 "$H/err")"
    until_true 60 grep -q 'Begin session' "$H/log.txt" 2>/dev/null || die "no windows: $(head -c 300 "$H/err")"
    stop_server
    start_server
    rm -f "$H/log.txt"
    script -x.mvs 'LOGWRITE("dash")'
    play 60 -- "$(winpath "$H/-x.mvs")"
    [[ $RC == 0 ]] || die "morvane.exe -- FILE: status $RC: $(head -c 300 "$H/err")"
    until_true 60 grep -q 'Begin session' "$H/log.txt" 2>/dev/null || die "no windows: $(head -c 300 "$H/err")"
    ! grep -q 'played\|dash' "$H/log.txt" || die "a script was played: $(tr -d '\r' <"$H/log.txt" | tr '\n' ' ')"
}
check "opened from Explorer: morvane.exe FILE.mvs starts the windows, which do not play it" opened_script

echo "$passed passed, $failed failed"
((failed == 0))
