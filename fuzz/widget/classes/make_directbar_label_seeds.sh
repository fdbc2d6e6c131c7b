#!/usr/bin/env bash
# Writes the seed inputs of fuzz_directbar_label: the type word, the bar
# height / 8, a pointer index, then a UTF-16LE label.
#   fuzz/widget/classes/make_directbar_label_seeds.sh
set -euo pipefail
out="$(dirname "$0")/../../corpus/fuzz_directbar_label"
mkdir -p "$out"
seed() {  # name, header bytes as \x escapes, label text
  { printf '%b' "$2"; printf '%s' "$3" | iconv -f UTF-8 -t UTF-16LE; } >"$out/$1"
}
seed colours '\x02\x26\x00' 'Red,Green,Blue'
seed marker '\x00\x26\x01' 'A,,B'
seed marker_first '\x13\x26\x00' ',A'
seed trailing '\x03\x10\x00' 'A,'
seed commas_only '\x02\x26\x00' ',,,'
seed empty '\x02\x26\x00' ''
seed high_pointer '\x02\x26\x09' 'A,B'
seed flat_bar '\x01\x06\x00' 'a,b,c,d,e,f,g,h,i,j'
seed japanese '\x22\x40\x02' 'あ,い,,う'
