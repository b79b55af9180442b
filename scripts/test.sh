#!/usr/bin/env bash
# Builds and runs every test: installs what is missing, then runs four stages, each timed:
#   1. release      Release build, every test
#   2. sanitize     AddressSanitizer + UndefinedBehaviorSanitizer build (clang), every test
#   3. thread       ThreadSanitizer build (clang), the tests labelled "concurrency"
#   4. fuzz         each fuzz target of the stage-2 build for a minute (scripts/fuzz.sh)
# `scripts/test.sh --quick` runs stage 1 only. Tests run under a virtual display when there is none.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${PLATTERFALL_BUILD_DIR:-$root/build}"
sanitize_build="${PLATTERFALL_SANITIZE_BUILD_DIR:-$root/build-asan}"
thread_build="${PLATTERFALL_THREAD_BUILD_DIR:-$root/build-tsan}"
fuzz_seconds="${PLATTERFALL_FUZZ_SECONDS:-60}"

quick=false
for arg in "$@"; do
  case "$arg" in
    --quick) quick=true ;;
    *) echo "usage: $0 [--quick]" >&2; exit 2 ;;
  esac
done

"$root/scripts/setup.sh"
source "$root/scripts/build-variants.sh"

jobs="$(nproc 2>/dev/null || echo 2)"
timings=()

run_stage() {
  local name="$1"
  shift
  local start=$SECONDS
  echo "=== stage $name"
  "$@"
  local took=$((SECONDS - start))
  timings+=("$(printf '%-10s %3d min %02d s' "$name" $((took / 60)) $((took % 60)))")
  echo "=== stage $name took $((took / 60)) min $((took % 60)) s"
}

release_stage() {
  configure_build release "$build"
  cmake --build "$build"
  run_with_display ctest --test-dir "$build" --output-on-failure -j "$jobs"
}

sanitize_stage() {
  configure_build sanitize "$sanitize_build"
  cmake --build "$sanitize_build"
  run_with_display ctest --test-dir "$sanitize_build" --output-on-failure -j "$jobs"
}

thread_stage() {
  configure_build thread "$thread_build"
  cmake --build "$thread_build" --target concurrency_tests
  run_with_display ctest --test-dir "$thread_build" --output-on-failure -j "$jobs" -L concurrency
}

fuzz_stage() {
  PLATTERFALL_SANITIZE_BUILD_DIR="$sanitize_build" "$root/scripts/fuzz.sh" "$fuzz_seconds"
}

run_stage release release_stage

if ! $quick; then
  run_stage sanitize sanitize_stage
  run_stage thread thread_stage
  run_stage fuzz fuzz_stage
fi

echo "=== stage times"
printf '%s\n' "${timings[@]}"
