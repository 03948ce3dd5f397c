#!/usr/bin/env bash
# The launcher where no WebView2 runtime is installed (Wine has none), and where the one a
# development build is pointed at cannot be loaded: the reason on the error output, exit code
# 1, and no message box, since the output is read here.
# usage: no-runtime.sh TEMPLATE LAUNCHER
set -euo pipefail
template=$1 launcher=$2
here=$(cd "$(dirname "$0")" && pwd)
run="$here/../support/wine-run.sh"
failed=0
check() {
  local name=$1 pattern=$2 status=0 err
  shift 2
  err=$(mktemp)
  timeout 60 env "$@" "$run" "$template" "$launcher" 2>"$err" >/dev/null || status=$?
  if [ "$status" != 1 ]; then
    echo "no-runtime: $name: exit code $status, expected 1" >&2
    failed=1
  fi
  if ! grep -q -E -- "$pattern" "$err"; then
    echo "no-runtime: $name: the error output does not match: $pattern" >&2
    cat "$err" >&2
    failed=1
  fi
  rm -f "$err"
}
check "not installed" \
  '^the launcher could not start: the Microsoft Edge WebView2 Runtime is not installed; players get it free from Microsoft at https://developer\.microsoft\.com/microsoft-edge/webview2/' \
  FH_NOTHING=1
check "cannot be loaded" \
  '^the launcher could not start: the Microsoft Edge WebView2 Runtime could not be loaded from C:\\missing\\EmbeddedBrowserWebView\.dll: .+ \(os error 126\)' \
  'FERNHAULERS_WEBVIEW2_CLIENT=C:\missing\EmbeddedBrowserWebView.dll'
[ "$failed" = 0 ] && echo "no-runtime: passed"
exit "$failed"
