#!/usr/bin/env bash
# Undo on a million-row list: memory of list and history against the rows
# over 20 steps of the commands that change rows, and the time of each undo.
set -euo pipefail
"$SIFTERLY_BUILD/bench/undo_bench" "$@"
