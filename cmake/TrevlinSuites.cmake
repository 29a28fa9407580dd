# Run after a test executable is linked: lists its tests and writes one
# ctest entry per suite (a suite of more than CHUNK tests in several), so a
# run starts one process per suite instead of one per test. The process
# start-up (the library's loading and, with the sanitizers, their set-up)
# cost more than most tests themselves. The suites named in SOLO (long
# rows: real parts, corpora) keep one entry per test, started first, so
# they spread over the cores.
#
#   cmake -D EXE=<test executable> -D OUT=<file to write> -D WD=<directory>
#         -D DATA=<test data directory> -D TIMEOUT=<s> -D CHUNK=<n>
#         -D SOLO=<suite>,<suite>... -P TrevlinSuites.cmake
cmake_minimum_required(VERSION 3.20)
execute_process(COMMAND "${EXE}" --gtest_list_tests
  WORKING_DIRECTORY "${WD}" TIMEOUT 120
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${EXE} failed (${rc}):\n${errors}")
endif()

# The suite lines end with "." (a typed suite's comment after it), the tests
# below each are indented (a parameter's comment after the name).
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites)
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set(tests_${suite})
  elseif(line MATCHES "^  ([^ ]+)" AND DEFINED suite)
    list(APPEND tests_${suite} "${CMAKE_MATCH_1}")
  endif()
endforeach()

string(REPLACE "," ";" solo "${SOLO}")
get_filename_component(exe_name "${EXE}" NAME)
set(text "# Written by TrevlinSuites.cmake from ${exe_name} --gtest_list_tests\n")
foreach(suite IN LISTS suites)
  list(LENGTH tests_${suite} count)
  if(count EQUAL 0)
    continue()
  endif()
  # Whole suites run under their name; a long one in parts "Suite:1", ...
  set(groups)
  if(suite IN_LIST solo)
    foreach(t IN LISTS tests_${suite})
      list(APPEND groups "${suite}.${t}|${suite}.${t}|${CHUNK}")
    endforeach()
  elseif(count GREATER CHUNK)
    math(EXPR parts "(${count} + ${CHUNK} - 1) / ${CHUNK}")
    math(EXPR last "${parts} - 1")
    foreach(p RANGE ${last})
      set(filter)
      math(EXPR first "${p} * ${CHUNK}")
      math(EXPR end "${first} + ${CHUNK} - 1")
      if(end GREATER_EQUAL count)
        math(EXPR end "${count} - 1")
      endif()
      foreach(i RANGE ${first} ${end})
        list(GET tests_${suite} ${i} t)
        list(APPEND filter "${suite}.${t}")
      endforeach()
      list(JOIN filter ":" filter)
      math(EXPR n "${p} + 1")
      math(EXPR size "${end} - ${first} + 1")
      list(APPEND groups "${suite}:${n}|${filter}|${size}")
    endforeach()
  else()
    list(APPEND groups "${suite}|${suite}.*|${count}")
  endif()
  foreach(g IN LISTS groups)
    string(REPLACE "|" ";" g "${g}")
    list(GET g 0 name)
    list(GET g 1 filter)
    list(GET g 2 size)
    string(APPEND text
      "add_test([==[${name}]==] [==[${EXE}]==] [==[--gtest_filter=${filter}]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WD}]==]"
      " ENVIRONMENT [==[TREVLIN_TEST_DATA=${DATA}]==] TIMEOUT ${TIMEOUT} COST ${size})\n")
  endforeach()
endforeach()
file(WRITE "${OUT}" "${text}")
