#!/usr/bin/env bash
# Server binaries side by side on PostgreSQL: each runs one case (users/lobby or users/data/save,
# 64 connections, 256 players) on a fresh database of one cluster, in turn, ROUNDS times; prints
# each run's req/s, p99 and the CPU time per request of the server and of the database. For
# measuring one change at a time (build the binary before and after it). Loopback only.
#
#   bench/server/compare.sh lobby|save SERVER_BINARY...
#   DURATION=5s ROUNDS=2 CONNECTIONS=64 PLAYERS=256 bench/server/compare.sh save old/varnhold-server new/varnhold-server
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/bench/server/common.sh"
case_=${1:?usage: compare.sh lobby|save SERVER_BINARY...}
shift
[[ $# -gt 0 ]] || { echo "usage: compare.sh lobby|save SERVER_BINARY..." >&2; exit 2; }
duration=${DURATION:-5s}
rounds=${ROUNDS:-2}
conns=${CONNECTIONS:-64}
players=${PLAYERS:-256}
path=users/lobby body=lobby.json
[[ $case_ == save ]] && path=users/data/save body=save.json

work=$(mktemp -d /tmp/varnhold-compare.XXXXXX)
server_pid= pg_dir=
cleanup() {
  if [[ -n $server_pid ]]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  if [[ -n $pg_dir ]]; then "$root/scripts/pg-test-cluster" stop "$pg_dir"; fi
  rm -rf "$work"
}
trap cleanup EXIT
out=$("$root/scripts/pg-test-cluster" start)
pg_dir=$(sed -n 's/^PG_TEST_CLUSTER_DIR=//p' <<<"$out")
pg_url=$(sed -n 's/^VARNHOLD_TEST_PG_URL=//p' <<<"$out")
pg_pid=$(head -1 "$pg_dir/data/postmaster.pid")
tune_postgres "$pg_url"
mkdir -p "$work/content"


for round in $(seq "$rounds"); do
  for bin in "$@"; do
    PGOPTIONS=--client-min-messages=warning psql -q "$pg_url" -c "DROP DATABASE IF EXISTS compare" -c "CREATE DATABASE compare"
    "$bin" --listen 127.0.0.1:0 --db "${pg_url%/*}/compare" --content-dir "$work/content" >"$work/out" 2>"$work/err" &
    server_pid=$!
    port=
    for _ in $(seq 200); do
      port=$(sed -n 's/^listening on http:\/\/127.0.0.1:\([0-9]*\)$/\1/p' "$work/out")
      [[ -n $port ]] && break
      sleep 0.05
    done
    [[ -n $port ]] || { echo "$bin did not start: $(cat "$work/err")" >&2; exit 1; }
    python3 "$root/bench/server/prepare.py" "$port" "$players" "$work" >/dev/null
    s0=$(ticks "$server_pid") d0=$(ticks "$pg_pid")
    result=$(BENCH_TOKENS=$work/tokens.txt BENCH_BODY=$work/$body wrk -t 4 -c "$conns" -d "$duration" --latency \
      -s "$root/bench/server/post.lua" "http://127.0.0.1:$port/quilmark/$path")
    s1=$(ticks "$server_pid") d1=$(ticks "$pg_pid")
    awk -v s=$((s1 - s0)) -v d=$((d1 - d0)) -v hz="$(getconf CLK_TCK)" -v bin="$bin" -v c="$case_" \
        -v load="$(cut -d' ' -f1 /proc/loadavg)" \
        '/ requests in / {n=$1} /Requests\/sec/ {rps=$2} $1=="99%" {p99=$2}
         END {printf "%s %s: %s req/s, p99 %s, server %.0f us/req, database %.0f us/req (load %s)\n",
                     c, bin, rps, p99, n ? s * 1e6 / hz / n : 0, n ? d * 1e6 / hz / n : 0, load}' <<<"$result"
    kill -TERM "$server_pid"
    wait "$server_pid" || true
    server_pid=
  done
done
