# Fails unless the program PROGRAM (bin/orrery) needs, of the shared libraries, the bus
# client's (libsystemd) and nothing beyond those this list allows: each library more (Qt
# and the ICU it brings, the windows' libraries, the model's image, database and network
# libraries) is loaded, and its symbols looked up, at the start of every verb.
#   cmake -DPROGRAM=<path> -DREADELF=<path> -P CommandLibraries.cmake
cmake_minimum_required(VERSION 3.25)
set(required libsystemd)
# The C and C++ runtimes, and the sanitizers' runtimes in their builds.
set(allowed ${required} libstdc++ libgcc_s libc libm libasan libubsan libtsan)

execute_process(COMMAND "${READELF}" --dynamic --wide "${PROGRAM}" OUTPUT_VARIABLE dynamic RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${READELF} could not read ${PROGRAM}")
endif()
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]+\\]" lines "${dynamic}")
set(needed "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE ".*\\[([^]]+)\\].*" "\\1" library "${line}")
  string(REGEX REPLACE "\\.so(\\..*)?$" "" name "${library}")
  list(APPEND needed "${name}")
  if(NOT name IN_LIST allowed)
    list(APPEND extra "${library}")
  endif()
endforeach()
foreach(name IN LISTS required)
  if(NOT name IN_LIST needed)
    message(FATAL_ERROR "${PROGRAM} does not need ${name}: read as needing ${needed}")
  endif()
endforeach()
if(extra)
  message(FATAL_ERROR "${PROGRAM} needs libraries a verb does not use: ${extra}")
endif()
message(STATUS "${PROGRAM} needs ${needed}")
