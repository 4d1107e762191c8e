#!/usr/bin/env bash
# The filter bar, Copy selected URLs and the exports on a million-row list,
# offscreen. Settings go to a temporary folder.
set -euo pipefail
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" QT_QPA_PLATFORM=offscreen
"$SIFTERLY_BUILD/bench/filter_bench" "$@" 2> >(grep -v -e propagateSizeHints -e QStandardPaths >&2)
