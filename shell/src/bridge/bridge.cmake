# Build steps of the command bridge: the page scripts under scripts/ become string constants in a generated
# source of the core library, and (with tests) the scripts' own tests and the dispatcher's fuzz target.

set(TOLVARIN_BRIDGE_SCRIPT_DIR ${CMAKE_CURRENT_SOURCE_DIR}/src/bridge/scripts)
set(TOLVARIN_BRIDGE_SCRIPTS
  ${TOLVARIN_BRIDGE_SCRIPT_DIR}/init.js
  ${TOLVARIN_BRIDGE_SCRIPT_DIR}/metadata.js
  ${TOLVARIN_BRIDGE_SCRIPT_DIR}/serialize.js
  ${TOLVARIN_BRIDGE_SCRIPT_DIR}/sender.js
  ${TOLVARIN_BRIDGE_SCRIPT_DIR}/core.js
  ${TOLVARIN_BRIDGE_SCRIPT_DIR}/events.js
  ${TOLVARIN_BRIDGE_SCRIPT_DIR}/group-opener.js
  ${TOLVARIN_BRIDGE_SCRIPT_DIR}/group-path.js
  ${TOLVARIN_BRIDGE_SCRIPT_DIR}/group-event.js
  ${TOLVARIN_BRIDGE_SCRIPT_DIR}/group-window.js)
set(TOLVARIN_BRIDGE_SCRIPT_SOURCE ${CMAKE_CURRENT_BINARY_DIR}/generated/bridge_page_script_sources.cpp)
add_custom_command(
  OUTPUT ${TOLVARIN_BRIDGE_SCRIPT_SOURCE}
  COMMAND ${CMAKE_COMMAND} -DOUTPUT=${TOLVARIN_BRIDGE_SCRIPT_SOURCE} "-DSCRIPTS=${TOLVARIN_BRIDGE_SCRIPTS}"
          -P ${TOLVARIN_BRIDGE_SCRIPT_DIR}/embed.cmake
  DEPENDS ${TOLVARIN_BRIDGE_SCRIPTS} ${TOLVARIN_BRIDGE_SCRIPT_DIR}/embed.cmake
  COMMENT "Embedding the bridge's page scripts"
  VERBATIM)
target_sources(tolvarin_core PRIVATE ${TOLVARIN_BRIDGE_SCRIPT_SOURCE})

if(TOLVARIN_BUILD_TESTS)
  # The page scripts' own tests run under Node on the scripts exactly as the shell renders them.
  add_executable(tolvarin_bridge_scripts_dump ${CMAKE_CURRENT_SOURCE_DIR}/tests/bridge_scripts_dump.cpp)
  target_link_libraries(tolvarin_bridge_scripts_dump PRIVATE tolvarin_core)
  target_compile_options(tolvarin_bridge_scripts_dump PRIVATE ${TOLVARIN_WARNINGS})
  set(TOLVARIN_RENDERED_SCRIPTS ${CMAKE_CURRENT_BINARY_DIR}/bridge-page-scripts)
  add_test(NAME bridge_page_scripts_render COMMAND tolvarin_bridge_scripts_dump ${TOLVARIN_RENDERED_SCRIPTS})
  set_tests_properties(bridge_page_scripts_render PROPERTIES FIXTURES_SETUP bridge_page_scripts LABELS unit)
  add_test(NAME bridge_page_scripts_js
           COMMAND ${TOLVARIN_NODE} --test ${CMAKE_CURRENT_SOURCE_DIR}/tests/bridge_page_scripts_js_test.mjs)
  set_tests_properties(bridge_page_scripts_js PROPERTIES
    FIXTURES_REQUIRED bridge_page_scripts
    LABELS unit
    ENVIRONMENT TOLVARIN_BRIDGE_SCRIPTS=${TOLVARIN_RENDERED_SCRIPTS})

  # The dispatcher under libFuzzer. The installed clang cannot compile this code (its C++ library support
  # stops short of std::expected), so the fuzz target is built with the project's compiler, instrumented for
  # comparisons (which libFuzzer's value profile turns into guidance) and linked with clang's libFuzzer
  # run-time library when one is installed. Its sources are compiled apart from the core library because
  # they carry the sanitizers.
  find_program(TOLVARIN_CLANG NAMES clang++ clang++-14)
  if(TOLVARIN_CLANG AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    execute_process(COMMAND ${TOLVARIN_CLANG} -print-resource-dir OUTPUT_VARIABLE clang_resources
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    find_file(TOLVARIN_LIBFUZZER libclang_rt.fuzzer-x86_64.a PATHS ${clang_resources}/lib/linux NO_DEFAULT_PATH)
  endif()
  if(TOLVARIN_LIBFUZZER)
    file(GLOB_RECURSE fuzz_sources CONFIGURE_DEPENDS
      ${CMAKE_CURRENT_LIST_DIR}/*.cpp
      ${CMAKE_CURRENT_SOURCE_DIR}/src/acl/*.cpp
      ${CMAKE_CURRENT_SOURCE_DIR}/src/commands/*.cpp
      ${CMAKE_CURRENT_SOURCE_DIR}/src/text/*.cpp)
    add_executable(tolvarin_bridge_dispatch_fuzz ${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz/bridge_dispatch_fuzz.cpp
                   ${fuzz_sources} ${TOLVARIN_BRIDGE_SCRIPT_SOURCE})
    target_include_directories(tolvarin_bridge_dispatch_fuzz PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src
                               ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    target_compile_options(tolvarin_bridge_dispatch_fuzz PRIVATE -O1 -g -fsanitize=address,undefined
                           -fno-sanitize-recover=undefined -fsanitize-coverage=trace-cmp)
    target_link_options(tolvarin_bridge_dispatch_fuzz PRIVATE -fsanitize=address,undefined)
    target_link_libraries(tolvarin_bridge_dispatch_fuzz PRIVATE nlohmann_json::nlohmann_json ${TOLVARIN_LIBFUZZER})
    set_target_properties(tolvarin_bridge_dispatch_fuzz PROPERTIES OUTPUT_NAME bridge_dispatch_fuzz)
    # The core library generates the page scripts' source; waiting for it keeps the generator from running
    # twice at once.
    add_dependencies(tolvarin_bridge_dispatch_fuzz tolvarin_core)
    # New inputs go into the build folder; the seeds in the source tree stay as they are.
    set(fuzz_corpus ${CMAKE_CURRENT_BINARY_DIR}/bridge_dispatch_corpus)
    file(MAKE_DIRECTORY ${fuzz_corpus})
    add_test(NAME bridge_dispatch_fuzz
             COMMAND tolvarin_bridge_dispatch_fuzz -runs=50000 -seed=1 -max_len=4096 -use_value_profile=1
                     -dict=${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz/bridge_dispatch.dict
                     ${fuzz_corpus} ${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz/bridge_dispatch_corpus)
    set_tests_properties(bridge_dispatch_fuzz PROPERTIES LABELS fuzz)
  endif()
endif()
