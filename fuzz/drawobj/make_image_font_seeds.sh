#!/usr/bin/env bash
# Writes the seed inputs of fuzz_image_font with our own writer: the unit's
# built-in pictograms and the image font of the font tests.
#   fuzz/drawobj/make_image_font_seeds.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root="$here/../.."
out="$here/../corpus/fuzz_image_font"
mkdir -p "$out"
"$root/tools/make-image-font" "$out/builtin.bin"
"$root/tools/make-image-font" "$out/test.bin" "$root/tests/framework/drawobj/font/image_font_test.json"
