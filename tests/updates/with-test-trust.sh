#!/bin/sh
# Usage: with-test-trust.sh <program> [arguments...]
#
# Runs a test program that talks HTTPS to servers on 127.0.0.1. Makes a throw-away certificate
# authority with a certificate for 127.0.0.1 signed by it, plus a self-signed certificate nobody
# trusts, and runs the program with $TAVELUNE_TEST_CERTS naming the folder that holds them: ca.pem,
# server.pem, server.key, untrusted.pem, untrusted.key. The program trusts ca.pem in its own
# process (tests/support/TestTrust.cpp); the machine's trust store is never changed, and nothing
# here needs more than a temporary folder.
set -eu

certs=$(mktemp -d "${TMPDIR:-/tmp}/tavelune-test-certs-XXXXXX")
trap 'rm -rf "$certs"' EXIT

make_key() {
    openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -out "$1" 2>/dev/null
}

make_key "$certs/ca.key"
openssl req -x509 -new -key "$certs/ca.key" -out "$certs/ca.pem" -days 2 -subj "/CN=Tavelune Test CA" \
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign"

make_key "$certs/server.key"
printf 'subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' \
    > "$certs/server.ext"
openssl req -new -key "$certs/server.key" -subj "/CN=127.0.0.1" \
    | openssl x509 -req -CA "$certs/ca.pem" -CAkey "$certs/ca.key" -CAcreateserial -days 2 \
          -extfile "$certs/server.ext" -out "$certs/server.pem" 2>/dev/null

make_key "$certs/untrusted.key"
openssl req -x509 -new -key "$certs/untrusted.key" -out "$certs/untrusted.pem" -days 2 -subj "/CN=127.0.0.1" \
    -addext "subjectAltName=IP:127.0.0.1"

status=0
TAVELUNE_TEST_CERTS=$certs "$@" || status=$?
exit $status
