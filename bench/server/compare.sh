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
trap stop_all EXIT
pg_start
tune_postgres "$pg_url"

for round in $(seq "$rounds"); do
  for bin in "$@"; do
    PGOPTIONS=--client-min-messages=warning psql -q "$pg_url" -c "DROP DATABASE IF EXISTS compare" -c "CREATE DATABASE compare"
    serve "$bin" "$(pg_db_url compare)" "$work"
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
