#!/usr/bin/env bash
# Authenticode signing with a throw-away certificate authority made here with openssl: the
# launcher signed with a PKCS#12 file, fernhaulers-cli.exe with a certificate and its key (both
# guarded by a password kept in a file), and the installer made by makensis with the signing
# command, which signs its uninstaller as it writes it and the installer last. Each verifies
# with osslsigncode against that authority (and the same files unsigned do not); the password
# shows in no output. The signed installer still installs silently under Wine, and the
# launcher and uninstaller it puts down are the signed ones. No time-stamping server is named,
# so nothing leaves the machine.
# usage: signing.sh TEMPLATE SIGNER MAKENSIS INSTALLER_SCRIPT LAUNCHER CLI MAKENSIS_DEFINE...
set -euo pipefail
template=$1 signer=$2 makensis=$3 script=$4 launcher=$5 cli=$6
shift 6
. "$(dirname "$0")/../support/wine-prefix.sh"
wine_prefix_begin "$template" signing
unset DISPLAY WAYLAND_DISPLAY FH_SIGN_TIMESTAMP_URL
trap wine_prefix_end EXIT
serve() { /usr/lib/wine/wineserver -p2 </dev/null >/dev/null 2>&1; }
serve
wine_prefix_windows10
failed=0
complain() { echo "signing: $*" >&2; failed=1; }

pki="$run/pki"
mkdir "$pki"
password="throw-away $RANDOM$RANDOM"
printf '%s\n' "$password" >"$pki/password"
# openssl reads a file named for both its passwords as two lines.
cp "$pki/password" "$pki/password-out"
output="$run/output"
{
  openssl req -x509 -newkey rsa:2048 -nodes -keyout "$pki/ca.key" -out "$pki/ca.pem" -days 2 \
    -subj "/CN=Fernhaulers throw-away CA" -addext "basicConstraints=critical,CA:TRUE" \
    -addext "keyUsage=critical,keyCertSign,cRLSign"
  openssl req -newkey rsa:2048 -keyout "$pki/signer.key" -passout "file:$pki/password" \
    -out "$pki/signer.csr" -subj "/CN=Fernhaulers throw-away signer"
  printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n' \
    >"$pki/signer.ext"
  openssl x509 -req -in "$pki/signer.csr" -CA "$pki/ca.pem" -CAkey "$pki/ca.key" \
    -CAcreateserial -out "$pki/signer.pem" -days 2 -extfile "$pki/signer.ext"
  cat "$pki/signer.pem" "$pki/ca.pem" >"$pki/chain.pem"
  openssl pkcs12 -export -in "$pki/signer.pem" -inkey "$pki/signer.key" \
    -passin "file:$pki/password" -certfile "$pki/ca.pem" -out "$pki/signer.p12" \
    -passout "file:$pki/password-out"
} >>"$output" 2>&1 || { cat "$output" >&2; echo "signing: openssl made no certificate" >&2; exit 1; }

verified() { osslsigncode verify -CAfile "$pki/ca.pem" -in "$1" >"$run/verify" 2>&1; }
mkdir "$run/files"
cp "$launcher" "$run/files/fernhaulers-launcher.exe"
cp "$cli" "$run/files/fernhaulers-cli.exe"
for file in "$run/files/"*.exe; do
  verified "$file" && complain "$(basename "$file") verifies before it is signed"
done
"$signer" --pkcs12 "$pki/signer.p12" --password-file "$pki/password" --name Fernhaulers \
  "$run/files/fernhaulers-launcher.exe" >>"$output" 2>&1 || complain "the launcher was not signed"
"$signer" --cert "$pki/chain.pem" --key "$pki/signer.key" --password-file "$pki/password" \
  "$run/files/fernhaulers-cli.exe" >>"$output" 2>&1 || complain "fernhaulers-cli.exe was not signed"
