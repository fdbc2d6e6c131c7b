#!/usr/bin/env bash
# Writes the seed inputs of fuzz_scroll_input: records of 8 bytes (time
# step in 0.5 ms, panel and finger count, finger ids, positions) for a
# slow drag down the outer view, a flick on the strip, a resting finger,
# two fingers, and a rear-panel drag.
#   fuzz/widget/classes/make_scroll_input_seeds.sh
set -euo pipefail
out="$(dirname "$0")/../../corpus/fuzz_scroll_input"
mkdir -p "$out"
# record TIME PANEL_FINGERS IDS X0 Y0 X1 XSPREAD YSPREAD (decimal bytes)
record() { printf "$(printf '\\%03o' "$@")"; }
{
  for y in 40 44 48 52 56 60 64 68; do record 33 2 0 68 "$y" 0 0 0; done
  record 33 0 0 0 0 0 0 0
} > "$out/drag"
{
  for x in 80 70 55 40; do record 20 2 0 "$x" 40 0 0 0; done
  record 10 0 0 0 0 0 0 0
} > "$out/flick"
{
  record 33 2 0 68 60 0 0 0
  record 250 2 0 68 60 0 0 0
  record 250 2 0 68 60 0 0 0
} > "$out/rest"
{
  for y in 40 50 60 70; do record 33 4 4 60 "$y" 70 20 10; done
} > "$out/two_fingers"
{
  for y in 40 50 60 70 80; do record 33 3 0 60 "$y" 0 0 0; done
  record 33 1 0 0 0 0 0 0
} > "$out/rear"
