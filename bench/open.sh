#!/usr/bin/env bash
# The Open command, offscreen: a page of about 100,000 links (OPEN_BENCH_LINKS)
# opened into the main window from a local file and from a loopback server
# (Python's http.server), three times each; each run prints the time from Ok
# to the list sorted by Host with its count shown; then, when bench/import.sh
# has made it, the link-dense page set opened from a local file. Settings and
# the temporary file go to a temporary folder. Run through bench/run, which sets
# SIFTERLY_BUILD.
set -euo pipefail
build=${SIFTERLY_BUILD:?run through bench/run}
links=${OPEN_BENCH_LINKS:-100000}
tmp=$(mktemp -d)
server_pid=
cleanup() {
  [[ -n "$server_pid" ]] && kill "$server_pid" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
mkdir -p -m 700 "$tmp/run" "$tmp/site"
export XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" XDG_STATE_HOME="$tmp/state" XDG_RUNTIME_DIR="$tmp/run"
export QT_QPA_PLATFORM=offscreen
# Qt's offscreen platform warns about window hints it does not support.
quiet() { "$@" 2> >(grep -v -e propagateSizeHints -e QStandardPaths >&2); }

"$build/bench/open_bench" page "$links" "$tmp/site/big.html"
for _ in 1 2 3; do
  quiet "$build/bench/open_bench" local "$tmp/site/big.html" "http://www.example.com/docs/"
done

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server --bind 127.0.0.1 --directory "$tmp/site" "$port" >/dev/null 2>&1 &
server_pid=$!
for _ in $(seq 100); do
  python3 -c "import socket; socket.create_connection(('127.0.0.1', $port), 0.1)" 2>/dev/null && break
  sleep 0.05
done
for _ in 1 2 3; do
  quiet "$build/bench/open_bench" web "http://127.0.0.1:$port/big.html"
done

# The link-dense real pages of bench/import.sh (about 50 MB in one file),
# opened from a local file the same way, when that set has been made.
dense=bench/results/dense-pages.htm
if [[ -s "$dense" ]]; then
  for _ in 1 2 3; do
    quiet "$build/bench/open_bench" local "$dense" "http://www.example.com/docs/"
  done
fi
