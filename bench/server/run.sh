#!/usr/bin/env bash
# The server beside nginx on this machine, in one run:
#   1. req/s, p50/p99 and CPU time per request (of the serving process and of the PostgreSQL
#      cluster) of users/lobby and users/data/save (all eleven kinds) at 64 connections, on
#      SQLite and PostgreSQL, and nginx serving a 7 KB static file, each ROUNDS times
#      interleaved; prints medians and each median's ratio to nginx's;
#   2. lobby latency while 1,000 slow and 3,000 idle connections are held;
#   3. a 400 MiB chunked body: the answer and the server's RSS growth;
#   4. SIGKILL under save load, both backends: acknowledged saves lost after the restart.
# Loopback only; every loop is bounded. Not part of ctest.
#
#   bench/server/run.sh [BUILD_DIR]      (default build/bench-server, a Release build made here)
#   DURATION=10s ROUNDS=3 CONNECTIONS=64 PLAYERS=256 bench/server/run.sh
#   TRIALS=0 skips 2-4 (throughput only); BACKENDS="sqlite" measures one backend
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/bench/server/common.sh"
build=${1:-$root/build/bench-server}
duration=${DURATION:-10s}
rounds=${ROUNDS:-3}
conns=${CONNECTIONS:-64}
players=${PLAYERS:-256}
wrk_threads=${WRK_THREADS:-4}
export BENCH_THREADS=$wrk_threads  # post.lua shares the players out among them
hold_seconds=${HOLD_SECONDS:-20}
trials=${TRIALS:-1}
backends=${BACKENDS:-sqlite postgres}

for tool in wrk nginx python3; do
  command -v $tool >/dev/null || { echo "$tool is not installed (scripts/setup installs it)" >&2; exit 1; }
