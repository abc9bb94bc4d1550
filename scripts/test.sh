#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test under Wine.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${BUILD_DIR:-$root/build}"

"$root/scripts/build.sh"

source "$root/scripts/wine-env.sh"
# The test programs find the stand-in SetupAPI and WinUSB beside them.
export WINEDLLOVERRIDES="setupapi,winusb=n,b;mscoree,mshtml="
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
