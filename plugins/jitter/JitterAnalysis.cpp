#include "JitterAnalysis.h"

#include "RecordPreparation.h"

#include <cmath>
#include <vector>

namespace osc::jitter {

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

void JitterAnalysis::FindSignalLevels() { RecordPreparation::FindSignalLevels(record_, settings_); }

} // namespace osc::jitter
