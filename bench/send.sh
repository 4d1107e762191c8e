#!/usr/bin/env bash
# The window's side of a send on a million rows: taking the sent URLs' rows
# out (beside deleting them as a selection) and proposing local file names.
set -euo pipefail
"$SIFTERLY_BUILD/bench/send_bench" "$@"
