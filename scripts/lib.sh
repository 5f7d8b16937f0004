# Shell helpers shared by ./test and ./run: packages, the private Wine prefix, a display.
# Sourced, not run. Every wait here is bounded.

VORLAN_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

VORLAN_PACKAGES=(cmake ninja-build g++ g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
  mingw-w64-tools libz-mingw-w64-dev zlib1g-dev libgtest-dev libbenchmark-dev
  wine wine64 xvfb xdotool x11-utils imagemagick fonts-wine fonts-liberation
  poppler-utils iso-codes python3-stdnum libsqlite3-dev liblmdb-dev cups printer-driver-cups-pdf nsis unzip
  postgresql postgresql-contrib openssl unixodbc unixodbc-dev libodbc2 odbcinst odbc-postgresql)

say() { printf '== %s\n' "$*"; }

# Installs whatever of VORLAN_PACKAGES is missing (apt-get, idempotent).
ensure_packages() {
  local missing=() p
  for p in "${VORLAN_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  say "installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# The private Wine prefix under build/, made on first use.
wine_env() {
  export WINEPREFIX="$VORLAN_ROOT/build/wineprefix"
  export WINEARCH=win64
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  export LC_ALL=C.UTF-8
}

# Needs the display already set: a Wine server left running from another display (or from
# none) would give windows to a desktop that cannot show them, so it is stopped first.
ensure_wine_prefix() {
  wine_env
  timeout 30 wineserver -k >/dev/null 2>&1 || true
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    say "creating Wine prefix $WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    timeout 300 wineboot -i >/dev/null 2>&1 || true
    timeout 120 wineserver -w || true
    [ -f "$WINEPREFIX/system.reg" ] || { echo "Wine prefix could not be made" >&2; return 1; }
  fi
  # Every program runs inside one virtual desktop, where Wine draws captions and frames itself
  # (Xvfb has no window manager), so screenshots show windows as a user sees them.
  if [ ! -f "$WINEPREFIX/.vorlan-desktop" ]; then
    timeout 60 wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1 &&
      timeout 60 wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f \
        >/dev/null 2>&1 && touch "$WINEPREFIX/.vorlan-desktop"
  fi
  # Reports ask for Times New Roman, Courier New and Arial; the Liberation fonts have their
  # metrics, so Wine is told to use them under those names.
  if [ ! -f "$WINEPREFIX/.vorlan-fonts" ]; then
    local ok=1 pair
    for pair in "Times New Roman=Liberation Serif" "Courier New=Liberation Mono" \
                "Arial=Liberation Sans"; do
      timeout 60 wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "${pair%%=*}" \
        /d "${pair#*=}" /f >/dev/null 2>&1 || ok=0
    done
    [ "$ok" = 1 ] && touch "$WINEPREFIX/.vorlan-fonts"
  fi
  # Wine draws caption buttons with Marlett, found only in the prefix's own Fonts folder.
  local fonts="$WINEPREFIX/drive_c/windows/Fonts"
  [ -f "$fonts/marlett.ttf" ] || cp /usr/share/wine/fonts/marlett.ttf "$fonts/" 2>/dev/null || true
}

# A 1.44 MB floppy for the disk-full cases: a size-limited tmpfs mapped as Wine drive A: of
# type floppy, so writes fail with "disk full" after exactly 1,474,560 bytes. Needs the prefix
# (call after ensure_wine_prefix) and the right to mount; without it the floppy cases skip.
VORLAN_FLOPPY_MOUNTED=""
ensure_floppy() {
  local dir="$VORLAN_ROOT/build/floppy" sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  mkdir -p "$dir"
  if ! mountpoint -q "$dir"; then
    if ! $sudo mount -t tmpfs -o size=1440k,mode=0777 tmpfs "$dir" 2>/dev/null; then
      echo "no floppy: a tmpfs cannot be mounted here; the floppy cases will skip" >&2
      return 0
    fi
    VORLAN_FLOPPY_MOUNTED="$dir"
  fi
  ln -sfn "$dir" "$WINEPREFIX/dosdevices/a:"
  if [ ! -f "$WINEPREFIX/.vorlan-floppy" ]; then
    timeout 60 wine reg add 'HKLM\Software\Wine\Drives' /v a: /d floppy /f >/dev/null 2>&1 &&
      touch "$WINEPREFIX/.vorlan-floppy"
  fi
  # The drive table is read when the Wine server starts.
  timeout 30 wineserver -k >/dev/null 2>&1 || true
}

stop_floppy() {
  [ -n "$VORLAN_FLOPPY_MOUNTED" ] || return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo umount "$VORLAN_FLOPPY_MOUNTED" 2>/dev/null
  VORLAN_FLOPPY_MOUNTED=""
}

# Starts Xvfb on a free display when none is set; VORLAN_XVFB_PID tells whether we did.
VORLAN_XVFB_PID=""
ensure_display() {
  if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then return 0; fi
  local n=90
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  # -noreset keeps the display's settings while no program is connected.
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  VORLAN_XVFB_PID=$!
  export DISPLAY=":$n"
  local i
  for i in $(seq 1 50); do
    if xdpyinfo >/dev/null 2>&1; then
      # A desktop session loads an X resource database; a bare Xvfb has none, and then every
      # font Wine selects makes Xlib look for resource files in the home folder again (three
      # system calls a time, some 150 per page step of the main window). The usual default
      # entry of a desktop changes nothing Wine draws; without it all still works, only slower.
      xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER $'*customization:\t-color\n' || true
      return 0
    fi
    sleep 0.2
  done
  echo "Xvfb did not start on $DISPLAY" >&2
  return 1
}

stop_display() {
  [ -n "$VORLAN_XVFB_PID" ] && kill "$VORLAN_XVFB_PID" 2>/dev/null
  VORLAN_XVFB_PID=""
}

stop_wine() {
  [ -n "${WINEPREFIX:-}" ] && timeout 30 wineserver -k >/dev/null 2>&1 || true
}

# A private print server with one PDF printer, so Wine has a real printer for the print tests:
# cupsd with its own folders under build/cups and its own socket (CUPS_SERVER, which Wine's
# printing reads), the printer "VorlanPDF" made with the cups-pdf driver. Its pages land as
# PDF files in VORLAN_PRINT_OUT (the driver's output folder, ${HOME}/PDF unless configured).
VORLAN_CUPSD_PID=""
start_printer() {
  [ -x /usr/sbin/cupsd ] && [ -f /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd ] || return 0
  local dir="$VORLAN_ROOT/build/cups" i
  rm -rf "$dir" && mkdir -p "$dir"/{spool,cache,log,state,ppd}
  printf 'Listen %s/cups.sock\nLogLevel warn\n<Location />\n  Order allow,deny\n  Allow all\n</Location>\n' \
    "$dir" >"$dir/cupsd.conf"
  printf '%s\n' "ServerRoot $dir" "RequestRoot $dir/spool" "CacheDir $dir/cache" \
    "StateDir $dir/state" "TempDir $dir/spool" "ErrorLog $dir/log/error_log" \
    "AccessLog $dir/log/access_log" "PageLog $dir/log/page_log" "ServerBin /usr/lib/cups" \
    "DataDir /usr/share/cups" "Sandboxing relaxed" >"$dir/cups-files.conf"
  /usr/sbin/cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" >/dev/null 2>&1 &
  VORLAN_CUPSD_PID=$!
  for i in $(seq 1 50); do [ -S "$dir/cups.sock" ] && break; sleep 0.2; done
  export CUPS_SERVER="$dir/cups.sock"
  if timeout 30 lpadmin -p VorlanPDF -v cups-pdf:/ -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd \
       -E >/dev/null 2>&1 && timeout 30 lpadmin -d VorlanPDF >/dev/null 2>&1; then
    local out
    out=$(sed -n 's/^Out[[:space:]]\+//p' /etc/cups/cups-pdf.conf 2>/dev/null | tail -1)
    out=${out:-'${HOME}/PDF'}
    export VORLAN_PRINT_OUT="${out//\$\{HOME\}/$HOME}"
    mkdir -p "$VORLAN_PRINT_OUT"
    say "printer VorlanPDF (cups-pdf) writes to $VORLAN_PRINT_OUT"
  else
    stop_printer
  fi
}

stop_printer() {
  [ -n "$VORLAN_CUPSD_PID" ] && kill "$VORLAN_CUPSD_PID" 2>/dev/null
  VORLAN_CUPSD_PID=""
  unset CUPS_SERVER VORLAN_PRINT_OUT
}

# cmake configure + build of one preset; extra arguments go to the configure step.
build_preset() {
  local preset=$1; shift
  cmake --preset "$preset" -DVORLAN_WERROR=ON "$@" >/dev/null
  cmake --build --preset "$preset" -- -k 0
}

# Reads the binaries a build ships as the Windows loader does: every DLL's export names in byte
# order, every import from our own DLLs found (scripts/check_loader_links.py).
check_loader_links() {
  local binaries
  mapfile -t binaries <"$VORLAN_ROOT/build/$1/package/shipped_binaries.txt" &&
    python3 "$VORLAN_ROOT/scripts/check_loader_links.py" "${binaries[@]}"
}

# Setup programs and portable zips of both targets (CMake target vorlan_package of the win64
# and win32 builds), copied with the unstripped binaries into dist/ at the repository root.
VORLAN_PACKAGE_PRESETS=(win64 win32)
build_packages() {
  local preset
  mkdir -p "$VORLAN_ROOT/dist"
  for preset in "${VORLAN_PACKAGE_PRESETS[@]}"; do
    cmake --preset "$preset" -DVORLAN_WERROR=ON >/dev/null &&
      cmake --build --preset "$preset" --target vorlan_package -- -k 0 || return 1
    cp -a "build/$preset/dist/." "$VORLAN_ROOT/dist/" || return 1
  done
}

# Checks what build_packages left in dist/ and lists it: per target a setup program (a
# Windows program), a zip holding every binary the build shipped (stripped: no debug
# sections) with the country list and the read-me, and the unstripped copies (with them).
check_packages() {
  local preset arch tool base name bad=0 dist="$VORLAN_ROOT/dist"
  for preset in "${VORLAN_PACKAGE_PRESETS[@]}"; do
    case $preset in
      win64) arch=x64 tool=x86_64-w64-mingw32-objdump ;;
      *) arch=x86 tool=i686-w64-mingw32-objdump ;;
    esac
    base=Vorlan-1.0.0-$arch
    say "$base"
    if ! file "$dist/$base-setup.exe" | grep -q 'PE32.*MS Windows'; then
      echo "   missing or not a Windows program: $base-setup.exe"; bad=1
    fi
    ls -l "$dist/$base-setup.exe" "$dist/$base.zip" 2>/dev/null | sed 's/^/   /'
    local listing
    listing=$(unzip -l "$dist/$base.zip" 2>/dev/null) || { echo "   no $base.zip"; bad=1; continue; }
    echo "$listing" | sed 's/^/   /'
    local names=(VORLAN_Country.txt README.txt)
    while read -r name; do names+=("$(basename "$name")"); done \
      <"build/$preset/package/shipped_binaries.txt"
    for name in "${names[@]}"; do
      echo "$listing" | grep -q " $base/$name\$" || { echo "   $base.zip lacks $name"; bad=1; }
    done
    for name in "${names[@]:2}"; do
      if $tool -h "$dist/$base/$name" | grep -q '\.debug_'; then
        echo "   $base/$name ships with debug sections"; bad=1
      fi
      $tool -h "$dist/$base-debug/$name" | grep -q '\.debug_info' ||
        { echo "   $base-debug/$name has no debug sections"; bad=1; }
    done
  done
  return $bad
}