done
if [[ ! -x $build/server/varnhold-server ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARNHOLD_TESTS=OFF -DVARNHOLD_BENCH=OFF >/dev/null
fi
cmake --build "$build" --target varnhold-server -j 4 >/dev/null
bin=$build/server/varnhold-server
hostile=$root/bench/server/hostile.py

work=$(mktemp -d /tmp/varnhold-bench.XXXXXX)
chmod 755 "$work"  # nginx workers run as another user
server_pid= nginx_pid= pg_dir= pg_url= pg_pid=
cleanup() {
  if [[ -n $server_pid ]]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  if [[ -n $nginx_pid ]]; then kill "$nginx_pid" 2>/dev/null || true; wait "$nginx_pid" 2>/dev/null || true; fi
  if [[ -n $pg_dir ]]; then "$root/scripts/pg-test-cluster" stop "$pg_dir"; fi
  rm -rf "$work"
}
trap cleanup EXIT
ulimit -n 20000 2>/dev/null || true

# ---- nginx: the ceiling, a 7 KB static file ----
mkdir -p "$work/nginx/html/quilmark/prod" "$work/nginx/tmp" "$work/content/quilmark/prod"
head -c 7000 /dev/zero | tr '\0' 'x' | sed 's/^/{"pad":"/; s/$/"}/' >"$work/nginx/html/quilmark/prod/quilmark-spec-1.json"
nginx_port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
cat >"$work/nginx/nginx.conf" <<CONF
worker_processes auto;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log;
events { worker_connections 4096; }
http {
  access_log off;
  keepalive_requests 1000000;
  client_body_temp_path $work/nginx/tmp; proxy_temp_path $work/nginx/tmp; fastcgi_temp_path $work/nginx/tmp;
  uwsgi_temp_path $work/nginx/tmp; scgi_temp_path $work/nginx/tmp;
  server { listen 127.0.0.1:$nginx_port; root $work/nginx/html; }
}
CONF
nginx -c "$work/nginx/nginx.conf" -g 'daemon off;' 2>"$work/nginx/stderr" &
nginx_pid=$!

start_server() {  # DB: starts the server, sets $server_pid and $port
  serve "$bin" "$1" "$work" || exit 1
}

stop_server() {
  kill -TERM "$server_pid"
  wait "$server_pid" || true
  server_pid=
}

# wrk's latency distribution gives the 50% and 99% lines; answers "rps p50 p99 serving database":
# milliseconds, then the CPU time per request (microseconds) of the process serving ($serving,
# with its children) and of the database cluster ($database_pid, its backends included).
measure() {  # CONNECTIONS URL [LUA]
  local out s0 d0 s1 d1
  s0=$(ticks "${serving:-}") d0=$(ticks "${database_pid:-}")
  out=$(wrk -t "$wrk_threads" -c "$1" -d "$duration" --latency ${3:+-s "$3"} "$2")
  s1=$(ticks "${serving:-}") d1=$(ticks "${database_pid:-}")
  if grep -q "Non-2xx" <<<"$out"; then echo "warning: errors during $2: $(grep Non-2xx <<<"$out")" >&2; fi
  awk -v s=$((s1 - s0)) -v d=$((d1 - d0)) -v hz="$(getconf CLK_TCK)" \
      'function ms(v) { if (v ~ /us$/) return v / 1000; if (v ~ /ms$/) return v + 0; if (v ~ /s$/) return v * 1000; return v }
       / requests in / {n=$1} /Requests\/sec/ {rps=$2} $1=="50%" {p50=ms($2)} $1=="99%" {p99=ms($2)}
       END {printf "%s %.2f %.2f %.0f %.0f\n", rps, p50, p99, n ? s * 1e6 / hz / n : 0, n ? d * 1e6 / hz / n : 0}' <<<"$out"
}

database() {  # BACKEND NAME: the URL to serve from; fails when PostgreSQL is not available
  if [[ $1 == sqlite ]]; then echo "sqlite:$work/$2.db"; else [[ -n $pg_url ]] && pg_db_url postgres; fi
}

declare -A samples  # "case" -> lines of "rps p50 p99 serving database"
record() { samples["$1"]+="$2"$'\n'; echo "  $1: $2 (req/s, p50 and p99 ms, CPU us per request)" >&2; }

if pg_start; then
  tune_postgres "$pg_url"
fi

for round in $(seq "$rounds"); do
  echo "round $round of $rounds" >&2
  record "nginx static" "$(serving=$nginx_pid measure "$conns" "http://127.0.0.1:$nginx_port/quilmark/prod/quilmark-spec-1.json")"
  for backend in $backends; do
    db=$(database "$backend" "bench-$round") || continue
    start_server "$db"
    python3 "$root/bench/server/prepare.py" "$port" "$players" "$work" >&2
    db_pid=; [[ $backend == postgres ]] && db_pid=$pg_pid
    record "$backend lobby" "$(BENCH_TOKENS=$work/tokens.txt BENCH_BODY=$work/lobby.json serving=$server_pid \
      database_pid=$db_pid measure "$conns" "http://127.0.0.1:$port/quilmark/users/lobby" "$root/bench/server/post.lua")"
    record "$backend save" "$(BENCH_TOKENS=$work/tokens.txt BENCH_BODY=$work/save.json serving=$server_pid \
      database_pid=$db_pid measure "$conns" "http://127.0.0.1:$port/quilmark/users/data/save" "$root/bench/server/post.lua")"
    stop_server
  done
done

median() {  # COLUMN <lines: the median of that column
  awk -v c="$1" 'NF {print $c}' | sort -g | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'
}
nginx_rps=$(median 1 <<<"${samples[nginx static]}")
printf '\n%d connections, %s per run, medians of %d rounds, %s cores (load average %s), save body %s bytes\n' \
  "$conns" "$duration" "$rounds" "$(nproc)" "$(cut -d' ' -f1 /proc/loadavg)" "$(wc -c <"$work/save.json")"
printf '%-16s %12s %9s %9s %10s %13s %10s\n' "case" "req/s" "p50 ms" "p99 ms" "of nginx" "serving us/r" "db us/r"
for k in "nginx static" "sqlite lobby" "sqlite save" "postgres lobby" "postgres save"; do
  [[ -n ${samples[$k]:-} ]] || continue
  rps=$(median 1 <<<"${samples[$k]}")
  printf '%-16s %12.0f %9s %9s %10.3f %13s %10s\n' "$k" "$rps" "$(median 2 <<<"${samples[$k]}")" \
    "$(median 3 <<<"${samples[$k]}")" "$(awk -v a="$rps" -v b="$nginx_rps" 'BEGIN {print a/b}')" \
    "$(median 4 <<<"${samples[$k]}")" "$(median 5 <<<"${samples[$k]}")"
done

[[ $trials == 0 ]] && exit 0

# ---- hostile clients (SQLite) ----
echo >&2 "hostile trials"
start_server "sqlite:$work/hostile.db"
python3 "$root/bench/server/prepare.py" "$port" "$players" "$work" >&2
quiet=$(BENCH_TOKENS=$work/tokens.txt BENCH_BODY=$work/lobby.json duration=10s \
  measure 16 "http://127.0.0.1:$port/quilmark/users/lobby" "$root/bench/server/post.lua")
python3 "$hostile" hold "$port" 1000 3000 "$hold_seconds" >"$work/hold.txt" &
hold_pid=$!
sleep 5  # let the connections open
held=$(BENCH_TOKENS=$work/tokens.txt BENCH_BODY=$work/lobby.json duration=10s \
  measure 16 "http://127.0.0.1:$port/quilmark/users/lobby" "$root/bench/server/post.lua")
wait "$hold_pid"
printf '\nlobby at 16 connections, alone:                          %s req/s, p99 %s ms\n' \
  "$(cut -d' ' -f1 <<<"$quiet")" "$(cut -d' ' -f3 <<<"$quiet")"
printf 'lobby at 16 connections, 1000 slow + 3000 idle held:    %s req/s, p99 %s ms\n' \
  "$(cut -d' ' -f1 <<<"$held")" "$(cut -d' ' -f3 <<<"$held")"
cat "$work/hold.txt"
python3 "$hostile" chunked "$port" "$server_pid" 400
stop_server

# ---- SIGKILL under save load ----
for backend in sqlite postgres; do
  db=$(database "$backend" kill) || continue
  start_server "$db"
  python3 "$root/bench/server/prepare.py" "$port" "$players" "$work" >&2
  BENCH_TOKENS=$work/tokens.txt BENCH_BODY=$work/save.json BENCH_THREADS=2 \
    wrk -t 2 -c 32 -d 30s -s "$root/bench/server/post.lua" "http://127.0.0.1:$port/quilmark/users/data/save" \
    >/dev/null 2>&1 &
  load_pid=$!
  printf '\nSIGKILL under save load, %s: ' "$backend"
  python3 "$hostile" saves "$port" "$server_pid" 32 8 "$work/save.json" "$work/kill.json"
  { wait "$server_pid"; } 2>/dev/null || true
  server_pid=
  kill "$load_pid" 2>/dev/null || true
  wait "$load_pid" 2>/dev/null || true
  start_server "$db"
  python3 "$hostile" verify "$port" "$work/kill.json"
  stop_server
done
