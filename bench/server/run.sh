#!/usr/bin/env bash
# Requests per second and p50/p99 latency of users/data/save (all eleven kinds) and users/lobby at
# 64 connections, on SQLite and on PostgreSQL, beside the same HTTP stack serving a static file
# as the ceiling. Prints a table. Not part of ctest.
#
#   bench/server/run.sh [BUILD_DIR]      (default build/bench-server, a Release build made here)
#   DURATION=10s CONNECTIONS=64 PLAYERS=256 bench/server/run.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/bench-server}
duration=${DURATION:-10s}
conns=${CONNECTIONS:-64}
players=${PLAYERS:-256}
wrk_threads=${WRK_THREADS:-4}

command -v wrk >/dev/null || { echo "wrk is not installed (scripts/setup installs it)" >&2; exit 1; }
if [[ ! -x $build/server/varnhold-server ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARNHOLD_TESTS=OFF -DVARNHOLD_BENCH=OFF >/dev/null
fi
cmake --build "$build" --target varnhold-server -j 4 >/dev/null
bin=$build/server/varnhold-server

work=$(mktemp -d /tmp/varnhold-bench.XXXXXX)
server_pid=
pg_dir=
cleanup() {
  if [[ -n $server_pid ]]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  if [[ -n $pg_dir ]]; then "$root/scripts/pg-test-cluster" stop "$pg_dir"; fi
  rm -rf "$work"
}
trap cleanup EXIT

start_server() {  # DB: starts the server, sets $port
  : >"$work/server.out"
  "$bin" --listen 127.0.0.1:0 --db "$1" --content-dir "$work/content" --threads $((conns + 32)) \
    >"$work/server.out" 2>"$work/server.err" &
  server_pid=$!
  for _ in $(seq 200); do
    port=$(sed -n 's/^listening on http:\/\/127.0.0.1:\([0-9]*\)$/\1/p' "$work/server.out")
    [[ -n $port ]] && return
    sleep 0.05
  done
  echo "server did not start: $(cat "$work/server.err")" >&2
  exit 1
}

stop_server() {
  kill -TERM "$server_pid"
  wait "$server_pid" || true
  server_pid=
}

# wrk's latency distribution gives the 50% and 99% lines; answers "rps p50 p99".
measure() {  # URL [LUA]
  local out
  if [[ -n ${2:-} ]]; then
    out=$(wrk -t "$wrk_threads" -c "$conns" -d "$duration" --latency -s "$2" "$1")
  else
    out=$(wrk -t "$wrk_threads" -c "$conns" -d "$duration" --latency "$1")
  fi
  if grep -q "Non-2xx" <<<"$out"; then echo "warning: errors during $1: $(grep Non-2xx <<<"$out")" >&2; fi
  awk '/Requests\/sec/ {rps=$2} $1=="50%" {p50=$2} $1=="99%" {p99=$2} END {print rps, p50, p99}' <<<"$out"
}

declare -A results
mkdir -p "$work/content/quilmark/prod"

run_backend() {  # NAME DB
  start_server "$2"
  python3 "$root/bench/server/prepare.py" "$port" "$players" "$work" >&2
  results["$1 save"]=$(BENCH_TOKENS=$work/tokens.txt BENCH_BODY=$work/save.json \
    measure "http://127.0.0.1:$port/quilmark/users/data/save" "$root/bench/server/post.lua")
  results["$1 lobby"]=$(BENCH_TOKENS=$work/tokens.txt BENCH_BODY=$work/lobby.json \
    measure "http://127.0.0.1:$port/quilmark/users/lobby" "$root/bench/server/post.lua")
  if [[ $1 == sqlite ]]; then
    # The ceiling: the same HTTP stack answering a static file the size of a lobby answer.
    head -c 7000 /dev/zero | tr '\0' 'x' | sed 's/^/{"pad":"/; s/$/"}/' >"$work/content/quilmark/prod/quilmark-spec-1.json"
    results["static"]=$(measure "http://127.0.0.1:$port/quilmark/prod/quilmark-spec-1.json")
  fi
  stop_server
}

run_backend sqlite "sqlite:$work/bench.db"
if out=$("$root/scripts/pg-test-cluster" start); then
  pg_dir=$(sed -n 's/^PG_TEST_CLUSTER_DIR=//p' <<<"$out")
  run_backend postgres "$(sed -n 's/^VARNHOLD_TEST_PG_URL=//p' <<<"$out")"
fi

static_rps=$(cut -d' ' -f1 <<<"${results[static]}")
printf '\n%d connections, %s per run, %s cores, save body %s bytes\n' "$conns" "$duration" "$(nproc)" \
  "$(wc -c <"$work/save.json")"
printf '%-22s %12s %10s %10s %12s\n' "case" "req/s" "p50" "p99" "of static"
for k in "static" "sqlite save" "sqlite lobby" "postgres save" "postgres lobby"; do
  [[ -n ${results[$k]:-} ]] || continue
  read -r rps p50 p99 <<<"${results[$k]}"
  printf '%-22s %12s %10s %10s %11.1f%%\n' "$k" "$rps" "$p50" "$p99" "$(awk -v a="$rps" -v b="$static_rps" 'BEGIN {print 100*a/b}')"
done
