#!/usr/bin/env bash
# "tonahost edit" of the drum machine under a virtual X server: a real key press of "1" while the editor has
# the focus reaches the plug-in with the PC scan code of that key (2), strikes the first split, which asks the
# host to play (SYNCB_START), and sounds in the live render, captured by SDL's disk audio driver. Nothing
# else can sound: the pattern is not playing. Usage: edit_keys.sh TONAHOST PLUGIN
set -euo pipefail
tonahost=$1 plugin=$2
# Always on a virtual X server of its own: the key press must never reach a person's session.
if [ -z "${EDIT_KEYS_ON_XVFB:-}" ]; then
  command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed"; exit 1; }
  EDIT_KEYS_ON_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
command -v xdotool >/dev/null || { echo "xdotool is not installed"; exit 1; }
work=$(mktemp -d)
host=
trap 'if [ -n "$host" ]; then kill "$host" 2>/dev/null || true; fi; rm -rf "$work"' EXIT
mkdir -m 700 "$work/config" "$work/runtime"
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/live.raw

fail() { cat "$work/log"; echo "$1"; exit 1; }

# The loudest sample rendered live so far.
live_peak() {
  od -An -td2 -v "$work/live.raw" 2>/dev/null | tr -s ' ' '\n' |
    awk '{ v = $1 < 0 ? -$1 : $1; if (v > m) m = v } END { print m + 0 }'
}

# The editor runs until it is told to end (SDL ends on SIGTERM); the limit only guards against a hang.
"$tonahost" edit "$plugin" --seconds 50 --verbose 2>"$work/log" &
host=$!
window=$(timeout 20 xdotool search --sync --name '^tonahost - ' | head -1) || fail "no editor window appeared"
xdotool windowfocus --sync "$window"
xdotool key 1
for _ in $(seq 200); do
  [ "$(live_peak)" -ge 1000 ] && break
  sleep 0.1
done
kill -TERM "$host"
wait "$host" || fail "tonahost edit failed"
host=

# The key's press and then the notification it brings (the key's release may come between them).
grep -E '^tonahost: (key 0x31 down|callback SYNCB_START)' "$work/log" >"$work/events" || true
[ "$(head -2 "$work/events")" = $'tonahost: key 0x31 down, scan code 2\ntonahost: callback SYNCB_START' ] ||
  fail 'the key press of "1" did not reach the plug-in with scan code 2 and start the host'
[ -s "$work/live.raw" ] || fail "no live sound was rendered"
peak=$(live_peak)
[ "$peak" -ge 1000 ] || fail "the struck split was not heard (peak $peak)"
