#!/usr/bin/env bash
# 10,000 URLs handed over with sifterly-cli send: to a real aria2c over
# JSON-RPC (batched multicalls; aria2 keeps them paused, so only the hand-over
# is measured), and through a command template (one process per URL, four at
# once; the command is `true`, so only the starting and waiting is measured).
set -euo pipefail
cli="$SIFTERLY_BUILD/cli/sifterly-cli"
work=$(mktemp -d)
aria2_pid=
cleanup() {
  [[ -n "$aria2_pid" ]] && kill "$aria2_pid" 2>/dev/null && wait "$aria2_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
export XDG_CONFIG_HOME="$work/config"  # no stored settings of the user's

for i in $(seq -w 1 10000); do
  printf 'http://127.0.0.1:9/files/part%s.bin\r\n' "$i"
done > "$work/urls.sfy"

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
aria2c --no-conf=true --enable-rpc --rpc-listen-all=false --rpc-listen-port="$port" \
  --rpc-secret=bench --pause=true --quiet=true --dir="$work/dl" &
aria2_pid=$!
for _ in $(seq 100); do
  (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
  sleep 0.1
done

seconds() {  # runs "$@" and prints its wall time in seconds
  local start end
  start=$(date +%s.%N)
  "$@"
  end=$(date +%s.%N)
  python3 -c "print(f'{$end - $start:.2f}')"
}

t=$(seconds "$cli" send aria2 --rpc "http://127.0.0.1:$port/jsonrpc" --secret bench \
  --dir "$work/dl" "$work/urls.sfy")
echo "10,000 URLs to aria2 over JSON-RPC (multicalls of 500)   $t s"
t=$(seconds "$cli" send command --template 'true -d {dir} -o {name} {url}' --dir "$work/dl" \
  "$work/urls.sfy")
echo "10,000 URLs through a command template (4 at once)        $t s"
