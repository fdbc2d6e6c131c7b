#!/usr/bin/env bash
# Writes the seed inputs of fuzz_zub_sound from sounds that our make-zub
# encodes: a rate byte and an options byte, then the whole sound file.
#   fuzz/sound/make_zub_sound_seeds.sh [path/to/make-zub]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
make_zub=${1:-$here/../../build/dev/tools/make_zub/make-zub}
out="$here/../corpus/fuzz_zub_sound"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

"$make_zub" --sine 440 --samples 4200 "$work/once.zub"
"$make_zub" --rate 22050 --sine 1000 --samples 2800 --loop-start 700 "$work/loop.zub"
head -c 6000 /dev/zero | tr '\0' '\177' >"$work/flat.pcm"
"$make_zub" --pcm "$work/flat.pcm" --loop-start 0 "$work/flat.zub"

seed() {  # name, rate and options bytes (printf escapes), sound file, bytes to keep
  { printf "$2"; head -c "$4" "$3"; } >"$out/$1"
}
size() { wc -c <"$1"; }

seed once '\074\000' "$work/once.zub" "$(size "$work/once.zub")"
seed loop '\040\203' "$work/loop.zub" "$(size "$work/loop.zub")"
seed flat_loop '\377\001' "$work/flat.zub" "$(size "$work/flat.zub")"
# Sizes that are no whole number of blocks, and a file cut inside its header.
seed once_ragged '\074\002' "$work/once.zub" 1000
seed loop_ragged '\000\001' "$work/loop.zub" $(( $(size "$work/loop.zub") - 5 ))
seed header_only '\074\000' "$work/once.zub" 48
seed cut_header '\074\000' "$work/once.zub" 30
# The blocks without the header.
{ printf '\074\001'; tail -c +49 "$work/loop.zub"; } >"$out/blocks_only"
