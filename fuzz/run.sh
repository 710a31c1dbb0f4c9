#!/usr/bin/env bash
# `make fuzz`: runs each fuzz program of a HUNT_FUZZ build for FUZZ_SECONDS (60 by
# default) from its seed corpus and the inputs that once broke it, stopping at the
# first failure, which it names with the input that caused it.
#
#   fuzz/run.sh BUILD_DIR [TARGET...]       (all targets when none are given)
#
# The corpus is copied to BUILD_DIR/fuzz-work/<target>/corpus first, so the inputs
# libFuzzer adds while it runs never land in the tree; a crash's input is written
# beside it (crash-*, leak-*, timeout-*, oom-*).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:?usage: fuzz/run.sh BUILD_DIR [TARGET...]}
shift
seconds=${FUZZ_SECONDS:-60}
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for program in "$build"/fuzz/fuzz_*; do
    name=$(basename "$program")
    case "$name" in *_replay) continue ;; esac
    [ -x "$program" ] && targets+=("${name#fuzz_}")
  done
fi
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz: no fuzz programs in $build/fuzz (configure with HUNT_FUZZ=ON, as the asan preset does)" >&2
  exit 1
fi

dictionary() {
  case "$1" in
    content_loader) echo fuzz/content.dict ;;
    json_reader | config_answer | kill_record_body) echo fuzz/json.dict ;;
  esac
}

for t in "${targets[@]}"; do
  program="$build/fuzz/fuzz_$t"
  work="$build/fuzz-work/$t"
  rm -rf "$work"
  mkdir -p "$work/corpus"
  for seeds in "fuzz/corpus/$t" "fuzz/regressions/$t"; do
    [ -d "$seeds" ] && cp -r "$seeds"/. "$work/corpus/"
  done
  args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536
        -artifact_prefix="$work/" -print_final_stats=1)
  dict=$(dictionary "$t")
  [ -n "$dict" ] && args+=(-dict="$dict")
  echo "fuzz: $t for $seconds s (log: $work/fuzz.log)"
  if ! "$program" "${args[@]}" "$work/corpus" >"$work/fuzz.log" 2>&1; then
    tail -n 40 "$work/fuzz.log" >&2
    found=$(ls "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-* 2>/dev/null | head -n 1 || true)
    echo "fuzz: $t FAILED on ${found:-an input not written (see the log)}" >&2
    [ -n "$found" ] && echo "fuzz: keep it with: mkdir -p fuzz/regressions/$t && cp $found fuzz/regressions/$t/" >&2
    exit 1
  fi
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/fuzz.log" | grep -o '[0-9]*$' || echo "?")
  echo "fuzz: $t ok ($runs inputs, corpus $(ls "$work/corpus" | wc -l) files)"
done
