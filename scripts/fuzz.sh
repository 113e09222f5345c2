#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang into build-fuzz/ and runs each for SECONDS.
#   scripts/fuzz.sh SECONDS [TARGET...]     e.g. scripts/fuzz.sh 60, scripts/fuzz.sh 5 po_file_fuzz
# Seeds come from tests/fuzz/corpus/NAME/ (NAME = target without _fuzz), a dictionary from
# tests/fuzz/NAME.dict and extra libFuzzer options from tests/fuzz/NAME.options when there are. New
# inputs go to build-fuzz/corpus/NAME/, so the seeds stay as committed. Any crash, leak, hang
# (FUZZ_TIMEOUT seconds for one input), memory blow-up or sanitizer report fails the run; its input is
# kept in build-fuzz/artifacts/. FUZZ_JOBS targets run at once.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:?usage: scripts/fuzz.sh SECONDS [TARGET...]}
shift
build_dir=${FUZZ_BUILD_DIR:-build-fuzz}
jobs=${FUZZ_JOBS:-1}
timeout=${FUZZ_TIMEOUT:-10}

scripts/setup.sh
# The fuzzing compiler and its runtime, only for this script.
packages=(clang libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in fuzz/*_fuzz.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi

# Only the fuzz targets and what they link: the game and the server are not needed here.
CXX=clang++ cmake -S . -B "$build_dir" -G Ninja -DBUBBLES_FUZZ=ON -DBUBBLES_BENCHMARKS=OFF >/dev/null
cmake --build "$build_dir" -j "${BUILD_JOBS:-$(nproc)}" --target "${targets[@]}"

mkdir -p "$build_dir/artifacts" "$build_dir/logs"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

run_one() {
  local name=$1 seeds="tests/fuzz/corpus/${1%_fuzz}" work="$build_dir/corpus/$1"
  local args=(-max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=2048 -print_final_stats=1
              -artifact_prefix="$build_dir/artifacts/$name-")
  [ -f "tests/fuzz/${name%_fuzz}.dict" ] && args+=(-dict="tests/fuzz/${name%_fuzz}.dict")
  # Options of one target (e.g. -max_len for a parser whose inputs run long), one a line.
  [ -f "tests/fuzz/${name%_fuzz}.options" ] && mapfile -t -O "${#args[@]}" args <"tests/fuzz/${name%_fuzz}.options"
  mkdir -p "$work"
  [ -d "$seeds" ] || { echo "$name: no seed folder $seeds" >&2; return 1; }
  "$build_dir/$name" "${args[@]}" "$work" "$seeds" >"$build_dir/logs/$name.log" 2>&1
}

failed=()
pids=()
names=()
for name in "${targets[@]}"; do
  [ -x "$build_dir/$name" ] || { echo "no fuzz target $name" >&2; exit 2; }
  run_one "$name" &
  pids+=($!)
  names+=("$name")
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
done
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || failed+=("${names[$i]}")
done

printf '%-24s %12s %10s %8s %8s\n' target executions exec/s cov ft
for name in "${names[@]}"; do
  log="$build_dir/logs/$name.log"
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  printf '%-24s %12s %10s %8s %8s\n' "$name" "${execs:-?}" "${rate:-?}" "${cov:-?}" "${ft:-?}"
done
if [ ${#failed[@]} -gt 0 ]; then
  for name in "${failed[@]}"; do
    echo "== $name failed; its log, $build_dir/logs/$name.log, ends:" >&2
    tail -40 "$build_dir/logs/$name.log" >&2
  done
  exit 1
fi
