#!/usr/bin/env bash
# The Win32 editor, scheduler and settings windows under Wine on an X display
# (xvfb-run gives one), acted on by mrv_uidriver as a user would:
# mrv_winedit_host opens them over a fake of the program that logs what the
# windows ask of it, the settings dialog over a config.ini of the test's own.
#
#   xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" env BIN=build/windows/bin bash tests/win/windows_e2e.sh
#
# BIN holds mrv_winedit_host.exe and mrv_uidriver.exe; screenshots of the
# windows go to $BIN/screenshots. A Wine prefix and server of its own
# (MORVANE_WINEPREFIX, default $BIN/wine-windows). Prints one PASS/FAIL line per check.
set -u
export LC_ALL=C.UTF-8
here="$(cd "$(dirname "$0")" && pwd)"
BIN=$(realpath "${BIN:?BIN must name the folder of mrv_winedit_host.exe}")
for f in mrv_winedit_host.exe mrv_uidriver.exe; do
    [[ -f $BIN/$f ]] || { echo "$BIN/$f is missing" >&2; exit 2; }
done
export MORVANE_WINEPREFIX="${MORVANE_WINEPREFIX:-$BIN/wine-windows}"
DRIVER="$BIN/mrv_uidriver.exe"
SHOTS="$BIN/screenshots"
# shellcheck source=wine_harness.sh
source "$here/wine_harness.sh"

M="$BIN/mrv_winedit_host.exe"
EDITOR="Morvane - Редактор сценария"
SCHED="Morvane - Планировщик"
TEXT="#220"  # txtMacro's control ID
LOG="$ROOT/host.log"
PLAN="$ROOT/plan.sch"
INI="$ROOT/config.ini"
SET="Morvane - Настройки"
HOST="Morvane host"  # the main window's stand-in

# applied LINE...: waits until the last apply the host heard handed over exactly these lines.
last_apply() { awk '/^APPLY /{block=""; next} {block=block $0 "|"} END{printf "%s", block}' "$LOG"; }
applied() {
    local want
    want=$(printf '%s|' "$@")
    until_true 10 eval '[[ $(last_apply) == "$want" ]]' || die "applied: $(last_apply)"
}

# What a user left in config.ini: a comment and a section the dialog does not
# know, some of its keys, a key name in lower case and one in Windows-1251
# (0xC9, "Й"), a priority from the list.
printf '%s\r\n' "; kept as written" "[window]" "ontop=0" "trans=1" "sound=0" "[core]" "prior=3" \
    "[hotkey]" "ctrl=1" "start=F7" "stop=q" $'record=\xC9' "[extra]" "name=value" >"$INI"

timeout -k 5 600 "$WINE_RUN" "$M" "$(winpath "$LOG")" "$(winpath "$PLAN")" "$(winpath "$INI")" >/dev/null 2>&1 &
until_true 60 grep -q READY "$LOG" 2>/dev/null || { echo "FAIL the host does not start"; exit 1; }

editor_opens() {
    drive "wait|$EDITOR" "focused|$EDITOR|$TEXT" "expect|$EDITOR|$TEXT|LCLICK(10, 20)" || die "driver"
    grep -qx "MAIN 0" "$LOG" || die "the main window was not hidden"
}
check "the editor opens with the script, the text focused" editor_opens

findings_in_the_gutter() {
    # The host's checker finds fault with "OOPS" (an error) and "HMM" (a warning).
    drive "hover|$EDITOR|#221|error: unknown command OOPS" "hover|$EDITOR|#221|warning: a doubtful line" || die "driver"
    shot findings
    drive "focus|$EDITOR|$TEXT" || die "driver"  # the pointer off the gutter
}
check "the checker's findings show as the gutter's tooltips" findings_in_the_gutter

