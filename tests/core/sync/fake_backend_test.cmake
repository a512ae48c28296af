# A test executable of one folder that talks to the loopback fake of the backend shared with
# the client's tests. Built from its own folder, it cannot reuse the precompiled header made
# for tests/ (the test macros name the folder), so it makes its own.
function(sorvia_add_fake_backend_test name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(fake_dir ${CMAKE_SOURCE_DIR}/tests/data/remote/supabase)
  add_executable(${name} ${sources} ${fake_dir}/fake_backend.cpp ${fake_dir}/fake_backend.h)
  target_link_libraries(${name} PRIVATE sorvia_test_support)
  target_include_directories(${name} PRIVATE ${fake_dir})
  target_precompile_headers(${name} PRIVATE <QtTest/QtTest> <QtCore/QString> <QtWidgets/QWidget> <memory>
                            <functional> <optional> <expected>)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;SORVIA_TEST_MODE=1;SORVIA_SOURCE_DIR=${CMAKE_SOURCE_DIR};SORVIA_DATA_DIR=${SORVIA_DATA_DIR}"
    TIMEOUT 600)
endfunction()
