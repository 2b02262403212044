#!/usr/bin/env bash
# The installer and the zip under Wine on an X display (xvfb-run gives one):
# a silent install for the current user, the .mvs association opening a script
# in the windows, the uninstaller keeping the user's config.ini and log.txt,
# and removing them too when asked (/PURGE). The zip holds the same files.
#
#   xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
#     env BIN=build/windows SETUP=build/windows/morvane-3.1-setup.exe DRIVER=.../mrv_uidriver.exe \
#     bash tests/win/install_e2e.sh
#
# A fresh Wine prefix of its own each run ($BIN/wine-install). Screenshots go
# to $BIN/screenshots. Prints one PASS/FAIL line per check.
set -u
export LC_ALL=C.UTF-8
here="$(cd "$(dirname "$0")" && pwd)"
BIN=$(realpath "${BIN:?BIN must name the build folder}")
SETUP=$(realpath "${SETUP:?SETUP must name the installer}")
DRIVER=$(realpath "${DRIVER:?DRIVER must name mrv_uidriver.exe}")
[[ -f $SETUP && -f $DRIVER ]] || { echo "$SETUP or $DRIVER is missing" >&2; exit 2; }
export MORVANE_WINEPREFIX="$BIN/wine-install"
SHOTS="$BIN/screenshots"
WINEPREFIX="$MORVANE_WINEPREFIX" /usr/lib/wine/wineserver -k 2>/dev/null
rm -rf "$MORVANE_WINEPREFIX"
# shellcheck source=wine_harness.sh
source "$here/wine_harness.sh"

wine_quiet() { timeout -k 5 120 "$WINE_RUN" "$@" </dev/null >/dev/null 2>&1; }
# reg_value KEY: the default value of a key under HKEY_CURRENT_USER, "" when there is none.
reg_value() {
    timeout -k 5 60 "$WINE_RUN" reg query "HKCU\\$1" /ve </dev/null 2>/dev/null | tr -d '\r' |
        sed -n 's/^ *(Default) *REG_SZ *//p'
}

users="$MORVANE_WINEPREFIX/drive_c/users/$(id -un)"
DIR="$users/AppData/Local/Programs/Morvane"
LINK="$users/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Morvane.lnk"
MAIN="Morvane v3.1 final"
LINES="#161"  # the main window's status bar, its second panel
PROGRAM_FILES=(morvane.exe morvane-gui.exe mrv_hook.dll help.html sound/play.wav sound/stop.wav
               sound/record.wav sound/beep.wav examples/demo.mvs uninstall.exe)

installed() {
    local f
    for f in "${PROGRAM_FILES[@]}"; do [[ -f $DIR/$f ]] || return 1; done
}
install_silently() {
    wine_quiet "$SETUP" /S
    until_true 60 installed
}

silent_install() {
    install_silently || die "not installed: $(ls -R "$DIR" 2>&1 | tr '\n' ' ')"
    [[ -f $LINK ]] || die "no Start-menu shortcut"
    [[ $(reg_value 'Software\Classes\.mvs') == Morvane.Script ]] || die ".mvs: $(reg_value 'Software\Classes\.mvs')"
    local command
    command=$(reg_value 'Software\Classes\Morvane.Script\shell\open\command')
    [[ $command == '"C:\users\'*'\AppData\Local\Programs\Morvane\morvane-gui.exe" "%1"' ]] || die "command: $command"
    timeout -k 5 60 "$WINE_RUN" reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Morvane' /v UninstallString \
        </dev/null 2>/dev/null | grep -q 'uninstall.exe' || die "no uninstall entry"
}
check "installs silently for the current user: the files, the shortcut, the association, the uninstall entry" silent_install

association_opens_the_windows() {
    script "$H/two.mvs" "WAIT(1)" "HALT"
    # The association's command, run as Explorer runs it for the file. (Wine's
    # ShellExecute reads only the machine's classes, not HKCU\Software\Classes,
    # which Windows merges in: so the registered command is run here directly.)
    local command exe
    command=$(reg_value 'Software\Classes\Morvane.Script\shell\open\command')
    [[ $command =~ ^\"([^\"]+)\"\ \"%1\"$ ]] || die "command: $command"
    exe=${BASH_REMATCH[1]}
    timeout -k 5 120 "$WINE_RUN" "$exe" "$(winpath "$H/two.mvs")" </dev/null >/dev/null 2>&1 &
    drive "wait|$MAIN" "expect|$MAIN|$LINES|Всего строк: 2" || die "driver"
    shot installed
    wine_quiet taskkill /f /im morvane-gui.exe
    drive "gone|$MAIN" || die "the windows did not close"
}
check "the .mvs association's command opens a script in the installed windows" association_opens_the_windows

uninstalled() {
    [[ ! -e $DIR/morvane.exe && ! -e $DIR/morvane-gui.exe && ! -e $DIR/uninstall.exe && ! -e $LINK ]]
}
uninstall_keeps_user_files() {
    printf '[window]\r\nontop=0\r\n' >"$DIR/config.ini"
    printf 'a line\r\n' >"$DIR/log.txt"
    wine_quiet "$DIR/uninstall.exe" /S
    until_true 60 uninstalled || die "left: $(ls -R "$DIR" 2>&1 | tr '\n' ' ')"
    [[ -z $(reg_value 'Software\Classes\Morvane.Script\shell\open\command') ]] || die "the association is left"
    [[ -f $DIR/config.ini && -f $DIR/log.txt ]] || die "the user's files are gone"
    [[ -z $(ls "$DIR" | grep -v -e '^config.ini$' -e '^log.txt$') ]] || die "left: $(ls "$DIR" | tr '\n' ' ')"
}
check "the uninstaller removes the programs, the shortcut and the association, and keeps config.ini and log.txt" uninstall_keeps_user_files

purge() {
    install_silently || die "not installed again"
    [[ -f $DIR/config.ini ]] || die "a new install lost config.ini"
    mkdir -p "$DIR/screens" && : >"$DIR/screens/1.bmp"
    wine_quiet "$DIR/uninstall.exe" /S /PURGE
    until_true 60 test ! -e "$DIR" || die "left: $(ls -R "$DIR" 2>&1 | tr '\n' ' ')"
}
check "a reinstall keeps config.ini; /PURGE removes it, the log and the screenshots with the folder" purge

zip_holds_the_programs() {
    local zip="$BIN/morvane-3.1-windows-x64.zip" f listing
    [[ -f $zip ]] || (cd "$BIN" && cpack -G ZIP >/dev/null) || die "cpack failed"
    listing=$(python3 -m zipfile -l "$zip")
    for f in "${PROGRAM_FILES[@]}"; do
        [[ $f == uninstall.exe ]] && continue
        grep -q "morvane-3.1-windows-x64/$f " <<<"$listing" || die "the zip lacks $f"
    done
}
check "the zip holds both programs, the hook library, the sounds, the help and the examples" zip_holds_the_programs

echo "passed $passed, failed $failed"
((failed == 0))