template_typed_applied() {
    # At the end of the last line: the template goes above it, the caret onto
    # the template's line; a line typed after it (completion opens at "WA" and
    # closes at the bracket), then Ctrl+Enter.
    drive "keys|ctrl+end" "menu|$EDITOR|мышь      |0" "expect|$EDITOR|$TEXT|LCLICK(0,0)" \
        "keys|end" "type|\\nWAIT(5)" "expect|$EDITOR|$TEXT|WAIT(5)" "keys|ctrl+enter" || die "driver"
    applied "WAIT(1)" "{ a comment" "  over two lines }" 'LCLICK(10, 20) // "click"' "OOPS" "LCLICK(0,0)" "WAIT(5)" "HMM"
}
check "a template from the mouse menu and a typed line are applied" template_typed_applied
shot editor

undo_redo_apply() {
    drive "click|$EDITOR|Отменить" "lacks|$EDITOR|$TEXT|WAIT(5)" "expect|$EDITOR|$TEXT|LCLICK(0,0)" \
        "click|$EDITOR|Восстановить" "expect|$EDITOR|$TEXT|WAIT(5)" \
        "click|$EDITOR|Отменить" "click|$EDITOR|Отменить" "click|$EDITOR|Отменить" "lacks|$EDITOR|$TEXT|LCLICK(0,0)" \
        "click|$EDITOR|ПРИМЕНИТЬ " || die "driver"
    applied "WAIT(1)" "{ a comment" "  over two lines }" 'LCLICK(10, 20) // "click"' "OOPS" "HMM"
}
check "undo takes back the typing, then the line, then the template; redo brings them back; apply takes the rest" undo_redo_apply

tab_and_ctrl_tab() {
    drive "focus|$EDITOR|$TEXT" "keys|ctrl+home" "keys|tab" "expect|$EDITOR|$TEXT|	WAIT(1)" \
        "focused|$EDITOR|$TEXT" "keys|ctrl+tab" "focused|$EDITOR|Загрузить сценарий" "keys|ctrl+enter" || die "driver"
    applied $'\tWAIT(1)' "{ a comment" "  over two lines }" 'LCLICK(10, 20) // "click"' "OOPS" "HMM"
}
check "Tab types a tab, Ctrl+Tab moves the focus out of the text, where Ctrl+Enter still applies" tab_and_ctrl_tab

completion_and_call_tip() {
    # "LC" at the start of a line offers LCLICK; picked with the arrows, Enter
    # takes it; the bracket shows its pattern, the closing bracket hides it.
    drive "focus|$EDITOR|$TEXT" "keys|ctrl+end" "type|\\nLC" "popup|ListBox|" "keys|down" "keys|enter" \
        "nopopup|ListBox" "expect|$EDITOR|$TEXT|LCLICK" "type|(" "popup|tooltips_class32|LCLICK (x, y)" || die "driver"
    shot completion
    drive "type|1,2)" "nopopup|tooltips_class32" "expect|$EDITOR|$TEXT|LCLICK(1,2)" || die "driver"
}
check "completion and the call tip follow the typing" completion_and_call_tip

submenu_template() {
    # "прочее": its first submenu's first item, then an IF block of three lines from the same menu.
    drive "menu|$EDITOR|прочее    |0/0" "expect|$EDITOR|$TEXT|SETVAR(\$var,0)" \
        "menu|$EDITOR|прочее    |0/2" "expect|$EDITOR|$TEXT|IF_VAR(\$var,1)" "expect|$EDITOR|$TEXT|END_IF" || die "driver"
}
check "templates from the submenus of the other menu" submenu_template

save_and_load() {
    # Through the system's file dialogs, a name typed in as a user would.
    drive "click|$EDITOR|Сохранить сценарий" "wait|Save As" "type|$(winpath "$H/saved.mvs")" "keys|enter" "gone|Save As" ||
        die "driver"
    until_true 10 test -s "$H/saved.mvs" || die "nothing saved"
    grep -q $'^LCLICK(1,2)\r$' "$H/saved.mvs" || die "saved: $(tr '\r\n' '  ' <"$H/saved.mvs")"
    script "$H/other.mvs" "MOVE(7,7)" "HALT"
    drive "click|$EDITOR|Загрузить сценарий" "wait|Open" "type|$(winpath "$H/other.mvs")" "keys|enter" "gone|Open" \
        "expect|$EDITOR|$TEXT|MOVE(7,7)" "lacks|$EDITOR|$TEXT|LCLICK(1,2)" \
        "click|$EDITOR|Отменить" "expect|$EDITOR|$TEXT|LCLICK(1,2)" "lacks|$EDITOR|$TEXT|MOVE(7,7)" \
        "click|$EDITOR|К последнему состоянию" "lacks|$EDITOR|$TEXT|LCLICK(1,2)" "expect|$EDITOR|$TEXT|OOPS" || die "driver"
}
check "the text is saved and loaded through the file dialogs; a load is undone; reset goes back to the applied script" save_and_load

