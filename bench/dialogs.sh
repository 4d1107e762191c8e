#!/usr/bin/env bash
# The sequence dialog, offscreen: 100,000 URLs generated into its text box
# ("GO!") and handed to the list ("&Ok"), three rounds. Settings go to a
# temporary folder.
set -euo pipefail
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_STATE_HOME="$home/state" QT_QPA_PLATFORM=offscreen
# Qt's offscreen platform warns about window hints it does not support.
"$SIFTERLY_BUILD/bench/dialogs_bench" "$@" 2> >(grep -v -e propagateSizeHints -e QStandardPaths >&2)
