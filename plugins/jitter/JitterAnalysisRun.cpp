// The stages of JitterAnalysis in their fixed order, publishing and the one-call run.
#include "plugins/jitter/CurveViews.h"
#include "plugins/jitter/JitterAnalysis.h"
#include "plugins/jitter/RecordPreparation.h"
#include "plugins/jitter/ValueFormat.h"

#include <cmath>
#include <exception>
#include <limits>

namespace osc::jitter {

namespace {

// Edges a record needs for its TIE to join the accumulation.
constexpr std::size_t kMinAccumulatedEdges = 100;

constexpr std::int32_t kUnitVolt = 0;
constexpr std::int32_t kUnitSecond = 13;
constexpr std::int32_t kUnitPercent = 18;

} // namespace

bool JitterAnalysis::ApplyResetRule(bool stopOnChangeWithFewEdges)
{
    const bool enoughEdges = record_.edges.size() >= kMinAccumulatedEdges;
    if (record_.uiSamples != record_.referenceUi || record_.SampleRate() != record_.savedSampleRate) {
        ResetAccumulation();
        record_.savedSampleRate = record_.SampleRate();
        record_.referenceUi = record_.uiSamples;
        return stopOnChangeWithFewEdges ? enoughEdges : false;
    }
    if (!enoughEdges) {
        ResetAccumulation();
        return false;
    }
    return true;
}

void JitterAnalysis::RecoverClock()
{
    if (!record_.RecoverClockEdges()) {
        ResetAccumulation();
        return;
    }
    ApplyResetRule(false);
}

void JitterAnalysis::ComputeEyeDiagram()
{
    try {
        eyeDiagram_.ComputeEye(record_);
    } catch (const std::exception&) {
        // An allocation failure ends the stage; earlier results stay.
    }
}

void JitterAnalysis::ComputeSpectrum()
{
    try {
        spectrumAnalyzer_.SpectrumView(record_);
    } catch (const std::exception&) {
    }
}

void JitterAnalysis::ComputeBathAndQWave()
{
    MJSQAnalyzer& mjsq = decomposition_.mjsq;
    mjsq.Analyze(record_);
    CurveViews::BathtubView(mjsq);
    CurveViews::QScaleView(mjsq, record_);
    PublishResults();
}

EyeSummary JitterAnalysis::CollectEyeSummary() const
{
    EyeSummary e;
    e.SetOneLevel(eyeDiagram_.OneLevel());
    e.SetZeroLevel(eyeDiagram_.ZeroLevel());
    e.SetEyeAmplitude(eyeDiagram_.EyeAmplitude());
    e.SetEyeHeight(eyeDiagram_.EyeHeight());
    e.SetEyeWidth(eyeDiagram_.EyeWidth());
    e.SetEyeCrossRatio(eyeDiagram_.EyeCrossRatio());
    e.SetExtinctionRatio(eyeDiagram_.ExtinctionRatio());
    e.SetQFactor(eyeDiagram_.QFactor());
    return e;
}

void JitterAnalysis::FormatEyeTexts(const EyeSummary& e, ResultTextMap& texts)
{
    const std::int32_t base = ValueFormat::kBasePrefix;
    texts["ZeroLevel"] = ValueFormat::FormatWithUnit(base, kUnitVolt, 3, true, e.ZeroLevel());
    texts["OneLevel"] = ValueFormat::FormatWithUnit(base, kUnitVolt, 3, true, e.OneLevel());
    texts["EyeAmplitude"] = ValueFormat::FormatWithUnit(base, kUnitVolt, 3, true, e.EyeAmplitude());
    texts["EyeHeight"] = ValueFormat::FormatWithUnit(base, kUnitVolt, 3, true, e.EyeHeight());
    texts["EyeWidth"] = ValueFormat::FormatWithUnit(base, kUnitSecond, 3, true, e.EyeWidth());
    texts["ExtinctionRatio"] = ValueFormat::FormatFixed(3, e.ExtinctionRatio());
    texts["QFactor"] = ValueFormat::FormatFixed(3, e.QFactor());
    texts["EyeCrossRatio"] = ValueFormat::FormatWithUnit(base, kUnitPercent, 2, true, e.EyeCrossRatio());
}

void JitterAnalysis::PublishResults()
{
    const JitterResult r = CollectJitterResult();
    struct Row {
        StatisticTable* table;
        const char* name;
        float value;
    };
    const Row rows[] = {
        {&decompositionStats_, "TjBER", r.TjAtBer()}, {&decompositionStats_, "Tj", r.Tj()},
        {&decompositionStats_, "Rj", r.Rj()},         {&decompositionStats_, "Dj", r.Dj()},
        {&tieStats_, "TIEPeak", r.TiePeak()},         {&tieStats_, "PjPeak", r.Pj()},
        {&componentStats_, "DCD", r.Dcd()},           {&componentStats_, "DDj", r.Ddj()},
        {&componentStats_, "ISI", r.Isi()},
    };
    for (const Row& row : rows) {
        if (std::optional<StatisticEntry> entry = row.table->Find(row.name)) entry->Set(static_cast<double>(row.value));
    }
    FormatEyeTexts(CollectEyeSummary(), eyeResultTexts_);
    if (settings_.AutoBitRate()) settings_.StoreMeasuredBitRate(record_.SampleRate() / record_.uiSamples);
}

void JitterAnalysis::AnalyzeAll()
{
    if (settings_.SettingsChanged()) {
        ResetAccumulation();
        settings_.SetSettingsChanged(false);
    }
    if (!record_.HasSampleBuffer()) return;
    const std::int32_t n = record_.SampleCount();
    if (n < RecordPreparation::kMinSamples) {
        if (n > 0) {
            RecordPreparation::DiscardShortRecord(record_);
            ResetAccumulation();
        }
        return;
    }
    if (n > RecordPreparation::kMaxSamples) {
        record_.SetSampleCount(RecordPreparation::kMaxSamples);
    } else {
        float lo = std::numeric_limits<float>::infinity();
        float hi = -std::numeric_limits<float>::infinity();
        const float* s = record_.Samples();
        for (std::int32_t i = 0; i < n; ++i) {
            if (std::isnan(s[i])) continue;
            lo = std::min(lo, s[i]);
            hi = std::max(hi, s[i]);
        }
        if (!(hi - lo >= RecordPreparation::kMinSpan)) {
            ResetAccumulation();
            return;
        }
    }
    FindSignalLevels();
    if (!record_.RecoverClockEdges()) {
        ResetAccumulation();
        return;
    }
    if (!ApplyResetRule(true)) return;
    if (!record_.ComputeTieCore()) {
        ResetAccumulation();
        return;
    }
    record_.TrendView();
    record_.TieHistogramView();
    eyeDiagram_.ComputeEye(record_);
    spectrumAnalyzer_.Analyze(record_);
    spectrumAnalyzer_.SpectrumView(record_);
    decomposition_.mjsq.Analyze(record_);
    CurveViews::BathtubView(decomposition_.mjsq);
    CurveViews::QScaleView(decomposition_.mjsq, record_);
    PublishResults();
}

} // namespace osc::jitter
