#!/usr/bin/env bash
# Writes the seed inputs of fuzz_rich_text: a width byte, then markup.
#   fuzz/widget/web/make_rich_text_seeds.sh
set -euo pipefail
out="$(dirname "$0")/../../corpus/fuzz_rich_text"
mkdir -p "$out"
seed() {  # name, width byte as a \x escape, markup
  { printf '%b' "$2"; printf '%s' "$3"; } >"$out/$1"
}
seed plain '\x28' 'Plain text that wraps over a few lines of the view.'
seed styles '\x40' '<b>bold</b> <strong>strong</strong> <font color="#FF8000" size=5>font</font> <font color=Navy>navy</font>'
seed headings '\x50' '<h1>One</h1><h2>Two</h2><p>para</p><h6>six</h6><center>middle</center><br>'
seed lists '\x30' '<ul><li>a</li><li>b<ol type=A><li>c</li><li>d</li></ol></li></ul><ol type=i><li>e</ol>'
seed table '\x60' '<table><tr><td width=30%>a</td><td colspan=2>b c</td></tr><tr><td>d</td><td>e</td><td>f</td></tr></table>'
seed table_faults '\x20' '<table><td>x</td></table><table><tr><td>a</td></tr><td>b</td><td>c</td></table><td>out</td>'
seed images '\x10' '<img src=a.png><img src=b width=50%><img src=c height=20><center><img src=d width=10 height=10></center>'
seed nobr '\x08' 'aaaa <nobr>bbbb cccc dddd</nobr> e<nobr>f</nobr>'
seed head '\x30' '<head><b>title</b></head>body&amp;&lt;&nbsp;&trade;&unknown;<!-- comment --><?pi?>'
seed nested '\x00' '<b><b><b><b><b><b><b><b><b><b><b><b><b><b><b><b><b><b>deep</b></i></b>'
seed japanese '\x18' '日本語のテキストと English words が混ざった文'
seed broken '\xFF' '<font color='"'"'red>a<img src=<td colspan=99999999999>&amp'