# A throw-away PostgreSQL server for the server catalogue's tests and benchmarks: initdb into a
# temporary folder with SCRAM passwords, listening on 127.0.0.1 only at a free port, no Unix
# socket, and a private ODBCSYSINI whose driver entry writes no log files (CommLog=0). The
# connection is exported as VORLAN_PG_HOST/PORT/DATABASE/USER/PASSWORD (the user owns the
# database). PostgreSQL will not run as root, so the server runs as the postgres user then.
# Does nothing when VORLAN_PG_PORT is already set; VORLAN_PG_DIR tells whether we started one.
VORLAN_PG_DIR=""
ensure_pg() {
  [ -n "${VORLAN_PG_PORT:-}" ] && return 0
  local dir port password
  password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
  dir=$(_pg_cluster vorlan-pg "$password") || return 1
  port=$(_pg_free_port)
  _pg_start "$dir" "$port" || return 1
  VORLAN_PG_DIR=$dir
  mkdir -p "$dir/odbc"
  cat >"$dir/odbc/odbcinst.ini" <<INI
[PostgreSQL Unicode]
Description=PostgreSQL ODBC driver (Unicode version)
Driver=psqlodbcw.so
Setup=libodbcpsqlS.so
Debug=0
CommLog=0
INI
  : >"$dir/odbc/odbc.ini"
  export ODBCSYSINI="$dir/odbc" ODBCINI="$dir/odbc/odbc.ini"
  export VORLAN_PG_HOST=127.0.0.1 VORLAN_PG_PORT=$port VORLAN_PG_USER=vorlan
  export VORLAN_PG_PASSWORD=$password VORLAN_PG_DATABASE=postgres VORLAN_PG_BIN=$(_pg_bin)
  say "PostgreSQL on 127.0.0.1:$port ($dir)"
}

