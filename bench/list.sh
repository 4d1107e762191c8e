#!/usr/bin/env bash
# The link list: adding, de-duplicating, sorting, saving and loading a million
# rows, against std::unordered_set and std::stable_sort in the same run.
set -euo pipefail
"$SIFTERLY_BUILD/bench/list_bench" "$@"
