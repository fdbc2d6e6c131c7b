#!/usr/bin/env bash
# Writes the seed inputs of fuzz_http_response: a head of 17 bytes (open
# flags, eight operations), then responses as a server sends them, each
# ended by a 0 byte, with 1 bytes where a chunk ends.
#   fuzz/resource/make_http_response_seeds.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out="$here/../corpus/fuzz_http_response"
mkdir -p "$out"

# Operations: 00 read, 01 seek from the start, 02 from here, 03 from the
# end, 04 size and stat, 05 asynchronous read, 06 reopen, 07 range options.
reads='\000\010\000\200\004\000\001\002\000\377\002\010\005\040\000\100'
seeks='\001\020\000\004\002\000\000\001\003\010\000\002\006\000\000\040'
body=$(printf 'abcdefghij%.0s' $(seq 1 40))  # 400 bytes

seed() {  # name, head byte, operations, responses (printf text)
  printf "$2$3$4" >"$out/$1"
}

seed plain '\000' "$reads" "HTTP/1.1 200 OK\r\nContent-Length: 400\r\nLast-Modified: Tue, 15 Nov 1994 08:12:31 GMT\r\n\r\n$body\000"
seed split_sends '\000' "$reads" "HTTP/1.1 200 OK\r\nCont\001ent-Length: 400\r\n\r\n${body:0:100}\001${body:100}\000"
seed unknown_length '\000' "$seeks" "HTTP/1.0 200 OK\r\nServer: x\r\n\r\n$body\000HTTP/1.0 200 OK\r\n\r\n$body\000"
seed chunked '\000' "$reads" "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10\r\n${body:0:16}\r\n\001 20\r\n${body:0:32}\r\n0\r\n\r\n\000"
seed continue '\010' "$reads" "HTTP/1.1 100 Continue\r\n\r\n\001HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot here!\000"
seed redirect '\000' "$reads" "HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:1/elsewhere\r\nContent-Length: 0\r\n\r\n\000"
seed head '\004' "$seeks" "HTTP/1.1 200 OK\r\nContent-Length: 400\r\n\r\n\000"
# Range mode: the probe (HEAD) answers 200 over HTTP/1.1, then each read
# asks for a range.
seed ranges '\001' "$seeks" "HTTP/1.1 200 OK\r\nContent-Length: 400\r\nAccept-Ranges: bytes\r\n\r\n\000HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 16-399/400\r\nContent-Length: 384\r\n\r\n${body:16}\000HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-15/400\r\nContent-Length: 16\r\n\r\n${body:0:16}\000HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 392-399/*\r\nContent-Length: 8\r\n\r\n${body:392}\000"
seed ranges_open '\002' "$reads" "HTTP/1.1 200 OK\r\nContent-Length: 400\r\n\r\n\000HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-399/400\r\nContent-Length: 400\r\n\r\n$body\000HTTP/1.1 416 Range Not Satisfiable\r\nContent-Range: bytes */400\r\n\r\n\000"
seed ranges_whole '\003' "$seeks" "HTTP/1.1 200 OK\r\nContent-Length: 400\r\n\r\n\000HTTP/1.1 200 OK\r\nContent-Length: 400\r\n\r\n$body\000HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 5-1/400\r\nContent-Length: 4\r\n\r\nabcd\000"
# Framing that does not hold: refused before a byte of the body is handed on.
seed length_too_large '\000' "$reads" "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\n${body:0:100}\000"
seed two_lengths '\000' "$reads" "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nContent-Length: 13\r\n\r\nabc\r\n0\r\n\r\n\000"
seed chunk_too_large '\000' "$reads" "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n7FFFFFFFFFFFFFFF\r\n${body:0:16}\r\n0\r\n\r\n\000"
seed chunk_overflows_the_last '\001' "$reads" "HTTP/1.1 200 OK\r\nContent-Length: 400\r\n\r\n\000HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10\r\n${body:0:16}\r\n7FFFFFFFFFFFFFF0\r\n\001${body:16:16}\r\n0\r\n\r\n\000"
