#!/usr/bin/env bash
# floppy_drive.sh mount|unmount DIR: makes Wine drive A: a 1.44 MB floppy (a tmpfs of
# 1,474,560 bytes at DIR, the prefix's a: link to it, drive type "floppy", and a wineserver
# restart so that Wine sees it), or takes it away again.
set -uo pipefail
action=$1
dir=$2
: "${WINEPREFIX:=$(cd "$(dirname "$0")/../../.." && pwd)/build/wineprefix}"
export WINEPREFIX WINEDEBUG=-all
sudo=""
[ "$(id -u)" -ne 0 ] && sudo=sudo

case $action in
  mount)
    mkdir -p "$dir"
    mountpoint -q "$dir" && $sudo umount "$dir"
    $sudo mount -t tmpfs -o size=1440k tmpfs "$dir" || exit 1
    $sudo chmod 777 "$dir"
    ln -sfn "$dir" "$WINEPREFIX/dosdevices/a:" || exit 1
    timeout 60 wine reg add 'HKLM\Software\Wine\Drives' /v a: /d floppy /f >/dev/null 2>&1 || exit 1
    timeout 30 wineserver -k >/dev/null 2>&1
    timeout 30 wineserver -w >/dev/null 2>&1
    exit 0 ;;
  unmount)
    timeout 60 wine reg delete 'HKLM\Software\Wine\Drives' /v a: /f >/dev/null 2>&1
    rm -f "$WINEPREFIX/dosdevices/a:"
    mountpoint -q "$dir" && $sudo umount "$dir"
    timeout 30 wineserver -k >/dev/null 2>&1
    timeout 30 wineserver -w >/dev/null 2>&1
    exit 0 ;;
esac
echo "usage: floppy_drive.sh mount|unmount DIR" >&2
exit 2
