# Numeric kernels of the jitter library (spline, solvers, fits, FFT, integration).
set(JITTER_NUMERIC_SOURCES)
