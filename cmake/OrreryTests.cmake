# What every test program shares, and what keeps the ThreadSanitizer build small.
#
# A ThreadSanitizer build (ORRERY_SANITIZE_THREAD) exists to run the tests whose code runs
# threads; it compiles only the test files a module lists as threaded (about a quarter of
# them) and ctest runs every test it has built. Precompiled headers were measured and left
# out: with g++ and the sanitizers, code generation, not parsing, is most of a test file's
# compile time, and loading the precompiled header cost as much as it saved.
#
# The test programs named in ORRERY_UNITY_TEST_PROGRAMS and the libraries named in
# ORRERY_UNITY_LIBRARIES are unity builds when ORRERY_UNITY is on (the debug and
# ThreadSanitizer presets): their files are compiled eight to a translation unit, in path
# order (orrery_unity_batches), so the headers, GoogleTest's templates and every inline
# function they share are parsed and generated once per batch rather than once per file.
# LarkspurKit's tests took a third of the CPU of compiling them one by one (290 s against
# 910 s, with the address and undefined-behaviour sanitizers), the engine's library
# (OrreryCore) half (330 s against 671 s). The release build compiles every file alone.
# The files of such a program or library share one file scope: a name a file keeps to
# itself (in its anonymous namespace) must not mean something else in another file of the
# same target (a helper two files need lives in a header of its own), and a macro or
# using-directive a file leaves behind reaches the files after it. A file given definitions
# of its own must be given them before its target is made, or it would be batched without
# them. The windows' own folder adds its test programs and libraries to the lists.
option(ORRERY_UNITY "Compile the test programs and libraries that allow it eight files at a time" OFF)
set(ORRERY_UNITY_TEST_PROGRAMS LarkspurKitTests LarkspurUICoreTests OrreryPhotosTests OrreryTestingTests
  OrreryToolsTests PlatformTests
  ReliabilityTests OrreryFilesTests OrreryCoreTests OrreryModelTests LarkspurUITests)
set(ORRERY_UNITY_LIBRARIES LarkspurKit LarkspurUICore LarkspurUI OrreryCore Platform OrreryFiles OrreryPhotos
  OrreryTesting OrreryModel)

# Compiles <target>'s test files <size> to a translation unit, in path order. The batch
# files name each test file by its path from the source folder, found through the include
# folder every module adds: CMake's own unity builds name them by absolute path, so a clone
# in another folder would miss the compiler cache for every batch. A file with compile
# definitions of its own, or marked SKIP_UNITY_BUILD_INCLUSION (one that moc reads, or that
# undefines Qt's keywords for a C library's headers), is compiled alone, as CMake does.
function(orrery_unity_batches target size)
  get_target_property(type ${target} TYPE)
  get_target_property(sources ${target} SOURCES)
  set(batched "")
  foreach(source IN LISTS sources)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} OUTPUT_VARIABLE path)
    get_source_file_property(definitions ${path} COMPILE_DEFINITIONS)
    get_source_file_property(alone ${path} SKIP_UNITY_BUILD_INCLUSION)
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${path}" inSources)
    cmake_path(IS_PREFIX PROJECT_BINARY_DIR "${path}" generated)
    # A test program batches its test files; a library every source file of its own.
    if(type STREQUAL "EXECUTABLE")
      set(pattern "/tests/[^/]+\\.cpp$")
    else()
      set(pattern "\\.cpp$")
    endif()
    if(path MATCHES "${pattern}" AND inSources AND NOT generated AND NOT definitions AND NOT alone)
      list(APPEND batched ${path})
    endif()
  endforeach()
  list(SORT batched)
  list(LENGTH batched count)
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/${target}.unity)
  set(text "")
  set(inBatch 0)
  set(index 0)
  foreach(path IN LISTS batched)
    cmake_path(RELATIVE_PATH path BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE relative)
    string(APPEND text "#include \"${relative}\"\n")
    math(EXPR inBatch "${inBatch} + 1")
    math(EXPR count "${count} - 1")
    if(inBatch EQUAL size OR count EQUAL 0)
      # Written only when its text changes, so that a new configure rebuilds nothing.
      file(CONFIGURE OUTPUT ${folder}/batch_${index}.cpp CONTENT "${text}")
      target_sources(${target} PRIVATE ${folder}/batch_${index}.cpp)
      set(text "")
      set(inBatch 0)
      math(EXPR index "${index} + 1")
    endif()
  endforeach()
  # The test files stay listed in the program, compiled through their batches only.
  set_source_files_properties(${batched} PROPERTIES HEADER_FILE_ONLY ON)
endfunction()

