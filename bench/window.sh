#!/usr/bin/env bash
# The main window, offscreen: start-up to a shown window (best of five fresh
# processes), then a million-row list file loaded from the command line and
# sorted by each column. Settings and the file-type registration go to a
# temporary folder.
set -euo pipefail
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_STATE_HOME="$home/state" QT_QPA_PLATFORM=offscreen
# Qt's offscreen platform warns about window hints it does not support.
quiet() { "$@" 2> >(grep -v -e propagateSizeHints -e QStandardPaths >&2); }
quiet "$SIFTERLY_BUILD/bench/window_bench" startup >/dev/null  # the first start registers the file type
for _ in 1 2 3 4 5; do quiet "$SIFTERLY_BUILD/bench/window_bench" startup; done | sort | head -1
quiet "$SIFTERLY_BUILD/bench/window_bench" list "$@"
