# orrery_module(<target> [RECURSIVE] [QT] [LABEL label] [LAUNCHER command]
#               [DEPS ...] [PRIVATE_DEPS ...] [TEST_DEPS ...] [THREADED_TESTS ...])
# Builds the library <target> from every .cpp beside the calling CMakeLists.txt (with
# RECURSIVE, from every .cpp below it outside tests/ folders and outside subfolders that
# are modules of their own, with a CMakeLists.txt) and, when tests/ folders hold .cpp
# files, the test program <target>Tests from them; each test case becomes one ctest test,
# labelled LABEL when given. Adding a source or test file needs no change here. With QT,
# moc runs over the library and its tests, and the test program's main
# (cmake/QtTestMain.cpp) runs the tests inside a QCoreApplication. With LAUNCHER, the test
# program is listed and run through that command (for example the headless UI wrapper).
# THREADED_TESTS names the test files (relative to the module's folder) whose tests run
# threads; a ThreadSanitizer build compiles only those.
include(${CMAKE_CURRENT_LIST_DIR}/OrreryTests.cmake)

function(orrery_module target)
  cmake_parse_arguments(M "RECURSIVE;QT" "LABEL;LAUNCHER" "DEPS;PRIVATE_DEPS;TEST_DEPS;THREADED_TESTS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  if(M_RECURSIVE)
    file(GLOB_RECURSE all CONFIGURE_DEPENDS ${dir}/*.cpp)
    set(sources "")
    set(tests "")
    file(GLOB_RECURSE own CONFIGURE_DEPENDS ${dir}/*/CMakeLists.txt)
    foreach(file IN LISTS all)
      set(inOwnModule FALSE)
      foreach(cmakeLists IN LISTS own)
        cmake_path(GET cmakeLists PARENT_PATH subdir)
        string(FIND "${file}" "${subdir}/" at)
        if(at EQUAL 0)
          set(inOwnModule TRUE)
        endif()
      endforeach()
      if(inOwnModule)
        continue()
      elseif(file MATCHES "/tests/")
        list(APPEND tests ${file})
      else()
        list(APPEND sources ${file})
      endif()
    endforeach()
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
    file(GLOB tests CONFIGURE_DEPENDS ${dir}/tests/*.cpp)
  endif()

  if(NOT sources)
    # A module whose first sources are still to come.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${M_DEPS})
    return()
  endif()
  add_library(${target} STATIC ${sources})
  set_target_properties(${target} PROPERTIES LINKER_LANGUAGE CXX)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
  if(M_QT)
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
  endif()
  if(ORRERY_UNITY AND target IN_LIST ORRERY_UNITY_LIBRARIES)
    orrery_unity_batches(${target} 8)
  endif()

  orrery_tests_to_build(tests "${tests}" "${M_THREADED_TESTS}")
  if(tests)
    if(M_QT)
      add_executable(${target}Tests ${tests} ${PROJECT_SOURCE_DIR}/cmake/QtTestMain.cpp)
      set_target_properties(${target}Tests PROPERTIES AUTOMOC ON)
      target_link_libraries(${target}Tests PRIVATE ${target} ${M_TEST_DEPS} GTest::gmock GTest::gtest Qt6::Core)
    else()
      add_executable(${target}Tests ${tests})
      target_link_libraries(${target}Tests PRIVATE ${target} ${M_TEST_DEPS} GTest::gmock GTest::gtest_main)
    endif()
    orrery_test_program(${target}Tests LABEL "${M_LABEL}" LAUNCHER "${M_LAUNCHER}")
  endif()
endfunction()
