#pragma once
// The entry object of the jitter and eye analysis: it owns the record under analysis and
// the settings, takes samples in from files or a raw list, and runs the stages on the
// caller's thread. One thread uses an object at a time.
#include "JitterSettings.h"
#include "SampleFile.h"
#include "SignalRecord.h"

#include <cstdint>
#include <string>

namespace osc::jitter {

class JitterAnalysis {
public:
    static constexpr const char* kDefaultDataFile = "/4gdata.txt";

    JitterAnalysis() = default;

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

private:
    SampleFileStatus ReplaceSamples(const std::string& path, std::int32_t maxCount, bool convertNextLine);

    JitterSettings settings_;
    SignalRecord record_;
    std::string dataFilePath_ = kDefaultDataFile;
};

} // namespace osc::jitter
