#!/usr/bin/env bash
# Installs everything the build and the tests need, from the machine's own Debian archive.
# Idempotent and quick when all is present. JUCE's module sources come from the trixie suite,
# pinned low so that nothing else is ever taken from it.
set -euo pipefail

mapfile -t packages < <(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$(dirname "$0")/debian-packages.txt")
juce_modules=/usr/share/juce/modules

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ] && [ -d "$juce_modules/juce_audio_plugin_client" ]; then
  exit 0
fi

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

# The archive address and keyring are read from this machine's own bookworm entry.
add_trixie_source() {
  local list=/etc/apt/sources.list.d/tavelune-trixie.sources
  if grep -rqsE '^[^#]*\btrixie\b' /etc/apt/sources.list /etc/apt/sources.list.d/ 2>/dev/null; then
    return
  fi
  local uri="" keyring=""
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    # First deb822 stanza whose suites include plain bookworm.
    read -r uri keyring < <(awk '
      BEGIN { RS=""; FS="\n" }
      {
        u=""; k=""; s=""
        for (i = 1; i <= NF; i++) {
          if ($i ~ /^URIs:/)      { sub(/^URIs:[ \t]*/, "", $i); split($i, a, " "); u=a[1] }
          if ($i ~ /^Suites:/)    { s=" " $i " " }
          if ($i ~ /^Signed-By:/) { sub(/^Signed-By:[ \t]*/, "", $i); k=$i }
        }
        if (s ~ / bookworm / && u != "") { print u, (k == "" ? "-" : k); exit }
      }' /etc/apt/sources.list.d/debian.sources)
  fi
  if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
    uri=$(awk '$1 == "deb" && $0 ~ / bookworm / { for (i = 2; i <= NF; i++) if ($i ~ /^(https?|file):/) { print $i; exit } }' /etc/apt/sources.list)
  fi
  if [ -z "$uri" ]; then
    echo "setup-deps: no bookworm entry found in the apt sources" >&2
    exit 1
  fi
  [ -n "$keyring" ] && [ "$keyring" != "-" ] || keyring=/usr/share/keyrings/debian-archive-keyring.gpg
  printf 'Types: deb\nURIs: %s\nSuites: trixie\nComponents: main\nSigned-By: %s\n' "$uri" "$keyring" \
    | "${sudo_cmd[@]}" tee "$list" >/dev/null
}

pin_trixie() {
  local pref=/etc/apt/preferences.d/tavelune-trixie
  {
    printf 'Package: *\nPin: release n=trixie\nPin-Priority: 50\n'
    if grep -rqsE '^[^#]*\b(sid|unstable)\b' /etc/apt/sources.list /etc/apt/sources.list.d/ 2>/dev/null; then
      printf '\nPackage: *\nPin: release n=sid\nPin-Priority: 1\n'
    fi
  } | "${sudo_cmd[@]}" tee "$pref" >/dev/null
}

export DEBIAN_FRONTEND=noninteractive
add_trixie_source
pin_trixie
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${packages[@]}" juce-modules-source-data/trixie
test -d "$juce_modules/juce_audio_plugin_client"
