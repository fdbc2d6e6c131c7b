#!/usr/bin/env bash
# Writes the seed inputs of fuzz_list_ops: records of 4 bytes (operation,
# then three argument bytes) for a long column scrolled and flicked past
# both ends, a grid with a dragged cell, individual heights with moves,
# headers with a focus walk, and removals under a suspended refresh.
#   fuzz/widget/classes/make_list_ops_seeds.sh
set -euo pipefail
out="$(dirname "$0")/../../corpus/fuzz_list_ops"
mkdir -p "$out"
# op OPERATION A B C (decimal bytes)
op() { printf "$(printf '\\%03o' "$@")"; }
{
  op 0 1 2 0; op 2 1 1 232; op 8 0 0 100; op 8 0 3 0; op 8 0 255 200; op 15 0 7 0
} > "$out/column"
{
  op 0 1 2 0; op 4 1 2 0; op 5 1 25 80; op 2 1 1 30; op 9 1 4 0; op 10 0 30 200
  op 10 0 20 150; op 11 0 0 1
} > "$out/grid_drag"
{
  op 0 1 2 0; op 4 1 3 0; op 2 1 1 50; op 7 1 3 100; op 7 1 4 7; op 18 1 2 9; op 18 1 5 3
} > "$out/heights"
{
  op 0 1 4 0; op 14 1 40 3; op 2 1 1 5; op 14 2 30 2; op 2 2 1 9; op 12 0 1 1; op 12 0 2 1
  op 12 0 2 1; op 13 2 5 3
} > "$out/headers_focus"
{
  op 0 1 3 0; op 2 1 1 20; op 20 0 1 0; op 3 1 3 5; op 1 1 1 0; op 20 0 0 0; op 3 1 1 250
} > "$out/suspended"
# A grid of rows one unit high over 5,668 items, then a new cell factory:
# more cells than the global heap holds while the old widgets await their
# deletion (as found, with three bytes of an unfinished record at the end).
hex() { printf "$(printf '%s' "$1" | sed 's/../\\x&/g')"; }
hex 00013b0004010200050119020150015002010400021141040a2700013df3f3f3f31201 > "$out/factory_after_grid"
