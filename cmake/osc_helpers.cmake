# osc_add_module(<folder>)
# Adds a subsystem's folder. The folders named in OSC_UNITY_FOLDERS (and the folders below them)
# compile their libraries as unity builds when OSC_UNITY_BUILD is on: their files are small and
# each one parses the same toolkit and project headers, so batches of OSC_UNITY_BATCH files per
# unit spend that time once per batch. As in the test programs, names at file scope (anonymous
# namespaces, static functions and variables, macros, types defined in a source file) are seen
# by the files after them in the same batch: give them distinct names, or keep a file out of the
# batches with set_source_files_properties(<file> PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON) in
# its folder's CMakeLists.txt; scripts/unity_collisions.py lists the files that need it.
set(OSC_UNITY_BATCH 8 CACHE STRING "Source files per unit in the unity-built libraries")
set(OSC_UNITY_FOLDERS "usr_lib;widgets;ui;plugins" CACHE STRING
  "Folders (with the folders below them) whose libraries are unity builds, e.g. usr_lib;widgets;ui;plugins")
# Folders below those that compile file by file: their files were never checked for the names a
# batch shares (scripts/unity_collisions.py).
set(OSC_UNITY_KEEP_OUT "plugins/utility;plugins/libHaru;plugins/web_ctrl_lib")
# A source file with a `using namespace` at file scope changes what the names of every file after
# it in its batch mean: it compiles alone.
function(osc_unity_keep_out_using_namespace dir)
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_sub IN LISTS _subdirs)
    osc_unity_keep_out_using_namespace(${_sub})
  endforeach()
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(_target IN LISTS _targets)
    get_target_property(_sources ${_target} SOURCES)
    if(NOT _sources)
      continue()
    endif()
    foreach(_source IN LISTS _sources)
      get_filename_component(_path ${_source} ABSOLUTE BASE_DIR ${dir})
      if(_path MATCHES "\\.cpp$" AND EXISTS ${_path})
        file(STRINGS ${_path} _using REGEX "^using namespace ")
        if(_using)
          set_source_files_properties(${_path} DIRECTORY ${dir} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        endif()
      endif()
    endforeach()
  endforeach()
endfunction()

function(osc_add_module folder)
  set(_unity OFF)
  foreach(_top IN LISTS OSC_UNITY_FOLDERS)
    if(folder STREQUAL _top OR folder MATCHES "^${_top}/")
      set(_unity ${OSC_UNITY_BUILD})
    endif()
  endforeach()
  foreach(_out IN LISTS OSC_UNITY_KEEP_OUT)
    if(folder STREQUAL _out OR folder MATCHES "^${_out}/")
      set(_unity OFF)
    endif()
  endforeach()
  if(_unity)
    set(CMAKE_UNITY_BUILD ON)
    set(CMAKE_UNITY_BUILD_BATCH_SIZE ${OSC_UNITY_BATCH})
    # A type from a file's anonymous namespace counts as one from an included file's, so GCC
    # would warn about each class that holds or derives from one.
    get_directory_property(_options COMPILE_OPTIONS)
    add_compile_options($<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    add_subdirectory(${folder})
    set_directory_properties(PROPERTIES COMPILE_OPTIONS "${_options}")
    osc_unity_keep_out_using_namespace(${CMAKE_CURRENT_SOURCE_DIR}/${folder})
  else()
    set(CMAKE_UNITY_BUILD OFF)
    add_subdirectory(${folder})
  endif()
endfunction()

# The one setting behind every ceiling of the tests' waits (tests/support/patience.h for the C++
# suites, osc_program.ceiling for the end-to-end scripts) and behind ctest's time-outs: a whole
# factor on each. The waits name the ceilings their events need on a machine loaded five times
# over; raise the factor for a slower or busier machine (-DOSC_TEST_PATIENCE=3). Every test of a
# folder that adds one through the helpers below gets it (the raw add_test ones of that folder
# too): its TIMEOUT multiplied, and OSC_TEST_PATIENCE in its environment.
set(OSC_TEST_PATIENCE 1 CACHE STRING "Factor on every ceiling of the tests' waits and on ctest's time-outs")
if(NOT OSC_TEST_PATIENCE MATCHES "^[1-9][0-9]*$")
  message(FATAL_ERROR "OSC_TEST_PATIENCE must be a whole number of at least 1, not '${OSC_TEST_PATIENCE}'")
endif()
# Scales the tests of the folder being read once it has been read to its end.
function(osc_test_patience_here)
  get_property(_deferred DIRECTORY PROPERTY OSC_TEST_PATIENCE_DEFERRED)
  if(NOT _deferred)
    set_property(DIRECTORY PROPERTY OSC_TEST_PATIENCE_DEFERRED ON)
    cmake_language(DEFER CALL osc_apply_test_patience)
  endif()
endfunction()
function(osc_apply_test_patience)
  get_property(_tests DIRECTORY PROPERTY TESTS)
  foreach(_test IN LISTS _tests)
    get_test_property(${_test} TIMEOUT _timeout)
    if(_timeout)
      math(EXPR _timeout "${_timeout} * ${OSC_TEST_PATIENCE}")
      set_tests_properties(${_test} PROPERTIES TIMEOUT ${_timeout})
    endif()
    set_property(TEST ${_test} APPEND PROPERTY ENVIRONMENT_MODIFICATION "OSC_TEST_PATIENCE=set:${OSC_TEST_PATIENCE}")
  endforeach()
endfunction()

# osc_add_gtest(<name> SOURCES <files...> LIBS <targets...>)
# One GoogleTest program per suite; ctest runs each program as one test. Its main
# (tests/support/test_main.cpp) switches the lock-order check on.
# The suite's files compile as one unit (a unity build: the GoogleTest and project headers
# are parsed once per program instead of once per file). Names at file scope of one test file
# (helpers in an anonymous namespace, static functions) are therefore seen by the files after
# it in the same program: give them distinct names, or mark a file that cannot share its unit
# with set_source_files_properties(<file> PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON).
# One unit per program (no batch limit) keeps the tests in the order of SOURCES, as before.
set(OSC_TEST_OPTIMIZE "-Og" CACHE STRING "Optimisation of the test programs' own sources in a Release build")
function(osc_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  osc_test_patience_here()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} osc_test_main GTest::gtest GTest::gmock Threads::Threads)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    UNITY_BUILD ${OSC_UNITY_BUILD} UNITY_BUILD_BATCH_SIZE 0)
  # In a unity build every test file counts as included, so GCC would warn about each fixture
  # that derives from a type in an anonymous namespace.
  if(OSC_UNITY_BUILD)
    target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
  # A suite's own code is checks and fixtures: optimised for debugging (about half the compile
  # time of -O2), while the libraries it tests keep the program's optimisation.
  target_compile_options(${name} PRIVATE $<$<CONFIG:Release>:${OSC_TEST_OPTIMIZE}>)
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES TIMEOUT 300
    ENVIRONMENT "OSC_TEST_SRC=${CMAKE_SOURCE_DIR}")
  if(OSC_E2E_NO_PRIVATE_NET)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK system_portmapper)
  endif()
