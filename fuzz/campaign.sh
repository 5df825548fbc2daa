#!/usr/bin/env bash
# A fuzzing campaign: fuzz/campaign.sh SECONDS [TARGET...]
#
# Builds the fuzz targets as libFuzzer programs with clang, AddressSanitizer
# and UndefinedBehaviorSanitizer in build/fuzz (STORYLOOM_FUZZ_BUILD to move
# it), then runs each target (all of them without names; a name is the part
# after "fuzz_", e.g. script_run) for SECONDS from its corpus in fuzz/corpus.
# New corpus entries are kept in build/fuzz/campaign/corpus/TARGET and read
# again by the next campaign; crashes, hangs and running out of memory leave
# their input in build/fuzz/campaign/crashes/TARGET. A table at the end shows
# each target's inputs, inputs a second, coverage (libFuzzer's "cov", the
# code edges reached) when its corpus was loaded and at the end, and crashes.
# The exit code is 1 when a target stopped at once (on its own corpus, or
# within its first 100 inputs), which is what CI looks for; a crash found
# later by mutation is reported and kept, and fails the campaign too only
# with STORYLOOM_FUZZ_STRICT=1.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ $# -lt 1 ] || ! [[ "$1" =~ ^[0-9]+$ ]] || [ "$1" -lt 1 ]; then
  echo "usage: fuzz/campaign.sh SECONDS [TARGET...]" >&2
  exit 2
fi
seconds="$1"
shift

source "$root/scripts/deps.sh"
storyloom_install "${STORYLOOM_PACKAGES[@]}" "${STORYLOOM_TEST_PACKAGES[@]}" "${STORYLOOM_FUZZ_PACKAGES[@]}"

build="${STORYLOOM_FUZZ_BUILD:-$root/build/fuzz}"
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
echo "== configuring $build"
# -O1 with line tables only: quick to build, quick to run, and the
# sanitizers' reports still name the lines.
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None \
  -DCMAKE_C_FLAGS="-O1 -gline-tables-only" -DCMAKE_CXX_FLAGS="-O1 -gline-tables-only" -DSTORYLOOM_SANITIZE=ON -DSTORYLOOM_LIBFUZZER=ON -DSTORYLOOM_BENCH=OFF "${launcher[@]}" >/dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$root"/fuzz/corpus/*/; do targets+=("$(basename "$f")"); done
fi
echo "== building ${#targets[@]} fuzz targets"
cmake --build "$build" -j "${STORYLOOM_JOBS:-2}" --target "${targets[@]/#/fuzz_}"

work="$build/campaign"
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
rows=()
failed=0
for t in "${targets[@]}"; do
  corpus="$work/corpus/$t" crashes="$work/crashes/$t" log="$work/logs/$t.log"
  mkdir -p "$corpus" "$crashes" "$(dirname "$log")"
  before=$(find "$crashes" -type f | wc -l)
  echo "== $t: ${seconds}s"
  status=0
  # New entries go to the first folder (the kept corpus); the committed
  # corpus is read as seeds and left as it is.
  # A fixed seed (STORYLOOM_FUZZ_SEED, else 1) makes a short run repeat its
  # mutations, so CI's verdict does not hang on the luck of the draw.
  "$build/fuzz/fuzz_$t" "$corpus" "$root/fuzz/corpus/$t" -max_total_time="$seconds" -timeout=30 \
    -seed="${STORYLOOM_FUZZ_SEED:-1}" \
    -rss_limit_mb=2560 -print_final_stats=1 -artifact_prefix="$crashes/" >"$log" 2>&1 || status=$?
  after=$(find "$crashes" -type f | wc -l)
  inputs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  covStart=$(grep -m1 -E '^#[0-9]+[[:space:]]+INITED' "$log" | sed -n 's/.* cov: \([0-9]*\).*/\1/p')
  covEnd=$(grep -E '^#[0-9]+[[:space:]]' "$log" | grep ' cov: ' | tail -1 | sed -n 's/.* cov: \([0-9]*\).*/\1/p')
  crashed=$((after - before))
  if [ "$status" -ne 0 ] || [ "$crashed" -ne 0 ]; then
    echo "   $t stopped (exit $status) after ${inputs:-0} inputs: see $log and $crashes" >&2
    grep -m3 -E 'ERROR: |deadly signal|SUMMARY' "$log" >&2 || true
    if [ -z "$covStart" ] || [ "${inputs:-0}" -lt 100 ] || [ "${STORYLOOM_FUZZ_STRICT:-0}" = 1 ]; then
      failed=1
    fi
  fi
  rows+=("$(printf '%-18s %10s %9s %9s %9s %8s' "$t" "${inputs:-?}" "${rate:-?}" "${covStart:-?}" "${covEnd:-?}" "$crashed")")
done

echo
printf '%-18s %10s %9s %9s %9s %8s\n' target inputs inputs/s cov-start cov-end crashes
for r in "${rows[@]}"; do echo "$r"; done
echo "kept corpus: $work/corpus   crashes: $work/crashes   logs: $work/logs"
exit "$failed"
