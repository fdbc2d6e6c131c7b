#!/usr/bin/env bash
# Writes the seed inputs of fuzz_nuv_voices from sounds that our make-zub
# encodes: byte 0 picks the doors, 16 control bytes follow, then the data.
#   fuzz/sound/make_nuv_voices_seeds.sh [path/to/make-zub]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
make_zub=${1:-$here/../../build/dev/tools/make_zub/make-zub}
out="$here/../corpus/fuzz_nuv_voices"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

"$make_zub" --sine 440 --samples 1400 "$work/once.zub"
"$make_zub" --sine 1000 --samples 840 --loop-start 280 "$work/loop.zub"
tail -c +49 "$work/once.zub" >"$work/once.blocks"
tail -c +49 "$work/loop.zub" >"$work/loop.blocks"
head -c 3000 /dev/zero | tr '\0' '\100' >"$work/pcm"

seed() {  # name, door byte and control bytes (printf escapes), data file
  { printf "$2"; cat "$3"; } >"$out/$1"
}

# Controls: kind, loop, pitch (2), word1 (2), word2 (2), events, PCM loop (2),
# grain, mode, effect, effect parameter, one spare.
seed interface_zub '\001\000\001\000\020\000\000\000\000\377\000\000\017\000\004\100\000' "$work/once.blocks"
seed interface_zub_loop '\001\000\001\000\010\377\200\345\300\125\020\000\003\000\005\040\000' "$work/loop.blocks"
seed interface_pcm '\001\001\200\000\020\000\000\000\000\003\100\000\037\001\000\000\000' "$work/pcm"
seed interface_noise '\001\002\077\000\040\000\000\000\000\360\000\000\001\002\011\177\000' "$work/pcm"
# The SYNTH door: eight events, then records read from the data's head.
{ printf '\002'; head -c 16 /dev/zero; printf '\000\001\002\004\005\010\003\001';
  head -c 504 "$work/once.blocks"; cat "$work/loop.blocks"; } >"$out/synth_records"
{ printf '\002'; head -c 16 /dev/zero; head -c 512 /dev/zero; cat "$work/once.blocks"; } >"$out/synth_zeros"
seed sound_output_short '\004\020\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000' /dev/null
{ printf '\004'; head -c 16 /dev/zero; head -c 60 "$work/once.zub"; } >"$out/sound_output_header"
{ printf '\007'; head -c 16 /dev/zero; cat "$work/once.zub"; } >"$out/all_doors"
