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
  WORKING_DIRECTORY "${WD}" TIMEOUT 900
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
# One ctest entry running the tests `filter` names; ctest starts the
# costlier first.
macro(add_entry name filter cost)
  string(APPEND text
    "add_test([==[${name}]==] [==[${EXE}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WD}]==]"
    " ENVIRONMENT [==[TREVLIN_TEST_DATA=${DATA}]==] TIMEOUT ${TIMEOUT} COST ${cost})\n")
endmacro()
foreach(suite IN LISTS suites)
  list(LENGTH tests_${suite} count)
  if(count EQUAL 0)
    continue()
  elseif(suite IN_LIST solo)
    foreach(t IN LISTS tests_${suite})
      add_entry("${suite}.${t}" "${suite}.${t}" ${CHUNK})
    endforeach()
  elseif(count LESS_EQUAL CHUNK)
    add_entry("${suite}" "${suite}.*" ${count})
  else()
    # A long suite in parts "Suite:1", "Suite:2", ... of CHUNK tests.
    set(i 0)
    foreach(t IN LISTS tests_${suite})
      math(EXPR p "${i} / ${CHUNK} + 1")
      list(APPEND part_${p} "${suite}.${t}")
      math(EXPR i "${i} + 1")
    endforeach()
    set(parts ${p})
    foreach(p RANGE 1 ${parts})
      list(LENGTH part_${p} size)
      list(JOIN part_${p} ":" names)
      add_entry("${suite}:${p}" "${names}" ${size})
      unset(part_${p})
    endforeach()
  endif()
endforeach()
file(WRITE "${OUT}" "${text}")
