# Record, settings, histogram, sample files and the analysis object of the jitter library.
set(JITTER_CORE_SOURCES
  SignalRecord.cpp
  JitterSettings.cpp
  HistAverage.cpp
  Histogram.cpp
  HistogramPeaks.cpp
  HistogramStatistics.cpp
  SampleFile.cpp
  RecordPreparation.cpp
  JitterAnalysis.cpp
)
