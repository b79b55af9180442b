# Sourced by test.sh and fuzz.sh: the build variants the checks use, configured the same way
# wherever they are built. Expects $root.
#   release   the shipped configuration (Release, the system compiler)
#   sanitize  clang, AddressSanitizer + UndefinedBehaviorSanitizer on everything, the framework
#             included, plus libFuzzer's coverage hooks; holds the tests and the fuzz targets
#   thread    clang, ThreadSanitizer on everything
configure_build() {
  local kind="$1" dir="$2"
  # Tests open editors, whose advertisement client must only ever reach this machine.
  local common=(-S "$root" -B "$dir" -G Ninja -DPLATTERFALL_BUILD_TESTS=ON
                -DPLATTERFALL_TEST_AD_SERVICE_ADDRESS=http://127.0.0.1:9)
  local clang=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo)

  case "$kind" in
    release) cmake "${common[@]}" -DCMAKE_BUILD_TYPE=Release ;;
    sanitize) cmake "${common[@]}" "${clang[@]}" "-DPLATTERFALL_SANITIZE=address;undefined" -DPLATTERFALL_BUILD_FUZZERS=ON ;;
    thread) cmake "${common[@]}" "${clang[@]}" -DPLATTERFALL_SANITIZE=thread ;;
    *) echo "unknown build variant: $kind" >&2; return 2 ;;
  esac
}

# Findings end the process with a stack; nothing in our code is suppressed.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}"

# -noreset: an X server resets whenever its last client leaves, and the reset closes every connection
# it has accepted but not yet set up. Test processes are short and come and go by the hundred, so
# one's exit often leaves the server empty just as the next one connects; that one's setup then
# writes into a closed socket and dies of SIGPIPE before its first test (or, luckier, finds no
# display). A desktop's server never empties: the window manager and the host stay connected.
run_with_display() {
  if [ -z "${DISPLAY:-}" ]; then
    xvfb-run -a --server-args="-noreset -screen 0 1280x1024x24" "$@"
  else
    "$@"
  fi
}
