#include "plugins/jitter/JitterAnalysis.h"

#include "plugins/jitter/RecordPreparation.h"

#include <cmath>
#include <iterator>
#include <vector>

namespace osc::jitter {

namespace {

constexpr const char* kViewTitles[] = {"  JitterTrend",    "  JitterHist",      "  JitterEye",
                                       "  JitterSpectrum", "  JitterBathWave", "  JitterQWave"};
constexpr const char* kEyeResultNames[] = {"ZeroLevel", "OneLevel",        "EyeAmplitude", "EyeHeight",
                                           "EyeWidth",  "ExtinctionRatio", "QFactor",      "EyeCrossRatio"};
constexpr const char* kJitterResultNames[] = {"TJ", "TJ@BER-12", "DJ", "PJ", "RJ", "DDJ", "DCD", "ISI"};

} // namespace

JitterAnalysis::JitterAnalysis()
    : decompositionStats_{"TjBER", "Tj", "Rj", "Dj"},
      tieStats_{"TIEMean", "TIEPeak", "TIERms", "PjMean", "PjPeak", "PjRms", "CCjMean", "CCjPeak", "CCjRms"},
      componentStats_{"Tj", "Rj", "DDj", "DCD", "Pj", "ISI"}
{
    for (const char* name : kEyeResultNames) eyeResultTexts_[name] = missingValueText_;
    for (const char* name : kJitterResultNames) jitterResultTexts_[name] = missingValueText_;
}

const std::string& JitterAnalysis::ViewTitle(std::size_t view) const
{
    static const std::vector<std::string> titles(std::begin(kViewTitles), std::end(kViewTitles));
    return titles.at(view < titles.size() ? view : 0);
}

std::optional<StatisticEntry> JitterAnalysis::FindDecompositionStat(const std::string& name) const
{
    return decompositionStats_.Find(name);
}
std::optional<StatisticEntry> JitterAnalysis::FindTieStat(const std::string& name) const { return tieStats_.Find(name); }
std::optional<StatisticEntry> JitterAnalysis::FindComponentStat(const std::string& name) const
{
    return componentStats_.Find(name);
}

float JitterAnalysis::EntryMaximum(const StatisticEntry& e) { return e.Series() ? e.Series()->Maximum() : 0.0f; }
float JitterAnalysis::EntryMinimum(const StatisticEntry& e) { return e.Series() ? e.Series()->Minimum() : 0.0f; }
std::int32_t JitterAnalysis::EntryCount(const StatisticEntry& e) { return e.Series() ? e.Series()->Count() : 0; }

void JitterAnalysis::SetSpectrumAnalyzer(const SpectrumAnalyzer& a)
{
    spectrumAnalyzer_.SetPj(a.Pj());
    spectrumAnalyzer_.SetRj(a.Rj());
}

void JitterAnalysis::SetAnalysisType(std::int32_t t)
{
    if (t == analysisType_) return;
    analysisType_ = t;
    if (t == 0) {
        decompositionMethod_ = 0;
    } else if (t == 1 || t == 2) {
        decompositionMethod_ = t;
    }
}

JitterResult JitterAnalysis::CollectJitterResult() const
{
    JitterComponents c;
    if (decompositionMethod_ == 0) {
        c = spectrumAnalyzer_.GetComponents();
    } else if (decompositionMethod_ == 1) {
        c = decomposition_.GetMJSQAnalyzer().GetComponents();
    } else {
        c = decomposition_.GetNQScaleAnalyzer().GetComponents();
    }
    const float rate = record_.SampleRate();
    JitterResult r;
    r.SetTiePeak(record_.tiePeakSamples / rate);
    r.SetDj(c.Dj() / rate);
    r.SetRj(c.Rj() / rate);
    r.SetTj(c.Tj() / rate);
    r.SetTjAtBer(c.TjAtBer() / rate);
    r.SetIsi(record_.isiSamples / rate);
    r.SetDdj(record_.ddjSamples / rate);
    r.SetDcd(record_.dcdSamples / rate);
    r.SetPj(record_.jitterResult.Pj() / rate);
    return r;
}

SampleFileStatus JitterAnalysis::ReplaceSamples(const std::string& path, std::int32_t maxCount, bool convertNextLine)
{
    std::vector<float> values;
    const SampleFileStatus status = SampleFile::Read(path, maxCount, convertNextLine, values);
    if (status == SampleFileStatus::Ok) record_.SetSamples(std::move(values));
    return status;
}

SampleFileStatus JitterAnalysis::LoadSampleFile()
{
    if (record_.SampleCount() != 0) return SampleFileStatus::Ok;
    return ReplaceSamples(dataFilePath_, SampleFile::kMaxFileSamples, true);
}

SampleFileStatus JitterAnalysis::LoadSamples(const std::string& path, std::int32_t maxCount)
{
    return ReplaceSamples(path, maxCount, false);
}

bool JitterAnalysis::SetRawSamples(const std::uint16_t* values, float sampleInterval)
{
    if (values == nullptr) return false;
    if (!(sampleInterval > 0.0f) || !std::isfinite(sampleInterval)) return false;
    std::vector<float> samples;
    for (const std::uint16_t* v = values; *v != 0; ++v) samples.push_back(SampleFile::ScaleRaw(*v));
    record_.SetSamples(std::move(samples));
    record_.SetSampleRate(1.0f / sampleInterval);
    return true;
}

void JitterAnalysis::PrepareRecord() { RecordPreparation::Prepare(record_, settings_); }

void JitterAnalysis::ComputeTie()
{
    if (!record_.ComputeTieCore()) record_.tieHistogram.clear();
}

void JitterAnalysis::FindSignalLevels() { RecordPreparation::FindSignalLevels(record_, settings_); }

} // namespace osc::jitter