# A wrong password signs nothing and leaves the file as it was.
printf 'wrong\n' >"$pki/wrong"
cp "$cli" "$run/files/wrong.exe"
"$signer" --pkcs12 "$pki/signer.p12" --password-file "$pki/wrong" "$run/files/wrong.exe" \
  >>"$output" 2>&1 && complain "a wrong password signed"
cmp -s "$cli" "$run/files/wrong.exe" || complain "a failed signing changed the file"
rm "$run/files/wrong.exe"

# A time-stamping server is asked only when one is named, and the password is left to its
# file: seen through a stand-in for osslsigncode that notes its arguments, so no server is
# contacted.
mkdir "$run/stand-in"
cat >"$run/stand-in/osslsigncode" <<'STAND_IN'
#!/bin/sh
printf '%s\n' "$*" >>"$STAND_IN_LOG"
while [ $# -gt 0 ]; do
  case "$1" in -in) in=$2; shift ;; -out) out=$2; shift ;; esac
  shift
done
cp "$in" "$out"
STAND_IN
chmod +x "$run/stand-in/osslsigncode"
cp "$cli" "$run/stamped.exe"
for timestamp in http://127.0.0.1:9/stamp ""; do
  : >"$run/stand-in.log"
  STAND_IN_LOG="$run/stand-in.log" PATH="$run/stand-in:$PATH" "$signer" --pkcs12 "$pki/signer.p12" \
    --password-file "$pki/password" ${timestamp:+--timestamp "$timestamp"} "$run/stamped.exe" \
    >>"$output" 2>&1 || complain "the stand-in did not sign"
  called=$(cat "$run/stand-in.log")
  if [ -n "$timestamp" ]; then
    grep -q -F -- "-ts $timestamp " <<<"$called" || complain "the server named was not asked: $called"
  else
    grep -q -F -- "-ts" <<<"$called" && complain "a time stamp was asked for with no server named"
  fi
  grep -q -F -- "-readpass $pki/password " <<<"$called" ||
    complain "the password was not left to its file: $called"
  cat "$run/stand-in.log" >>"$output"
done

# The signing command as the build makes it: the settings in a script, the program its argument.
cat >"$run/sign" <<EOF
#!/bin/sh
exec '$signer' --pkcs12 '$pki/signer.p12' --password-file '$pki/password' --name Fernhaulers "\$@"
EOF
chmod +x "$run/sign"
installer="$run/files/Fernhaulers-Setup.exe"
"$makensis" -V2 "-DLAUNCHER=$run/files/fernhaulers-launcher.exe" \
  -DLAUNCHER_FILE=fernhaulers-launcher.exe "-DOUTFILE=$installer" "-DSIGN=$run/sign" "$@" \
  "$script" >>"$output" 2>&1 || { cat "$output" >&2; echo "signing: makensis failed" >&2; exit 1; }

for file in "$run/files/"*.exe; do
  verified "$file" || complain "$(basename "$file") does not verify: $(cat "$run/verify")"
done
# Not against another authority.
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$pki/other.key" -out "$pki/other.pem" -days 2 \
  -subj "/CN=Another CA" >>"$output" 2>&1
osslsigncode verify -CAfile "$pki/other.pem" -in "$installer" >/dev/null 2>&1 &&
  complain "the installer verifies against another authority"

# The signed installer installs; what it puts down carries the signature too.
/usr/lib/wine/wine64 "$installer" /S </dev/null >/dev/null 2>&1 || complain "the signed installer failed"
/usr/lib/wine/wineserver -w
install="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/Programs/Fernhaulers"
cmp -s "$run/files/fernhaulers-launcher.exe" "$install/fernhaulers-launcher.exe" ||
  complain "the installer did not put down the signed launcher"
verified "$install/Uninstall.exe" ||
  complain "the uninstaller it wrote does not verify: $(cat "$run/verify")"

grep -q -F "$password" "$output" && complain "the password shows in the output"
if [ "$failed" != 0 ]; then
  echo "--- output" >&2; tail -30 "$output" >&2
  exit 1
fi
echo "signing: passed"
