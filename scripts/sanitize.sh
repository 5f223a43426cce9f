#!/usr/bin/env bash
# Debug build with AddressSanitizer and UndefinedBehaviorSanitizer in its own folder, then the whole test
# suite. Any report stops the program that made it, so the run fails. Not part of CI: it takes about twice
# as long as scripts/test.sh.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${HALVORIS_SANITIZE_BUILD_DIR:-$root/build-sanitize}"

bash "$root/scripts/install-deps.sh"
# Set before the build too: the build runs some of its own tools (the picture maker).
# Full allocation stacks let the suppressions match Qt's own frames only, never a frame of ours. A write through
# a reference to a returned function's locals (a lambda left connected) lands in whatever frame comes next, so
# returned frames are kept apart and watched.
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:fast_unwind_on_malloc=0:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHALVORIS_WERROR=ON -DHALVORIS_BUILD_TESTS=ON \
  -DHALVORIS_SANITIZE=ON
cmake --build "$build"

cd "$build"
# The sanitizers slow the look tests past Qt Test's five minutes per test function.
export QTEST_FUNCTION_TIMEOUT=1800000
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" "$@"
