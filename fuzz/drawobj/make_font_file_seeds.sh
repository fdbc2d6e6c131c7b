#!/usr/bin/env bash
# Writes the seed inputs of fuzz_font_file with our own font writers: the box
# test fonts (CFF and TrueType) and one subset system font.
#   fuzz/drawobj/make_font_file_seeds.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root="$here/../.."
out="$here/../corpus/fuzz_font_file"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
"$root/tools/make-test-font" "$out/box.otf" --format otf
"$root/tools/make-test-font" "$out/box.ttf" --format ttf
"$root/tools/make-test-font" "$out/box_bold.ttf" --format ttf --style Bold
"$root/tools/make_unit/make-system-fonts" "$work"
cp "$work/ltn0.vyr" "$out/ltn0.vyr"
