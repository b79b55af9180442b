#!/usr/bin/env bash
# Fetches the open-licensed typefaces the editor embeds (Sofia Sans light, regular and bold, and
# Fredoka) as pinned npm packages into .cache/, checks them against known digests and converts the
# needed WOFF2 files to TTF in .cache/fonts/, where the resources target picks them up. Each
# family's licence (the SIL Open Font License with its copyright line) comes from the same package
# and goes beside the fonts, for the build to ship with the module. The fonts are never committed.
# Safe to run again; it only does what is missing.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cache="$root/.cache"
fonts="$cache/fonts"
packs="$cache/font-packages"

# package@version, archive digest, then "WOFF2 file inside the package = TTF name" pairs.
sofia_package="@fontsource/sofia-sans@5.3.0"
sofia_archive="fontsource-sofia-sans-5.3.0.tgz"
sofia_sha256="81136d5e3cb6b3fd4d9e695415ff46691ac90a5bf23859c7eec59a688c21ca4a"
fredoka_package="@fontsource/fredoka@5.3.1"
fredoka_archive="fontsource-fredoka-5.3.1.tgz"
fredoka_sha256="d5b5ccdac3cb0fcce8a40fce1bdf913a0671549c08c9336b537d51948c6b6c25"

wanted=(
  "$sofia_archive:sofia-sans-latin-300-normal.woff2:SofiaSansLight.ttf"
  "$sofia_archive:sofia-sans-latin-400-normal.woff2:SofiaSansRegular.ttf"
  "$sofia_archive:sofia-sans-latin-700-normal.woff2:SofiaSansBold.ttf"
  "$fredoka_archive:fredoka-latin-400-normal.woff2:Fredoka.ttf"
)

# The licence each package carries, then the name it gets beside the fonts.
licences=(
  "$sofia_archive:SofiaSans-OFL.txt"
  "$fredoka_archive:Fredoka-OFL.txt"
)

all_present=true
for entry in "${wanted[@]}" "${licences[@]}"; do
  [ -s "$fonts/${entry##*:}" ] || all_present=false
done
if $all_present; then
  echo "Fonts and their licences already in $fonts"
  exit 0
fi

command -v npm >/dev/null || { echo "npm is missing; run scripts/setup.sh" >&2; exit 1; }
command -v woff2_decompress >/dev/null || { echo "woff2_decompress is missing; run scripts/setup.sh" >&2; exit 1; }

mkdir -p "$packs" "$fonts"

fetch() {
  local package="$1" archive="$2" digest="$3"
  if [ ! -f "$packs/$archive" ] || ! echo "$digest  $packs/$archive" | sha256sum --check --status; then
    rm -f "$packs/$archive"
    (cd "$packs" && npm pack --silent "$package" >/dev/null)
  fi
  echo "$digest  $packs/$archive" | sha256sum --check --status || {
    echo "$archive does not match its pinned digest" >&2
    rm -f "$packs/$archive"
    exit 1
  }
}

fetch "$sofia_package" "$sofia_archive" "$sofia_sha256"
fetch "$fredoka_package" "$fredoka_archive" "$fredoka_sha256"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for entry in "${wanted[@]}"; do
  IFS=: read -r archive woff2 ttf <<<"$entry"
  [ -s "$fonts/$ttf" ] && continue
  tar -xzf "$packs/$archive" -C "$work" "package/files/$woff2"
  woff2_decompress "$work/package/files/$woff2"
  mv "$work/package/files/${woff2%.woff2}.ttf" "$fonts/$ttf"
done
for entry in "${licences[@]}"; do
  IFS=: read -r archive licence <<<"$entry"
  [ -s "$fonts/$licence" ] && continue
  mkdir -p "$work/${archive%.tgz}"
  tar -xzf "$packs/$archive" -C "$work/${archive%.tgz}" package/LICENSE
  mv "$work/${archive%.tgz}/package/LICENSE" "$fonts/$licence"
done
echo "Fonts and their licences are in $fonts"
