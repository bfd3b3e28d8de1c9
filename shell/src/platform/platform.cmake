# Build steps of the platform layer: the compiled-in window icon and the end-to-end tests that start the real
# program.

set(TOLVARIN_WINDOW_ICON_SOURCE ${CMAKE_CURRENT_BINARY_DIR}/generated/window_icon_png.cpp)
add_custom_command(
  OUTPUT ${TOLVARIN_WINDOW_ICON_SOURCE}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${CMAKE_CURRENT_LIST_DIR}/window_icon.png -DOUTPUT=${TOLVARIN_WINDOW_ICON_SOURCE}
          -DFUNCTION=window_icon_png -DHEADER=platform/gtk/window_icon_data.h -P ${CMAKE_CURRENT_LIST_DIR}/cmake/embed_file.cmake
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/window_icon.png ${CMAKE_CURRENT_LIST_DIR}/cmake/embed_file.cmake
  COMMENT "Embedding the window icon"
  VERBATIM)
target_sources(tolvarin_platform PRIVATE ${TOLVARIN_WINDOW_ICON_SOURCE})

if(TOLVARIN_BUILD_TESTS)
  find_program(TOLVARIN_XVFB_RUN xvfb-run REQUIRED)
  find_program(TOLVARIN_DBUS_RUN_SESSION dbus-run-session REQUIRED)
  # Each end-to-end test file runs on a display and a session bus of its own.
  file(GLOB TOLVARIN_E2E_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/e2e/*.test.mjs)
  foreach(test_file IN LISTS TOLVARIN_E2E_TESTS)
    get_filename_component(test_name ${test_file} NAME)
    string(REGEX REPLACE "\\.test\\.mjs$" "" test_name ${test_name})
    add_test(NAME e2e.${test_name}
             COMMAND ${TOLVARIN_XVFB_RUN} -a -s "-screen 0 1280x1024x24" ${TOLVARIN_DBUS_RUN_SESSION} --
                     ${TOLVARIN_NODE} --test --test-reporter=spec ${test_file})
    set_tests_properties(e2e.${test_name} PROPERTIES
      LABELS e2e
      TIMEOUT 300
      ENVIRONMENT "TOLVARIN_BINARY=$<TARGET_FILE:tolvarin>;TOLVARIN_E2E_OUTPUT=${CMAKE_BINARY_DIR}/e2e-output")
    # The service test double listens on the one port the test build's web client calls.
    file(READ ${test_file} test_source)
    if(test_source MATCHES "startService")
      set_tests_properties(e2e.${test_name} PROPERTIES RESOURCE_LOCK service-double)
    endif()
  endforeach()
endif()