# A second throw-away server, beside ensure_pg's (same user and password), that demands TLS for
# one database: ssl on with a self-signed certificate made here, and in pg_hba.conf "hostnossl
# ... reject" before "hostssl" for VORLAN_TLS_PG_DATABASE (vorlan_tls), which does not exist
# until a test makes it; every other database takes plain connections, so the tests' owner can
# make it. Exported: VORLAN_TLS_PG_PORT and VORLAN_TLS_PG_DATABASE. Does nothing when
# VORLAN_TLS_PG_PORT is set; VORLAN_TLS_PG_DIR tells whether we started one.
VORLAN_TLS_PG_DIR=""
ensure_tls_pg() {
  [ -n "${VORLAN_TLS_PG_PORT:-}" ] && return 0
  ensure_pg || return 1
  local dir port data
  dir=$(_pg_cluster vorlan-pgtls "$VORLAN_PG_PASSWORD") || return 1
  data="$dir/data"
  if ! timeout 60 openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
      -days 2 -subj /CN=127.0.0.1 -keyout "$data/server.key" -out "$data/server.crt" \
      >"$dir/openssl.log" 2>&1; then
    cat "$dir/openssl.log" >&2; rm -rf "$dir"; return 1
  fi
  chmod 600 "$data/server.key"
  [ "$(id -u)" -eq 0 ] && chown postgres "$data/server.key" "$data/server.crt"
  cat >"$data/pg_hba.conf" <<HBA
hostnossl vorlan_tls all 127.0.0.1/32 reject
hostssl   vorlan_tls all 127.0.0.1/32 scram-sha-256
host      all        all 127.0.0.1/32 scram-sha-256
HBA
  port=$(_pg_free_port)
  _pg_start "$dir" "$port" "-c ssl=on" || return 1
  VORLAN_TLS_PG_DIR=$dir
  export VORLAN_TLS_PG_PORT=$port VORLAN_TLS_PG_DATABASE=vorlan_tls
  say "PostgreSQL demanding TLS for vorlan_tls on 127.0.0.1:$port ($dir)"
}

