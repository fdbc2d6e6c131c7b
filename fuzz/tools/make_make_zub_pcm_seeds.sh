#!/usr/bin/env bash
# Writes the seed inputs of fuzz_make_zub_pcm: a head of four bytes (loop
# and marks flags, a 24-bit loop start), then a PCM file like those
# make-zub --pcm takes, here the sines our make-zub writes, decoded back.
#   fuzz/tools/make_make_zub_pcm_seeds.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out="$here/../corpus/fuzz_make_zub_pcm"
mkdir -p "$out"

# A sine of 16-bit little-endian samples: hz, count, amplitude.
sine() {
  python3 -c 'import math, struct, sys
hz, count, peak = float(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3])
sys.stdout.buffer.write(b"".join(struct.pack("<h", round(peak * math.sin(2 * math.pi * hz * i / 48000)))
                                 for i in range(count)))' "$@"
}
seed() {  # name, head (printf escapes), samples: hz count amplitude
  { printf "$2"; sine "$3" "$4" "$5"; } >"$out/$1"
}
seed once '\000\000\000\000' 440 1400 16000
seed loop '\001\030\001\000' 1000 840 12000
seed loud_loop '\001\000\000\000' 3000 300 32767
seed no_marks '\003\377\377\000' 220 100 8000
seed one_block '\000\000\000\000' 440 28 16000
{ printf '\000\000\000\000'; sine 440 57 16000; printf '\001'; } >"$out/odd_bytes"
