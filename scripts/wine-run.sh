#!/bin/sh
# Runs a Windows program under Wine:   wine-run.sh PREFIX PROGRAM [ARGUMENTS...]
# or keeps one Wine server up for a test run:   wine-run.sh PREFIX --start-server | --stop-server
#
# PREFIX is the Wine prefix (made on first use). Wine's own diagnostics are off, and a new
# prefix installs no .NET or HTML engine.
#
# Debian's wineserver quits when its last program ends, and the next program boots Wine's
# services again (about 2.5 s). --start-server starts a server that stays until
# --stop-server, and boots the services with their output to /dev/null: a service started by
# a test program would keep that program's output pipe, and ctest would wait for it to close.
set -e
WINEPREFIX=$1
shift
export WINEPREFIX
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
case "$1" in
  --start-server)
    # A new prefix: its folder must be there for the server. Status 2: a server already runs.
    mkdir -p "$WINEPREFIX"
    wineserver -p </dev/null >/dev/null 2>&1 || [ $? -eq 2 ]
    exec wine wineboot </dev/null >/dev/null 2>&1 ;;
  --stop-server)
    exec wineserver -k </dev/null >/dev/null 2>&1 ;;
esac
exec wine "$@"
