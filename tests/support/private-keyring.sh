#!/usr/bin/env bash
# A Secret Service nobody else uses: a D-Bus session listening on FOLDER/bus and a
# gnome-keyring in FOLDER, unlocked with a throw-away password. Prints one line once the
# keyring answers, then lives until its input closes or it is killed; the bus and the keyring
# end with it (they are killed when it dies). Prompts the keyring shows go to $DISPLAY, if any.
set -euo pipefail

folder=$1
mkdir -p "$folder/data" "$folder/run"
address="unix:path=$folder/bus"
setpriv --pdeathsig KILL -- dbus-daemon --session --address="$address" --nofork --nopidfile \
  >/dev/null 2>&1 &
for _ in $(seq 600); do
  [ -S "$folder/bus" ] && break
  sleep 0.1
done
printf '%s' "fernhaulers-private-keyring" |
  env HOME="$folder" XDG_DATA_HOME="$folder/data" XDG_RUNTIME_DIR="$folder/run" \
    DBUS_SESSION_BUS_ADDRESS="$address" \
    setpriv --pdeathsig KILL -- gnome-keyring-daemon --foreground --unlock --components=secrets \
    >/dev/null 2>&1 &
for _ in $(seq 600); do
  if DBUS_SESSION_BUS_ADDRESS="$address" dbus-send --session --print-reply \
      --dest=org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner \
      string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true'; then
    echo "$address"
    read -r _ || true
    exit 0
  fi
  sleep 0.1
done
echo "private-keyring.sh: gnome-keyring-daemon did not come up" >&2
exit 1
