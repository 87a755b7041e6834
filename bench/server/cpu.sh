# Sourced by the benchmark scripts.
ticks() {  # PID: CPU clock ticks of the process and its children, ended children included; 0 for none
  [[ -n $1 ]] || { echo 0; return; }
  cat /proc/[0-9]*/stat 2>/dev/null | awk -v p="$1" '$1==p {s+=$14+$15+$16+$17} $4==p {s+=$14+$15} END {print s+0}'
}
