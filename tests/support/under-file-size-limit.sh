#!/bin/sh
# Runs a command whose files cannot grow past the given number of 512-byte
# blocks, as on a disk that fills up: a write beyond it fails, rather than
# ending the process.
blocks=$1
shift
trap '' XFSZ
ulimit -f "$blocks"
exec "$@"
