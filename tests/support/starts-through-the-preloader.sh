#!/bin/sh
# Passes when a Wine process runs as Wine's preloader, which reserves the
# addresses Wine maps at fixed places before anything else is mapped.
# Without it, now and then a process finds its heap there, placed at
# random, and dies as it starts: "failed to map the shared user data".
# $1: a Windows program that, given "hold", runs until it is stopped.
wine "$1" hold </dev/null >/dev/null 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null' EXIT
# The process becomes Wine's loader, then the preloader if there is one;
# Wine's own library is loaded only after that.
for _ in $(seq 300); do
  grep -q '/ntdll\.so' "/proc/$pid/maps" 2>/dev/null && break
  sleep 0.1
done
runs=$(readlink "/proc/$pid/exe")
echo "the Wine process runs ${runs:-nothing}"
case "$runs" in
  */wine64-preloader*) exit 0 ;;
  *) exit 1 ;;
esac