endfunction()

# osc_add_bench(<name> SOURCES <files...> LIBS <targets...>)
# A benchmark program: outside the default build, built with the `benches` target.
function(osc_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  add_dependencies(benches ${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main Threads::Threads)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# osc_add_bench_program(<name> SOURCES <files...> LIBS <targets...>)
# A plain measuring program (its own main, no benchmark library) that a script of bench/ runs:
# built with the `benches` target like the others, into the build's bench/ folder.
function(osc_add_bench_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  add_dependencies(benches ${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} Threads::Threads)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# Whether this machine gives each end-to-end test a network of its own (tests/support/private_net.py);
# where it does not, those tests take turns at the machine's portmapper, and ctest runs them one
# at a time so that no test's time runs out while it waits for its turn.
execute_process(
  COMMAND /usr/bin/python3 -c "import sys; sys.path.insert(0, sys.argv[1]); import private_net; sys.exit(0 if private_net.namespaces_allowed() else 1)"
          ${CMAKE_SOURCE_DIR}/tests/support
  RESULT_VARIABLE OSC_E2E_NO_PRIVATE_NET OUTPUT_QUIET ERROR_QUIET)
if(OSC_E2E_NO_PRIVATE_NET)
  message(STATUS "End-to-end tests: no private network here; they take turns at the portmapper")
endif()

# An end-to-end test keeps about two cores busy (the program's threads, its X server and the
# script's screen reads). On a machine with more than two cores ctest counts each as two of its
# -j slots, so a whole-suite run does not start more of them than the cores can carry: a loaded
# program misses the tests' ceilings where a user's never would. (Two cores: one slot each, as
# before, or the run would lose its overlap of waits.)
# The cores counted are those this process may run on (nproc, as `make test` counts its -j), not
# all the machine has: a run confined to two cores (a container's cpuset, taskset) is a two-core
# run, where two slots per test would run the end-to-end tests one at a time.
execute_process(COMMAND nproc OUTPUT_VARIABLE OSC_HOST_CORES OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE osc_nproc_failed ERROR_QUIET)
if(osc_nproc_failed OR NOT OSC_HOST_CORES MATCHES "^[0-9]+$")
  cmake_host_system_information(RESULT OSC_HOST_CORES QUERY NUMBER_OF_LOGICAL_CORES)
endif()
if(OSC_HOST_CORES GREATER 2)
  set(OSC_E2E_PROCESSORS 2)
else()
  set(OSC_E2E_PROCESSORS 1)
endif()

# osc_add_e2e(<name> SCRIPT <file.py> [TIMEOUT <seconds>] [ARGS <extra arguments...>])
# An end-to-end test: a python script of this folder run as
#   <file.py> <source dir> <build dir> <extra arguments...>
# in a network of its own (tests/support/private_net.py: own loopback and portmapper), so these
# tests run side by side. It starts the program through tests/support/osc_program.py, whose
# lay_out_root copies the template root that the osc_e2e_template_root fixture prepares once
# per run. Exit status 77 counts as skipped (a tool the script needs is missing). The time-out
# is a ceiling of at least 480 s, as a loaded machine needs (times OSC_TEST_PATIENCE); the script's output is unbuffered,
# so a test that runs out of time shows how far it came.
function(osc_add_e2e name)
  cmake_parse_arguments(ARG "" "SCRIPT;TIMEOUT" "ARGS" ${ARGN})
  osc_test_patience_here()
  if(NOT ARG_TIMEOUT OR ARG_TIMEOUT LESS 480)
    set(ARG_TIMEOUT 480)
  endif()
  get_filename_component(script ${ARG_SCRIPT} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  add_test(NAME ${name}
    COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/support/private_net.py
            /usr/bin/python3 ${script} ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR} ${ARG_ARGS})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT} SKIP_RETURN_CODE 77
    FIXTURES_REQUIRED osc_e2e_template_root ENVIRONMENT PYTHONUNBUFFERED=1 PROCESSORS ${OSC_E2E_PROCESSORS})
  if(OSC_E2E_NO_PRIVATE_NET)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK system_portmapper)
  endif()
endfunction()

# osc_add_e2e_gtest(<name> SOURCES <files...> LIBS <targets...>)
# A GoogleTest program that registers a VXI-11 server with the portmapper: as osc_add_gtest,
# run in a network of its own like osc_add_e2e's tests.
function(osc_add_e2e_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  osc_test_patience_here()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} osc_test_main GTest::gtest GTest::gmock Threads::Threads)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name}
    COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/support/private_net.py
            $<TARGET_FILE:${name}> --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES TIMEOUT 300
    ENVIRONMENT "OSC_TEST_SRC=${CMAKE_SOURCE_DIR}")
  if(OSC_E2E_NO_PRIVATE_NET)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK system_portmapper)
  endif()
endfunction()
