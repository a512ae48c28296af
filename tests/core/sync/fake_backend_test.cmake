# A test executable of one folder that talks to the loopback fake of the backend shared with
# the client's tests.
function(sorvia_add_fake_backend_test name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(fake_dir ${CMAKE_SOURCE_DIR}/tests/data/remote/supabase)
  sorvia_add_test(${name} OWN_PRECOMPILED_HEADER SOURCES ${sources} ${fake_dir}/fake_backend.cpp ${fake_dir}/fake_backend.h)
  target_include_directories(${name} PRIVATE ${fake_dir})
endfunction()
