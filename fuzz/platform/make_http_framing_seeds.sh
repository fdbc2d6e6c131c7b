#!/usr/bin/env bash
# Writes the seed inputs of fuzz_http_framing: a byte that says where the
# body is cut, then a response head and its body.
#   fuzz/platform/make_http_framing_seeds.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out="$here/../corpus/fuzz_http_framing"
mkdir -p "$out"

seed() {  # name, cut byte, response (printf text)
  printf "$2$3" >"$out/$1"
}

chunked='HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n'
seed chunks '\200' "${chunked}5\r\nhello\r\n6;ext=1\r\n world\r\n0\r\nX-Trailer: 1\r\n\r\n"
seed bare_line_ends '\100' "${chunked}3\nabc\n000\n\n"
seed chunk_too_large '\040' "${chunked}7FFFFFFFFFFFFFFF\r\nabc\r\n0\r\n\r\n"
seed chunk_overflows_the_last '\300' "${chunked}3\r\nabc\r\n7FFFFFFFFFFFFFF0\r\nxyz\r\n0\r\n\r\n"
seed seventeen_digits '\020' "${chunked}00000000000000003\r\nabc\r\n0\r\n\r\n"
seed length_too_large '\000' 'HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\nabc'
seed two_lengths '\000' 'HTTP/1.1 200 OK\r\nContent-Length: 3\r\ncontent-length: 3, 5\r\n\r\nabcde'
seed length_and_chunks '\177' 'HTTP/1.1 200 OK\r\nContent-Length: 3\r\nTransfer-Encoding: gzip, chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n'
