#!/usr/bin/env bash
# fernhaulers-cli.exe under Wine through squid, set as the user's proxy in Windows' own
# settings (the Internet options' connection settings in the registry, read through WinHTTP)
# with no proxy variable set: the feed, the update check and the update itself reach the Linux
# stand-in site only through squid. Then the variables take precedence over those settings,
# and a bypass list that names the site sends it direct. Run in a Wine prefix of its own
# (tests/support/wine-run.sh); each step checks the answer line and squid's log.
# usage: windows-proxy-flow.sh SITE_PROGRAM SITE_STATE CLI_EXE
set -euo pipefail
site=$1 state=$2 cli=$3
[ -x /usr/sbin/squid ] || { echo "proxy-flow: SKIPPED: squid is not installed (./x setup)"; exit 0; }
work=$(mktemp -d "${TMPDIR:-/tmp}/fh-proxy-flow-XXXXXX")
chmod 0777 "$work"  # squid started by root writes its logs as its own user
unset http_proxy HTTP_PROXY https_proxy HTTPS_PROXY all_proxy ALL_PROXY no_proxy NO_PROXY
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done; rm -rf "$work"' EXIT

"$site" --state "$state" --port 0 >"$work/site.out" 2>&1 &
pids+=($!)
url=
for _ in $(seq 600); do
  url=$(sed -n 's/^fernhaulers-site listening on //p' "$work/site.out")
  [ -n "$url" ] && break
  sleep 0.1
done
[ -n "$url" ] || { echo "proxy-flow: the site did not start"; cat "$work/site.out"; exit 1; }
site_address=${url#https://}

# squid on a free port: a port another program holds makes it exit, and another is tried.
start_squid() {
  cat >"$work/squid.conf" <<CONF
http_port 127.0.0.1:$port
pid_filename none
cache_log stdio:$work/cache.log
access_log stdio:$work/access.log squid
cache deny all
shutdown_lifetime 0 seconds
pinger_enable off
max_filedescriptors 1024
dns_nameservers 127.0.0.1
http_access allow all
CONF
  /usr/sbin/squid -N -f "$work/squid.conf" >"$work/squid.out" 2>&1 &
  squid_pid=$!
  for _ in $(seq 600); do
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && return 0
    kill -0 "$squid_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
started=
for _ in 1 2 3 4 5 6 7 8; do
  port=$((20000 + RANDOM % 30000))
  if start_squid; then started=1; pids+=("$squid_pid"); break; fi
  kill "$squid_pid" 2>/dev/null; wait "$squid_pid" 2>/dev/null || true
done
[ -n "$started" ] || { echo "proxy-flow: squid did not start"; cat "$work/cache.log" 2>/dev/null | tail -5; exit 1; }

# The connection settings blob: layout version 0x46, a save counter, the flags (1 direct,
# 2 manual proxy), then the proxy, the bypass list and the setup script, each after its length.
le32() { printf '%02x%02x%02x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)); }
field() { le32 "${#1}"; printf '%s' "$1" | od -An -tx1 | tr -d ' \n'; }
set_proxy() {
  local blob
  blob="$(le32 70)$(le32 2)$(le32 3)$(field "$1")$(field "$2")$(field '')$(printf '0%.0s' $(seq 64))"
  "$FH_WINE" reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Internet Settings\Connections' \
    /v DefaultConnectionSettings /t REG_BINARY /d "$blob" /f >/dev/null 2>&1 </dev/null
}

failed=0
step() {
  local name=$1 pattern=$2
  shift 2
  "$FH_WINE" "$cli" --site "$url" "$@" >"$work/out" 2>"$work/err" </dev/null || true
  tr -d '\r' <"$work/out" >"$work/$name.out"
  if grep -qE "$pattern" "$work/$name.out"; then
    echo "proxy-flow: $name ok"
  else
    echo "proxy-flow: $name FAILED: wanted /$pattern/, got:"
    cut -c1-400 "$work/$name.out"
    cut -c1-400 "$work/err" | tail -5
    failed=1
  fi
}
tunnels() { grep -c "CONNECT $site_address" "$work/access.log" 2>/dev/null || true; }

# Windows leaves loopback out of every proxy unless the bypass list says <-loopback>.
set_proxy "127.0.0.1:$port" '<-loopback>'
step feed '^ok \{"events":\[' feed '{"lang":"en"}'
step update_status '^ok \{"version":"[0-9.]+","needed":true,' update_status
step apply_update '^ok false$' apply_update
through=$(tunnels)
if [ "$through" -ge 3 ]; then
  echo "proxy-flow: $through tunnels through squid ok"
else
  echo "proxy-flow: tunnels FAILED: squid saw $through CONNECTs to $site_address"
  cat "$work/access.log" 2>/dev/null | tail -5
  failed=1
fi

# The variables come first: a proxy there that nobody runs is the one tried.
https_proxy=http://127.0.0.1:1 step variables_first '^err "The proxy 127\.0\.0\.1:1 could not be reached\.' \
  feed '{"lang":"en"}'

# A bypass list naming the site sends it direct.
set_proxy "127.0.0.1:$port" "<-loopback>;$site_address"
before=$(tunnels)
step bypassed '^ok \{"events":\[' feed '{"lang":"en"}'
[ "$(tunnels)" = "$before" ] || { echo "proxy-flow: bypassed FAILED: the feed went through squid"; failed=1; }

[ "$failed" = 0 ] && echo "proxy-flow: passed"
exit "$failed"
