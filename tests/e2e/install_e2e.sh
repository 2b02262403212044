#!/usr/bin/env bash
# Installation: cmake --install into a throwaway root, then the .deb unpacked
# into another; each installed copy runs --version, a dry run and a short
# recording from its bin folder and must keep its files in the user's XDG
# folders. The .deb is the one `scripts/build package` makes: it must be what a
# Debian maintainer accepts (lintian, hardening, dependencies, no maintainer
# scripts) and carry a manual page that agrees with --help, shell completions
# that load and complete, AppStream metadata and icons.
#
# Usage: BUILD=/path/to/build/folder [PACKAGE_BUILD=/path/to/build/package] bash tests/e2e/install_e2e.sh

set -u

if [[ -z "${BUILD:-}" || ! -d "$BUILD" ]]; then
    echo "BUILD must name the build folder" >&2
    exit 2
fi
BUILD=$(realpath "$BUILD")
PACKAGE_BUILD=${PACKAGE_BUILD:-$BUILD/../package}
TESTS=$(realpath "$(dirname "$0")")
README=$TESTS/../../README.md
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
    compgen -G "$prefix/lib/*/morvane/mrv_hook.so" >/dev/null || die "no lib/<multiarch>/morvane/mrv_hook.so"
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

    # Recording loads the hook library from the installed private folder.
    env -u MORVANE_HOME HOME="$home" XDG_CONFIG_HOME="$H/xdg-config" XDG_DATA_HOME="$H/xdg-data" \
        xvfb-run -a -s -noreset timeout 20 "$prefix/bin/morvane" --record "$H/r.mvs" --seconds 1 >"$H/rec" 2>&1 ||
        die "--record fails: $(head -c 300 "$H/rec")"
    ! grep -q 'DLL' "$H/rec" || die "the installed copy finds no hook library: $(head -c 300 "$H/rec")"
    [[ -f $H/r.mvs ]] || die "no recording written"
}

cmake_install() {
    DESTDIR="$H/root" cmake --install "$BUILD" --prefix /usr >/dev/null || die "cmake --install fails"
    installed_copy "$H/root/usr"
}
check "cmake --install: the installed copy runs and uses the XDG folders" cmake_install

# The package as released, unpacked once for the checks below.
DEB=$(ls "$PACKAGE_BUILD"/morvane_*.deb 2>/dev/null | head -n 1)
DEB_ROOT=$ROOT/deb
[[ -n $DEB ]] && dpkg-deb -x "$DEB" "$DEB_ROOT"
need_deb() {
    [[ -n $DEB && -x $DEB_ROOT/usr/bin/morvane ]] || die "no .deb in $PACKAGE_BUILD: run 'bash scripts/build package'"
}

debian_package() {
    need_deb
    local depends recommends lib
    depends=$(dpkg-deb -f "$DEB" Depends)
    recommends=$(dpkg-deb -f "$DEB" Recommends)
    for lib in libx11-6 libxtst6 libqt6widgets6 libqt6multimedia6 libc6 qt6-qpa-plugins; do
        grep -q "$lib" <<<"$depends" || die "Depends lacks $lib: $depends"
    done
    local twice
    twice=$(tr ',' '\n' <<<"$depends" | sed 's/(.*//; s/ //g' | sort | uniq -d)
    [[ -z $twice ]] || die "Depends names $twice twice: $depends"
    # Opened with dlopen only when present: recommended, not required.
    for lib in libpulse0 libsndfile1; do
        grep -q "$lib" <<<"$recommends" || die "Recommends lacks $lib: $recommends"
        ! grep -q "$lib" <<<"$depends" || die "Depends holds $lib: $depends"
    done
    # The hook library is private: no ldconfig, and no other maintainer script either.
    local control
    control=$(dpkg-deb --ctrl-tarfile "$DEB" | tar -t | sed 's|^\./||' | grep -v '^$' | sort | tr '\n' ' ')
    [[ $control == "control md5sums " ]] || die "control files: $control"
    installed_copy "$DEB_ROOT/usr"
}
check "the .deb: its dependencies, no maintainer scripts; unpacked it runs from /usr/bin" debian_package

