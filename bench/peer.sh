#!/usr/bin/env bash
# Runs the patrol workload on a general-purpose engine (the peer script beside the
# project, the one run.sh under shared/peer/) and on ours in the same run, and prints
#   bench: patrol_peer n=<N> ratio_peer_to_ours=<peer ns / our ns>
# The peer script installs its engine from Debian when it is missing and we are root.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
peer=$(ls "$root"/../shared/peer/*/run.sh 2>/dev/null | head -1 || true)
peer=${peer:-$root/../shared/peer/run.sh}
ours="$root/build/release/bench/hunt_bench"
if [ ! -x "$ours" ]; then
  echo "bench-peer: build the benchmarks first (make bench)" >&2
  exit 1
fi
if [ ! -f "$peer" ]; then
  echo "bench-peer: no peer script at $peer" >&2
  exit 1
fi

peer_out=$(bash "$peer" 1000 10000)
echo "$peer_out"
ours_out=$("$ours" patrol)
echo "$ours_out"

for n in 1000 10000; do
  p=$(sed -n "s/.* n=$n .*ns_per_node_frame=\([0-9.e+-]*\).*/\1/p" <<<"$peer_out" | head -1)
  o=$(sed -n "s/^bench: patrol n=$n ns_per_node_frame=\([0-9.e+-]*\).*/\1/p" <<<"$ours_out" | head -1)
  if [ -z "$p" ] || [ -z "$o" ]; then
    echo "bench-peer: no figure for n=$n (peer '$p', ours '$o')" >&2
    continue
  fi
  awk -v n="$n" -v p="$p" -v o="$o" 'BEGIN { printf "bench: patrol_peer n=%d ratio_peer_to_ours=%.3g\n", n, p / o }'
done
