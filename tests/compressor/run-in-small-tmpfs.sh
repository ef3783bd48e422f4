#!/bin/sh
# Runs a test program with QUILLMOTE_SMALL_TMPFS naming a 200 kB tmpfs that exists only in a
# private mount namespace, so that a full file system can be met without filling a real one.
# Exits 77 (skipped) where mount namespaces are not available.
set -eu
if ! unshare -m true 2>/dev/null; then
    echo "unshare -m is not available here; skipping"
    exit 77
fi
folder=$(mktemp -d)
trap 'rmdir "$folder"' EXIT
unshare -m sh -c 'mount -t tmpfs -o size=200k none "$0" && QUILLMOTE_SMALL_TMPFS="$0" "$@"' "$folder" "$@"