debian_lintian() {
    need_deb
    # Even info and pedantic tags: the two the package overrides say why.
    lintian --pedantic -I "$DEB" >"$H/lintian" 2>"$H/lintian.err" || die "lintian fails: $(head -c 300 "$H/lintian.err")"
    [[ ! -s $H/lintian ]] || die "lintian: $(head -c 400 "$H/lintian")"
}
check "the .deb: lintian finds nothing" debian_lintian

debian_hardening() {
    need_deb
    local hook programs=("$DEB_ROOT/usr/bin/morvane" "$DEB_ROOT/usr/libexec/morvane/morvane-gui")
    hook=$(compgen -G "$DEB_ROOT/usr/lib/*/morvane/mrv_hook.so")
    # Debian 12's C start files carry no CET marks, so no program linked there
    # has control-flow protection; the hook's few libc calls all have sizes the
    # compiler checks, so no fortified call shows in it (see the lintian override).
    hardening-check --nocfprotection "${programs[@]}" >"$H/hc" || die "$(grep -v ': yes' "$H/hc")"
    hardening-check --nocfprotection --nofortify "$hook" >"$H/hc" || die "$(grep -v ': yes' "$H/hc")"
    local f
    for f in "${programs[@]}" "$hook"; do
        [[ $(file -b "$f") == *", stripped"* ]] || die "not stripped: $f"
        ! readelf -S "$f" | grep -qE '\.debug_|\.comment' || die "debug or comment sections left in $f"
    done
}
check "the .deb: hardened (PIE, stack protector, fortify, relro, bindnow) and stripped" debian_hardening

# The options named in a text: every --word.
long_options() { grep -oE -- '--[a-z][a-z-]+' | sort -u; }

manual_page() {
    need_deb
    local page=$DEB_ROOT/usr/share/man/man1/morvane.1.gz section
    [[ $(file -b "$page") == *"max compression"* ]] || die "not gzip -9: $(file -b "$page")"
    MANWIDTH=200 man --warnings -l "$page" >"$H/man" 2>"$H/man.err" || die "man -l fails: $(cat "$H/man.err")"
    [[ ! -s $H/man.err ]] || die "man warns: $(head -c 300 "$H/man.err")"
    for section in SYNOPSIS OPTIONS SCRIPTS 'THE STOP KEY' 'EXIT STATUS' ENVIRONMENT FILES EXAMPLES; do
        grep -qx "$section" "$H/man" || die "no $section section"
    done
    grep -q MORVANE_HOME "$H/man" || die "MORVANE_HOME missing"
    grep -q help.html "$H/man" || die "no pointer to help.html"
    # The options the page describes (the item tags of OPTIONS) are those --help lists.
    awk '/^OPTIONS$/ { on = 1; next } /^[A-Z]/ { on = 0 } on && /^       -/' "$H/man" | long_options >"$H/man.opts"
    "$DEB_ROOT/usr/bin/morvane" --help | long_options >"$H/help.opts"
    [[ -s $H/help.opts ]] || die "--help lists no options"
    diff "$H/help.opts" "$H/man.opts" >"$H/diff" || die "--help (<) and the manual page (>) differ: $(cat "$H/diff")"
}
check "the manual page renders without warnings and lists the options --help lists" manual_page

