#!/usr/bin/env bash
# Fresh machine to demo: installs what is missing, builds, runs the demo program.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QLN_BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" -j "$(nproc)" --target qln_demo
export EGL_PLATFORM=surfaceless
"$build/bin/qln_demo" "$@"
