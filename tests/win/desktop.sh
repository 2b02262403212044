#!/usr/bin/env bash
# Runs a Windows test program under Wine on the current X display (xvfb-run
# gives one), with a Wine prefix and server of its own: a server started for
# another display would report that display's screen.
#   bash tests/win/desktop.sh PROGRAM.exe [ARGS...]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
export MORVANE_WINEPREFIX="${MORVANE_WINEPREFIX:-$(cd "$(dirname "$1")" && pwd)/wine-display}"
export WINEPREFIX="$MORVANE_WINEPREFIX"
stop_server() { WINEPREFIX="$MORVANE_WINEPREFIX" /usr/lib/wine/wineserver -k 2>/dev/null || true; }
stop_server
trap stop_server EXIT
"$here/../../cmake/wine-run" "$@"
