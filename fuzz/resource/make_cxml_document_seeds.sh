#!/usr/bin/env bash
# Writes the seed inputs of fuzz_cxml_document with the container compiler:
# a few tiny documents that between them hold every attribute type, ids that
# are defined and referred to, and a container with a compressed locale.
#   fuzz/resource/make_cxml_document_seeds.sh build/dev/tools/container_compiler/container-compiler
set -euo pipefail
tool=${1:?usage: $0 PATH-TO-container-compiler}
source "$(dirname "$0")/../container_seeds.sh"
seeds_into fuzz_cxml_document "$tool"

seed values '<document name="m"><r i="int:-1" f="float:0.5" s="string:on" w="wstring:ab" h="hash:x" a="ints:1,2" b="floats:1" t="text:abc"/></document>'
seed ids '<document name="m"><r id="id:me" n="idint:node"><c r="idref:me" o="idref:gone" nr="idintref:node" nf="idintref:#9"/><c/></r></document>'
seed container '<document name="m" magic="RCOF"><resource><stringtable><locale id="id:ja" src="zdoc:s"/></stringtable><texturetable><texture id="idint:t" src="hex:00010203" type="string:texture/png"/></texturetable><sounddatatable><sound id="idint:s" left="text:l" right="text:r" rate="int:48000" type="string:sound/wav"/></sounddatatable></resource></document><document name="s" magic="RCSF"><stringset><string id="idint:#305419896" src="wstring:hi"/></stringset></document>'
seed old_version '<document name="m" version="0x100"><r/></document>'