# Sets <out> to the test files this build compiles: all of <tests>, or under ThreadSanitizer
# those named in <threaded> (paths relative to the calling module's folder). Every build
# notes <threaded>, so that orrery_check_threaded_tests can hold the lists to the files.
function(orrery_tests_to_build out tests threaded)
  foreach(file IN LISTS threaded)
    set_property(GLOBAL APPEND PROPERTY ORRERY_THREADED_TEST_FILES ${CMAKE_CURRENT_SOURCE_DIR}/${file})
  endforeach()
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
  # A program with a launcher starts a Qt application, a QML engine and often a display
  # server for each case run alone, which costs more than most of its cases: those runs are
  # labelled each-<label> (each-ui, which -L ui still selects), and the full run leaves them
  # out (scripts/test.sh), since every case runs in the program's two whole runs below.
  set(caseLabels ${labels})
  if(T_LAUNCHER)
    set(caseLabels LABELS each-${T_LABEL})
  endif()
  # Listing a sanitized program's tests can take longer than the default five seconds on a
  # loaded machine.
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT "ORRERY_SOURCE_DIR=${PROJECT_SOURCE_DIR}" ${caseLabels})
  # A program with a launcher drives windows, and its tests share one application, one
  # animation timer and one event loop when they run together: each case alone in a
  # process of its own would hide a test that passes only after (or before) another. So
  # the program also runs whole, once in its own order and once shuffled (the seed is
  # fixed, and printed, so that a failing order can be run again).
  if(T_LAUNCHER)
    add_test(NAME ${target}.whole COMMAND ${T_LAUNCHER} $<TARGET_FILE:${target}>)
    add_test(NAME ${target}.shuffled COMMAND ${T_LAUNCHER} $<TARGET_FILE:${target}> --gtest_shuffle
             --gtest_random_seed=7)
    set_tests_properties(${target}.whole ${target}.shuffled PROPERTIES
      ENVIRONMENT "ORRERY_SOURCE_DIR=${PROJECT_SOURCE_DIR}" ${labels} TIMEOUT 900)
  endif()
  if(ORRERY_UNITY AND target IN_LIST ORRERY_UNITY_TEST_PROGRAMS)
    orrery_unity_batches(${target} 8)
  endif()
  set_property(GLOBAL APPEND PROPERTY ORRERY_TEST_PROGRAMS ${target})
endfunction()

# Test files whose threads ThreadSanitizer does not watch, each for a reason the caller
# gives: orrery_threads_tested_apart(REASON "why" FILES file...), paths relative to the
# calling folder. The check below takes them as listed.
function(orrery_threads_tested_apart)
  cmake_parse_arguments(A "" "REASON" "FILES" ${ARGN})
  if(NOT A_REASON)
    message(FATAL_ERROR "orrery_threads_tested_apart needs the reason those threads are not watched")
  endif()
  foreach(file IN LISTS A_FILES)
    set_property(GLOBAL APPEND PROPERTY ORRERY_THREADED_TEST_FILES ${CMAKE_CURRENT_SOURCE_DIR}/${file})
  endforeach()
endfunction()

# A test file that starts a thread itself (a std::thread or std::jthread, std::async, a
# QThread it runs, QtConcurrent, pthread_create, a GLib thread) must be built under
# ThreadSanitizer: the configuration fails, naming the file, when it is in no module's
# THREADED_TESTS and not tested apart with a reason. A list kept by hand is forgotten;
# this is not. Files whose threads are started only by the code they test are listed by
# hand as before (the pattern cannot see them).
set(ORRERY_THREAD_START
  "std::j?thread[ \t]*[({]|std::j?thread[ \t]+[A-Za-z_]|std::j?thread>|std::async[ \t]*\\(|pthread_create|QThread[ \t]+[A-Za-z_]+[ \t]*[;({]|new QThread|QThread::create|QtConcurrent::run|g_thread_new")
function(orrery_check_threaded_tests)
  get_property(listed GLOBAL PROPERTY ORRERY_THREADED_TEST_FILES)
  set(unlisted "")
  foreach(folder IN ITEMS ${ARGN})
    file(GLOB_RECURSE files ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
    foreach(file IN LISTS files)
      if(NOT file MATCHES "/tests/" OR file IN_LIST listed)
        continue()
      endif()
      file(STRINGS ${file} starts REGEX "${ORRERY_THREAD_START}")
      if(starts)
        cmake_path(RELATIVE_PATH file BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE relative)
        list(APPEND unlisted ${relative})
      endif()
    endforeach()
  endforeach()
  if(unlisted)
    list(JOIN unlisted "\n  " names)
    message(FATAL_ERROR "These test files start threads but are not built under ThreadSanitizer; "
      "name each in its module's THREADED_TESTS (or orrery_threads_tested_apart, with the reason):\n  ${names}")
  endif()
endfunction()
