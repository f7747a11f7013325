#!/usr/bin/env bash
# Whole-process render speed: "tonahost render" of 120 s for each plug-in that is built, several runs, and the
# realtime factor of the median run (seconds of sound per second of wall time, start-up and file writing
# included). The drum machine plays a dense four-bar pattern on the default kit where make-content can write
# one. Usage: bench/host/render_realtime.sh [BUILD_FOLDER] [RUNS]   (defaults: build, 5)
set -euo pipefail
build=${1:-build}
runs=${2:-5}
seconds=120
out="$build/out"
[ -x "$out/tonahost" ] || { echo "no $out/tonahost: build first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Median wall time of $runs renders of one plug-in, in seconds.
median_render_seconds() {
  local host=$1 plugin=$2 times=()
  for ((i = 0; i < runs; i++)); do
    local start end
    rm -f "$work/bench.wav" # each run writes a new file, as a fresh render does
    start=$(date +%s.%N)
    if ! "$host" render "$plugin" -o "$work/bench.wav" --seconds "$seconds" --tempo 120 >/dev/null 2>"$work/errors"; then
      cat "$work/errors" >&2
      exit 1
    fi
    end=$(date +%s.%N)
    times+=("$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')")
  done
  printf '%s\n' "${times[@]}" | sort -g | awk '{ t[NR] = $1 } END { print (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }'
}

report() {
  local name=$1 median=$2 pattern=$3
  awk -v n="$name" -v m="$median" -v s="$seconds" -v r="$runs" -v p="$pattern" \
    'BEGIN { printf "%-12s %d s of sound, %s: median %.3f s of %d runs -> %.0fx realtime\n", n, s, p, m, r, s / m }'
}

if [ -f "$out/Tamboro.Syn" ]; then
  # A copy of the output folder whose default pattern is the dense one, so that a fresh instance plays it.
  stage="$work/drums"
  mkdir -p "$stage"
  cp -r "$out"/. "$stage"/
  pattern="default groove"
  if "$build/bin/make-content" --dense-pattern "$work/dense.mid" 2>/dev/null; then
    cp "$work/dense.mid" "$stage/Tamboro/default.mid"
    pattern="dense pattern"
  else
    echo "note: make-content cannot write the dense pattern yet; measuring the default groove" >&2
  fi
  median=$(median_render_seconds "$stage/tonahost" "$stage/Tamboro.Syn") || exit 1
  report Tamboro.Syn "$median" "$pattern"
fi
if [ -f "$out/Lumeth.so" ]; then
  median=$(median_render_seconds "$out/tonahost" "$out/Lumeth.so") || exit 1
  report Lumeth.so "$median" "its own pattern"
fi
