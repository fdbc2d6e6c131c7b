# Writes a C++ file that embeds GLSL ES programs, each wrapped as a program
# blob: "RVP\0", the bytes 01 04 00 00, the blob's total size (little-endian
# 32-bit), then the stage line and the source. Blobs start on 4-byte
# boundaries and are padded with zero bytes; the table names each by path.
#
# cmake -DOUTPUT=file.cc -DTABLE=kName -DROOT=dir -DPROGRAMS="a.vp;b.fp" -P wrap_gpu_programs.cmake
# Paths in the table are ROOT-relative ("qel/cg/arl/clear.vp").
function(hex_bytes out text_hex)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${text_hex}")
  set(${out} "${bytes}" PARENT_SCOPE)
endfunction()

function(le32_hex out value)
  math(EXPR b0 "${value} & 255" OUTPUT_FORMAT HEXADECIMAL)
  math(EXPR b1 "(${value} >> 8) & 255" OUTPUT_FORMAT HEXADECIMAL)
  math(EXPR b2 "(${value} >> 16) & 255" OUTPUT_FORMAT HEXADECIMAL)
  math(EXPR b3 "(${value} >> 24) & 255" OUTPUT_FORMAT HEXADECIMAL)
  set(${out} "${b0},${b1},${b2},${b3}," PARENT_SCOPE)
endfunction()

set(blobs "")
set(entries "")
set(index 0)
foreach(relative ${PROGRAMS})
  set(path "${relative}")
  if(relative MATCHES "\\.vp$")
    set(stage "#pragma qel_stage(vertex)\n")
  elseif(relative MATCHES "\\.fp$")
    set(stage "#pragma qel_stage(fragment)\n")
  else()
    message(FATAL_ERROR "wrap_gpu_programs: ${relative} is neither .vp nor .fp")
  endif()
  file(READ "${ROOT}/${relative}" source_hex HEX)
  string(HEX "${stage}" stage_hex)
  string(LENGTH "${source_hex}" source_digits)
  string(LENGTH "${stage_hex}" stage_digits)
  math(EXPR size "12 + (${source_digits} + ${stage_digits}) / 2")
  le32_hex(size_bytes ${size})
  hex_bytes(stage_bytes "${stage_hex}")
  hex_bytes(source_bytes "${source_hex}")
  math(EXPR padding "(4 - ${size} % 4) % 4")
  set(pad "")
  foreach(i RANGE 1 ${padding})
    if(padding GREATER 0)
      string(APPEND pad "0x00,")
    endif()
  endforeach()
  string(APPEND blobs "alignas(4) const uint8_t kBlob${index}[] = {0x52,0x56,0x50,0x00,0x01,0x04,0x00,0x00,${size_bytes}\n${stage_bytes}\n${source_bytes}${pad}};\n")
  string(APPEND entries "    {\"${path}\", kBlob${index}, ${size}},\n")
  math(EXPR index "${index} + 1")
endforeach()

file(WRITE "${OUTPUT}.tmp" "// Written by cmake/wrap_gpu_programs.cmake from the GLSL sources.\n"
     "#include \"framework/graphics/arl/rvx/embedded_program.h\"\n\n"
     "namespace {\n${blobs}\nconst qel::EmbeddedProgram kEntries[] = {\n${entries}};\n}  // namespace\n\n"
     "namespace qel {\nextern const EmbeddedProgramTable ${TABLE};\n"
     "const EmbeddedProgramTable ${TABLE} = {kEntries, ${index}};\n}  // namespace qel\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different "${OUTPUT}.tmp" "${OUTPUT}")
file(REMOVE "${OUTPUT}.tmp")
