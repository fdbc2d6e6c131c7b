# Writes a C++ file that links files in as byte arrays: for each file a
# `const uint8_t NAME[]` and a `const uint32_t NAME_size`, in the namespace
# given.
#
# cmake -DOUTPUT=file.cc -DNAMESPACE=ns -DFILES="a.otf;b.ttf" -DSYMBOLS="kA;kB" -P embed_files.cmake
list(LENGTH FILES count)
list(LENGTH SYMBOLS symbol_count)
if(NOT count EQUAL symbol_count)
  message(FATAL_ERROR "embed_files: ${count} files but ${symbol_count} symbols")
endif()
set(body "")
math(EXPR last "${count} - 1")
foreach(index RANGE ${last})
  list(GET FILES ${index} path)
  list(GET SYMBOLS ${index} symbol)
  file(READ "${path}" hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x..,){24})" "\\1\n" bytes "${bytes}")
  string(APPEND body "extern const uint8_t ${symbol}[];\nextern const uint32_t ${symbol}_size;\n"
                     "alignas(16) const uint8_t ${symbol}[] = {\n${bytes}\n};\n"
                     "const uint32_t ${symbol}_size = ${size};\n\n")
endforeach()
file(WRITE "${OUTPUT}.tmp"
     "// Written at build time by cmake/embed_files.cmake.\n#include <cstdint>\n\n"
     "namespace ${NAMESPACE} {\n\n${body}}  // namespace ${NAMESPACE}\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
