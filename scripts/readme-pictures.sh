#!/usr/bin/env bash
# Makes the README's pictures again, into docs/: the demo's spectrogram of its render, and the
# editor window as the command-line host's screenshot shows it (at scale 1, under a virtual display
# when there is none). The demo builds without the tests, as a user gets the module, and opens no
# window; the screenshot is taken only after the build is configured as the tests configure it,
# so the editor it opens only ever talks to this machine.
# PLATTERFALL_BUILD_DIR chooses the build folder (default: build/ in the repository).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${PLATTERFALL_BUILD_DIR:-$root/build}"

mkdir -p "$root/docs"
PLATTERFALL_BUILD_DIR="$build" "$root/scripts/demo.sh" >/dev/null
cp "$build/demo/demo-platterfall.png" "$root/docs/demo-platterfall.png"

source "$root/scripts/build-variants.sh"
configure_build release "$build"
cmake --build "$build" --target BrenvikPlatterfall_VST3 platterfall-host

host="$build/tools/platterfall-host"
bundle="$build/plugin/BrenvikPlatterfall_artefacts/Release/VST3/Brenvik Platterfall.vst3"
run_with_display "$host" screenshot "$bundle" --output "$root/docs/editor.png" --scale 1

echo "wrote $root/docs/editor.png and $root/docs/demo-platterfall.png"
