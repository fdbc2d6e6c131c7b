#!/usr/bin/env bash
# Writes the seed inputs of fuzz_ime_events: a box byte and a filter count,
# then answers of the keyboard's service (result word, record count, 188-byte
# records: the kind and its data, little-endian).
#   fuzz/widget/web/make_ime_events_seeds.sh
# Padding pipes cut their producers short, so no pipefail here.
set -eu
out="$(dirname "$0")/../../corpus/fuzz_ime_events"
mkdir -p "$out"
u32() { printf "$(printf '\\%03o' $(($1 & 255)) $((($1 >> 8) & 255)) $((($1 >> 16) & 255)) $((($1 >> 24) & 255)))"; }
# record KIND [DATA-BYTES...]: the kind, then the bytes, zero-padded to 188.
record() {
  local kind=$1; shift
  { u32 "$kind"; printf '%b' "$*"; head -c 188 /dev/zero; } | head -c 188
}
panel() { { u32 0; u32 0; u32 304; u32 960; u32 240; head -c 188 /dev/zero; } | head -c 188; }
utf16() { printf '%s' "$1" | iconv -f UTF-8 -t UTF-16LE; }
compose() { { u32 256; utf16 "$1"; head -c 188 /dev/zero; } | head -c 68; u32 "$2"; head -c 116 /dev/zero; }
text() { { u32 "$1"; utf16 "$2"; head -c 188 /dev/zero; } | head -c 188; }
{ printf '\000\000'; printf '\001\001'; panel; printf '\002\002'; compose "ka" 1; compose "kana" 2
  printf '\001\001'; text 257 "KANA"; } > "$out/compose_commit"
{ printf '\001\000'; printf '\001\001'; panel; printf '\003\003'; text 258 "ab "; record 276; record 259
  printf '\002\002'; record 512; record 260; } > "$out/masked_insert"
{ printf '\002\150'; printf '\001\001'; panel; printf '\001\001'; text 257 "filtered"; } > "$out/filter_over_90"
{ printf '\010\000'; printf '\001\001'; panel; printf '\001\001'; text 258 "$(printf 'w%.0s' $(seq 1 60))"
  printf '\001\001'; compose "$(printf 'c%.0s' $(seq 1 32))" 99; } > "$out/line_limit_long_texts"
{ printf '\004\000'; printf '\050\014'; panel; record 3; record 4; record 5; printf '\375\000'; } > "$out/counts_and_failures"
