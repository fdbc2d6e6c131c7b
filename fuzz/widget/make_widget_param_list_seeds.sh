#!/usr/bin/env bash
# Writes the seed inputs of fuzz_widget_param_list with the container
# compiler: a layout hint with resolution children, a style with its plane
# records, a text record, a handler and a sound table, and an element
# whose attributes all have the wrong types.
#   fuzz/widget/make_widget_param_list_seeds.sh build/dev/tools/container_compiler/container-compiler
set -euo pipefail
tool=${1:?usage: $0 PATH-TO-container-compiler}
source "$(dirname "$0")/../container_seeds.sh"
seeds_into fuzz_widget_param_list "$tool"

seed layout '<document name="m"><layout_hint id="id:hint" alpha="float:0.5" align="ints:1,2,0" anchor="ints:4,4,4" pos="floats:1,2,3"><resolution id="hash:landscape_padkey_footside" pos="floats:1,2,3" size="floats:4,5"/><resolution id="hash:portrait_padkey_leftside" rot="floats:0,1,0"/><resolution pos="floats:9"/></layout_hint></document>'
seed style '<document name="m"><style_widget color="floats:1,0,0,1" sound="idintref:beep" bg="hash:back" fg="hash:front"><planeobj id="hash:back" color="floats:0,1,0,1" blend="int:2" texture0="idintref:tex" tex_region="floats:0,0,0.5,0.5" align_x="int:1" div_border_scale="float:2"/><planeobj id="hash:front" scale_value="floats:2,2,1"/></style_widget></document>'
seed text '<document name="m"><textobj font_color="floats:1,0,0,1" underline="int:1" word_wrap="int:2" visible_pos="floats:4,5" font_size="float:22" family="int:3"/></document>'
seed handler '<document name="m"><page><handler layouter="string:arrange" on_init="string:start" press="idintref:beep" decide="idintref:#7"/><widget_base style="idintref:look" texture="idintref:tex" icon="idintref:ico" label="idintref:txt"/></page></document>'
seed wrong '<document name="m"><r color="int:1" blend="float:1" pos="string:x" alpha="ints:1" align="floats:1" layouter="int:3" bg="string:back" texture0="hash:t"><planeobj id="int:1"/></r></document>'
