# Helpers that keep each area's CMakeLists short.
#
# trevlin_area(<name> SOURCES ... [DEPS <areas>...] [LIBS <third-party>...]
#              [INCLUDE <dirs>...] [PRIVATE_INCLUDE <dirs>...])
#   A static library linked whole into CAE_Trevlin. Its own directory (and
#   INCLUDE) are its public include directories, PRIVATE_INCLUDE its own
#   alone. `<name>_api` carries the public headers, those of the DEPS and
#   the third-party libraries, so that users of CAE_Trevlin see them without
#   linking the static library a second time; nothing else is visible to the
#   area's sources.
function(trevlin_area name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;LIBS;INCLUDE;PRIVATE_INCLUDE" ${ARGN})
  add_library(${name}_api INTERFACE)
  target_include_directories(${name}_api INTERFACE ${CMAKE_CURRENT_SOURCE_DIR} ${A_INCLUDE})
  set(api_deps ${A_LIBS})
  foreach(dep IN LISTS A_DEPS)
    list(APPEND api_deps ${dep}_api)
  endforeach()
  target_link_libraries(${name}_api INTERFACE ${api_deps})
  add_library(${name} STATIC ${A_SOURCES})
  target_link_libraries(${name} PUBLIC ${name}_api)
  if(A_PRIVATE_INCLUDE)
    target_include_directories(${name} PRIVATE ${A_PRIVATE_INCLUDE})
  endif()
  target_compile_options(${name} PRIVATE -Wall -Wextra)
  set_property(GLOBAL APPEND PROPERTY TREVLIN_AREAS ${name})
endfunction()

# With the sanitizers, a test's or benchmark's own code is compiled at -O0:
# it compiles in two thirds of the time, and the library beneath, where the
# time is spent, keeps its -O1.
function(trevlin_unoptimised_when_sanitized name)
  if(TREVLIN_SANITIZE)
    target_compile_options(${name} PRIVATE -O0)
  endif()
endfunction()

# trevlin_test(<name> SOURCES ... [LIBS ...] [SOLO <suites>...])
#   A GoogleTest executable linked against CAE_Trevlin and the test support.
#   Each suite runs in one process; the tests of the SOLO suites (long rows)
#   each in its own.
function(trevlin_test name)
  cmake_parse_arguments(T "NO_UNITY" "" "SOURCES;LIBS;SOLO" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  # Test sources compile in batches (a third less compile time); a test
  # program whose sources share file-local names says NO_UNITY.
  if(TREVLIN_UNITY_TESTS AND NOT T_NO_UNITY)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  endif()
  target_link_libraries(${name} PRIVATE CAE_Trevlin trevlin_test_support GTest::gtest GTest::gmock GTest::gtest_main ${T_LIBS})
  target_compile_options(${name} PRIVATE -Wall -Wextra)
  trevlin_unoptimised_when_sanitized(${name})
  # One ctest entry per suite (TrevlinSuites.cmake), written when the
  # executable is linked; a test that runs past its limit fails by its
  # suite's name instead of holding up the run.
  set(suites ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
  list(JOIN T_SOLO "," solo)
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D EXE=$<TARGET_FILE:${name}> -D OUT=${suites}
      -D WD=${CMAKE_CURRENT_BINARY_DIR} -D DATA=${CMAKE_SOURCE_DIR}/tests/data
      -D TIMEOUT=600 -D CHUNK=${TREVLIN_SUITE_CHUNK} "-DSOLO=${solo}"
      -P ${TREVLIN_SUITES_SCRIPT}
    BYPRODUCTS ${suites} VERBATIM)
  set(guard ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
  file(WRITE ${guard}
    "if(EXISTS \"${suites}\")\n  include(\"${suites}\")\n"
    "else()\n  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${guard})
endfunction()
set(TREVLIN_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/TrevlinSuites.cmake)
option(TREVLIN_UNITY_TESTS "Compile each test program's sources in batches" ON)
# Tests of one suite share a process, this many at most.
set(TREVLIN_SUITE_CHUNK 20 CACHE STRING "Most tests run in one process")

# trevlin_unsanitized(<targets>...)
#   Built without the sanitizers in every build: the tetrahedral meshers'
#   worker and the modules it loads. The meshers beneath are not
#   instrumented; under the sanitizers' allocator their own reads of freed
#   memory (Netgen's swaps on some boundaries) find the old data and go on,
#   where the plain allocator's process crashes, so the two builds would
#   keep different fills of one boundary.
function(trevlin_unsanitized)
  if(TREVLIN_SANITIZE)
    foreach(target ${ARGN})
      target_compile_options(${target} PRIVATE -fno-sanitize=all)
      target_link_options(${target} PRIVATE -fno-sanitize=all)
    endforeach()
  endif()
endfunction()

# trevlin_bench(<name> SOURCES ...)
function(trevlin_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE CAE_Trevlin benchmark::benchmark benchmark::benchmark_main ${B_LIBS})
  trevlin_unoptimised_when_sanitized(${name})
endfunction()

# TREVLIN_ONLY: a list of area and module directory names to build (all when
# empty). Lets one part of the tree be built while another is being changed.
set(TREVLIN_ONLY "" CACHE STRING "Build only these areas and modules (empty: all)")

macro(trevlin_add_if_selected dir)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
    if(NOT TREVLIN_ONLY OR "${dir}" IN_LIST TREVLIN_ONLY)
      add_subdirectory(${dir})
    endif()
  endif()
endmacro()

# trevlin_module(<mod> DEPS <areas and modules>... [LIBS ...] [INCLUDE ...]
#                [PUBLIC_HEADERS <impl headers>...])
#   A module of the system: every .cpp under the module's directory. DEPS
#   names, by directory, the platform areas and the other modules it uses
#   (core, geom, ..., rnf); the module sees their public headers and no
#   others, so including an undeclared one fails to compile. The module's
#   directory and its folders but impl (ker, ftr, the family folders of
#   mms) are its public include directories; its impl directories and
#   their family folders are its own. Tests and benchmarks that reach the
#   internals link `trevlin_<mod>_internals`, an interface target with the
#   impl directories. PUBLIC_HEADERS (impl headers linked into a public
#   folder of the build tree) is kept only for lists of older branches:
#   scripts/check-deps fails on any use of such a header by another module;
#   move the header to a public folder instead. Under TREVLIN_ONLY a module whose DEPS are not all selected
#   is left out. The DEPS stay readable as the global property
#   TREVLIN_DEPS_<mod>.
function(trevlin_module mod)
  cmake_parse_arguments(M "" "" "DEPS;LIBS;INCLUDE;PUBLIC_HEADERS" ${ARGN})
  set(deps)
  foreach(dep IN LISTS M_DEPS)
    if(TREVLIN_ONLY AND NOT "${dep}" IN_LIST TREVLIN_ONLY)
      message(STATUS "Module ${mod} left out: it needs ${dep}")
      return()
    endif()
    list(APPEND deps trevlin_${dep})
  endforeach()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(public ${CMAKE_CURRENT_SOURCE_DIR} ${M_INCLUDE})
  set(private)
  # Every folder of the module but impl is public: ker and ftr, and the
  # family folders of mms.
  file(GLOB folders LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(d IN LISTS folders)
    get_filename_component(n ${d} NAME)
    if(IS_DIRECTORY ${d} AND NOT n STREQUAL "impl")
      list(APPEND public ${d})
    endif()
  endforeach()
  if(M_PUBLIC_HEADERS)
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/public)
    file(REMOVE_RECURSE ${dir})
    file(MAKE_DIRECTORY ${dir})
    foreach(h IN LISTS M_PUBLIC_HEADERS)
      get_filename_component(n ${h} NAME)
      file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${h} ${dir}/${n} SYMBOLIC)
    endforeach()
    list(APPEND public ${dir})
  endif()
  foreach(d impl ker/impl ftr/impl)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${d})
      list(APPEND private ${CMAKE_CURRENT_SOURCE_DIR}/${d})
      # Family folders of an impl directory (mms: framework, mapped, ...)
      # are include directories too, so headers keep their bare names.
      file(GLOB families LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*)
      foreach(f IN LISTS families)
        if(IS_DIRECTORY ${f})
          list(APPEND private ${f})
        endif()
      endforeach()
    endif()
  endforeach()
  trevlin_area(trevlin_${mod} SOURCES ${srcs} DEPS ${deps} LIBS ${M_LIBS} INCLUDE ${public}
    PRIVATE_INCLUDE ${private})
  add_library(trevlin_${mod}_internals INTERFACE)
  target_include_directories(trevlin_${mod}_internals INTERFACE ${private})
  target_link_libraries(trevlin_${mod}_internals INTERFACE trevlin_${mod}_api)
  set_property(GLOBAL PROPERTY TREVLIN_DEPS_${mod} ${M_DEPS})
endfunction()

# trevlin_python_test(<name> MODULE <unittest module> [PATH <dirs>...]
#                     [ENV <VAR=value>...] [WORKING_DIRECTORY <dir>]
#                     [SPLIT CLASSES|METHODS])
#   A Python test: a plain python3 runs `-m unittest -v <module>` with the
#   build's Python modules, PATH, the test's folder and the shared Python
#   test support (tests/support) on PYTHONPATH. The interpreter is not
#   instrumented, so a sanitizer build preloads the sanitizer runtimes and
#   leaves out leak detection for the interpreter's own allocations.
function(trevlin_python_test name)
  cmake_parse_arguments(P "" "MODULE;WORKING_DIRECTORY;SPLIT" "PATH;ENV" ${ARGN})
  if(NOT TARGET trevlin)
    return()
  endif()
  set(path ${CMAKE_BINARY_DIR}/python ${P_PATH} ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests/support)
  list(JOIN path ":" pythonpath)
  set(env "PYTHONPATH=${pythonpath}" ${P_ENV})
  if(TREVLIN_SANITIZE)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
      OUTPUT_VARIABLE asan OUTPUT_STRIP_TRAILING_WHITESPACE)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libubsan.so
      OUTPUT_VARIABLE ubsan OUTPUT_STRIP_TRAILING_WHITESPACE)
    list(APPEND env "LD_PRELOAD=${asan}:${ubsan}" "ASAN_OPTIONS=detect_leaks=0")
  endif()
  if(NOT P_WORKING_DIRECTORY)
    set(P_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  # SPLIT CLASSES or METHODS: a long module runs as one test per class or
  # per test method (read from the module's source), so its parts run side
  # by side.
  set(runs ${P_MODULE})
  if(P_SPLIT)
    set(runs)
    file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/${P_MODULE}.py lines REGEX "^(class |    def test)")
    set(class)
    foreach(line IN LISTS lines)
      if(line MATCHES "^class ([A-Za-z0-9_]+)")
        set(class ${CMAKE_MATCH_1})
      elseif(line MATCHES "^    def (test[A-Za-z0-9_]*)" AND class)
        if(P_SPLIT STREQUAL "METHODS")
          list(APPEND runs ${P_MODULE}.${class}.${CMAKE_MATCH_1})
        else()
          list(APPEND runs ${P_MODULE}.${class})
        endif()
      endif()
    endforeach()
    list(REMOVE_DUPLICATES runs)
  endif()
  foreach(run IN LISTS runs)
    set(test ${name})
    if(P_SPLIT)
      string(REPLACE "${P_MODULE}." "${name}." test ${run})
    endif()
    add_test(NAME ${test} COMMAND ${Python3_EXECUTABLE} -m unittest -v ${run}
      WORKING_DIRECTORY ${P_WORKING_DIRECTORY})
    # Started before the suites: a module runs many tests in one process.
    set_tests_properties(${test} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 600 COST 100)
  endforeach()
