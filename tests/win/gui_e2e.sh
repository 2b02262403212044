#!/usr/bin/env bash
# morvane-gui.exe under Wine on an X display (xvfb-run gives one), acted on by
# mrv_uidriver as a user would: the main window plays a script into
# mrv_testwin (a Windows window of our own that logs what it receives), the
# stop hotkey ends an endless run, the editor, the log window, the scheduler
# and the settings dialog are opened from the main window's buttons, the
# window goes into the tray and comes back from its icon, and morvane.exe with
# a script file starts the windows.
#
#   xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" env BIN=build/windows/bin bash tests/win/gui_e2e.sh
#
# BIN holds morvane.exe, morvane-gui.exe, mrv_hook.dll, mrv_testwin.exe,
# mrv_sendinput.exe and mrv_uidriver.exe; screenshots go to $BIN/screenshots-gui.
# A Wine prefix and server of its own (MORVANE_WINEPREFIX, default
# $BIN/wine-gui). Prints one PASS/FAIL line per check.
set -u
export LC_ALL=C.UTF-8
here="$(cd "$(dirname "$0")" && pwd)"
BIN=$(realpath "${BIN:?BIN must name the folder of morvane-gui.exe}")
for f in morvane.exe morvane-gui.exe mrv_hook.dll mrv_testwin.exe mrv_sendinput.exe mrv_uidriver.exe; do
    [[ -f $BIN/$f ]] || { echo "$BIN/$f is missing" >&2; exit 2; }
done
export MORVANE_WINEPREFIX="${MORVANE_WINEPREFIX:-$BIN/wine-gui}"
DRIVER="$BIN/mrv_uidriver.exe"
SHOTS="$BIN/screenshots-gui"
# shellcheck source=wine_harness.sh
source "$here/wine_harness.sh"

M="$BIN/morvane-gui.exe"
MAIN="Morvane v3.1 final"
EDITOR="Morvane - Редактор сценария"
SCHED="Morvane - Планировщик"
LOGWIN="Morvane - Log"
SET="Morvane - Настройки"
# The main window's controls by ID.
CMD_ON="#110"
RB_REPEAT="#140"
RB_LIMIT="#141"
SCHED_ON="#120"
LINES="#161"  # the status bar's second panel
# The whole test shares one home: config.ini, log.txt and the scripts.
HOME_DIR="$ROOT/home"
mkdir -p "$HOME_DIR"
WINLOG="$HOME_DIR/win.log"

# gui ARG...: morvane-gui.exe (or another program of BIN) in the background with this home.
gui() {
    MORVANE_HOME="$(winpath "$HOME_DIR")" timeout -k 5 500 "$WINE_RUN" "$@" >/dev/null 2>&1 &
}
clicks() { grep -c '^WM_LBUTTONDOWN x=60 y=70' "$WINLOG" 2>/dev/null; }
# until_clicks N: the test window has had at least N clicks where the script clicks.
until_clicks() { until_true 60 eval "(( \$(clicks) >= $1 ))" || die "clicks: $(clicks), wanted $1"; }

printf '%s\r\n' '[window]' 'left=700' 'top=40' '[hotkey]' 'ctrl=1' 'stop=F12' >"$HOME_DIR/config.ini"
# No MOVE just before the click: under Wine the X server's report of an earlier
# warp can arrive after the next SetCursorPos and put the press back there.
script "$HOME_DIR/s.mvs" 'WAIT(0)' 'LCLICK(160,170)' 'KEYSTRING("Hi",0)' 'LOGWRITE("played")'
TARGET="mrv_target"
timeout -k 5 500 "$WINE_RUN" "$BIN/mrv_testwin.exe" --geometry 400x300+100+100 --fill 3366CC --title "$TARGET" \
    --log "$(winpath "$WINLOG")" >/dev/null 2>&1 &
until_true 120 grep -q '^ready' "$WINLOG" 2>/dev/null || { echo "FAIL the test window does not start"; exit 1; }

starts_with_script() {
    gui "$M" "$(winpath "$HOME_DIR/s.mvs")"
    drive "wait|$MAIN" "expect|$MAIN|$LINES|Всего строк: 4" "enabled|$MAIN|$CMD_ON|1" || die "driver"
}
check "morvane-gui.exe shows the script given on its command line: \"Всего строк: 4\"" starts_with_script
shot main

