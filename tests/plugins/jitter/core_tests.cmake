# Record, settings, histogram, sample files and record preparation.
set(JITTER_SAMPLE_DIR ${CMAKE_CURRENT_BINARY_DIR}/samples)
set(JITTER_SAMPLE_FILES ${JITTER_SAMPLE_DIR}/two_level.txt ${JITTER_SAMPLE_DIR}/prbs7_nrz.txt)
add_custom_command(
  OUTPUT ${JITTER_SAMPLE_FILES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${JITTER_SAMPLE_DIR}
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/gen_jitter_samples.py two-level
          --count 2000 --out ${JITTER_SAMPLE_DIR}/two_level.txt
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/gen_jitter_samples.py prbs7
          --ui 20 --bits 508 --low -0.4 --high 0.4 --rise 4 --out ${JITTER_SAMPLE_DIR}/prbs7_nrz.txt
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
