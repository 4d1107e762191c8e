#!/usr/bin/env bash
# bench/import.sh [FILE...]: the whole import as a user runs it, from the
# command's start to its exit (reading the file and writing the output
# included), against general HTML parsers doing the same extraction in the
# same run, on
#   - a generated document of about 100 MB (links of every default kind, text,
#     long and short lines, minified runs of hundreds of kilobytes),
#   - about 58 MB of real documentation pages from /usr/share/doc, one after
#     the other in one file (mostly Python's documentation: few links),
#   - about 50 MB of the pages with the most links per kilobyte of several
#     Debian documentation packages (indexes, API references, changelogs),
#   - every FILE named on the command line.
# The commands, each with its output thrown away:
#   sifterly-cli extract --base URL FILE          every URL, one line each
#   sifterly-cli extract --rows --base URL FILE   the rows an Open leaves
#   node bench/htmlparser2_extract.mjs FILE URL   htmlparser2 (npm), same lines
#     (run from bench/results/node, where the script installs htmlparser2)
#   python3 bench/lxml_extract.py --print FILE URL  lxml (python3-lxml), same lines
# timed with hyperfine (BENCH_RUNS runs each after a warm-up; the median is
# taken), peak memory with /usr/bin/time. Then import_bench's figure of the
# scan alone, the document already in memory.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${SIFTERLY_BUILD:-build-bench}"
cli="$build/cli/sifterly-cli"
bench_bin="$build/bench/import_bench"
python=/usr/bin/python3  # Debian's, with python3-lxml
runs=${BENCH_RUNS:-5}
base=http://www.example.org/docs/
work=bench/results
mkdir -p "$work"

for tool in "$cli" "$bench_bin"; do
  if [[ ! -x "$tool" ]]; then
    echo "import: $tool is missing; run bench/run import" >&2
    exit 1
  fi
done

sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
need_packages() {  # PACKAGE...: installs those that are missing
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [[ ${#missing[@]} -eq 0 ]] && return
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
}
need_packages hyperfine python3-lxml python3-doc

# htmlparser2, at the version bench/htmlparser2.json names, under bench/results.
node_dir="$work/node"
if command -v node >/dev/null && [[ ! -d "$node_dir/node_modules/htmlparser2" ]]; then
  mkdir -p "$node_dir"
  cp bench/htmlparser2.json "$node_dir/package.json"
  (cd "$node_dir" && npm install --no-audit --no-fund --silent >/dev/null) ||
    echo "import: htmlparser2 could not be installed; comparing with lxml only" >&2
fi
have_htmlparser2=false
if [[ -d "$node_dir/node_modules/htmlparser2" ]]; then
  # Beside its node_modules, where node finds the package.
  cp bench/htmlparser2_extract.mjs "$node_dir/"
  have_htmlparser2=true
fi

generated="$work/generated.htm"
[[ -s "$generated" ]] || "$bench_bin" generate "$generated" 100

# The link-dense pages come from these packages; the link-sparse set leaves
# them out, so that it stays what it was before they were installed.
dense_packages=(python3.11-doc libglib2.0-doc libgtk-3-doc postgresql-doc-15 libstdc++-12-doc)
dense_paths='^/usr/share/doc/(gcc-12-base/libstdc\+\+|libglib2\.0-doc|libgtk-3-doc|libstdc\+\+-12-doc|postgresql-doc-15)/'

real="$work/real-pages.htm"
if [[ ! -s "$real" ]]; then
  find -L /usr/share/doc -type f \( -name '*.html' -o -name '*.htm' \) 2>/dev/null |
    grep -Ev "$dense_paths" | LC_ALL=C sort | tr '\n' '\0' |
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

dense="$work/dense-pages.htm"
if [[ ! -s "$dense" ]]; then
  need_packages "${dense_packages[@]}"
  "$python" bench/dense_pages.py "$dense" "${dense_packages[@]}"
fi

measure() {  # name file
  local name=$1 file=$2 json
  json=$(mktemp)
  echo "-- $name: $file ($(uptime | sed 's/.*load average: /load average /'))"
  local cmds=(-n "extract" "$cli extract --base $base $file"
              -n "extract --rows" "$cli extract --rows --base $base $file")
  $have_htmlparser2 &&
    cmds+=(-n "htmlparser2" "node $node_dir/htmlparser2_extract.mjs $file $base")
  cmds+=(-n "lxml" "$python bench/lxml_extract.py --print $file $base")
  hyperfine -N --style none --warmup 1 --runs "$runs" --export-json "$json" "${cmds[@]}" >/dev/null
  "$python" - "$json" "$file" <<'PY'
import json, os, sys
results = json.load(open(sys.argv[1]))["results"]
mb = os.path.getsize(sys.argv[2]) / 1e6
peers = [r for r in results if r["command"] in ("htmlparser2", "lxml")]
fastest = min(peers, key=lambda r: r["median"])
print(f"   {mb:.1f} MB; median of {len(results[0]['times'])} runs, start to exit; "
      f"ratio: the fastest parser's time ({fastest['command']}) over this one's")
for r in results:
    print(f"   {r['command']:15} {r['median']:7.3f} s = {mb / r['median']:7.1f} MB/s "
          f"(min {r['min']:.3f}, max {r['max']:.3f}; user {r['user']:.3f} + sys {r['system']:.3f} s)"
          f"  ratio {fastest['median'] / r['median']:5.1f}")
PY
  local i
  local -a names=("extract" "extract --rows") lines=("$cli extract --base $base $file" "$cli extract --rows --base $base $file")
  $have_htmlparser2 && { names+=("htmlparser2"); lines+=("node $node_dir/htmlparser2_extract.mjs $file $base"); }
  names+=("lxml"); lines+=("$python bench/lxml_extract.py --print $file $base")
  local peaks="   peak memory:"
  for i in "${!names[@]}"; do
    # shellcheck disable=SC2086
    peaks+=" ${names[$i]} $( { /usr/bin/time -f %M ${lines[$i]} >/dev/null; } 2>&1 | tail -1 | awk '{ printf "%.1f", $1 / 1024 }') MiB;"
  done
  echo "$peaks"
  echo "   $("$bench_bin" run "$file" --repeat 3)"
  rm -f "$json"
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
measure "real pages, link-sparse" "$real"
measure "real pages, link-dense" "$dense"
for file in "$@"; do measure "named file" "$file"; done
modern "generated document" "$generated"
modern "real pages" "$real"
for file in "$@"; do modern "named file" "$file"; done
