#pragma once
// Jitter sample files: text, one normalised reading per line (about -0.5 .. 0.5), each
// scaled onto the 0..256 sample scale the analysis works on.
#include <cstdint>
#include <string>
#include <vector>

namespace osc::jitter {

enum class SampleFileStatus {
    Ok,
    CannotOpen,  // missing, unreadable or not a regular file
    BadValue,    // a line holds no number, or one outside the double range
};

class SampleFile {
public:
    // The most values taken from the analysis object's own sample file.
    static constexpr std::int32_t kMaxFileSamples = 5000000;

    // Reads at most maxCount values from the file at an instrument path (mapped through
    // sys_path()). With convertNextLine the line after the last value stored is still
    // converted, so a malformed line there fails the read. values is only written on Ok.
    static SampleFileStatus Read(const std::string& instrumentPath, std::int32_t maxCount, bool convertNextLine,
                                 std::vector<float>& values);

    // Reads one number the way the standard string-to-double conversion does in the POSIX
    // locale: leading blanks skipped, trailing text ignored. False when the line holds no
    // number or one outside the double range.
    static bool ParseValue(const char* line, double& value);

    // A normalised reading on the 0..256 sample scale: -0.5 -> 0, 0 -> 128, 0.5 -> 256.
    static float Scale(double reading);
    // A raw 16-bit converter code on the same scale as a normalised reading.
    static float ScaleRaw(std::uint16_t code);
};

} // namespace osc::jitter
