#!/usr/bin/env bash
# Runs a command with a PostgreSQL server for it: the one named in the environment (./test
# starts one for all its tests), else a throw-away one of its own, stopped afterwards whatever
# the command did. With --tls first, also the second server that demands TLS for one database
# (ensure_tls_pg in lib.sh), likewise.
source "$(dirname "$0")/lib.sh"
trap 'stop_tls_pg; stop_pg' EXIT
ensure_pg >&2 || exit 1
if [ "${1:-}" = "--tls" ]; then
  shift
  ensure_tls_pg >&2 || exit 1
fi
"$@"
