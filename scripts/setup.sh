#!/usr/bin/env bash
# Installs what building, running and testing need on a Debian machine.
# Safe to run again: it installs only what is missing.
set -euo pipefail

packages=(
  cmake make python3
  g++
  g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev binutils-mingw-w64-x86-64
  googletest
  # Wine's preloader reserves the addresses Wine maps at fixed places before
  # anything else is mapped; without it a process now and then finds its
  # heap there, placed at random, and dies at start.
  wine wine64 wine64-preloader
  xvfb xauth
  locales
)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  as_root apt-get update -q
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Wine takes its Windows locale from LANG; the language tests run it in
# Chinese, which needs the locale to exist.
for wanted in en_US zh_CN; do
  if ! locale -a 2>/dev/null | grep -qi "^${wanted}\.utf-\?8$"; then
    as_root sed -i "s/^# *\(${wanted}\.UTF-8 UTF-8\)/\1/" /etc/locale.gen
    grep -q "^${wanted}\.UTF-8 UTF-8" /etc/locale.gen || echo "${wanted}.UTF-8 UTF-8" | as_root tee -a /etc/locale.gen >/dev/null
    regenerate=1
  fi
done
if [ "${regenerate:-0}" = 1 ]; then
  as_root locale-gen >/dev/null
fi
