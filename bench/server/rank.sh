#!/usr/bin/env bash
# The rankings request on PostgreSQL with many ranked players: req/s, p50 and p99 of one player
# resubmitting its score at 1 and 16 connections, for each server binary given (side by side,
# each on a fresh database filled the same way). Loopback only, bounded. Not part of ctest.
#
#   bench/server/rank.sh SERVER_BINARY...      RANKED=300000 DURATION=5s bench/server/rank.sh …
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/bench/server/common.sh"
ranked=${RANKED:-300000}
duration=${DURATION:-5s}
[[ $# -gt 0 ]] || { echo "usage: $0 SERVER_BINARY..." >&2; exit 2; }
for tool in wrk psql python3; do
  command -v $tool >/dev/null || { echo "$tool is not installed (scripts/setup installs it)" >&2; exit 1; }
done
work=$(mktemp -d /tmp/varnhold-rank.XXXXXX)
server_pid= pg_dir=
trap stop_all EXIT
pg_start

n=0
for bin in "$@"; do
  n=$((n + 1))
  psql -q "$pg_url" -c "CREATE DATABASE rank$n" >/dev/null
  url=$(pg_db_url rank$n)
  serve "$bin" "$url" "$work"
  # The ranked players straight into the tables, scores 1-600 (many ties), as a long-running
  # game would have them; then one real player somewhere in the middle.
  psql -q "$url" >/dev/null <<SQL
INSERT INTO accounts(auth_hash, auth_platform, device_hash, created_at)
  SELECT 'bench-' || i, 'guest', 'd', 0 FROM generate_series(1, $ranked) i;
INSERT INTO rankings(key, uid, score, data, reached_seq)
  SELECT 'level', uid, 1 + (uid * 7919) % 600, '[1]', nextval('ranking_seq') FROM accounts;
ANALYZE;
SQL
  python3 - "$port" "$work" <<'PY'
import json, sys, urllib.request
port, work = sys.argv[1], sys.argv[2]
def post(path, body, token=None):
    req = urllib.request.Request(f"http://127.0.0.1:{port}/quilmark/{path}", data=json.dumps(body).encode(), method="POST")
    if token: req.add_header("Authorization", "Bearer " + token)
    return json.loads(urllib.request.urlopen(req).read())
common = {"v": 1000, "p": "android", "d": "bench", "uid": 0}
token = post("auth/login", dict(common, auth_id="ranker", auth_platform="guest"))["data"]["token"]
body = dict(common, key="level", score=300, data=[1])
post("rankings", body, token)
open(f"{work}/tokens.txt", "w").write(token + "\n")
open(f"{work}/rank.json", "w").write(json.dumps(body))
PY
  for c in 1 16; do
    res=$(BENCH_TOKENS=$work/tokens.txt BENCH_BODY=$work/rank.json BENCH_THREADS=1 wrk -t 1 -c $c -d "$duration" --latency \
      -s "$root/bench/server/post.lua" "http://127.0.0.1:$port/quilmark/rankings" |
      awk 'function ms(v) { if (v ~ /us$/) return v / 1000; if (v ~ /ms$/) return v + 0; if (v ~ /s$/) return v * 1000; return v }
           /Requests\/sec/ {r=$2} $1=="50%" {p50=ms($2)} $1=="99%" {p99=ms($2)} END {printf "%9.0f req/s  p50 %7.2f ms  p99 %7.2f ms", r, p50, p99}')
    printf '%s, %d ranked, %2d connections: %s\n' "$bin" "$ranked" "$c" "$res"
  done
  kill "$server_pid"; wait "$server_pid" 2>/dev/null || true; server_pid=
done
printf 'load average %s\n' "$(cut -d' ' -f1 /proc/loadavg)"
