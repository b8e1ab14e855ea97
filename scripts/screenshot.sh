#!/usr/bin/env bash
# Starts the program on a virtual display and saves a screenshot.
#   scripts/screenshot.sh OUT.png [seconds] [program folder]
# KALVORA_KEYS (xdotool key names, space-separated) are typed before the shot.
set -euo pipefail
out=${1:?usage: scripts/screenshot.sh OUT.png [seconds] [program folder]}
wait=${2:-3}
bin=${3:-$(dirname "$0")/../build/bin}
command -v Xvfb >/dev/null || { echo "Xvfb is missing: apt-get install xvfb"; exit 1; }
command -v import >/dev/null || { echo "ImageMagick is missing: apt-get install imagemagick"; exit 1; }
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x800x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $app $xvfb 2>/dev/null || true' EXIT
sleep 1
DISPLAY=$display "$bin/kalvora" &
app=$!
sleep "$wait"
if [ -n "${KALVORA_KEYS:-}" ] && command -v xdotool >/dev/null; then
    for k in $KALVORA_KEYS; do DISPLAY=$display xdotool key "$k"; sleep 0.5; done
    sleep 1
fi
DISPLAY=$display import -window root "$out"
echo "saved $out"
