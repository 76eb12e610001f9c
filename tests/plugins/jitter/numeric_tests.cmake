# Numeric kernels: unit cases plus a cross-check against independent numpy computations.
osc_add_gtest(jitter_numeric_test
  SOURCES
    cubic_spline_test.cpp
    fit_test.cpp
    fft_window_test.cpp
    spectrum_test.cpp
    integration_test.cpp
  LIBS osc_jitter)