_pg_bin() { ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1; }

_pg_free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# The command prefix that runs as the user the server runs as (postgres when we are root).
_pg_as() { [ "$(id -u)" -eq 0 ] && echo "runuser -u postgres --"; }

# initdb of a new cluster in a temporary folder named after $1, superuser vorlan with password
# $2; prints the folder.
_pg_cluster() {
  local bin dir
  bin=$(_pg_bin)
  [ -x "$bin/initdb" ] || { echo "no PostgreSQL server installed" >&2; return 1; }
  dir=$(mktemp -d "/tmp/$1.XXXXXX") || return 1
  [ "$(id -u)" -eq 0 ] && chown postgres "$dir"
  printf '%s\n' "$2" >"$dir/pwfile"
  chmod 600 "$dir/pwfile"
  [ "$(id -u)" -eq 0 ] && chown postgres "$dir/pwfile"
  if ! timeout 120 $(_pg_as) "$bin/initdb" -D "$dir/data" -U vorlan --pwfile="$dir/pwfile" \
      --auth-host=scram-sha-256 --auth-local=scram-sha-256 -E UTF8 --locale=C >"$dir/initdb.log" 2>&1; then
    cat "$dir/initdb.log" >&2; rm -rf "$dir"; return 1
  fi
  rm -f "$dir/pwfile"
  echo "$dir"
}

# Starts the cluster in $1 on 127.0.0.1 port $2, with more server options in $3.
_pg_start() {
  if ! timeout 60 $(_pg_as) "$(_pg_bin)/pg_ctl" -D "$1/data" -l "$1/server.log" -w -t 50 \
      -o "-c listen_addresses=127.0.0.1 -p $2 -c unix_socket_directories='' -c fsync=off ${3:-}" \
      start >/dev/null; then
    cat "$1/server.log" >&2; rm -rf "$1"; return 1
  fi
}

_pg_stop() {
  timeout 60 $(_pg_as) "$(_pg_bin)/pg_ctl" -D "$1/data" -m immediate -w stop >/dev/null 2>&1
  rm -rf "$1"
}

# Stops the TLS server ensure_tls_pg started and removes its folder.
stop_tls_pg() {
  [ -n "$VORLAN_TLS_PG_DIR" ] || return 0
  _pg_stop "$VORLAN_TLS_PG_DIR"
  VORLAN_TLS_PG_DIR=""
  unset VORLAN_TLS_PG_PORT VORLAN_TLS_PG_DATABASE
}

# Stops the server ensure_pg started and removes its folder.
stop_pg() {
  [ -n "$VORLAN_PG_DIR" ] || return 0
  _pg_stop "$VORLAN_PG_DIR"
  VORLAN_PG_DIR=""
  unset VORLAN_PG_HOST VORLAN_PG_PORT VORLAN_PG_USER VORLAN_PG_PASSWORD VORLAN_PG_DATABASE
}
