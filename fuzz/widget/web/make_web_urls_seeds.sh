#!/usr/bin/env bash
# Writes the seed inputs of fuzz_web_urls: the path byte (0 load, 1 engine
# URL, 2 page info, 3 open URL), the page info's split byte, then the text.
#   fuzz/widget/web/make_web_urls_seeds.sh
set -eu
out="$(dirname "$0")/../../corpus/fuzz_web_urls"
mkdir -p "$out"
seed() { printf "$2" > "$out/$1"; printf '%s' "$3" >> "$out/$1"; }
seed load_file '\000\000' 'file:///docs/index.html'
seed load_dots '\000\000' 'file:///docs/./a/../b.html'
seed load_climb '\000\000' 'file:///docs/../../etc/passwd'
seed load_encoded '\000\000' 'file:///%2e%2E/x;p?q#f'
seed load_about '\000\000' 'about:'
seed load_http '\000\000' 'http://user:pw@example.com:80/a/b?c=d#e'
seed engine_content '\001\000' 'file:///app0/etc/contents/docs/a.html'
seed engine_about '\001\000' 'file:///app0/etc/contents/webcore/about.html'
seed engine_sibling '\001\000' 'file:///app0/etc/contentsX/a.html'
seed page_info '\002\023' 'http://example.com/aTitle of the page'
seed open_url '\003\001' 'https://example.com/open'
