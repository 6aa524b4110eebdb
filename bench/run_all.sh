#!/usr/bin/env bash
# Builds an optimised tree and prints every figure: the Google Benchmark suites (medians of 5) and
# the whole-process figures beside the minimal SDL2 program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench -j "$(nproc)" >/dev/null
echo "| benchmark | median | |"
echo "|---|---|---|"
for b in engine_bench render_bench world2d_bench ball_sort_bench; do
  SDL_AUDIODRIVER=dummy ./build-bench/bench/$b --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_format=csv 2>/dev/null | awk -F, '/_median"?,/ { gsub(/"/, "", $1); printf "| %s | %.3f %s | |\n", $1, $4, $5 }'
done
echo
SDL_AUDIODRIVER=dummy ./build-bench/bench/process_figures 7
