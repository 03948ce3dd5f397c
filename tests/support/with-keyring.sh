#!/usr/bin/env bash
# Runs a command with a Secret Service of its own: gnome-keyring on the current D-Bus session
# (start this under dbus-run-session), its keyring in a temporary folder, unlocked with a
# throw-away password. The user's own keyring is never touched. Tests that need the store
# look for FH_TEST_KEYRING and skip without it.
set -euo pipefail

if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  echo "with-keyring.sh: no D-Bus session; run it under dbus-run-session" >&2
  exit 2
fi

folder=$(mktemp -d)
mkdir -p "$folder/data"
printf '%s' "fernhaulers-test-keyring" |
  env HOME="$folder" XDG_DATA_HOME="$folder/data" XDG_RUNTIME_DIR="$folder" \
    gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
daemon=$!
cleanup() {
  kill "$daemon" 2>/dev/null || true
  wait "$daemon" 2>/dev/null || true
  rm -rf "$folder"
}
trap cleanup EXIT

for _ in $(seq 600); do
  if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null |
      grep -q 'boolean true'; then
    ready=1
    break
  fi
  sleep 0.1
done
if [ -z "${ready:-}" ]; then
  echo "with-keyring.sh: gnome-keyring-daemon did not come up" >&2
  exit 1
fi

FH_TEST_KEYRING=1 "$@"
