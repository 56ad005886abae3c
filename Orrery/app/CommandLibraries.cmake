# Fails unless the program PROGRAM (bin/orrery) needs, of the shared libraries, QtCore and
# QtDBus and nothing beyond those this list allows: each library more (the windows' Qt
# libraries, the model's image, database and network libraries) is loaded, and its symbols
# looked up, at the start of every verb.
#   cmake -DPROGRAM=<path> -DREADELF=<path> -P CommandLibraries.cmake
cmake_minimum_required(VERSION 3.25)
set(required libQt6Core libQt6DBus)
# The C and C++ runtimes, the sanitizers' runtimes in their builds, and the journal's
# library, which QtDBus loads as well.
set(allowed ${required} libsystemd libstdc++ libgcc_s libc libm libasan libubsan libtsan)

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
