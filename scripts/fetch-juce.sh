#!/usr/bin/env bash
# Fetches Debian's JUCE 8.0.6 source package into .cache/ and unpacks it with Debian's patches.
# The machine's own apt sources stay untouched: a private apt configuration points at the same
# Debian mirror the machine already uses, with the suite switched to the one that carries 8.0.6.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cache="$root/.cache"
version="8.0.6+ds-2"
suite="trixie"
dest="$cache/juce-8.0.6"

if [ -f "$dest/CMakeLists.txt" ]; then
  echo "JUCE already unpacked at $dest"
  exit 0
fi

mirror_uri() {
  # The URIs of the machine's main Debian entry (deb822 or one-line form); security and updates excluded.
  local f uri
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    uri=$(awk '/^URIs:/ {for (i = 2; i <= NF; i++) print $i}' "$f" | grep -E '/debian/?$' | head -n 1 || true)
    [ -n "$uri" ] && { echo "${uri%/}"; return; }
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    uri=$(awk '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { print $i; break } }' "$f" | grep -E '/debian/?$' | head -n 1 || true)
    [ -n "$uri" ] && { echo "${uri%/}"; return; }
  done
  return 1
}

uri=$(mirror_uri) || { echo "no Debian mirror found in the machine's apt configuration" >&2; exit 1; }
apt_dir="$cache/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial" "$apt_dir/sources.list.d" "$apt_dir/preferences.d"
cat > "$apt_dir/sources.list.d/juce-src.sources" <<SRC
Types: deb-src
URIs: $uri
Suites: $suite
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
: > "$apt_dir/sources.list"
: > "$apt_dir/status"
apt_opts=(
  -o "Dir::Etc::SourceList=$apt_dir/sources.list"
  -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
  -o "Dir::Etc::Preferences=$apt_dir/preferences"
  -o "Dir::Etc::PreferencesParts=$apt_dir/preferences.d"
  -o "Dir::State::Lists=$apt_dir/lists"
  -o "Dir::State::status=$apt_dir/status"
  -o "Dir::Cache=$apt_dir"
  -o "Dir::Cache::archives=$apt_dir/archives"
  -o "APT::Sandbox::User=root"
)
apt-get "${apt_opts[@]}" update
work="$cache/juce-src"
rm -rf "$work"
mkdir -p "$work"
(cd "$work" && apt-get "${apt_opts[@]}" source --download-only "juce=$version")
dsc=$(ls "$work"/juce_*.dsc | head -n 1)
rm -rf "$dest"
dpkg-source --no-check -x "$dsc" "$dest"
echo "JUCE unpacked at $dest"
