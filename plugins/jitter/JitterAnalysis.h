#pragma once
// The entry object of the jitter and eye analysis: it owns the record under analysis, the
// settings, the decomposition analyzers, the eye diagram and the places where results
// are kept by name (statistic tables feeding running statistics, result texts). It runs
// on the caller's thread; one thread uses an object at a time.
#include "plugins/jitter/DecompositionSet.h"
#include "plugins/jitter/EyeDiagram.h"
#include "plugins/jitter/EyeSummary.h"
#include "plugins/jitter/JitterSettings.h"
#include "plugins/jitter/SampleFile.h"
#include "plugins/jitter/SignalRecord.h"
#include "plugins/jitter/SpectrumAnalyzer.h"
#include "plugins/jitter/StatisticTable.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace osc::jitter {

using ResultTextMap = std::map<std::string, std::string>;

class JitterAnalysis {
public:
    static constexpr const char* kDefaultDataFile = "/4gdata.txt";
    static constexpr float kEyeKeyTolerance = 0.1f;

    JitterAnalysis();

    JitterSettings& Settings() { return settings_; }
    const JitterSettings& Settings() const { return settings_; }

    SignalRecord GetRecord() const { return record_; }
    void SetRecord(const SignalRecord& record) { record_ = record; }
    const SignalRecord& Record() const { return record_; }
    SignalRecord& Record() { return record_; }

    // Empties the TIE histogram accumulated over records.
    void ResetAccumulation() { record_.tieHistogram.clear(); }

    // --- samples in --------------------------------------------------------------------
    const std::string& DataFilePath() const { return dataFilePath_; }
    void SetDataFilePath(const std::string& path) { dataFilePath_ = path; }
    // Reads the object's sample file when the record holds no samples yet (Ok without
    // reading otherwise). On failure the record keeps what it held.
    SampleFileStatus LoadSampleFile();
    // Replaces the record's samples with at most maxCount values of a file; on failure the
    // record keeps what it held.
    SampleFileStatus LoadSamples(const std::string& path, std::int32_t maxCount);
    // Takes raw 16-bit converter codes up to (not including) the first 0, on the same
    // scale as a file's readings, with their sample interval in seconds. False, and
    // nothing changed, for a null list or an interval that is not a positive number.
    bool SetRawSamples(const std::uint16_t* values, float sampleInterval);

    // --- preparation ---------------------------------------------------------------------
    void PrepareRecord();
    void FindSignalLevels();

    // --- stages ----------------------------------------------------------------------------
    // TIE of the record; a failure also empties the accumulated TIE histogram.
    void ComputeTie();
    JitterCurve ComputeTrend() const { return record_.TrendView(); }
    JitterCurve ComputeHistogram() const { return record_.TieHistogramView(); }
    // Jitter spectrum, periodic and random jitter of the record.
    void ComputeSpectrum();
    // Clock recovery and the reset rule of the accumulated TIE histogram.
    void RecoverClock();
    void ComputeEyeDiagram();
    // Tail-fit decomposition with its views, then PublishResults.
    void ComputeBathAndQWave();
    void PublishResults();
    EyeSummary CollectEyeSummary() const;
    // Every stage in one call (the file-driven and remote runs use this).
    void AnalyzeAll();
    // The eye texts of a summary, one per result name.
    static void FormatEyeTexts(const EyeSummary& e, ResultTextMap& texts);

    // --- results by name -------------------------------------------------------------------
    // Copies of the first entry of a name; no value when the table has none.
    std::optional<StatisticEntry> FindDecompositionStat(const std::string& name) const;
    std::optional<StatisticEntry> FindTieStat(const std::string& name) const;
    std::optional<StatisticEntry> FindComponentStat(const std::string& name) const;
    static float EntryMaximum(const StatisticEntry& e);
    static float EntryMinimum(const StatisticEntry& e);
    static std::int32_t EntryCount(const StatisticEntry& e);
    static double EntryValue(const StatisticEntry& e) { return e.Value(); }
    StatisticTable& DecompositionStats() { return decompositionStats_; }
    StatisticTable& TieStats() { return tieStats_; }
    StatisticTable& ComponentStats() { return componentStats_; }
    const ResultTextMap& EyeResultTexts() const { return eyeResultTexts_; }
    ResultTextMap& EyeResultTexts() { return eyeResultTexts_; }
    const ResultTextMap& JitterResultTexts() const { return jitterResultTexts_; }
    ResultTextMap& JitterResultTexts() { return jitterResultTexts_; }
    const std::string& MissingValueText() const { return missingValueText_; }
    // Titles of the trend, histogram, eye, spectrum, bathtub and Q views.
    const std::string& ViewTitle(std::size_t view) const;

    // The analyzer chosen by decompositionMethod, turned into a result in seconds.
    JitterResult CollectJitterResult() const;

    // --- members -------------------------------------------------------------------------------
    EyeDiagram GetEyeDiagram() const { return eyeDiagram_; }
    void SetEyeDiagram(const EyeDiagram& eye) { eyeDiagram_ = eye; }
    EyeDiagram& Eye() { return eyeDiagram_; }
    SpectrumAnalyzer GetSpectrumAnalyzer() const { return spectrumAnalyzer_; }
    void SetSpectrumAnalyzer(const SpectrumAnalyzer& a);
    SpectrumAnalyzer& Spectrum() { return spectrumAnalyzer_; }
    Histogram GetDecompositionHistogram() const { return decomposition_.jitterHistogram; }
    void SetDecompositionSet(const DecompositionSet& set) { decomposition_ = set; }
    DecompositionSet& Decomposition() { return decomposition_; }
    std::int32_t DecompositionMethod() const { return decompositionMethod_; }
    void SetDecompositionMethod(std::int32_t m) { decompositionMethod_ = m; }
    std::int32_t AuxMode() const { return auxMode_; }
    void SetAuxMode(std::int32_t m) { auxMode_ = m; }
    std::int32_t AnalysisType() const { return analysisType_; }
    void SetAnalysisType(std::int32_t t);

private:
    // Keeps the accumulated TIE histogram only while rate and unit interval stay and the
    // record has enough edges; false when the run should stop.
    bool ApplyResetRule(bool stopOnChangeWithFewEdges);
    SampleFileStatus ReplaceSamples(const std::string& path, std::int32_t maxCount, bool convertNextLine);

    JitterSettings settings_;
    StatisticTable decompositionStats_;
    StatisticTable tieStats_;
    StatisticTable componentStats_;
    SignalRecord record_;
    std::int32_t decompositionMethod_ = 0;
    std::int32_t auxMode_ = 0;
    std::int32_t analysisType_ = 1;
    SpectrumAnalyzer spectrumAnalyzer_;
    DecompositionSet decomposition_;
    EyeDiagram eyeDiagram_{kEyeKeyTolerance};
    ResultTextMap eyeResultTexts_;
    ResultTextMap jitterResultTexts_;
    std::string dataFilePath_ = kDefaultDataFile;
    std::string missingValueText_ = "------";
};

} // namespace osc::jitter
