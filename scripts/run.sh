#!/usr/bin/env bash
# Sets up the machine, builds the updater and starts it under Wine against
# an emulated scan tool, on the current display or on a virtual one when
# there is none. The demo folder holds the firmware images, the tool's
# scenario (stored records, feedback area) and, after a run, the emulator's
# trace and the images the tool received.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${BUILD_DIR:-$root/build}"

"$root/scripts/build.sh"

source "$root/scripts/wine-env.sh"
demo="$build/demo"
python3 "$root/emulator/demo/make_demo.py" "$demo"
# The run folder gets a copy of the program and the stand-in DLLs; the
# shipped program in bin/ never sits beside them.
cp "$build/bin/RZ481UpdateTool.exe" "$demo/"
cp "$build/testbin/scantoolemu.dll" "$build/testbin/setupapi.dll" "$build/testbin/winusb.dll" "$demo/"
cd "$demo"
echo "Starting the updater in $demo (display $DISPLAY)"
WINEDLLOVERRIDES="setupapi,winusb=n,b;mscoree,mshtml=" wine RZ481UpdateTool.exe