# Far enough ahead for two driver runs on a busy machine; the event fires when the clock shows it.
NEXT_TIME=$(date -d '+20 sec' +%-H:%M:%S)
scheduler_prompt() {
    drive "wait|$SCHED" "expect|$SCHED|#106|Событий: 0" "click|$SCHED|Добавить событие" "wait|Добавление события" \
        "focused|Добавление события|#100" "type|$NEXT_TIME" "expect|Добавление события|#100|$NEXT_TIME" || die "driver"
}
check "the add button asks the time" scheduler_prompt
shot scheduler-prompt

scheduler_add_save_fire() {
    drive "click|Добавление события|OK" "gone|Добавление события" "expect|$SCHED|#106|Событий: 1" \
        "click|$SCHED|Сохранить расписание" || die "driver"
    until_true 10 test -s "$PLAN" || die "nothing saved"
    grep -q "^$NEXT_TIME START" "$PLAN" || die "saved: $(tr '\r\n' '  ' <"$PLAN")"
    until_true 40 grep -qx START "$LOG" || die "the event did not fire"
}
check "an added START event is saved to the .sch file and fires at its time" scheduler_add_save_fire
shot scheduler

scheduler_load_delete() {
    # The same file answers the dialog for loading: two events, the first selected and deleted.
    printf '%s\r\n' "23:59:58 STOP" "23:59:59 OPEN $(winpath "$H/x.mvs")" >"$PLAN"
    drive "click|$SCHED|Загрузить расписание" "expect|$SCHED|#106|Событий: 2" \
        "click|$SCHED|Удалить событие" "expect|$SCHED|#106|Событий: 1" "click|$SCHED|Сохранить расписание" || die "driver"
    until_true 10 eval '! grep -q STOP "$PLAN"' || die "saved: $(tr '\r\n' '  ' <"$PLAN")"
    grep -q "^23:59:59 OPEN " "$PLAN" || die "saved: $(tr '\r\n' '  ' <"$PLAN")"
}
check "a loaded table shows its events; the selected one is deleted" scheduler_load_delete

settings_read() {
    # The boxes the file leaves out show the dialog's defaults: hints 0, aupd 1, mmrec 1, sleep 0, alt 0, F4, F5.
    drive "click|$HOST|Настройки" "wait|$SET" \
        "ticked|$SET|Прозрачное окно|1" "ticked|$SET|Поверх всех окон|0" "ticked|$SET|Всплывающие сообщения|0" \
        "ticked|$SET|Озвучивать события|0" "ticked|$SET|Проверять обновления|1" "ticked|$SET|Щадящий режим|0" \
        "ticked|$SET|Записывать движения мыши|1" "ticked|$SET|Ctrl|1" "ticked|$SET|Alt|0" \
        "expect|$SET|#131|Высокий" "expect|$SET|#121|F7" "expect|$SET|#122|q" "expect|$SET|#123|Й" \
        "expect|$SET|#125|F5" || die "driver"
    grep -qx "SOUND 0" "$LOG" || die "the sound setting was not reported"
}
check "the settings dialog shows what config.ini holds, and the defaults for what it lacks" settings_read
shot settings

