# Checks that a library's chief header reaches every public header of the
# library's file set (every one outside detail/), directly or through another,
# so that code which includes only the chief header has the whole library. A
# header added to the file set but to no #include fails here. The compiler's
# own dependency output (-M) decides what the chief header reaches.
# Run with cmake -P and
#   -DCOMPILER=<C++ compiler> -DINCLUDE_DIR=<folder the headers are found from>
#   -DCHIEF=<the chief header> -DHEADERS=<the file set's headers, |-separated>
foreach(var IN ITEMS COMPILER INCLUDE_DIR CHIEF HEADERS)
  if(NOT ${var})
    message(FATAL_ERROR "check-chief-header: ${var} is not given")
  endif()
endforeach()
execute_process(COMMAND ${COMPILER} -std=c++20 -x c++ -M -I${INCLUDE_DIR} ${CHIEF}
  OUTPUT_VARIABLE deps ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "check-chief-header: ${CHIEF} does not preprocess:\n${errors}")
endif()
# The rule's prerequisites, one path a list item, with the line continuations gone.
string(REGEX REPLACE "\\\\\n" " " deps "${deps}")
string(REGEX REPLACE "[ \t\n]+" ";" deps "${deps}")
set(reached "")
foreach(dep IN LISTS deps)
  if(dep AND NOT dep MATCHES ":$")
    file(REAL_PATH "${dep}" dep BASE_DIRECTORY "${INCLUDE_DIR}")
    list(APPEND reached "${dep}")
  endif()
endforeach()
string(REPLACE "|" ";" headers "${HEADERS}")
set(missing "")
set(public 0)
foreach(header IN LISTS headers)
  if(header MATCHES "/detail/")
    continue()
  endif()
  math(EXPR public "${public} + 1")
  file(REAL_PATH "${header}" real)
  list(FIND reached "${real}" at)
  if(at EQUAL -1)
    list(APPEND missing "${header}")
  endif()
endforeach()
if(missing)
  list(JOIN missing "\n  " missing)
  message(FATAL_ERROR "check-chief-header: ${CHIEF} does not include, directly or through another header:\n  ${missing}")
endif()
if(public EQUAL 0)
  message(FATAL_ERROR "check-chief-header: no public header given")
endif()
message(STATUS "check-chief-header: ${CHIEF} reaches all ${public} public headers of its file set")
