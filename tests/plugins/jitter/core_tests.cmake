# Record, settings, histogram, sample files and record preparation.
set(JITTER_SAMPLE_DIR ${CMAKE_CURRENT_BINARY_DIR}/samples)
set(JITTER_SAMPLE_FILES ${JITTER_SAMPLE_DIR}/two_level.txt ${JITTER_SAMPLE_DIR}/prbs7_nrz.txt
    ${JITTER_SAMPLE_DIR}/prbs7_jitter.txt ${JITTER_SAMPLE_DIR}/prbs7_rj.txt ${JITTER_SAMPLE_DIR}/prbs7_ddj.txt
    ${JITTER_SAMPLE_DIR}/prbs7_eye.txt ${JITTER_SAMPLE_DIR}/prbs7_eye_rj.txt ${JITTER_SAMPLE_DIR}/prbs7_run.txt)
add_custom_command(
  OUTPUT ${JITTER_SAMPLE_FILES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${JITTER_SAMPLE_DIR}
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/gen_jitter_samples.py two-level
          --count 2000 --out ${JITTER_SAMPLE_DIR}/two_level.txt
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/gen_jitter_samples.py prbs7
          --ui 20 --bits 508 --low -0.4 --high 0.4 --rise 4 --out ${JITTER_SAMPLE_DIR}/prbs7_nrz.txt
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/gen_jitter_samples.py prbs7
          --ui 12.5 --bits 4064 --rise 3 --rj 0.3 --pj-amp 0.5 --pj-period 37 --noise 0.01
          --out ${JITTER_SAMPLE_DIR}/prbs7_jitter.txt
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/gen_jitter_samples.py prbs7
          --ui 16 --bits 6350 --rise 4 --rj 0.5 --seed 5 --out ${JITTER_SAMPLE_DIR}/prbs7_rj.txt
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/gen_jitter_samples.py prbs7
          --ui 32 --bits 2540 --rise 4 --ddj-amp 1 --out ${JITTER_SAMPLE_DIR}/prbs7_ddj.txt
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/gen_jitter_samples.py prbs7
          --ui 25 --bits 1270 --rise 5 --out ${JITTER_SAMPLE_DIR}/prbs7_eye.txt
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/gen_jitter_samples.py prbs7
          --ui 25 --bits 1270 --rise 5 --rj 1.0 --seed 9 --out ${JITTER_SAMPLE_DIR}/prbs7_eye_rj.txt
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/gen_jitter_samples.py prbs7
          --ui 20 --bits 50800 --rise 4 --rj 0.5 --pj-amp 0.75 --pj-period 37 --noise 0.005 --seed 13
          --out ${JITTER_SAMPLE_DIR}/prbs7_run.txt
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/gen_jitter_samples.py
  COMMENT "Generating jitter sample files")
add_custom_target(jitter_core_samples DEPENDS ${JITTER_SAMPLE_FILES})

set(JITTER_CORE_TEST_SOURCES
  SignalRecordTest.cpp
  JitterSettingsTest.cpp
  HistogramTest.cpp
  HistogramPeaksTest.cpp
  HistogramStatisticsTest.cpp
  SampleFileTest.cpp
  RecordPreparationTest.cpp
  EdgeFinderTest.cpp
  UnitIntervalTest.cpp
  SampledClockTest.cpp
  ClockRecoveryTest.cpp
  TieChainTest.cpp
  TieEndToEndTest.cpp
  EyeTest.cpp
  EyeEndToEndTest.cpp
  AnalysisObjectTest.cpp
  DecompositionTest.cpp
  RunTest.cpp
)
osc_add_gtest(jitter_core_test SOURCES ${JITTER_CORE_TEST_SOURCES} LIBS osc_jitter osc_test_support)
add_dependencies(jitter_core_test jitter_core_samples)
target_compile_definitions(jitter_core_test PRIVATE OSC_JITTER_SAMPLES="${JITTER_SAMPLE_DIR}")

# Cross-check against numpy: the tool writes inputs and its results, the script
# recomputes them independently.
add_executable(jitter_core_xcheck_tool jitter_core_xcheck_tool.cpp)
target_link_libraries(jitter_core_xcheck_tool PRIVATE osc_jitter)
set_target_properties(jitter_core_xcheck_tool PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_test(NAME jitter_core_xcheck
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/jitter_core_xcheck.py
          $<TARGET_FILE:jitter_core_xcheck_tool> ${CMAKE_CURRENT_BINARY_DIR}/xcheck)
set_tests_properties(jitter_core_xcheck PROPERTIES TIMEOUT 120)

add_executable(jitter_clock_xcheck_tool jitter_clock_xcheck_tool.cpp)
target_link_libraries(jitter_clock_xcheck_tool PRIVATE osc_jitter)
set_target_properties(jitter_clock_xcheck_tool PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_test(NAME jitter_clock_xcheck
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/jitter_clock_xcheck.py
          $<TARGET_FILE:jitter_clock_xcheck_tool> ${CMAKE_CURRENT_BINARY_DIR}/xcheck_clock)
set_tests_properties(jitter_clock_xcheck PROPERTIES TIMEOUT 120)

add_executable(jitter_tie_xcheck_tool jitter_tie_xcheck_tool.cpp)
target_link_libraries(jitter_tie_xcheck_tool PRIVATE osc_jitter)
set_target_properties(jitter_tie_xcheck_tool PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_test(NAME jitter_tie_xcheck
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/jitter_tie_xcheck.py
          $<TARGET_FILE:jitter_tie_xcheck_tool> ${CMAKE_CURRENT_BINARY_DIR}/xcheck_tie)
set_tests_properties(jitter_tie_xcheck PROPERTIES TIMEOUT 120)

add_executable(jitter_eye_xcheck_tool jitter_eye_xcheck_tool.cpp)
target_link_libraries(jitter_eye_xcheck_tool PRIVATE osc_jitter)
set_target_properties(jitter_eye_xcheck_tool PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_test(NAME jitter_eye_xcheck
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/jitter_eye_xcheck.py
          $<TARGET_FILE:jitter_eye_xcheck_tool> ${CMAKE_CURRENT_BINARY_DIR}/xcheck_eye)
set_tests_properties(jitter_eye_xcheck PROPERTIES TIMEOUT 120)

add_executable(jitter_stats_xcheck_tool jitter_stats_xcheck_tool.cpp)
target_link_libraries(jitter_stats_xcheck_tool PRIVATE osc_jitter)
set_target_properties(jitter_stats_xcheck_tool PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_test(NAME jitter_stats_xcheck
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/jitter_stats_xcheck.py
          $<TARGET_FILE:jitter_stats_xcheck_tool> ${CMAKE_CURRENT_BINARY_DIR}/xcheck_stats)
set_tests_properties(jitter_stats_xcheck PROPERTIES TIMEOUT 120)

# The statistic series under the thread sanitizer, built from its own source so the
# instrumented code is the series itself. The address build leaves it out: one program cannot
# carry both sanitizers (the thread build instruments it as it instruments everything).
if(NOT OSC_SANITIZE OR OSC_SANITIZE STREQUAL "thread")
add_executable(jitter_statistics_tsan StatisticsConcurrencyTest.cpp ${CMAKE_SOURCE_DIR}/plugins/jitter/StatisticSeries.cpp)
target_include_directories(jitter_statistics_tsan PRIVATE ${CMAKE_SOURCE_DIR}/plugins/jitter)
target_compile_options(jitter_statistics_tsan PRIVATE -fsanitize=thread -O1 -g)
target_link_options(jitter_statistics_tsan PRIVATE -fsanitize=thread)
target_link_libraries(jitter_statistics_tsan PRIVATE Threads::Threads)
set_target_properties(jitter_statistics_tsan PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_test(NAME jitter_statistics_tsan COMMAND jitter_statistics_tsan)
set_tests_properties(jitter_statistics_tsan PROPERTIES TIMEOUT 120 ENVIRONMENT "TSAN_OPTIONS=halt_on_error=1")
endif()

add_executable(jitter_decomposition_xcheck_tool jitter_decomposition_xcheck_tool.cpp)
target_link_libraries(jitter_decomposition_xcheck_tool PRIVATE osc_jitter)
set_target_properties(jitter_decomposition_xcheck_tool PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_test(NAME jitter_decomposition_xcheck
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/jitter_decomposition_xcheck.py
          $<TARGET_FILE:jitter_decomposition_xcheck_tool> ${CMAKE_CURRENT_BINARY_DIR}/xcheck_decomposition)
set_tests_properties(jitter_decomposition_xcheck PROPERTIES TIMEOUT 120)
