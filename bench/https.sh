#!/usr/bin/env bash
# HTTPS download: a body of HTTP_BENCH_BYTES (1 GiB by default) from a loopback
# TLS server into a file, with sifterly-cli get (THttpCli over TLS) and with
# curl -o over TLS, in the same run, both trusting the same test authority
# through --cacert. Prints both throughputs, their ratio, and the peak memory of
# ours for the full size and for a body of a tenth of it (it should not grow
# with the body). Run through bench/run, which sets SIFTERLY_BUILD.
set -euo pipefail
build=${SIFTERLY_BUILD:?run through bench/run}
bytes=${HTTP_BENCH_BYTES:-1073741824}
rounds=${HTTP_BENCH_ROUNDS:-3}
tmp=$(mktemp -d)
server_pid=
cleanup() {
  [[ -n "$server_pid" ]] && kill "$server_pid" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

# A test authority and a certificate for 127.0.0.1 signed by it.
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 \
  -keyout "$tmp/ca.key" -out "$tmp/ca.pem" -subj "/CN=Bench CA" 2>/dev/null
openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
  -keyout "$tmp/server.key" -out "$tmp/server.csr" -subj "/CN=127.0.0.1" 2>/dev/null
printf 'subjectAltName=IP:127.0.0.1\n' >"$tmp/server.ext"
openssl x509 -req -in "$tmp/server.csr" -CA "$tmp/ca.pem" -CAkey "$tmp/ca.key" \
  -CAcreateserial -days 2 -extfile "$tmp/server.ext" -out "$tmp/server.pem" 2>/dev/null

start_server() {  # size -> sets port
  [[ -n "$server_pid" ]] && kill "$server_pid" 2>/dev/null || true
  "$build/bench/https_source" "$1" "$tmp/server.pem" "$tmp/server.key" >"$tmp/port" &
  server_pid=$!
  for _ in $(seq 100); do [[ -s "$tmp/port" ]] && break; sleep 0.05; done
  port=$(head -1 "$tmp/port")
}

# Runs a command with its standard output to a file; prints seconds and peak
# resident memory in KiB.
measure() {  # out-file command...
  sync  # earlier runs' dirty pages are flushed first, not during this one
  python3 - "$@" <<'PY'
import resource, subprocess, sys, time
out, cmd = sys.argv[1], sys.argv[2:]
t = time.monotonic()
with open(out, "wb") as f:
    rc = subprocess.call(cmd, stdout=f, stderr=subprocess.DEVNULL)
elapsed = time.monotonic() - t
if rc != 0:
    sys.exit(f"{cmd[0]} failed with {rc}")
print(f"{elapsed:.3f} {resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss}")
PY
}

check_size() {  # file
  local got
  got=$(stat -c %s "$1")
  [[ "$got" == "$bytes_now" ]] || { echo "https: $1 has $got bytes, expected $bytes_now" >&2; exit 1; }
}

best_ours=; best_curl=; mem_full=
bytes_now=$bytes
start_server "$bytes"
url="https://127.0.0.1:$port/big.bin"
for round in $(seq "$rounds"); do
  read -r t_ours mem < <(measure "$tmp/ours.bin" "$build/cli/sifterly-cli" get --cacert "$tmp/ca.pem" "$url")
  check_size "$tmp/ours.bin"; rm -f "$tmp/ours.bin"
  read -r t_curl _ < <(measure /dev/null curl -s --cacert "$tmp/ca.pem" -o "$tmp/curl.bin" "$url")
  check_size "$tmp/curl.bin"; rm -f "$tmp/curl.bin"
  echo "round $round: sifterly-cli ${t_ours}s, curl ${t_curl}s, peak memory ${mem} KiB"
  best_ours=$(python3 -c "print(min(x for x in [$t_ours, ${best_ours:-1e9}]))")
  best_curl=$(python3 -c "print(min(x for x in [$t_curl, ${best_curl:-1e9}]))")
  mem_full=$(python3 -c "print(max($mem, ${mem_full:-0}))")
done

bytes_now=$((bytes / 10))
start_server "$bytes_now"
url="https://127.0.0.1:$port/small.bin"
read -r _ mem_small < <(measure "$tmp/ours.bin" "$build/cli/sifterly-cli" get --cacert "$tmp/ca.pem" "$url")
check_size "$tmp/ours.bin"; rm -f "$tmp/ours.bin"

python3 - "$bytes" "$best_ours" "$best_curl" "$mem_full" "$bytes_now" "$mem_small" <<'PY'
import sys
size, ours, curl, mem, small, mem_small = sys.argv[1:]
size, ours, curl = int(size), float(ours), float(curl)
mb = size / 1e6
print(f"body {size} bytes, best of the rounds:")
print(f"  sifterly-cli get over TLS:   {mb / ours:8.1f} MB/s")
print(f"  curl -o over TLS:            {mb / curl:8.1f} MB/s")
print(f"  ratio ours/curl:             {curl / ours:8.2f}")
print(f"  peak memory of ours: {int(mem) / 1024:.1f} MiB ({size} bytes), "
      f"{int(mem_small) / 1024:.1f} MiB ({small} bytes)")
PY
