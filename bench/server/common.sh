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
