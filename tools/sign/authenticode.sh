#!/usr/bin/env bash
# Signs Windows programs in place with an Authenticode signature (SHA-256), with Debian's
# osslsigncode. The certificate is either a PKCS#12 file holding it, its chain and its key, or a
# certificate file (with its chain) and a key file; a password, when one guards them, is only
# ever read from a file by osslsigncode itself, never put on a command line or printed. The
# signature is time-stamped only when a time-stamping server (RFC 3161) is named.
# usage: authenticode.sh (--pkcs12 FILE | --cert FILE --key FILE) [--password-file FILE]
#                        [--timestamp URL] [--name TEXT] [--url URL] PROGRAM...
set -euo pipefail
pkcs12= cert= key= password_file= timestamp= name= url=
while [ $# -gt 0 ]; do
  case "$1" in
    --pkcs12) pkcs12=$2; shift 2 ;;
    --cert) cert=$2; shift 2 ;;
    --key) key=$2; shift 2 ;;
    --password-file) password_file=$2; shift 2 ;;
    --timestamp) timestamp=$2; shift 2 ;;
    --name) name=$2; shift 2 ;;
    --url) url=$2; shift 2 ;;
    --) shift; break ;;
    -*) echo "authenticode: unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || { echo "authenticode: no program to sign" >&2; exit 2; }
with=()
if [ -n "$pkcs12" ]; then
  [ -z "$cert$key" ] || { echo "authenticode: a PKCS#12 file or a certificate and key, not both" >&2; exit 2; }
  [ -r "$pkcs12" ] || { echo "authenticode: cannot read the PKCS#12 file $pkcs12" >&2; exit 1; }
  with=(-pkcs12 "$pkcs12")
elif [ -n "$cert" ] && [ -n "$key" ]; then
  [ -r "$cert" ] || { echo "authenticode: cannot read the certificate $cert" >&2; exit 1; }
  [ -r "$key" ] || { echo "authenticode: cannot read the key $key" >&2; exit 1; }
  with=(-certs "$cert" -key "$key")
else
  echo "authenticode: no certificate: name a PKCS#12 file, or a certificate and its key" >&2
  exit 2
fi
if [ -n "$password_file" ]; then
  [ -r "$password_file" ] ||
    { echo "authenticode: cannot read the password file $password_file" >&2; exit 1; }
  with+=(-readpass "$password_file")
fi
[ -n "$name" ] && with+=(-n "$name")
[ -n "$url" ] && with+=(-i "$url")
[ -n "$timestamp" ] && with+=(-ts "$timestamp")

for program in "$@"; do
  signed="$program.signing"
  rm -f "$signed"
  # Its output names files and the certificate, never the password; kept for a failure only.
  if ! log=$(osslsigncode sign -h sha256 "${with[@]}" -in "$program" -out "$signed" 2>&1); then
    rm -f "$signed"
    echo "authenticode: $program could not be signed: $log" >&2
    exit 1
  fi
  mv -f "$signed" "$program"
done
