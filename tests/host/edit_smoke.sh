#!/usr/bin/env bash
# Smoke test of "tonahost edit": under a virtual X server the editor opens in an SDL window, runs for a
# moment, writes the window's picture and exits 0. Usage: edit_smoke.sh TONAHOST PLUGIN OUT.png
set -euo pipefail
tonahost=$1 plugin=$2 picture=$3
rm -f "$picture"
# The plug-in's profile and the sound libraries' runtime files go to a folder of this test's own under TMPDIR,
# removed at the end, not to the user's folders.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -m 700 "$scratch/config" "$scratch/runtime"
export XDG_CONFIG_HOME=$scratch/config XDG_RUNTIME_DIR=$scratch/runtime
if [ -z "${DISPLAY:-}" ]; then
  command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed"; exit 1; }
  exec_prefix=(xvfb-run -a -s "-screen 0 1280x1024x24")
else
  exec_prefix=()
fi
"${exec_prefix[@]}" "$tonahost" edit "$plugin" --seconds 1 -o "$picture"
[ -s "$picture" ] || { echo "no picture written: $picture"; exit 1; }
head -c 8 "$picture" | od -An -tx1 | grep -q "89 50 4e 47 0d 0a 1a 0a" || { echo "not a PNG: $picture"; exit 1; }
