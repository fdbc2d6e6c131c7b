# qrt_compile_container(target SOURCE src.xml OUTPUT out.rco
#                       [NAME_FILE out.rcd] [EMBED_CC out.cc SYMBOL name [NAMESPACE ns]]
#                       [DEPENDS file...])
#
# Compiles a readable container source (tools/container_compiler/FORMAT.md)
# at build time with container-compiler. Relative paths: SOURCE and DEPENDS
# from the calling folder, the outputs in its build folder. `target` is a
# custom target that builds the outputs; with EMBED_CC, add the generated
# source to a library (target_sources) to link the bytes in as `name` and
# `name_size`. DEPENDS lists the files the source embeds with "file:" so that
# changing one recompiles the container.
#
# Any folder may call it after include(${PROJECT_SOURCE_DIR}/tools/
# container_compiler/qrt_compile_container.cmake), also before tools/ is
# added: the compiler is named by its target, which CMake resolves when it
# generates the build.
function(qrt_compile_container target)
  cmake_parse_arguments(ARG "" "SOURCE;OUTPUT;NAME_FILE;EMBED_CC;SYMBOL;NAMESPACE" "DEPENDS" ${ARGN})
  if(NOT ARG_SOURCE OR NOT ARG_OUTPUT)
    message(FATAL_ERROR "qrt_compile_container(${target}): SOURCE and OUTPUT are required")
  endif()
  if(ARG_EMBED_CC AND NOT ARG_SYMBOL)
    message(FATAL_ERROR "qrt_compile_container(${target}): EMBED_CC needs SYMBOL")
  endif()
  get_filename_component(source ${ARG_SOURCE} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  get_filename_component(output ${ARG_OUTPUT} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_BINARY_DIR})
  set(outputs ${output})
  set(options)
  if(ARG_NAME_FILE)
    get_filename_component(name_file ${ARG_NAME_FILE} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_BINARY_DIR})
    list(APPEND outputs ${name_file})
    list(APPEND options --name-file ${name_file})
  endif()
  if(ARG_EMBED_CC)
    get_filename_component(embed_cc ${ARG_EMBED_CC} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_BINARY_DIR})
    list(APPEND outputs ${embed_cc})
    list(APPEND options --embed-cc ${embed_cc} --symbol ${ARG_SYMBOL})
    if(ARG_NAMESPACE)
      list(APPEND options --namespace ${ARG_NAMESPACE})
    endif()
  endif()
  set(depends)
  foreach(dep ${ARG_DEPENDS})
    get_filename_component(abs ${dep} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND depends ${abs})
  endforeach()
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND container_compiler ${options} ${source} ${output}
    DEPENDS container_compiler ${source} ${depends}
    COMMENT "Compiling container ${ARG_SOURCE}"
    VERBATIM)
  add_custom_target(${target} DEPENDS ${outputs})
endfunction()
