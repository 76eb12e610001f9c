# Numeric kernels: unit cases plus a cross-check against independent numpy computations.
osc_add_gtest(jitter_numeric_test
  SOURCES
    cubic_spline_test.cpp
    fit_test.cpp
    fft_window_test.cpp
    spectrum_test.cpp
    integration_test.cpp
  LIBS osc_jitter)

# The tool prints seeded inputs with the kernels' results; the script recomputes them with
# numpy under the system interpreter (where Debian's python3-numpy lives).
add_executable(jitter_numeric_vectors numeric_vectors_main.cpp)
target_link_libraries(jitter_numeric_vectors PRIVATE osc_jitter)
set_target_properties(jitter_numeric_vectors PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_test(NAME jitter_numeric_crosscheck
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/check_numeric_vectors.py
          $<TARGET_FILE:jitter_numeric_vectors>)
set_tests_properties(jitter_numeric_crosscheck PROPERTIES TIMEOUT 120)
