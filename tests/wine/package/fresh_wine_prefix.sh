#!/usr/bin/env bash
# Runs a Windows program under Wine in a brand-new prefix, as on a machine that never saw
# Vorlan: nothing installed, no uninstall key, empty Start menu. The prefix is removed after.
#   fresh_wine_prefix.sh PROGRAM.EXE [ARGS...]
set -uo pipefail
prefix=$(mktemp -d "${TMPDIR:-/tmp}/vorlan-fresh-prefix.XXXXXX")
export WINEPREFIX=$prefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  timeout 30 wineserver -k >/dev/null 2>&1
  rm -rf "$prefix"
}
trap cleanup EXIT
timeout 300 wineboot -i >/dev/null 2>&1
timeout 120 wineserver -w
[ -f "$prefix/system.reg" ] || { echo "the fresh Wine prefix could not be made" >&2; exit 1; }
timeout 600 wine "$@"
