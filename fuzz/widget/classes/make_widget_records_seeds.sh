#!/usr/bin/env bash
# Writes the seed inputs of fuzz_widget_records with the container compiler:
# a page of a styled plane and a vertical box of planes, a horizontal box
# whose children fill and are partly exempt, boxes inside boxes with every
# child-size mode, and elements whose values have the wrong types.
#   fuzz/widget/classes/make_widget_records_seeds.sh build/dev/tools/container_compiler/container-compiler
set -euo pipefail
tool=${1:?usage: $0 PATH-TO-container-compiler}
source "$(dirname "$0")/../../container_seeds.sh"
seeds_into fuzz_widget_records "$tool"

seed page '<document name="m"><resource><style_plane id="id:red" planeobj="hash:red_plane"><planeobj id="hash:red_plane" color="floats:1,0,0,1" blend="int:1"/></style_plane><handler id="idint:beeps"/><page id="id:home"><plane id="id:bg" hit_ignore="int:1" style="idintref:red" sound="idintref:beeps"><layout_hint size="floats:960,544,0" pos="floats:0,0,0"/></plane><box id="id:column"><layout_box layout_type="int:1" space="float:4" top_margin="float:2" min_size="floats:10,10"/><plane id="id:a"><layout_hint size="floats:100,20,0"/></plane><plane id="id:b"><layout_hint size="floats:80,30,0"/></plane></box></page></resource></document>'
seed row '<document name="m"><resource><page id="id:p"><box id="id:row" exclusive_list="string:x, y	z"><layout_box layout_type="int:2" space_adjust="int:1" children_adjust_y="int:3" children_align_y="int:1" boundary_mode_x="int:0" adjust="ints:0,2,2" size="floats:300,40,0"/><plane id="id:x"/><plane id="id:w"><layout_hint adjust="ints:1,0,0"/></plane><plane id="id:v"><layout_hint adjust="ints:1,1,0"/></plane></box></page></resource></document>'
seed nested '<document name="m"><resource><style_box id="id:framed" planeobj="hash:frame"><planeobj id="hash:frame" color="floats:0,0,1,0.5"/></style_box><page id="id:n"><box style="idintref:framed"><layout_box children_adjust_x="int:1" children_adjust_y="int:4" children_width="float:12" origin="ints:1,2,0" max_size="floats:200,100,5,0"/><box><layout_box layout_type="int:1" children_adjust_x="int:2" children_width="float:30"/><plane/><plane/></box><box><layout_box layout_type="int:7" children_adjust_x="int:3" left_margin="float:5" right_margin="float:5"/><plane><layout_hint align="ints:1,2,0" anchor="ints:4,4,4"/></plane></box></box></page></resource></document>'
seed wrong '<document name="m"><resource><page><plane hit_ignore="string:yes" style="int:3"><layout_hint size="string:x"/></plane><box exclusive_list="int:5"><layout_box layout_type="floats:1" min_size="string:big" space="ints:2" boundary_mode_x="int:9"/><plane id="int:1"/></box><layout_box/><unknown><plane/></unknown></page></resource></document>'
