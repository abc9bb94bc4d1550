# Sourced by the run and test scripts: a Wine prefix of the project's own,
# a display (a virtual one when there is none), and a persistent wineserver
# so that each Wine process starts in a fraction of a second.
# Expects $build to name the build folder; $wine_prefix may name the
# prefix's folder in it (default wineprefix).

export WINEPREFIX="$build/${wine_prefix:-wineprefix}"
export WINEDEBUG=-all
export WINEARCH=win64

wine_env_cleanup() {
  wineserver -k 2>/dev/null || true
  if [ -n "${XVFB_PID:-}" ]; then kill "$XVFB_PID" 2>/dev/null || true; fi
}

if [ -z "${DISPLAY:-}" ]; then
  for number in $(seq 90 120); do
    if [ ! -e "/tmp/.X11-unix/X$number" ] && [ ! -e "/tmp/.X$number-lock" ]; then
      # Another size than the Wine desktop's, so a program that sees this
      # screen instead of the desktop shows it (a test checks).
      Xvfb ":$number" -screen 0 1600x900x24 -nolisten tcp >/dev/null 2>&1 &
      XVFB_PID=$!
      export DISPLAY=":$number"
      break
    fi
  done
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${DISPLAY#:}" ] && break; sleep 0.1; done
fi
trap wine_env_cleanup EXIT

# A server left from an earlier run may hold a desktop on another display.
if [ -d "$WINEPREFIX" ]; then
  wineserver -k 2>/dev/null && wineserver -w 2>/dev/null || true
fi

# No Mono or Gecko: their installers would ask questions.
wine_boot() { WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i >/dev/null 2>&1; }

# Windows live on a Wine desktop of their own: Wine draws their frames, and
# closing one does not wait for a window manager that is not there. Wine
# reads these settings when its desktop starts, and making a prefix starts
# it: a prefix without them is given them by a server of its own, which
# ends, desktop and all, before this run's server starts.
wine_desktop_size=1280x800
if ! grep -qsx "\"Default\"=\"$wine_desktop_size\"" "$WINEPREFIX/user.reg"; then
  mkdir -p "$WINEPREFIX"
  wine_boot
  wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d "$wine_desktop_size" /f >/dev/null 2>&1
  # Stopping the server writes the settings to the prefix's files.
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
fi

# The server outlives each process until the cleanup stops it.
wineserver -p
wine_boot
