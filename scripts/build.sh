#!/usr/bin/env bash
# Configures and builds the project into build/ (or $QLN_BUILD_DIR).
# Extra arguments go to CMake's configure step, e.g. -DQLN_SANITIZE=address.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QLN_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja "$@" >/dev/null
cmake --build "$build" -j "$(nproc)"
