# orrery_module(<target> [DEPS ...] [PRIVATE_DEPS ...] [TEST_DEPS ...])
# Builds the library <target> from every .cpp beside the calling CMakeLists.txt and,
# when tests/ holds .cpp files, the test program <target>Tests from them; each test
# case becomes one ctest test.
function(orrery_module target)
  cmake_parse_arguments(M "" "" "DEPS;PRIVATE_DEPS;TEST_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})

  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(tests)
    add_executable(${target}Tests ${tests})
    target_link_libraries(${target}Tests PRIVATE ${target} ${M_TEST_DEPS} GTest::gmock GTest::gtest_main)
    gtest_discover_tests(${target}Tests DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "ORRERY_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  endif()
endfunction()
