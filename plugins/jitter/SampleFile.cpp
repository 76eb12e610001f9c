#include "plugins/jitter/SampleFile.h"

#include "platform/sys_path.h"

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <locale.h>
#include <memory>
#include <sys/stat.h>

namespace osc::jitter {

namespace {

locale_t PosixLocale()
{
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// The line buffer getline() grows; freed on every way out.
struct LineBuffer {
    char* data = nullptr;
    std::size_t capacity = 0;
    LineBuffer() = default;
    LineBuffer(const LineBuffer&) = delete;
    LineBuffer& operator=(const LineBuffer&) = delete;
    ~LineBuffer() { std::free(data); }
};

} // namespace

bool SampleFile::ParseValue(const char* line, double& value)
{
    char* end = nullptr;
    errno = 0;
    const double v = strtod_l(line, &end, PosixLocale());
    if (end == line) return false;
    if (errno == ERANGE) return false;
    value = v;
    return true;
}

float SampleFile::Scale(double reading)
{
    const double narrowed = static_cast<double>(static_cast<float>(reading));
    return static_cast<float>((narrowed + 0.5) * 256.0);
}

float SampleFile::ScaleRaw(std::uint16_t code)
{
    // A code c stands for the normalised reading c / 65536 - 0.5.
    return static_cast<float>(static_cast<double>(code) / 256.0);
}

SampleFileStatus SampleFile::Read(const std::string& instrumentPath, std::int32_t maxCount, bool convertNextLine,
                                  std::vector<float>& values)
{
    // Read only: loading samples never needs to change the file.
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(sys_path(instrumentPath).c_str(), "r"));
    if (!file) return SampleFileStatus::CannotOpen;
    struct stat st {};
    if (fstat(fileno(file.get()), &st) != 0 || !S_ISREG(st.st_mode)) return SampleFileStatus::CannotOpen;

    const std::size_t limit = maxCount > 0 ? static_cast<std::size_t>(maxCount) : 0;
    std::vector<float> read;
    read.reserve(std::min<std::size_t>(limit, kMaxFileSamples));

    LineBuffer line;
    for (;;) {
        if (read.size() >= limit && !convertNextLine) break;
        if (getline(&line.data, &line.capacity, file.get()) < 0) break;
        double v = 0.0;
        if (!ParseValue(line.data, v)) return SampleFileStatus::BadValue;
        if (read.size() >= limit) break;
        read.push_back(Scale(v));
    }
    values = std::move(read);
    return SampleFileStatus::Ok;
}

} // namespace osc::jitter