# bash_complete WORD...: what bash completes for the last word, with the script
# found where bash-completion looks for it.
bash_complete() {
    XDG_DATA_DIRS=$DEB_ROOT/usr/share bash -c '
        source /usr/share/bash-completion/bash_completion
        __load_completion morvane || exit 3
        fn=$(complete -p morvane | grep -oE -- "-F [^ ]+" | cut -c4-)
        COMP_WORDS=("$@") COMP_CWORD=$(($# - 1)) COMP_LINE="$*" COMP_POINT=${#COMP_LINE}
        "$fn" morvane "${COMP_WORDS[-1]}" "${COMP_WORDS[-2]}"
        printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "' _ "$@"
}

# fish_complete LINE: fish's candidates, with the script found on its completion
# path (fish loads completions only for commands on PATH).
fish_complete() {
    PATH=$DEB_ROOT/usr/bin:$PATH fish --no-config -c "set fish_complete_path $DEB_ROOT/usr/share/fish/vendor_completions.d \$fish_complete_path
        complete -C '$1'" | cut -f1 | sort | tr '\n' ' '
}

# zsh_complete LINE: the command line after one Tab in an interactive zsh with
# the installed completion on its fpath.
zsh_complete() {
    timeout 20 zsh -f "$TESTS/zsh_complete.zsh" "$DEB_ROOT/usr/share/zsh/vendor-completions" "$1"
}

completions() {
    need_deb
    mkdir -p sub && touch a.mvs b.sch c.txt
    local line want_bash want_fish want words got
    # The line | what bash offers | what fish offers.
    while IFS='|' read -r line want_bash want_fish; do
        read -ra words <<<"$line"
        [[ $line == *' ' ]] && words+=("")
        got=$(bash_complete "${words[@]}")
        [[ $got == "$want_bash" ]] || die "bash completes '$line' to '$got', not '$want_bash'"
        got=$(fish_complete "$line")
        [[ $got == "$want_fish" ]] || die "fish completes '$line' to '$got', not '$want_fish'"
    done <<'CASES'
morvane --st|--stop-key |--stop-key 
morvane --stop-key ctrl+al|ctrl+alt+ |ctrl+alt+ 
morvane --stop-key Ctrl+Shift+Scr|Ctrl+Shift+scrolllock |Ctrl+Shift+scrolllock 
morvane --play |a.mvs sub |a.mvs sub/ 
morvane --schedule |b.sch sub |b.sch sub/ 
morvane --check a.mvs |a.mvs sub |a.mvs sub/ 
CASES
    # The line | the line after a Tab.
    while IFS='|' read -r line want; do
        got=$(zsh_complete "$line")
        [[ $got == "$want" ]] || die "zsh completes '$line' to '$got', not '$want'"
    done <<'CASES'
morvane --st|morvane --stop-key 
morvane --stop-key ctrl+al|morvane --stop-key ctrl+alt+
morvane --schedule b|morvane --schedule b.sch 
CASES
}
check "completions load in bash, zsh and fish: options, key names, .mvs and .sch files" completions

appstream() {
    need_deb
    local out size png
    out=$(XDG_DATA_DIRS=$DEB_ROOT/usr/share appstreamcli validate-tree --no-net --pedantic "$DEB_ROOT" 2>&1) ||
        die "appstreamcli: $out"
    [[ $out != *"I: "* && $out != *"P: "* ]] || die "appstreamcli: $out"
    for size in 16 22 24 32 48 64 128 256; do
        png=$DEB_ROOT/usr/share/icons/hicolor/${size}x$size/apps/morvane.png
        [[ $(file -b "$png") == "PNG image data, $size x $size,"* ]] || die "${size}x$size icon: $(file -b "$png")"
    done
}
check "the .deb: AppStream metadata valid with its desktop file, PNG icons at each size" appstream

# README gives the package's installed size, near enough.
readme_size() {
    need_deb
    local kib readme_mb
    kib=$(dpkg-deb -f "$DEB" Installed-Size)
    readme_mb=$(grep -oE 'installs about [0-9.]+ MB' "$README" | grep -oE '[0-9.]+')
    [[ -n $readme_mb ]] || die "README gives no installed size"
    awk -v k="$kib" -v m="$readme_mb" 'BEGIN { r = k / 1024 / m; exit !(r > 0.75 && r < 1.33) }' ||
        die "README says $readme_mb MB, the package installs $kib KiB"
}
check "README gives the package's installed size" readme_size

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