plays_once() {
    # The keys go to the foreground window: the test window is brought there
    # first (under Wine the script's click activates it only after its keys are queued).
    drive "click|$MAIN|$RB_LIMIT" "ticked|$MAIN|$RB_LIMIT|1" "ticked|$MAIN|$RB_REPEAT|0" "front|$TARGET" \
        "click|$MAIN|$CMD_ON" || die "driver"
    until_true 60 grep -q '^WM_CHAR code=105' "$WINLOG" || die "nothing typed: $(tr '\r\n' '  ' <"$WINLOG" | tail -c 300)"
    grep -q '^WM_LBUTTONDOWN x=60 y=70' "$WINLOG" || die "no click: $(tr '\r\n' '  ' <"$WINLOG" | tail -c 300)"
    drive "enabled|$MAIN|$CMD_ON|1" "expect|$MAIN|#160|Циклов: 1" || die "driver"
}
check "the start button plays the script once into the test window" plays_once

log_window() {
    drive "click|$MAIN|Лог" "wait|$LOGWIN" "expect|$LOGWIN|#300|played" || die "driver"
    shot log
    drive "click|$MAIN|Лог" "gone|$LOGWIN" || die "driver"
}
check "the log button shows the log window with the script's LOGWRITE line, and hides it" log_window

stop_hotkey() {
    # Until stopped: the run goes on clicking until Ctrl+F12, the stop hotkey of config.ini.
    local before
    before=$(clicks)
    drive "click|$MAIN|$RB_REPEAT" "ticked|$MAIN|$RB_REPEAT|1" "click|$MAIN|$CMD_ON" "enabled|$MAIN|$CMD_ON|0" || die "driver"
    until_clicks $((before + 3))
    shot playing
    "$WINE_RUN" "$BIN/mrv_sendinput.exe" down 17 key 123 up 17 </dev/null >"$ROOT/send.out" 2>&1 ||
        die "SendInput failed: $(cat "$ROOT/send.out")"
    drive "enabled|$MAIN|$CMD_ON|1" || die "driver"
    before=$(clicks)
    sleep 1  # a run that went on would click again meanwhile
    (( $(clicks) == before )) || die "it still plays"
    drive "click|$MAIN|$RB_LIMIT" "ticked|$MAIN|$RB_LIMIT|1" || die "driver"
}
check "the stop hotkey (Ctrl+F12 from config.ini) ends an endless run; the start button comes back" stop_hotkey

editor() {
    drive "click|$MAIN|Редактор сценария" "wait|$EDITOR" "gone|$MAIN" "expect|$EDITOR|#220|LOGWRITE" \
        "focus|$EDITOR|#220" "keys|ctrl+end" "menu|$EDITOR|мышь      |0" "expect|$EDITOR|#220|LCLICK(0,0)" \
        "keys|ctrl+end" "keys|end" "type|\\nWAIT(1)" "expect|$EDITOR|#220|WAIT(1)" "keys|ctrl+enter" || die "driver"
    shot editor
    drive "close|$EDITOR" "gone|$EDITOR" "wait|$MAIN" "expect|$MAIN|$LINES|Всего строк: 6" || die "driver"
}
check "the editor opens from the main window; a template and a typed line, applied, make 6 lines" editor

# played: how many times a script has written its LOGWRITE line into log.txt.
played() { grep -c 'played' "$HOME_DIR/log.txt" 2>/dev/null; }
scheduler() {
    # The script's own log line tells that it ran: after the editor's template
    # it also clicks at (0,0), whose warp Wine may report late (see the script).
    local before next
    before=$(played)
    # Far enough ahead for the driver's runs on a busy machine; it fires when the clock shows it.
    next=$(date -d '+30 sec' +%-H:%M:%S)
    drive "click|$MAIN|Планировщик задач" "wait|$SCHED" "click|$SCHED|Добавить событие" "wait|Добавление события" \
        "focused|Добавление события|#100" "type|$next" "expect|Добавление события|#100|$next" \
        "click|Добавление события|OK" "gone|Добавление события" \
        "expect|$SCHED|#106|Событий: 1" "click|$MAIN|$SCHED_ON" "ticked|$MAIN|$SCHED_ON|1" || die "driver"
    shot scheduler
    local on_at
    on_at=$(date +%-H:%M:%S)
    [[ $(date -d "$next" +%s) -gt $(date +%s) ]] || die "the scheduler was on only at $on_at, after the event's $next"
    until_true 90 eval "(( \$(played) >= before + 1 ))" || {
        shot scheduler-missed
        # What the main window shows (each read fails, printing the control's text).
        local shown="" control
        for control in "#160" "$LINES" "$SCHED_ON"; do
            drive "lacks|$MAIN|$control|" >/dev/null
            shown+="$control: $(tr -d '\r' <"$ROOT/drive.out" | grep -o 'its text is .*' | tail -n 1); "
        done
        die "the event at $next did not play (on at $on_at; now $(date +%-H:%M:%S)); $shown the log's last lines: $(tail -n 3 "$HOME_DIR/log.txt" | tr '\r\n' '  ')"
    }
    drive "expect|$MAIN|$SCHED_ON|Выполнено: 1 из 1" || die "driver"
    drive "enabled|$MAIN|$CMD_ON|1" "click|$MAIN|$SCHED_ON" "ticked|$MAIN|$SCHED_ON|0" \
        "click|$MAIN|Планировщик задач" "gone|$SCHED" || die "driver"
}
check "a START event added in the scheduler window fires: the script plays" scheduler

