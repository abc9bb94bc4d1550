#!/usr/bin/env bash
# Sets up the machine, builds the updater and starts it under Wine, on the
# current display or on a virtual one when there is none.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${BUILD_DIR:-$root/build}"

"$root/scripts/build.sh"

source "$root/scripts/wine-env.sh"
demo="$build/demo"
mkdir -p "$demo"
cp "$build/bin/RZ481UpdateTool.exe" "$demo/"
cd "$demo"
echo "Starting the updater in $demo (display $DISPLAY)"
wine RZ481UpdateTool.exe
