# The web client's files are compiled into the program: a host tool compresses them and fixes their lookup
# table as one generated source, rebuilt only when the web build changes.

set(TOLVARIN_ASSETS_GENERATED_DIR ${CMAKE_CURRENT_BINARY_DIR}/generated)

add_executable(tolvarin_embed_web_client
  ${CMAKE_CURRENT_SOURCE_DIR}/tools/embed_web_client.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tools/file_encoding.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tools/perfect_hash_builder.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tools/table_source.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sip_hash.cpp)
target_include_directories(tolvarin_embed_web_client PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
target_link_libraries(tolvarin_embed_web_client PRIVATE PkgConfig::BROTLI OpenSSL::Crypto Threads::Threads)
target_compile_options(tolvarin_embed_web_client PRIVATE ${TOLVARIN_WARNINGS})

# Generates `function_name`'s table from `folder`; `ARGN` lists what the folder's contents depend on.
function(tolvarin_embed_files output folder function_name)
  add_custom_command(
    OUTPUT ${output}
    COMMAND tolvarin_embed_web_client ${folder} ${output} ${function_name}
    DEPENDS tolvarin_embed_web_client ${ARGN}
    COMMENT "Embedding ${folder} as ${function_name}()"
    VERBATIM)
endfunction()

set(TOLVARIN_WEB_CLIENT_TABLE ${TOLVARIN_ASSETS_GENERATED_DIR}/web_client_files.cpp)
tolvarin_embed_files(${TOLVARIN_WEB_CLIENT_TABLE} ${TOLVARIN_WEB_DIST} web_client_files ${TOLVARIN_WEB_STAMP})
add_library(tolvarin_web_client_files STATIC ${TOLVARIN_WEB_CLIENT_TABLE})
target_link_libraries(tolvarin_web_client_files PUBLIC tolvarin_core)
# The stamp is made in another folder's rule; this orders the web build before the table is generated.
add_dependencies(tolvarin_web_client_files web_client)

if(TOLVARIN_BUILD_TESTS)
  set(TOLVARIN_ASSET_FIXTURES_DIR ${CMAKE_CURRENT_SOURCE_DIR}/tests/fixtures/assets)
  file(GLOB_RECURSE TOLVARIN_ASSET_FIXTURES CONFIGURE_DEPENDS ${TOLVARIN_ASSET_FIXTURES_DIR}/*)
  set(TOLVARIN_ASSET_FIXTURE_TABLE ${TOLVARIN_ASSETS_GENERATED_DIR}/asset_fixture_files.cpp)
  tolvarin_embed_files(${TOLVARIN_ASSET_FIXTURE_TABLE} ${TOLVARIN_ASSET_FIXTURES_DIR} asset_fixture_files
                       ${TOLVARIN_ASSET_FIXTURES})

  # Only this library builds the generated source; other users depend on the library, so that the generator
  # never runs twice at once for the same file.
  add_library(tolvarin_asset_fixture_files STATIC ${TOLVARIN_ASSET_FIXTURE_TABLE})
  target_link_libraries(tolvarin_asset_fixture_files PUBLIC tolvarin_core)

  target_sources(tolvarin_unit_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tools/perfect_hash_builder.cpp)
  target_link_libraries(tolvarin_unit_tests PRIVATE tolvarin_asset_fixture_files)
  target_include_directories(tolvarin_unit_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tools)
  target_compile_definitions(tolvarin_unit_tests PRIVATE
                             TOLVARIN_ASSET_FIXTURES_DIR="${TOLVARIN_ASSET_FIXTURES_DIR}")

  # Serving against bare decoding of the same streams, run by bench/asset-serving.bench.
  add_executable(tolvarin_asset_serving_bench ${CMAKE_SOURCE_DIR}/bench/asset_serving.cpp)
  target_link_libraries(tolvarin_asset_serving_bench PRIVATE tolvarin_web_client_files)
  target_compile_options(tolvarin_asset_serving_bench PRIVATE ${TOLVARIN_WARNINGS})
  set_target_properties(tolvarin_asset_serving_bench PROPERTIES
    OUTPUT_NAME asset_serving RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)

  # The request path handling under libFuzzer, when a compiler that has it is installed. It is built apart
  # from the main compiler's targets because libFuzzer needs clang.
  find_program(TOLVARIN_FUZZ_CXX NAMES clang++ clang++-14)
  if(TOLVARIN_FUZZ_CXX AND NOT DEFINED TOLVARIN_FUZZ_CXX_WORKS)
    set(tolvarin_fuzz_probe ${CMAKE_CURRENT_BINARY_DIR}/fuzz_probe.cpp)
    file(WRITE ${tolvarin_fuzz_probe} "#include <cstddef>\n#include <cstdint>\n"
         "extern \"C\" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }\n")
    execute_process(
      COMMAND ${TOLVARIN_FUZZ_CXX} -std=c++2b -fsanitize=fuzzer,address,undefined ${tolvarin_fuzz_probe}
              -o ${CMAKE_CURRENT_BINARY_DIR}/fuzz_probe
      RESULT_VARIABLE tolvarin_fuzz_probe_result OUTPUT_QUIET ERROR_QUIET)
    if(tolvarin_fuzz_probe_result EQUAL 0)
      set(TOLVARIN_FUZZ_CXX_WORKS ON CACHE INTERNAL "")
    else()
      set(TOLVARIN_FUZZ_CXX_WORKS OFF CACHE INTERNAL "")
    endif()
  endif()
  if(TOLVARIN_FUZZ_CXX_WORKS)
    file(GLOB TOLVARIN_ASSET_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp
         ${CMAKE_CURRENT_SOURCE_DIR}/src/text/*.cpp)
    file(GLOB TOLVARIN_ASSET_HEADERS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.h
         ${CMAKE_CURRENT_SOURCE_DIR}/src/text/*.h)
    set(TOLVARIN_ASSETS_FUZZ_MAIN ${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz/assets_path_fuzz.cpp)
    set(TOLVARIN_ASSETS_FUZZER ${CMAKE_CURRENT_BINARY_DIR}/assets_path_fuzz)
    # Bounds-checked standard containers let the sanitizers see a read past a path's end.
    add_custom_command(
      OUTPUT ${TOLVARIN_ASSETS_FUZZER}
      COMMAND ${TOLVARIN_FUZZ_CXX} -std=c++2b -O1 -g -fsanitize=fuzzer,address,undefined
              -fno-sanitize-recover=undefined -D_GLIBCXX_ASSERTIONS
              -I${CMAKE_CURRENT_SOURCE_DIR}/src -I${CMAKE_CURRENT_SOURCE_DIR}/tests ${BROTLI_CFLAGS}
              ${TOLVARIN_ASSETS_FUZZ_MAIN} ${TOLVARIN_ASSET_SOURCES} ${TOLVARIN_ASSET_FIXTURE_TABLE}
              ${BROTLI_LINK_LIBRARIES} -o ${TOLVARIN_ASSETS_FUZZER}
      DEPENDS ${TOLVARIN_ASSETS_FUZZ_MAIN} ${CMAKE_CURRENT_SOURCE_DIR}/tests/assets_fixture_files.h
              ${TOLVARIN_ASSET_SOURCES} ${TOLVARIN_ASSET_HEADERS} tolvarin_asset_fixture_files
      COMMENT "Building the request path fuzzer with ${TOLVARIN_FUZZ_CXX}"
      VERBATIM)
    add_custom_target(tolvarin_assets_path_fuzz ALL DEPENDS ${TOLVARIN_ASSETS_FUZZER})
    add_test(NAME assets_path_fuzz
             COMMAND ${TOLVARIN_ASSETS_FUZZER} -runs=50000 -seed=1 -max_len=2048
                     -dict=${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz/assets_path.dict)
    set_tests_properties(assets_path_fuzz PROPERTIES LABELS fuzz)
  endif()
endif()
