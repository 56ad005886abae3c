# What every test program shares, and what keeps the ThreadSanitizer build small.
#
# A ThreadSanitizer build (ORRERY_SANITIZE_THREAD) exists to run the tests whose code runs
# threads; it compiles only the test files a module lists as threaded (about a quarter of
# them) and ctest runs every test it has built. Precompiled headers were measured and left
# out: with g++ and the sanitizers, code generation, not parsing, is most of a test file's
# compile time, and loading the precompiled header cost as much as it saved.

# Sets <out> to the test files this build compiles: all of <tests>, or under ThreadSanitizer
# those named in <threaded> (paths relative to the calling module's folder).
function(orrery_tests_to_build out tests threaded)
  if(NOT ORRERY_SANITIZE_THREAD)
    set(${out} "${tests}" PARENT_SCOPE)
    return()
  endif()
  set(kept "")
  foreach(file IN LISTS threaded)
    set(path ${CMAKE_CURRENT_SOURCE_DIR}/${file})
    if(NOT path IN_LIST tests)
      message(FATAL_ERROR "${file} is listed as a threaded test file but is not a test file here")
    endif()
    list(APPEND kept ${path})
  endforeach()
  set(${out} "${kept}" PARENT_SCOPE)
endfunction()

# A test program: its ctest tests (labelled LABEL, run through LAUNCHER when given), and a
# place in TestPrograms.
function(orrery_test_program target)
  cmake_parse_arguments(T "" "LABEL;LAUNCHER" "" ${ARGN})
  if(T_LAUNCHER)
    set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR "${T_LAUNCHER}")
  endif()
  set(labels "")
  if(T_LABEL)
    set(labels LABELS ${T_LABEL})
  endif()
  # Listing a sanitized program's tests can take longer than the default five seconds on a
  # loaded machine.
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT "ORRERY_SOURCE_DIR=${PROJECT_SOURCE_DIR}" ${labels})
  set_property(GLOBAL APPEND PROPERTY ORRERY_TEST_PROGRAMS ${target})
endfunction()
