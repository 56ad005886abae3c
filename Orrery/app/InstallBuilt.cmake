# Fails unless building the program alone (`cmake --build --target orrery`, as
# scripts/run.sh does) leaves every file that `cmake --install` copies from the build tree:
# each is written when the build is configured, or ninja builds it on the way to the
# program.
#   cmake -DBUILD=<build tree> -DNINJA=<path> -DTARGET=<target> -P InstallBuilt.cmake
cmake_minimum_required(VERSION 3.25)

# The files the install scripts copy, from the top one down through those it includes.
set(scripts "${BUILD}/cmake_install.cmake")
set(installed "")
while(scripts)
  list(POP_FRONT scripts script)
  file(STRINGS "${script}" lines REGEX "^ *(include|file\\(INSTALL)")
  foreach(line IN LISTS lines)
    string(REGEX MATCHALL "\"[^\"]+\"" quoted "${line}")
    foreach(path IN LISTS quoted)
      string(REGEX REPLACE "^\"(.*)\"$" "\\1" path "${path}")
      if(line MATCHES "^ *include" AND path MATCHES "/cmake_install\\.cmake$")
        list(APPEND scripts "${path}")
      elseif(line MATCHES "INSTALL" AND path MATCHES "^/")
        cmake_path(IS_PREFIX BUILD "${path}" NORMALIZE inBuild)
        if(inBuild)
          list(APPEND installed "${path}")
        endif()
      endif()
    endforeach()
  endforeach()
endwhile()
if(NOT installed)
  message(FATAL_ERROR "no install script of ${BUILD} copies a file of the build tree")
endif()

# The steps that building the target runs, and for each file the install copies the step
# that makes it; none for a file written when the build was configured.
execute_process(COMMAND "${NINJA}" -C "${BUILD}" -t commands "${TARGET}" OUTPUT_VARIABLE steps RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "ninja knows no target ${TARGET} in ${BUILD}")
endif()
set(missing "")
foreach(path IN LISTS installed)
  file(RELATIVE_PATH relative "${BUILD}" "${path}")
  execute_process(COMMAND "${NINJA}" -C "${BUILD}" -t commands -s "${relative}" OUTPUT_VARIABLE step ERROR_QUIET
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(step STREQUAL "")
    continue()
  endif()
  string(FIND "${steps}" "${step}\n" at)
  if(at EQUAL -1)
    list(APPEND missing "${relative}")
  endif()
endforeach()
if(missing)
  list(JOIN missing ", " missing)
  message(FATAL_ERROR "building ${TARGET} alone leaves out what the install copies: ${missing}")
endif()
list(LENGTH installed count)
message(STATUS "building ${TARGET} leaves the ${count} files and folders the install copies")