endfunction()

# trevlin_packages(<targets> PACKAGES <folders>...)
#   An area whose sources sit in package folders (platform/mesh: core,
#   tri, tet, ...). The area's lists name each source bare, as before; a
#   bare name that is not in the area's directory is taken from the package
#   folder that holds it. The folders are include directories of the area,
#   public ones through <area>_api when it exists, so headers keep their
#   bare names too.
function(trevlin_packages)
  cmake_parse_arguments(P "" "" "PACKAGES" ${ARGN})
  set(dirs)
  foreach(p IN LISTS P_PACKAGES)
    list(APPEND dirs ${CMAKE_CURRENT_SOURCE_DIR}/${p})
  endforeach()
  foreach(t IN LISTS P_UNPARSED_ARGUMENTS)
    get_target_property(srcs ${t} SOURCES)
    set(found)
    foreach(s IN LISTS srcs)
      get_filename_component(path ${s} ABSOLUTE)
      if(NOT EXISTS ${path})
        get_filename_component(n ${s} NAME)
        foreach(p IN LISTS P_PACKAGES)
          if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${p}/${n})
            set(s ${CMAKE_CURRENT_SOURCE_DIR}/${p}/${n})
            break()
          endif()
        endforeach()
      endif()
      list(APPEND found ${s})
    endforeach()
    set_property(TARGET ${t} PROPERTY SOURCES ${found})
    if(TARGET ${t}_api)
      target_include_directories(${t}_api INTERFACE ${dirs})
    else()
      target_include_directories(${t} PRIVATE ${dirs})
    endif()
  endforeach()
endfunction()
