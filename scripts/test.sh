#!/usr/bin/env bash
# Builds and runs every test: installs what is missing, configures, builds the module, the host
# tool and the tests, and runs them with CTest (under a virtual display when there is none).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${PLATTERFALL_BUILD_DIR:-$root/build}"

"$root/scripts/setup.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPLATTERFALL_BUILD_TESTS=ON
cmake --build "$build"

run_with_display() {
  if [ -z "${DISPLAY:-}" ]; then
    xvfb-run -a --server-args="-screen 0 1280x1024x24" "$@"
  else
    "$@"
  fi
}

jobs="$(nproc 2>/dev/null || echo 2)"
run_with_display ctest --test-dir "$build" --output-on-failure -j "$jobs"
