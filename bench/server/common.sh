# Sourced by the benchmark scripts.

ticks() {  # PID: CPU clock ticks of the process and its children, ended children included; 0 for none
  [[ -n $1 ]] || { echo 0; return; }
  cat /proc/[0-9]*/stat 2>/dev/null | awk -v p="$1" '$1==p {s+=$14+$15+$16+$17} $4==p {s+=$14+$15} END {print s+0}'
}

# The production settings of docs/server.md that a fresh cluster lacks (none of them weakens
# durability): lz4 compresses the larger kinds for a fraction of pglz's time, and index lookups
# priced as for data held in memory keep small tables on their indexes.
tune_postgres() {  # URL
  psql -q "$1" -c "ALTER SYSTEM SET default_toast_compression = 'lz4'" -c "ALTER SYSTEM SET random_page_cost = 1.1" \
    -c "SELECT pg_reload_conf()" >/dev/null ||
    echo "warning: this PostgreSQL does not take the production settings; measuring with its defaults" >&2
}

# Sets pg_dir, pg_url and pg_pid (the postmaster) of a throwaway cluster; fails without one.
pg_start() {
  local out
  out=$("$root/scripts/pg-test-cluster" start) || return 1
  pg_dir=$(sed -n 's/^PG_TEST_CLUSTER_DIR=//p' <<<"$out")
  pg_url=$(sed -n 's/^VARNHOLD_TEST_PG_URL=//p' <<<"$out")
  pg_pid=$(head -1 "$pg_dir/data/postmaster.pid")
}

# The URL of database NAME of the cluster through its Unix socket: a server on the database's own
# host connects so (docs/server.md), which costs both sides less than loopback TCP.
pg_db_url() {  # NAME
  echo "postgresql://postgres@/$1?host=$pg_dir&port=$(cat "$pg_dir/port")"
}

serve() {  # BINARY DB_URL DIR: starts a server on a free loopback port; sets server_pid and port
  mkdir -p "$3/content"
  : >"$3/server.out"
  "$1" --listen 127.0.0.1:0 --db "$2" --content-dir "$3/content" >"$3/server.out" 2>"$3/server.err" &
  server_pid=$!
  port=
  for _ in $(seq 200); do
    port=$(sed -n 's/^listening on http:\/\/127.0.0.1:\([0-9]*\)$/\1/p' "$3/server.out")
    [[ -n $port ]] && return 0
    sleep 0.05
  done
  echo "server did not start: $(cat "$3/server.err")" >&2
  return 1
}

# The EXIT trap of a script that starts servers and a cluster in $work.
stop_all() {
  if [[ -n ${server_pid:-} ]]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  if [[ -n ${pg_dir:-} ]]; then "$root/scripts/pg-test-cluster" stop "$pg_dir"; fi
  rm -rf "$work"
}
