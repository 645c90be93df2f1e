#!/usr/bin/env bash
# Installs every Debian package the project builds, tests or runs with.
# This list is the one place where a new dependency is added.
# Idempotent: when all packages are present it only checks and returns.
set -euo pipefail

PACKAGES=(
  # toolchain and test frameworks
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  # logging
  libspdlog-dev libfmt-dev
  # OpenGL through EGL (Mesa llvmpipe), GLEW loader, GLU; Vulkan on lavapipe
  libegl-dev libgl-dev libgles-dev libopengl-dev libgl1-mesa-dri libegl-mesa0
  libglew-dev libglu1-mesa-dev
  libvulkan-dev mesa-vulkan-drivers
  # Vulkan shader programs: GLSL to SPIR-V, SPIR-V optimiser and validator, BSON program cache;
  # spirv-cross is the tests' reflection oracle
  glslang-dev glslang-tools spirv-tools libbson-dev spirv-cross
  vulkan-validationlayers
  # RenderDoc in-application capture interface (header only; the library is never loaded)
  librenderdoc-dev
  # images written by tests and the demo
  libpng-dev
  # maths, parallelism, utilities
  libeigen3-dev libboost-dev libtbb-dev
  # image data storage: mapped files, folders, locks, HTTP(S) clients and servers, TLS
  libboost-iostreams-dev libboost-filesystem-dev libboost-thread-dev libpoco-dev libssl-dev
  # image format library: plug-in configuration (YAML); its plug-in folder uses Boost.Filesystem above
  libyaml-cpp-dev
  # reference implementations for the CPU algorithms benchmark only
  libopencv-core-dev libopencv-imgproc-dev
  # zlib, libjpeg (6.2 interface) and bzip2, loaded at run time by the core's loaders
  zlib1g-dev libjpeg62-turbo-dev libbz2-1.0
  # XML header of the multi-resolution volume format
  libtinyxml-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
