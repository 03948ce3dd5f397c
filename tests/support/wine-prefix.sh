# Sourced by the scripts that run Windows programs under Wine: a throw-away prefix of their own,
# copied from the run's template (tests/support/wine-template.sh), so parallel runs never share
# Wine state, and its removal with every process it still runs.

# Copies TEMPLATE's prefix into a new folder named after NAME and exports what Wine needs to
# use it; the folder is $run.
wine_prefix_begin() {
  local template=$1 name=$2
  [ -f "$template/prefix/system.reg" ] ||
    { echo "$name: no template prefix at $template" >&2; exit 1; }
  run=$(mktemp -d "${TMPDIR:-/tmp}/fh-$name-XXXXXX")
  cp -a "$template/prefix" "$run/prefix"
  mkdir "$run/home"
  export WINEPREFIX="$run/prefix" HOME="$run/home" WINEDEBUG=-all \
    WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"
}

# Stops the prefix's server and removes the prefix. A Wine process left blocked on a pipe
# outlives its server and would keep the caller's output open: every process still running
# in the prefix ends too.
wine_prefix_end() {
  /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
  /usr/lib/wine/wineserver -w >/dev/null 2>&1 || true
  local environ pid
  for environ in /proc/[0-9]*/environ; do
    grep -qzx "WINEPREFIX=$run/prefix" "$environ" 2>/dev/null || continue
    pid=${environ#/proc/}
    pid=${pid%/environ}
    [ "$pid" = $$ ] || kill -9 "$pid" 2>/dev/null || true
  done
  rm -rf "$run"
}

# Wine says it is Windows 7 unless told otherwise; the installer takes Windows 10 or later, as
# players run. For the scripts that run it, once their prefix is made.
wine_prefix_windows10() {
  /usr/lib/wine/wine64 reg add 'HKCU\Software\Wine' /v Version /t REG_SZ /d win10 /f \
    </dev/null >/dev/null 2>&1
}
