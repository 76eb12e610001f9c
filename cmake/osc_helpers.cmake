# osc_add_gtest(<name> SOURCES <files...> LIBS <targets...>)
# One GoogleTest program per suite; ctest runs each program as one test. Its main
# (tests/support/test_main.cpp) switches the lock-order check on.
# The suite's files compile as one unit (a unity build: the GoogleTest and project headers
# are parsed once per program instead of once per file). Names at file scope of one test file
# (helpers in an anonymous namespace, static functions) are therefore seen by the files after
# it in the same program: give them distinct names, or mark a file that cannot share its unit
# with set_source_files_properties(<file> PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON).
# One unit per program (no batch limit) keeps the tests in the order of SOURCES, as before.
function(osc_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} osc_test_main GTest::gtest GTest::gmock Threads::Threads)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    UNITY_BUILD ${OSC_UNITY_BUILD} UNITY_BUILD_BATCH_SIZE 0)
  # In a unity build every test file counts as included, so GCC would warn about each fixture
  # that derives from a type in an anonymous namespace.
  if(OSC_UNITY_BUILD)
    target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES TIMEOUT 120
    ENVIRONMENT "OSC_TEST_SRC=${CMAKE_SOURCE_DIR}")
endfunction()

# osc_add_bench(<name> SOURCES <files...> LIBS <targets...>)
function(osc_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main Threads::Threads)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
