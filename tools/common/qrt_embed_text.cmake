# qrt_embed_text(OUT_VAR FILE SYMBOL)
# Writes a C++ source that defines `const char tools::SYMBOL[]` as the text of
# FILE and puts its path in OUT_VAR. A change of FILE configures again.
function(qrt_embed_text out_var file symbol)
  file(READ ${file} content)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${symbol}.cc)
  file(CONFIGURE OUTPUT ${source} @ONLY
       CONTENT "// Written by CMake from ${file}.\nnamespace tools {\nextern const char ${symbol}[];\nconst char ${symbol}[] = R\"qrt_text(@content@)qrt_text\";\n}  // namespace tools\n")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  set(${out_var} ${source} PARENT_SCOPE)
endfunction()