settings_apply() {
    # Alt ticked by a click; Tab goes on to the start key box, whose text the typing replaces.
    drive "focus|$SET|Alt" "ticked|$SET|Alt|1" "keys|tab" "type|G" "expect|$SET|#121|G" "lacks|$SET|#121|F7" \
        "click|$SET|Применить" "gone|$SET" || die "driver"
    until_true 10 grep -qx APPLIED "$LOG" || die "not applied"
    local want got
    # Known keys keep their lines, new ones follow their section's last key in
    # the dialog's order; the main window's corner is the stand-in's.
    want=$(printf '%s|' "; kept as written" "[window]" "ontop=0" "trans=1" "sound=0" "hints=0" "aupd=1" "top=560" \
        "left=700" "[core]" "prior=3" "mmrec=1" "sleep=0" "[hotkey]" "ctrl=1" "start=G" "stop=q" $'record=\xC9' \
        "alt=1" "ins1=F4" "cwnd=F5" "[extra]" "name=value")
    got=$(tr -d '\r' <"$INI" | tr '\n' '|')
    [[ $got == "$want" ]] || die "config.ini: $got"
}
check "Применить writes every control to config.ini, other lines kept, and hides the dialog" settings_apply

settings_unwritable() {
    cp "$INI" "$H/before.ini"
    chmod a-w "$INI"  # read-only to Windows programs too
    # Enter applies; the error box names the file; the dialog stays, the file as it was.
    drive "click|$HOST|Настройки" "wait|$SET" "expect|$SET|#121|G" "focus|$SET|Всплывающие сообщения" \
        "ticked|$SET|Всплывающие сообщения|1" "keys|enter" "wait|Morvane" \
        "expect|Morvane|#65535|Не удалось сохранить файл" "expect|Morvane|#65535|config.ini" || die "driver"
    shot settings-error
    drive "click|Morvane|OK" "gone|Morvane" "wait|$SET" "ticked|$SET|Всплывающие сообщения|1" || die "driver"
    chmod u+w "$INI"
    cmp -s "$INI" "$H/before.ini" || die "config.ini changed"
    [[ $(grep -cx APPLIED "$LOG") == 1 ]] || die "applied again"
}
check "a config.ini that cannot be written gives an error box, and the dialog stays open" settings_unwritable
chmod u+w "$INI"

settings_close_discards() {
    # The box ticked before the failed write is not in the file: closing keeps
    # nothing, and the next showing reads the file again. Escape closes too.
    drive "close|$SET" "gone|$SET" "click|$HOST|Настройки" "wait|$SET" "ticked|$SET|Всплывающие сообщения|0" \
        "ticked|$SET|Alt|1" "expect|$SET|#121|G" "keys|escape" "gone|$SET" || die "driver"
    [[ $(grep -cx "SOUND 0" "$LOG") == 3 ]] || die "sound reported: $(grep -c SOUND "$LOG") times"
    [[ $(grep -cx APPLIED "$LOG") == 1 ]] || die "applied again"
}
check "the title bar's cross and Escape hide the settings unsaved; showing them again reads the file" settings_close_discards

settings_priority_outside() {
    # A stored priority that is no entry of the list shows none, and none is written as -1.
    sed -i 's/^prior=3\r$/prior=7\r/' "$INI"
    drive "click|$HOST|Настройки" "wait|$SET" "lacks|$SET|#131|Высокий" "click|$SET|Применить" "gone|$SET" || die "driver"
    until_true 10 eval '[[ $(grep -cx APPLIED "$LOG") == 2 ]]' || die "not applied"
    tr -d '\r' <"$INI" | grep -qx "prior=-1" || die "config.ini: $(tr '\r\n' '  ' <"$INI")"
}
check "a priority outside the list shows none and is written back as -1" settings_priority_outside

settings_limits() {
    # Neither recording nor hotkeys: their controls greyed, each with its hint, and a note below.
    drive "click|$HOST|Настройки" "wait|$SET" "click|$HOST|Ограничения" "enabled|$SET|Записывать движения мыши|0" "enabled|$SET|Ctrl|0" \
        "enabled|$SET|#121|0" "enabled|$SET|#125|0" "enabled|$SET|Прозрачное окно|1" "enabled|$SET|#131|1" \
        "expect|$SET|#132|Горячие клавиши недоступны" \
        "hover|$SET|Записывать движения мыши|Запись недоступна" "hover|$SET|#123|Горячие клавиши недоступны" || die "driver"
    shot settings-limits
}
check "what the desktop cannot give is greyed out in the settings, with why" settings_limits

echo "passed $passed, failed $failed"
((failed == 0))