tray() {
    # The tray icon's click reaches its window as the icon's callback message
    # (WM_APP + 0x61, lParam WM_LBUTTONUP), as the shell sends it.
    drive "minimize|$MAIN" "gone|$MAIN" || die "driver"
    shot tray
    drive "post|MorvaneTray|32865|1|514" "wait|$MAIN" "expect|$MAIN|$LINES|Всего строк: 6" || die "driver"
}
check "minimised, the main window goes into the tray; a click on the icon brings it back" tray

settings() {
    # "Поверх всех окон" clicked and applied, twice: config.ini follows the box each time.
    local first
    drive "click|$MAIN|Настройки программы" "wait|$SET" "click|$SET|Поверх всех окон" || die "driver"
    shot settings
    drive "click|$SET|Применить" "gone|$SET" || die "driver"
    until_true 20 grep -q '^ontop=' "$HOME_DIR/config.ini" || die "config.ini: $(tr '\r\n' '  ' <"$HOME_DIR/config.ini")"
    first=$(tr -d '\r' <"$HOME_DIR/config.ini" | sed -n 's/^ontop=//p')
    # The update check goes off again, so that the test asks no site out there.
    local no_update=()
    tr -d '\r' <"$HOME_DIR/config.ini" | grep -qx aupd=1 && no_update=("click|$SET|Проверять обновления")
    drive "click|$MAIN|Настройки программы" "wait|$SET" "ticked|$SET|Поверх всех окон|$first" \
        "click|$SET|Поверх всех окон" "ticked|$SET|Поверх всех окон|$((1 - first))" "${no_update[@]}" \
        "ticked|$SET|Проверять обновления|0" "click|$SET|Применить" "gone|$SET" || die "driver"
    until_true 20 eval 'tr -d "\r" <"$HOME_DIR/config.ini" | grep -qx ontop=$((1 - first))' ||
        die "config.ini: $(tr '\r\n' '  ' <"$HOME_DIR/config.ini")"
}
check "the settings dialog opens from the main window; a ticked box, applied, is in config.ini" settings

place_saved() {
    drive "close|$MAIN" "gone|$MAIN" || die "driver"
    until_true 20 grep -q '^left=' "$HOME_DIR/config.ini" || die "config.ini: $(tr '\r\n' '  ' <"$HOME_DIR/config.ini")"
    tr -d '\r' <"$HOME_DIR/config.ini" | grep -qx 'stop=F12' || die "the hotkey was lost"
}
check "closing the main window writes its place into config.ini" place_saved

console_starts_windows() {
    gui "$BIN/morvane.exe" "$(winpath "$HOME_DIR/s.mvs")"
    drive "wait|$MAIN" "expect|$MAIN|$LINES|Всего строк: 4" "close|$MAIN" "gone|$MAIN" || die "driver"
}
check "morvane.exe FILE.mvs starts morvane-gui.exe with the script" console_starts_windows

update_check() {
    # A site of our own answers another version's text: the window asks whether to open the site.
    mkdir -p "$ROOT/site/version"
    printf '4.0 beta' >"$ROOT/site/version/morvane.php"
    local port
    port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    python3 -m http.server --bind 127.0.0.1 --directory "$ROOT/site" "$port" >"$ROOT/site.log" 2>&1 &
    local server=$!
    until_true 20 curl -sf -o /dev/null "http://127.0.0.1:$port/version/morvane.php" ||
        die "no web server: $(cat "$ROOT/site.log")"
    printf '%s\r\n' '[window]' 'left=700' 'top=40' 'aupd=1' "site=http://127.0.0.1:$port" >"$HOME_DIR/config.ini"
    gui "$M"
    # The question box: its caption is "Morvane", its text the static control 0xFFFF.
    drive "wait|$MAIN" "popup|#32770|Morvane" "expect|Morvane|#65535|Доступна новая версия: 4.0 beta" ||
        { kill $server; die "driver; the site heard: $(cat "$ROOT/site.log")"; }
    shot update
    # "No" (IDNO): the site is not opened.
    drive "click|Morvane|#7" "nopopup|#32770" "close|$MAIN" "gone|$MAIN" || { kill $server; die "driver"; }
    kill $server
}
check "the update check asks the site over WinHTTP and offers another version" update_check

echo "passed $passed, failed $failed"
((failed == 0))
