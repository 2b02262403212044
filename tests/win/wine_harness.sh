# Shared by the end-to-end scripts of the Win32 programs under Wine: a Wine
# prefix and server of the script's own, Windows names for files, the UI
# driver, screenshots, and the PASS/FAIL checks of tests/lib/harness.sh.
# Set before sourcing it:
#   here                 the folder of the calling script
#   MORVANE_WINEPREFIX   the prefix (made on first use; a fresh one if the caller removed it)
#   DRIVER               mrv_uidriver.exe
#   SHOTS                where screenshots go
# It sets ROOT (a temporary folder, removed at exit) and WINE_RUN.
WINE_RUN="$here/../../cmake/wine-run"
mkdir -p "$SHOTS"
ROOT=$(mktemp -d)
stop_server() { WINEPREFIX="$MORVANE_WINEPREFIX" /usr/lib/wine/wineserver -k 2>/dev/null || true; }
# The server is started apart, with no output of ours: a server started by a
# program inside a check would keep that check's output pipe open.
start_server() { WINEPREFIX="$MORVANE_WINEPREFIX" /usr/lib/wine/wineserver -p </dev/null >/dev/null 2>&1; }
stop_server
trap 'stop_server; rm -rf "$ROOT"' EXIT
"$WINE_RUN" "$DRIVER" </dev/null >/dev/null 2>&1  # makes the prefix once
stop_server
start_server

# shellcheck source=../lib/harness.sh
source "$here/../lib/harness.sh"

# A Windows name for a file here (Wine's Z: drive is the Unix root).
winpath() { local p=${1//\//\\}; printf 'Z:%s' "$p"; }

# drive STEP...: one run of the driver over these steps (see tests/win/uidriver.cpp);
# prints its last lines other than the steps done; its report in $ROOT/drive.out.
drive() {
    printf '%s\n' "$@" >"$ROOT/steps"
    timeout -k 5 120 "$WINE_RUN" "$DRIVER" "$(winpath "$ROOT/steps")" >"$ROOT/drive.out" 2>/dev/null
    local rc=$?
    tr -d '\r' <"$ROOT/drive.out" | grep -v '^ok: ' | tail -n 3
    # A driver that ended without saying why: its status and the last step it finished.
    ((rc == 0)) || grep -q '^FAIL' "$ROOT/drive.out" ||
        echo "the driver ended with $rc after: $(tr -d '\r' <"$ROOT/drive.out" | tail -n 1)"
    return $rc
}

# shot NAME: the whole screen into $SHOTS/NAME.png.
shot() { import -window root "$SHOTS/$1.png" 2>/dev/null; }
