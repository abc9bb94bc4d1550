#!/usr/bin/env bash
# Sets up the machine, builds everything and runs the download benchmark
# under Wine: the update with 1 MiB and 16 MiB images against an emulated
# tool that answers at once, beside the cost of the device file's opens.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${BUILD_DIR:-$root/build}"

"$root/scripts/build.sh"

wine_prefix=wineprefix-benchmark
source "$root/scripts/wine-env.sh"
# The benchmark finds the stand-in SetupAPI and WinUSB beside it.
export WINEDLLOVERRIDES="setupapi,winusb=n,b;mscoree,mshtml="
cd "$build/testbin"
wine ./download_benchmark.exe
