#!/usr/bin/env bash
# Installation: cmake --install into a throwaway root, then the .deb built by
# CPack unpacked into another; each installed copy runs --version and a dry run
# from its bin folder and must keep its files in the user's XDG folders.
#
# Usage: BUILD=/path/to/build/folder bash tests/e2e/install_e2e.sh

set -u

if [[ -z "${BUILD:-}" || ! -d "$BUILD" ]]; then
    echo "BUILD must name the build folder" >&2
    exit 2
fi
BUILD=$(realpath "$BUILD")
ROOT=$(mktemp -d)
trap 'rm -rf "$ROOT"' EXIT

# shellcheck source=../lib/harness.sh
source "$(dirname "$0")/../lib/harness.sh"

# installed_copy PREFIX: the copy under PREFIX (its bin/morvane) works and keeps
# its files where an installed program should.
installed_copy() {
    local prefix=$1 home=$H/home
    mkdir -p "$home"
    local v
    v=$(env -u MORVANE_HOME HOME="$home" "$prefix/bin/morvane" --version) || die "--version fails"
    [[ $v =~ ^morvane\ [0-9]+\.[0-9]+ ]] || die "--version says '$v'"
    [[ -x $prefix/libexec/morvane/morvane-gui ]] || die "no libexec/morvane/morvane-gui"
    [[ -f $prefix/lib/morvane/mrv_hook.so ]] || die "no lib/morvane/mrv_hook.so"
    [[ -f $prefix/share/morvane/sound/play.wav && -f $prefix/share/morvane/help.html ]] || die "no sounds or help"
    desktop-file-validate "$prefix/share/applications/morvane.desktop" || die "desktop-file-validate fails"

    # Sounds on, through config.ini in $XDG_CONFIG_HOME; the sounds come from
    # PREFIX/share/morvane and log.txt goes to $XDG_DATA_HOME.
    mkdir -p "$H/xdg-config/morvane"
    printf '[window]\r\nsound=1\r\n' >"$H/xdg-config/morvane/config.ini"
    printf 'MOVE(1,2)\r\nLOGWRITE(done)\r\nSOUND("mine.wav")\r\nSOUND\r\n' >"$H/s.mvs"
    # A user's own sounds, in the data folder, come before the installed ones.
    mkdir -p "$H/xdg-data/morvane/sound"
    echo RIFF >"$H/xdg-data/morvane/sound/mine.wav"
    echo RIFF >"$H/xdg-data/morvane/sound/stop.wav"
    env -u MORVANE_HOME HOME="$home" XDG_CONFIG_HOME="$H/xdg-config" XDG_DATA_HOME="$H/xdg-data" \
        timeout 10 "$prefix/bin/morvane" --play "$H/s.mvs" --dry-run >"$H/out" 2>"$H/err" || die "dry run fails: $(cat "$H/err")"
    grep -qx 'SetCursorPos x=1 y=2' "$H/out" || die "dry run output: $(head -c 300 "$H/out")"
    local sounds
    sounds=$(grep '^PlaySound' "$H/out" | tr '\n' ' ')
    [[ $sounds == "PlaySound $prefix/share/morvane/sound/play.wav PlaySound $H/xdg-data/morvane/sound/mine.wav \
PlaySound $prefix/share/morvane/sound/beep.wav PlaySound $H/xdg-data/morvane/sound/stop.wav " ]] ||
        die "sounds: $sounds"
    grep -q 'DONE' "$H/xdg-data/morvane/log.txt" || die "no log.txt in \$XDG_DATA_HOME/morvane"
    [[ -z $(find "$prefix" -name 'log.txt' -o -name 'config.ini') ]] || die "files written into the installation"

    # Without the XDG variables, the usual folders under HOME.
    env -u MORVANE_HOME -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME="$home" \
        timeout 10 "$prefix/bin/morvane" --play "$H/s.mvs" --dry-run >/dev/null 2>&1 || die "dry run fails"
    [[ -f $home/.local/share/morvane/log.txt && -d $home/.config/morvane ]] || die "nothing under ~/.local/share or ~/.config"

    # MORVANE_HOME still overrides everything.
    mkdir -p "$H/mh"
    MORVANE_HOME="$H/mh" HOME="$home" timeout 10 "$prefix/bin/morvane" --play "$H/s.mvs" --dry-run >/dev/null 2>&1 ||
        die "dry run with MORVANE_HOME fails"
    [[ -f $H/mh/log.txt ]] || die "MORVANE_HOME holds no log.txt"

    # The MIME type of .mvs files.
    update-mime-database "$prefix/share/mime" >/dev/null 2>&1 || die "update-mime-database fails"
    grep -q 'application/x-morvane-script:\*\.mvs' "$prefix/share/mime/globs2" || die "no *.mvs glob"
}

cmake_install() {
    DESTDIR="$H/root" cmake --install "$BUILD" --prefix /usr >/dev/null || die "cmake --install fails"
    installed_copy "$H/root/usr"
}
check "cmake --install: the installed copy runs and uses the XDG folders" cmake_install

debian_package() {
    (cd "$H" && cpack -G DEB -B "$H/pkg" --config "$BUILD/CPackConfig.cmake" >cpack.log 2>&1) ||
        die "cpack fails: $(tail -c 400 "$H/cpack.log")"
    local deb
    deb=$(ls "$H"/pkg/*.deb 2>/dev/null | head -n 1)
    [[ -n $deb ]] || die "no .deb built"
    local depends
    depends=$(dpkg-deb -f "$deb" Depends)
    for lib in libx11-6 libxtst6 libqt6widgets6 libc6 libpulse0 libsndfile1; do
        grep -q "$lib" <<<"$depends" || die "Depends lacks $lib: $depends"
    done
    dpkg-deb -x "$deb" "$H/root" || die "dpkg-deb -x fails"
    installed_copy "$H/root/usr"
}
check "the .deb: Debian runtime dependencies, unpacked it runs from /usr/bin" debian_package

# A copy outside an installed layout keeps everything beside itself.
beside_itself() {
    mkdir -p "$H/loose"
    cp "$BUILD/src/morvane" "$H/loose/"
    printf 'LOGWRITE(done)\r\n' >"$H/s.mvs"
    env -u MORVANE_HOME HOME="$H/home" timeout 10 "$H/loose/morvane" --play "$H/s.mvs" --dry-run >/dev/null 2>&1 ||
        die "dry run fails"
    [[ -f $H/loose/log.txt ]] || die "no log.txt beside the program"
    [[ ! -e $H/home ]] || die "the loose copy wrote under HOME"
}
check "a copy outside an installation keeps its files beside itself" beside_itself

echo "$passed passed, $failed failed"
((failed == 0))
