#!/usr/bin/env bash
# Runs a command with a PostgreSQL server for it: the one named in the environment (./test
# starts one for all its tests), else a throw-away one of its own, stopped afterwards whatever
# the command did.
source "$(dirname "$0")/lib.sh"
trap stop_pg EXIT
ensure_pg >&2 || exit 1
"$@"
