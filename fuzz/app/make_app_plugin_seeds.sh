#!/usr/bin/env bash
# Writes the seed inputs of fuzz_app_plugin with the container compiler: a
# container with strings, a texture and a sound, one whose texture is
# compressed and divided, one whose items have the wrong types, and one with
# pages, styles and templates (a fast-open one, and two that refer to each
# other); given the build's compiled common resource and updater container,
# they become the seeds "common" and "updater".
#   fuzz/app/make_app_plugin_seeds.sh build/dev/tools/container_compiler/container-compiler \
#       [build/dev/updater/gui/common.rco [build/dev/updater/gui/updater.rco]]
set -euo pipefail
tool=${1:?usage: $0 PATH-TO-container-compiler}
source "$(dirname "$0")/../container_seeds.sh"
seeds_into fuzz_app_plugin "$tool"

bmp=424d460000000000000036000000280000000200000002000000010018000000000010000000130b0000130b000000000000000000000000ff00ff0000000000ff00ff000000
zbmp=789c73f2756380003320d600622628666490008b0b00b130370423c07f2044d00081050599
seed plain "<document name=\"m\" magic=\"RCOF\"><resource version=\"float:1.0\" type=\"string:normal\" id=\"idint:p\"><stringtable><locale id=\"id:en\" src=\"doc:s\"/></stringtable><texturetable><texture id=\"idint:t\" src=\"hex:$bmp\" type=\"string:texture/bmp\"/><texture id=\"idint:u\" src=\"hex:$bmp\" type=\"string:texture/bmp\" ignore_make_surface_first=\"string:on\"/></texturetable><sounddatatable><sound id=\"idint:beep\" src=\"hex:00010203040506070809\" rate=\"int:48000\" type=\"string:sound/wav\"/></sounddatatable></resource></document><document name=\"s\" magic=\"RCSF\"><stringset><string id=\"idint:hello\" src=\"wstring:Hello\"/></stringset></document>"
seed divided "<document name=\"m\" magic=\"RCOF\"><resource version=\"float:1.0\" type=\"string:normal\" id=\"idint:p\"><texturetable><texture id=\"idint:z\" src=\"hex:$zbmp\" compress=\"string:on\" origsize=\"int:70\" type=\"string:texture/bmp\" div_mode=\"string:3x3\" div_ratio_h=\"floats:0.25\" margin_h=\"ints:4,6\" margin_v=\"ints:8\"/></texturetable></resource></document>"
seed wrong "<document name=\"m\" magic=\"RCOF\"><resource version=\"float:1.0\" type=\"string:normal\" id=\"idint:p\"><texturetable><texture id=\"idint:a\" src=\"hex:$zbmp\" compress=\"string:on\" origsize=\"int:3\"/><texture id=\"idint:b\" src=\"string:x\" div_ratio_h=\"string:q\"/><texture src=\"hex:00\"/></texturetable><sounddatatable><sound id=\"idint:s\" src=\"int:1\"/></sounddatatable></resource></document>"
seed pages "<document name=\"m\" magic=\"RCOF\"><resource version=\"float:1.0\" type=\"string:normal\" id=\"idint:p\"><styletable><style_plane id=\"idint:_common_default_style_plane\" planeobj=\"hash:pp\"><planeobj id=\"hash:pp\" color=\"floats:1,0,0,1\"/></style_plane></styletable><templatetable><template id=\"idint:row\" fast_open=\"int:1\"><plane id=\"idint:cell\"><layout_hint size=\"floats:4,4,0\"/></plane></template><template id=\"idint:a\"><template_ref template=\"idintref:b\"/></template><template id=\"idint:b\"><template_ref template=\"idintref:a\"/></template></templatetable><pagetable><page id=\"idint:home\" origin=\"ints:1,2\" template=\"idintref:row\"><plane id=\"idint:bg\" style=\"idintref:missing\"/><box id=\"idint:col\"><template_ref template=\"idintref:a\"/><plane/></box></page><page id=\"idint:second\"/></pagetable></resource></document>"
if [ -n "${2:-}" ]; then cp "$2" "$seed_out/common"; fi
if [ -n "${3:-}" ]; then cp "$3" "$seed_out/updater"; fi
