#!/bin/sh
# Usage: with-test-trust.sh <libcurl's CA bundle> <program> [arguments...]
#
# Runs a test program that talks HTTPS to servers on 127.0.0.1. Makes a throw-away certificate
# authority with a certificate for 127.0.0.1 signed by it, plus a self-signed certificate nobody
# trusts, then runs the program in a private mount namespace in which libcurl's CA bundle is
# replaced by the test authority. The machine's trust store is never changed: the bind mount
# exists for the program alone and goes away with it.
# The program finds the certificates in $TAVELUNE_TEST_CERTS: ca.pem, server.pem, server.key,
# untrusted.pem, untrusted.key.
set -eu

bundle=$1
shift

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

# Root may make the namespace directly; anyone else needs a user namespace of their own for it.
if [ "$(id -u)" -eq 0 ]; then
    namespace="unshare --mount"
else
    namespace="unshare --mount --map-root-user"
fi

status=0
TAVELUNE_TEST_CERTS=$certs $namespace sh -c 'mount --bind "$1" "$2" && shift 2 && exec "$@"' \
    sh "$certs/ca.pem" "$bundle" "$@" || status=$?
exit $status
