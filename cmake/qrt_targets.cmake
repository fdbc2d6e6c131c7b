# Helpers that keep every folder's CMakeLists.txt to a few lines.

set(QRT_WARNINGS -Wall -Wextra -Wno-unused-parameter)

# ThreadSanitizer has a tree of its own (build/tsan): its shadow memory cannot
# live beside AddressSanitizer's, so the two options exclude each other.
option(QRT_TSAN "Build with ThreadSanitizer" OFF)
if(QRT_TSAN AND (QRT_SANITIZE OR QRT_FUZZ))
  message(FATAL_ERROR "QRT_TSAN cannot be combined with QRT_SANITIZE or QRT_FUZZ")
endif()

function(qrt_apply_flags target)
  # Every target of ours passes through here, so the layer table knows them all.
  set_property(GLOBAL APPEND PROPERTY QRT_LAYER_TARGETS ${target})
  target_compile_options(${target} PRIVATE ${QRT_WARNINGS})
  if(QRT_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                                             -fno-sanitize-recover=undefined)
    target_link_options(${target} PUBLIC -fsanitize=address,undefined)
  endif()
  if(QRT_TSAN)
    target_compile_options(${target} PRIVATE -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(${target} PUBLIC -fsanitize=thread)
  endif()
  if(QRT_FUZZ)
    # Undefined behaviour ends the run like any other crash, so the fuzzer
    # keeps the input instead of printing a line and going on.
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link,address,undefined
                                             -fno-sanitize-recover=undefined)
    target_link_options(${target} PUBLIC -fsanitize=address,undefined)
  endif()
endfunction()

# qrt_library(name SOURCES ... DEPS ...)
# A static library whose public include root is the repository root, so that
# includes read as "platform/kernel/tov_kernel.h" or "framework/runtime/string/string.h".
function(qrt_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  qrt_apply_flags(${name})
endfunction()

# qrt_header_library(name [DEPS ...])
# A library of headers only (constants, inline readers). It compiles nothing,
# but it is one of our targets, so the layer table gives its folder a row and
# its users may include it only by linking it.
function(qrt_header_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_library(${name} INTERFACE)
  target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY QRT_LAYER_TARGETS ${name})
endfunction()

# qrt_test(name SOURCES ... DEPS ...)
# One GoogleTest executable, registered with CTest test by test.
function(qrt_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/test_main.cc)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} qrt_test_support GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE QRT_TOOLS_DIR="${PROJECT_BINARY_DIR}/tools"
                                             QRT_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  qrt_apply_flags(${name})
  # Each test carries its program's name as a label, so that a stage can run
  # the tests of some programs only (ctest -L).
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} DISCOVERY_TIMEOUT 60
                       PROPERTIES LABELS ${name})
endfunction()

# qrt_bench(name SOURCES ... DEPS ...)
function(qrt_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  qrt_apply_flags(${name})
endfunction()

# qrt_fuzz(name SOURCES ... DEPS ...)
function(qrt_fuzz name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} qrt_fuzz_support)
  qrt_apply_flags(${name})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()

