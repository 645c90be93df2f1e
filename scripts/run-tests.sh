#!/usr/bin/env bash
# Fresh machine to test summary: installs what is missing, builds, runs every test.
# Extra arguments go to CMake, e.g. -DQLN_SANITIZE=address (use another QLN_BUILD_DIR for that).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QLN_BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh"
QLN_BUILD_DIR="$build" "$root/scripts/build.sh" "$@"
export EGL_PLATFORM=surfaceless
# Used by thread-sanitizer builds only: races inside runtimes that are not instrumented.
export TSAN_OPTIONS="suppressions=$root/cmake/tsan.supp${TSAN_OPTIONS:+ $TSAN_OPTIONS}"
cd "$build"
ctest -j "$(nproc)" --output-on-failure --timeout 600
