#!/usr/bin/env bash
# Builds an optimised tree and prints every figure: the Google Benchmark suites (medians of 5), the
# start-up phases, and the whole-process table beside the floor (SDL2 + SDL2_ttf drawing one line of
# Chinese text with the dummy video and audio drivers) and the peer (SGT Puzzles' Flood writing a
# screenshot of a fresh game). Whole-process times are hyperfine medians; memory is /usr/bin/time's
# peak resident size (median of 5).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
need=()
for p in hyperfine sgt-puzzles time xvfb; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${need[@]}"
fi
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
cmake --build build-bench -j 5 >/dev/null
B=build-bench
GAME=$PWD/$B/app/mindloft
FLOOR=$PWD/$B/bench/sdl_minimal
PEER=/usr/games/sgt-flood
FONT=$(fc-match -f '%{file}' 'WenQuanYi Micro Hei')
T=$(mktemp -d)
XPID=""
SPID=""
cleanup() {
  [ -n "$XPID" ] && kill "$XPID" 2>/dev/null || true
  [ -n "$SPID" ] && kill "$SPID" 2>/dev/null || true
  rm -rf "$T"
}
trap cleanup EXIT

echo "| benchmark | median | |"
echo "|---|---|---|"
for b in ${SUITES:-engine_bench render_bench world2d_bench ball_sort_bench picture_bench}; do
  SDL_AUDIODRIVER=dummy ./$B/bench/$b --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_format=csv 2>/dev/null | awk -F, '/_median"?,/ { gsub(/"/, "", $1); printf "| %s | %.3f %s | |\n", $1, $4, $5 }' ||
    echo "| $b stopped early | | |"
done
echo
./$B/bench/process_figures phases 9
echo

# hyperfine's median (seconds) of a command; the rest of the line are hyperfine options.
median() {
  local json=$T/h.json
  hyperfine -N --style none --warmup 2 --runs 15 --export-json "$json" "$@" >/dev/null 2>&1
  python3 -c "import json,sys; print(json.load(open(sys.argv[1]))['results'][0]['median'])" "$json"
}
# Median peak resident size (KB) of 5 runs of a command.
peak() {
  local v=()
  for i in 1 2 3 4 5; do
    rm -rf "$T/data"
    /usr/bin/time -o "$T/peak.txt" -f '%M' "$@" >/dev/null 2>&1
    v+=("$(tail -1 "$T/peak.txt")")
  done
  printf '%s\n' "${v[@]}" | sort -n | sed -n 3p
}
ratio() { python3 -c "import sys; print(f'{float(sys.argv[1]) / float(sys.argv[2]):.1f}')" "$1" "$2"; }
ms() { python3 -c "import sys; print(f'{float(sys.argv[1]) * 1000:.0f} ms')" "$1"; }

printf 'frames 1\nscreenshot %s\n' "$T/shot.png" >"$T/shot.txt"
SHOT="$GAME --headless --data-dir $T/data --script $T/shot.txt"
game_s=$(median --prepare "rm -rf $T/data" "$SHOT")
floor_s=$(median "env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy $FLOOR $FONT")
game_kb=$(peak $SHOT)
floor_kb=$(peak env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$FLOOR" "$FONT")

# One X server for every windowed figure and for the peer (a GTK program needs a display).
Xvfb :77 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
XPID=$!
sleep 1
export DISPLAY=:77
peer_s=$(median "$PEER --screenshot $T/flood.png")
WIN_SHOT="$GAME --data-dir $T/data --script $T/shot.txt"
win_s=$(median --prepare "rm -rf $T/data" "env SDL_AUDIODRIVER=dummy $WIN_SHOT")
floor_win_s=$(median "env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy $FLOOR $FONT")

# The idle lobby in a window: past its guide, left alone; CPU time over 5 s once it has settled.
printf 'frames 1\n%s' "$(printf 'tap 540 1700\n%.0s' 1 2 3 4 5 6)" >"$T/guide.txt"
rm -rf "$T/idle"
"$GAME" --headless --data-dir "$T/idle" --script "$T/guide.txt" >/dev/null 2>&1
SDL_AUDIODRIVER=dummy "$GAME" --data-dir "$T/idle" >/dev/null 2>&1 &
IPID=$!
sleep 2
ticks() { awk '{print $14 + $15}' "/proc/$IPID/stat"; }
t0=$(ticks); s0=$(date +%s.%N)
sleep 5
t1=$(ticks); s1=$(date +%s.%N)
kill "$IPID"; wait "$IPID" 2>/dev/null || true
idle_pct=$(python3 -c "import os,sys; t=(int(sys.argv[2])-int(sys.argv[1]))/os.sysconf('SC_CLK_TCK'); print(f'{100*t/(float(sys.argv[4])-float(sys.argv[3])):.1f} %')" "$t0" "$t1" "$s0" "$s1")
unset DISPLAY

# A configuration server that accepts and never answers.
python3 - "$T/port" <<'PY' &
import socket, sys, time
s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen(64)
open(sys.argv[1], "w").write(str(s.getsockname()[1]))
held = []
while True:
    c, _ = s.accept(); held.append(c)
PY
SPID=$!
for i in $(seq 50); do [ -s "$T/port" ] && break; sleep 0.1; done
OFFLINE="$GAME --headless --data-dir $T/data --config-url http://127.0.0.1:$(cat "$T/port")/cfg/ --script $T/shot.txt"
offline_s=$(hyperfine -N --style none --runs 3 --prepare "rm -rf $T/data" --export-json "$T/o.json" "$OFFLINE" >/dev/null 2>&1;
  python3 -c "import json,sys; print(json.load(open(sys.argv[1]))['results'][0]['median'])" "$T/o.json")

echo "| figure | Mindloft | floor | peer | vs floor | vs peer | aim |"
echo "|---|---|---|---|---|---|---|"
echo "| headless start → first lobby frame + screenshot | $(ms "$game_s") | $(ms "$floor_s") | $(ms "$peer_s") | $(ratio "$game_s" "$floor_s")× | $(ratio "$game_s" "$peer_s")× | ≤ 6× floor, ≤ 3× peer |"
echo "| peak memory headless | $((game_kb / 1024)) MB | $((floor_kb / 1024)) MB | | $(ratio "$game_kb" "$floor_kb")× | | ≤ 3× |"
echo "| start-up in a window under Xvfb (first frame + screenshot) | $(ms "$win_s") | $(ms "$floor_win_s") | | $(ratio "$win_s" "$floor_win_s")× | | ≤ 1.3× |"
echo "| idle lobby in a window, CPU of one core | $idle_pct | | | | | ≤ 5 % |"
echo "| offline start, a server that accepts and never answers | $(ms "$offline_s") | | | | | ≤ 2.1 s |"
echo
SDL_AUDIODRIVER=dummy ./$B/bench/process_figures frames