# Adds every listed subdirectory that already exists, in the given order.
macro(qrt_subdirs)
  foreach(dir ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endmacro()

# Sets out_var to every file matching `pattern` in the calling folder and its
# topic sub-folders, leaving out any sub-folder that has a CMakeLists.txt of
# its own: such a folder is another library (or test) and globs for itself.
function(qrt_glob_folder out_var pattern)
  set(here ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${here}/${pattern})
  file(GLOB_RECURSE nested LIST_DIRECTORIES false ${here}/*/CMakeLists.txt)
  foreach(list_file ${nested})
    get_filename_component(nested_dir ${list_file} DIRECTORY)
    list(FILTER found EXCLUDE REGEX "^${nested_dir}/")
  endforeach()
  set(${out_var} ${found} PARENT_SCOPE)
endfunction()

# qrt_folder_library(name DEPS ... [PRIVATE_DEPS ...])
# A library of every *.cc in the calling folder and its topic sub-folders, so
# that adding a source file needs no edit here.
function(qrt_folder_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;EXCLUDE" ${ARGN})
  qrt_glob_folder(sources *.cc)
  foreach(ex ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${ex})
  endforeach()
  if(NOT sources)
    # A folder whose sources are not written yet: an empty face, so that the
    # libraries above it still configure.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  qrt_library(${name} SOURCES ${sources} DEPS ${ARG_DEPS} PRIVATE_DEPS ${ARG_PRIVATE_DEPS})
endfunction()

# qrt_folder_test(name DEPS ...): one test executable of every *_test.cc (and
# helper *.cc) in the calling folder and its topic sub-folders.
function(qrt_folder_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  qrt_glob_folder(sources *.cc)
  if(NOT sources)
    return()
  endif()
  qrt_test(${name} SOURCES ${sources} DEPS ${ARG_DEPS})
endfunction()

# qrt_folder_benches(DEPS ...): one benchmark executable per *_bench.cc.
function(qrt_folder_benches)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_bench.cc)
  foreach(src ${sources})
    get_filename_component(stem ${src} NAME_WE)
    qrt_bench(bench_${stem} SOURCES ${src} DEPS ${ARG_DEPS})
  endforeach()
endfunction()

# qrt_folder_fuzzers(DEPS ...): one libFuzzer executable per fuzz_*.cc; the
# executables land in <build>/fuzz so scripts/run-fuzzers finds them.
function(qrt_folder_fuzzers)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_*.cc)
  foreach(src ${sources})
    get_filename_component(stem ${src} NAME_WE)
    qrt_fuzz(${stem} SOURCES ${src} DEPS ${ARG_DEPS})
    set_target_properties(${stem} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz)
  endforeach()
endfunction()

# The layer table: for each folder that holds one of our targets, the folders
# its code may include from, that is its own and those of every target it
# links, directly or through others. Tests, benchmarks and fuzz targets may
# also include the test folders that mirror what they link, and tests/support.
# scripts/check-layers reads the table, so what a library may include follows
# its link list and cannot drift from it.
function(qrt_layer_deps out_var target)
  get_property(seen GLOBAL PROPERTY QRT_LAYER_SEEN_${target} SET)
  if(seen)
    get_property(result GLOBAL PROPERTY QRT_LAYER_SEEN_${target})
    set(${out_var} ${result} PARENT_SCOPE)
    return()
  endif()
  set_property(GLOBAL PROPERTY QRT_LAYER_SEEN_${target} "")
  get_target_property(type ${target} TYPE)
  set(links "")
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(direct ${target} LINK_LIBRARIES)
    if(direct)
      list(APPEND links ${direct})
    endif()
  endif()
  get_target_property(iface ${target} INTERFACE_LINK_LIBRARIES)
  if(iface)
    list(APPEND links ${iface})
  endif()
  set(result "")
  foreach(link ${links})
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
    if(TARGET ${link})
      get_property(ours GLOBAL PROPERTY QRT_LAYER_TARGETS)
      get_target_property(link_type ${link} TYPE)
      list(FIND ours ${link} index)
      if(index GREATER -1 OR link_type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(link_dir ${link} SOURCE_DIR)
        if(link_dir MATCHES "^${PROJECT_SOURCE_DIR}/")
          list(APPEND result ${link_dir})
          qrt_layer_deps(sub ${link})
          list(APPEND result ${sub})
        endif()
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES result)
  set_property(GLOBAL PROPERTY QRT_LAYER_SEEN_${target} "${result}")
  set(${out_var} ${result} PARENT_SCOPE)
endfunction()

function(qrt_write_layer_table)
  get_property(targets GLOBAL PROPERTY QRT_LAYER_TARGETS)
  set(rows "")
  foreach(target ${targets})
    get_target_property(dir ${target} SOURCE_DIR)
    qrt_layer_deps(deps ${target})
    list(PREPEND deps ${dir})
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${dir})
    set(allowed "")
    foreach(dep ${deps})
      file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dep})
      list(APPEND allowed ${rel})
      if(folder MATCHES "^(tests|bench|fuzz)(/|$)" AND NOT rel MATCHES "^(tests|bench|fuzz)(/|$)")
        list(APPEND allowed tests/${rel})
      endif()
    endforeach()
    if(folder MATCHES "^(tests|bench|fuzz)(/|$)")
      list(APPEND allowed tests/support)
    endif()
    list(REMOVE_DUPLICATES allowed)
    list(JOIN allowed " " allowed_text)
    string(APPEND rows "${folder}: ${allowed_text}\n")
  endforeach()
  file(WRITE ${PROJECT_BINARY_DIR}/layers.table
       "# folder: the folders its code may include from (written by CMake)\n${rows}")
endfunction()

# qrt_embed_gpu_programs(target TABLE kName ROOT dir PROGRAMS rel/path.vp ...)
# Wraps each GLSL ES source (a path under ROOT, which is also the path the
# table gives) in a program blob and compiles the table into the target.
function(qrt_embed_gpu_programs target)
  cmake_parse_arguments(ARG "" "TABLE;ROOT" "PROGRAMS" ${ARGN})
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${ARG_TABLE}_programs.cc)
  set(sources "")
  foreach(program ${ARG_PROGRAMS})
    list(APPEND sources ${ARG_ROOT}/${program})
  endforeach()
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${output} -DTABLE=${ARG_TABLE} -DROOT=${ARG_ROOT}
            "-DPROGRAMS=${ARG_PROGRAMS}" -P ${PROJECT_SOURCE_DIR}/cmake/wrap_gpu_programs.cmake
    DEPENDS ${sources} ${PROJECT_SOURCE_DIR}/cmake/wrap_gpu_programs.cmake
    COMMENT "Wrapping the GPU programs of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
endfunction()

# qrt_slot_fonts(target DIR dir): a custom target that writes the graphical
# updater's four slot fonts (make-system-fonts --slots) into dir, for tests
# and benchmarks that lay text out with them.
function(qrt_slot_fonts target)
  cmake_parse_arguments(ARG "" "DIR" "" ${ARGN})
  add_custom_command(
    OUTPUT ${ARG_DIR}/slot0.otf
    COMMAND ${PROJECT_SOURCE_DIR}/tools/make_unit/make-system-fonts --slots ${ARG_DIR}
    DEPENDS ${PROJECT_SOURCE_DIR}/tools/make_unit/make-system-fonts
    COMMENT "Making the slot fonts")
  add_custom_target(${target} DEPENDS ${ARG_DIR}/slot0.otf)
endfunction()
