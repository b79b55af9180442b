#!/usr/bin/env bash
# Builds the VST3 module and renders a short demo through it with the command-line host: installs
# what is missing, configures and builds (Release, Ninja), writes a 16-second test phrase, switches
# "Platter Fall" on at 1 s and off at 13 s (the default curve falls for 10 s, so the render falls,
# stays silent for 2 s and returns), draws a spectrogram of the input and of the render, and says
# where the bundle, the WAVs and the pictures are. It opens no window.
# PLATTERFALL_BUILD_DIR chooses the build folder (default: build/ in the repository).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${PLATTERFALL_BUILD_DIR:-$root/build}"

"$root/scripts/setup.sh"

# Without the tests, the module carries the advertisement service's real address, as a user gets it;
# the demo only renders audio and never opens the editor.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPLATTERFALL_BUILD_TESTS=OFF
cmake --build "$build" --target BrenvikPlatterfall_VST3 platterfall-host

host="$build/tools/platterfall-host"
bundle="$build/plugin/BrenvikPlatterfall_artefacts/Release/VST3/Brenvik Platterfall.vst3"
demo="$build/demo"
mkdir -p "$demo"

echo
echo "== The module as a host sees it"
"$host" info "$bundle"

echo
echo "== Rendering the demo"
"$host" generate --output "$demo/demo-input.wav" --seconds 16
"$host" render "$bundle" --input "$demo/demo-input.wav" --output "$demo/demo-platterfall.wav" \
  --on 1 --off 13 --windows 1

echo
echo "== Drawing the spectrograms"
"$host" spectrogram "$demo/demo-input.wav" --output "$demo/demo-input.png"
"$host" spectrogram "$demo/demo-platterfall.wav" --output "$demo/demo-platterfall.png"

cat <<EOF

== Done
VST3 bundle:   $bundle
Demo input:    $demo/demo-input.wav
Demo render:   $demo/demo-platterfall.wav  ("Platter Fall" on at 1 s, off at 13 s; 32-bit float)
Spectrograms:  $demo/demo-input.png, $demo/demo-platterfall.png

Install the plug-in for your user, where Linux hosts look for VST3 plug-ins:
  mkdir -p ~/.vst3 && cp -r "$bundle" ~/.vst3/

Render your own file (mono or stereo WAV):
  "$host" render "$bundle" --input in.wav --output out.wav --on 1 --off 9
EOF
