#!/usr/bin/env bash
# What the Windows programs carry for the system: the launcher's icon in every size the system
# asks for (256 stored as PNG), both programs' manifests with long paths, and the Terminal
# Server aware flag in their headers.
#
# usage: program-files.sh ICON LAUNCHER CLI OBJDUMP
set -euo pipefail
icon=$1 launcher=$2 cli=$3 objdump=$4
failed=0
complain() {
  echo "program-files: $*" >&2
  failed=1
}

# Little-endian numbers of the icon file.
number() { od -A n -t "u$2" -j "$1" -N "$2" "$icon" | tr -d ' '; }
count=$(number 4 2)
sizes=()
for ((i = 0; i < count; i++)); do
  entry=$((6 + 16 * i))
  side=$(number "$entry" 1)
  [ "$side" = 0 ] && side=256
  offset=$(number $((entry + 12)) 4)
  magic=$(od -A n -c -j "$((offset + 1))" -N 3 "$icon" | tr -d ' ')
  sizes+=("$side")
  if [ "$side" = 256 ]; then
    [ "$magic" = PNG ] || complain "the 256 x 256 image is not stored as PNG"
  else
    [ "$magic" != PNG ] || complain "the $side x $side image is stored as PNG"
  fi
done
want="16 20 24 32 40 48 64 256"
got=$(printf '%s\n' "${sizes[@]}" | sort -n | tr '\n' ' ' | sed 's/ $//')
[ "$got" = "$want" ] || complain "icon sizes: $got, expected $want"

for program in "$launcher" "$cli"; do
  name=$(basename "$program")
  headers=$("$objdump" -p "$program")
  grep -q TERMINAL_SERVICE_AWARE <<<"$headers" ||
    complain "$name is not marked Terminal Server aware"
  grep -a -q '<longPathAware xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">true</longPathAware>' "$program" ||
    complain "$name's manifest does not ask for long paths"
  grep -a -q '<activeCodePage xmlns="http://schemas.microsoft.com/SMI/2019/WindowsSettings">UTF-8</activeCodePage>' "$program" ||
    complain "$name's manifest does not ask for UTF-8"
  grep -a -q 'requestedExecutionLevel level="asInvoker"' "$program" ||
    complain "$name's manifest does not run it as its invoker"
done
[ "$failed" = 0 ] && echo "program-files: passed"
exit "$failed"
