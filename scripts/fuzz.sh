#!/usr/bin/env bash
# Runs each fuzz target of the sanitizer build from the committed seeds (fuzz/corpus/<target>).
#   scripts/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]     default: 60 seconds, every target
# Builds what is missing first. Inputs that reach new code are kept in
# <build>/fuzz-corpus/<target>/ and seed the next run; an input that crashes, hangs or fails a check
# is written to <build>/fuzz-artifacts/ and the script fails. Reproduce one with
#   <build>/fuzz/<target> <file>
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${PLATTERFALL_SANITIZE_BUILD_DIR:-$root/build-asan}"
seconds="${1:-60}"
shift || true
targets=("$@")
[ "${#targets[@]}" -gt 0 ] || targets=(StateChunkFuzzer StateTreeFuzzer PresetFileFuzzer ImageFuzzer)

source "$root/scripts/build-variants.sh"

# Small inputs keep a run's time on mutating; the chunk target takes inputs large enough for text
# nested thousands of levels deep, which no small input can be.
max_len_for() {
  case "$1" in
    StateChunkFuzzer|ImageFuzzer) echo 65536 ;;
    *) echo 8192 ;;
  esac
}

# The picture target must never see an allocation of 64 MiB or more: its checks promise that no
# accepted picture needs one. The state targets read XML, whose words the dictionary holds.
options_for() {
  case "$1" in
    ImageFuzzer) echo "-malloc_limit_mb=64" ;;
    *) echo "-dict=$root/fuzz/state.dict" ;;
  esac
}

configure_build sanitize "$build" > /dev/null
cmake --build "$build" --target fuzzers

mkdir -p "$build/fuzz-artifacts" "$build/fuzz-logs"
failed=()

for target in "${targets[@]}"; do
  corpus="$build/fuzz-corpus/$target"
  log="$build/fuzz-logs/$target.log"
  mkdir -p "$corpus"
  echo "--- $target: $seconds s"

  # A single input slower than 30 s counts as a hang.
  # shellcheck disable=SC2046 # the options are words on purpose
  if run_with_display "$build/fuzz/$target" -max_total_time="$seconds" -timeout=30 -max_len="$(max_len_for "$target")" \
       $(options_for "$target") -artifact_prefix="$build/fuzz-artifacts/$target-" \
       "$corpus" "$root/fuzz/corpus/$target" > "$log" 2>&1; then
    grep -E '^Done [0-9]+ runs' "$log" || tail -n 1 "$log"
  else
    tail -n 60 "$log"
    failed+=("$target")
  fi
done

if [ "${#failed[@]}" -gt 0 ]; then
  echo "Fuzzing found problems in: ${failed[*]} (inputs in $build/fuzz-artifacts)" >&2
  exit 1
fi
