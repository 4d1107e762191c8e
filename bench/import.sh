#!/usr/bin/env bash
# bench/import.sh [FILE...]: speed and memory of the whole default import
# (17 entries), against the same extraction done with lxml, on
#   - a generated document of about 100 MB (links of every default kind, text,
#     long and short lines, minified runs of hundreds of kilobytes),
#   - about 58 MB of real documentation pages from /usr/share/doc, one after
#     the other in one file,
#   - every FILE named on the command line.
# Each side runs twice; the figures are MB of document per second, URLs per
# second and the peak memory of the process beside the document's size.
set -euo pipefail
cd "$(dirname "$0")/.."
bench_bin="${SIFTERLY_BUILD:-build-bench}/bench/import_bench"
python=/usr/bin/python3  # Debian's, with python3-lxml
work=bench/results
mkdir -p "$work"

if [[ ! -x "$bench_bin" ]]; then
  echo "import: $bench_bin is missing; run bench/run import" >&2
  exit 1
fi

generated="$work/generated.htm"
[[ -s "$generated" ]] || "$bench_bin" generate "$generated" 100

# The real pages: HTML documentation that Debian packages ship. python3-doc
# brings enough of it.
real="$work/real-pages.htm"
if [[ ! -s "$real" ]]; then
  if ! dpkg-query -W -f='${Status}' python3-doc 2>/dev/null | grep -q "install ok installed"; then
    sudo=()
    [[ $(id -u) -eq 0 ]] || sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
      python3-doc >/dev/null
  fi
  find -L /usr/share/doc -type f \( -name '*.html' -o -name '*.htm' \) -print0 2>/dev/null |
    LC_ALL=C sort -z |
    "$python" -c '
import sys
names = sys.stdin.buffer.read().split(b"\0")
with open(sys.argv[1], "wb") as out:
    total = 0
    for name in names:
        if not name or total >= 58_000_000:
            continue
        with open(name, "rb") as f:
            data = f.read()
        out.write(data)
        total += len(data)
' "$real"
fi

# The MB/s figure of a result line.
speed() { sed -E 's/.* = ([0-9.]+) MB\/s.*/\1/'; }

measure() {  # name file
  local name=$1 file=$2 ours best_ours=0 theirs best_theirs=0 line
  echo "-- $name: $file"
  for _ in 1 2; do
    line=$("$bench_bin" run "$file" --repeat 3)
    echo "   $line"
    ours=$(speed <<<"$line")
    best_ours=$(awk -v a="$ours" -v b="$best_ours" 'BEGIN { print (a > b) ? a : b }')
  done
  for _ in 1 2; do
    line=$("$python" bench/lxml_extract.py "$file")
    echo "   $line"
    theirs=$(speed <<<"$line")
    best_theirs=$(awk -v a="$theirs" -v b="$best_theirs" 'BEGIN { print (a > b) ? a : b }')
  done
  awk -v a="$best_ours" -v b="$best_theirs" \
    'BEGIN { printf "   best: import %.1f MB/s, lxml %.1f MB/s: %.1f times as fast\n", a, b, a / b }'
}

# The defaults against the defaults plus the entries for today's pages, best
# of two runs each.
modern() {  # name file
  local name=$1 file=$2 line best_plain=0 best_modern=0
  echo "-- $name, defaults + modern entries: $file"
  for _ in 1 2; do
    line=$("$bench_bin" run "$file" --repeat 3)
    best_plain=$(awk -v a="$(speed <<<"$line")" -v b="$best_plain" 'BEGIN { print (a > b) ? a : b }')
    line=$("$bench_bin" run "$file" --modern --repeat 3)
    echo "   $line"
    best_modern=$(awk -v a="$(speed <<<"$line")" -v b="$best_modern" 'BEGIN { print (a > b) ? a : b }')
  done
  awk -v a="$best_modern" -v b="$best_plain" \
    'BEGIN { printf "   best: defaults %.1f MB/s, + modern %.1f MB/s: %.2fx\n", b, a, a / b }'
}

measure "generated document" "$generated"
measure "real pages" "$real"
for file in "$@"; do measure "named file" "$file"; done
modern "generated document" "$generated"
modern "real pages" "$real"
for file in "$@"; do modern "named file" "$file"; done
