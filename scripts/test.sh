#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test: the
# byte-level units natively under the sanitizers, then all the rest under
# Wine.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${BUILD_DIR:-$root/build}"

"$root/scripts/build.sh"

# The byte-level units, built for this machine under the sanitizers.
cmake -S "$root/tests/native" -B "$build/native" \
  -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ >/dev/null
cmake --build "$build/native" -j "$(nproc)"
ctest --test-dir "$build/native" --output-on-failure -j "$(nproc)"

# The tests have a prefix of their own: they replace its Notepad.
wine_prefix=wineprefix-tests
source "$root/scripts/wine-env.sh"
# A test program that crashes ends at once, with no crash window waiting
# for someone to close it.
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
# Notepad in the test prefix notes how the jobs start it, and ends.
cp "$build/testbin/notepad_recorder.exe" "$WINEPREFIX/drive_c/windows/notepad.exe"
# Drive T: is a folder of the build, for jobs run at a drive's root.
mkdir -p "$build/test-drive"
ln -sfn "$build/test-drive" "$WINEPREFIX/dosdevices/t:"
# The test programs find the stand-in SetupAPI and WinUSB beside them.
export WINEDLLOVERRIDES="setupapi,winusb=n,b;mscoree,mshtml="
# The desktop stays up through the run, started here with its output going
# nowhere: a desktop started by a test would keep the test's output open
# after the test has ended. This returns once the desktop is up; the
# cleanup ends the holder.
wine "$build/testbin/desktop_holder.exe" </dev/null >/dev/null 2>&1
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
