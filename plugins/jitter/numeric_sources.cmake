# Numeric kernels of the jitter library: spline, fits, transforms, integration.
set(JITTER_NUMERIC_SOURCES
  cubicspline/TriDiagonalMatrixF.cpp
  cubicspline/CubicSpline.cpp
  QuadraticFit.cpp
  FitPrimitives.cpp
  RadixFft.cpp
  WindowFunctions.cpp
  SpectrumEstimate.cpp
  Integrator.cpp
  StatisticalAnalyzer.cpp
)
