#!/usr/bin/env bash
# Writes the seed inputs of fuzz_progress_label: a float ratio (little
# endian) followed by a UTF-16LE template.
#   fuzz/widget/classes/make_progress_label_seeds.sh
set -euo pipefail
out="$(dirname "$0")/../../corpus/fuzz_progress_label"
mkdir -p "$out"
seed() {  # name, ratio bytes as \x escapes, template text
  { printf '%b' "$2"; printf '%s' "$3" | iconv -f UTF-8 -t UTF-16LE; } >"$out/$1"
}
seed percent '\x00\x00\x00\x3f' '%1%%'           # 0.5
seed sign_first '\x00\x00\x80\x3f' '%%%1'        # 1.0
seed unknown_escape '\xcd\xcc\x4c\x3e' 'a%xb%1'  # 0.2
seed trailing_sign '\x00\x00\x00\x00' 'done %'   # 0.0
seed nan '\x00\x00\xc0\x7f' '%1'
seed huge '\x00\x00\x80\x7f' '%1 of %1'          # infinity
seed japanese '\x00\x00\x40\x3f' '%1％完了'       # 0.75
