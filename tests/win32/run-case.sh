#!/usr/bin/env bash
# Runs the launcher under Wine against the test double of the WebView2 runtime with one case
# of tests/win32/cases/: the double plays the case's script (what a page and its user do) and
# logs what the host asks of it; the log must then hold the case's expectations.
#
# usage: run-case.sh TEMPLATE LAUNCHER DOUBLE CASE_FILE
#
# A case file holds one directive a line:
#   script: LINE     a line of the double's script (see webview2_double/double.cpp)
#   expect: REGEX    a log line must match, after the line the previous expect matched
#   absent: REGEX    no log line may match
#   dpi: N           the prefix's display scaling, in dots per inch (96 is 100 %)
#   text-size: N     Windows' text size, in percent
#   screen: WxH      the run gets an X server of its own of this size
#   centred: yes     the last reported page sits in the middle of its work area
#   exit: N          the launcher's exit code (0 unless given)
#   args: ARGUMENTS  the launcher's command line (none unless given)
#   error: REGEX     a line of the launcher's error output must match
#   runtime: first   the double answers as a runtime of the first release, without the
#                    interfaces added since
#   fixed: yes       the double stands in a fixed-version runtime's folder, which the
#                    runtime's own variable names, rather than through the development hook
# A log line of the double's that starts with "fault" fails every case.
set -euo pipefail
template=$1 launcher=$2 double=$3 case_file=$4

if [ -n "${FH_CASE_IN_SCREEN:-}" ]; then :; else
  screen=$(sed -n 's/^screen: //p' "$case_file")
  if [ -n "$screen" ]; then
    exec env FH_CASE_IN_SCREEN=1 xvfb-run -a -s "-screen 0 ${screen}x24" "$0" "$@"
  fi
fi

. "$(dirname "$0")/../support/wine-prefix.sh"
wine_prefix_begin "$template" case
trap wine_prefix_end EXIT
/usr/lib/wine/wineserver -p </dev/null >/dev/null 2>&1

windows_path() { printf 'Z:%s' "${1//\//\\}"; }

text_size=$(sed -n 's/^text-size: //p' "$case_file")
if [ -n "$text_size" ]; then
  /usr/lib/wine/wine64 reg add 'HKCU\Software\Microsoft\Accessibility' /v TextScaleFactor \
    /t REG_DWORD /d "$text_size" /f >/dev/null 2>&1
fi
dpi=$(sed -n 's/^dpi: //p' "$case_file")
if [ -n "$dpi" ]; then
  /usr/lib/wine/wine64 reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD \
    /d "$dpi" /f >/dev/null 2>&1
fi
sed -n 's/^script: //p' "$case_file" >"$run/script"
: >"$run/log"
status=0
runtime=(FERNHAULERS_WEBVIEW2_CLIENT="$(windows_path "$double")")
if grep -q '^fixed: yes' "$case_file"; then
  mkdir -p "$run/fixed/EBWebView/x64"
  cp "$double" "$run/fixed/EBWebView/x64/EmbeddedBrowserWebView.dll"
  runtime=(WEBVIEW2_BROWSER_EXECUTABLE_FOLDER="$(windows_path "$run/fixed")")
fi
generation=$(sed -n 's/^runtime: //p' "$case_file")
env "${runtime[@]}" FERNHAULERS_DOUBLE_RUNTIME="$generation" \
FERNHAULERS_DOUBLE_LOG=$(windows_path "$run/log") \
FERNHAULERS_DOUBLE_SCRIPT=$(windows_path "$run/script") \
  timeout 120 /usr/lib/wine/wine64 "$launcher" $(sed -n 's/^args: //p' "$case_file") \
  >"$run/out" 2>"$run/err" || status=$?

failed=0
complain() {
  echo "run-case: $(basename "$case_file"): $*" >&2
  failed=1
}
want=$(sed -n 's/^exit: //p' "$case_file")
[ "$status" = "${want:-0}" ] || complain "exit code $status, expected ${want:-0}"

# Expectations in order: each search starts after the line the previous one matched.
from=1
while IFS= read -r pattern; do
  found=$(tail -n "+$from" "$run/log" | grep -n -E -m1 -- "$pattern" | cut -d: -f1 || true)
  if [ -z "$found" ]; then
    complain "no log line (after line $((from - 1))) matches: $pattern"
  else
    from=$((from + found))
  fi
done < <(sed -n 's/^expect: //p' "$case_file")
while IFS= read -r pattern; do
  if grep -q -E -- "$pattern" "$run/log"; then complain "a log line matches: $pattern"; fi
done < <(sed -n 's/^absent: //p' "$case_file")

while IFS= read -r pattern; do
  grep -q -E -- "$pattern" "$run/err" || complain "no error output line matches: $pattern"
done < <(sed -n 's/^error: //p' "$case_file")
if grep -q '^fault' "$run/log"; then complain "the double logged a fault"; fi

if grep -q '^centred: yes' "$case_file"; then
  # The page (the client area) is centred; the resize borders around it are clear.
  w='' h='' wx='' wy='' ww='' wh='' x='' y=''
  read -r w h wx wy ww wh x y < <(grep '^window ' "$run/log" | tail -1 |
    sed -E 's/^window .* client ([0-9]+) ([0-9]+) work (-?[0-9]+) (-?[0-9]+) ([0-9]+) ([0-9]+) .* page (-?[0-9]+) (-?[0-9]+)$/\1 \2 \3 \4 \5 \6 \7 \8/') || true
  if [ -z "$y" ]; then
    complain "no window was reported"
  elif [ "$x" != $((wx + (ww - w) / 2)) ] || [ "$y" != $((wy + (wh - h) / 2)) ]; then
    complain "page at $x,$y size ${w}x$h is not centred in the work area $wx,$wy ${ww}x$wh"
  fi
fi

if [ "$failed" != 0 ]; then
  echo "--- double's log" >&2
  cat "$run/log" >&2
  echo "--- launcher's error output" >&2
  cat "$run/err" >&2
  exit 1
fi
echo "run-case: $(basename "$case_file" .case) passed"
