# GoogleTest: its package's CMake config when one fits the compiler (the native builds); else
# its sources compiled with this compiler (the cross builds, whose find root holds no package).
include(GoogleTest)
find_package(GTest CONFIG QUIET)
if(NOT GTest_FOUND)
  if(NOT EXISTS ${TARVIMO_GTEST_SOURCE}/CMakeLists.txt)
    message(FATAL_ERROR "GoogleTest: no package for this compiler and no sources in "
                        "TARVIMO_GTEST_SOURCE=${TARVIMO_GTEST_SOURCE} (apt-get install googletest)")
  endif()
  message(STATUS "GoogleTest: built from ${TARVIMO_GTEST_SOURCE}")
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
  add_subdirectory(${TARVIMO_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  if(NOT TARGET GTest::gtest_main)
    add_library(GTest::gtest ALIAS gtest)
    add_library(GTest::gtest_main ALIAS gtest_main)
  endif()
endif()

# tarvimo_add_test(NAME SOURCES... LIBS ... [TIMEOUT s] [ENV ...]): one gtest executable. With
# TARVIMO_TEST_PER_CASE each of its cases is a ctest entry of its own, listed when ctest starts
# (through the emulator for the Windows builds), so that a skipped case shows as skipped;
# otherwise the executable is one entry. Either way each entry has the timeout and environment
# and is labelled with the executable's name (ctest -L).
function(tarvimo_add_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest_main tarvimo_options)
  set(properties TIMEOUT ${T_TIMEOUT} LABELS ${name})
  if(T_ENV)
    list(APPEND properties ENVIRONMENT "${T_ENV}")
  endif()
  if(TARVIMO_TEST_PER_CASE)
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 120
      NO_PRETTY_VALUES
      PROPERTIES ${properties})
  else()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ${properties})
  endif()
endfunction()
