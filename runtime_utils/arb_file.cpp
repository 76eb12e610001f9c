#include "runtime_utils/arb_file.h"

#include "platform/checked_read.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "platform/sys_path.h"

namespace {

// Keys in the order they are tested; the first found in a line decides. The first seven read
// their value from the line start plus the key length (they are expected at the start), the
// others right after the key wherever it is.
enum class ArbField { mvpp, vpp, offset, high, low, frequency, period, sample_rate, max, min, zip };
struct ArbKey {
    const char* key;
    ArbField field;
    bool from_line_start;
};
constexpr ArbKey kArbKeys[] = {
    {"MVPP:", ArbField::mvpp, true},          {"VPP:", ArbField::vpp, true},
    {"OFFSET:", ArbField::offset, true},      {"HIGH LEVEL:", ArbField::high, true},
    {"LOW LEVEL:", ArbField::low, true},      {"FREQUENCY:", ArbField::frequency, true},
    {"PERIOD:", ArbField::period, true},      {"SAMPLE RATE:", ArbField::sample_rate, false},
    {"MAX:", ArbField::max, false},           {"MIN:", ArbField::min, false},
    {"ZIP:", ArbField::zip, false},
};

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File open_arb(const char* path) {
    if (!path)
        return nullptr;
    // Only a regular file: a folder or a FIFO of that name (one would hold the reader for good)
    // is no wave file.
    const std::string host = osc::sys_path(path);
    File f(check_regular_file(host, SIZE_MAX) == FileCheck::ok ? std::fopen(host.c_str(), "rb") : nullptr);
    if (!f)
        std::printf("LoadArbFile %s open faile!\n", path);
    return f;
}

void cut_at(char* s, const char* stops) { s[std::strcspn(s, stops)] = '\0'; }

bool read_line(std::FILE* f, char* line) {
    if (!std::fgets(line, kArbLineMax, f))
        return false;
    cut_at(line, "\r\n");
    return true;
}

// The sample count after "[DATA]:"; a count that is no number or lies beyond the int range
// fails the header.
bool data_count(const char* line, long long* n) {
    const char* p = std::strstr(line, "[DATA]:");
    if (!p) {
        std::printf("GetValueFromFileInterr\r\n");
        return false;
    }
    std::printf("GetValueFromFileIntok\r\n");
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(p + 7, &end, 10);
    if (errno == ERANGE || v > INT_MAX || v < INT_MIN)
        v = LLONG_MIN;
    *n = v;
    return true;
}

bool path_has(const char* path, const char* a, const char* b) {
    return std::strstr(path, a) || std::strstr(path, b);
}

// A header value truncated to an int32: values beyond the range saturate at its ends and a
// value that is no number counts as 0, as when the key is absent.
int32_t trunc_int32(double v) {
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return INT32_MAX;
    if (v <= -2147483648.0)
        return INT32_MIN;
    return (int32_t)v;
}

int16_t le16(const unsigned char* p) { return (int16_t)(uint16_t)(p[0] | (p[1] << 8)); }

// The text sample of value v: scaled to the 16-bit range and saturated there (a value at or
// beyond +-vpp/2 would not fit).
int16_t csv_sample(double v, const ArbHead& h) {
    double s = std::trunc(v / (h.vpp * 0.5) * 32768.0 + h.offset);
    if (std::isnan(s))
        return 0;
    if (s >= 32767.0)
        return 32767;
    if (s <= -32768.0)
        return -32768;
    return (int16_t)s;
}

void read_bsv_body(std::FILE* f, const ArbHead& h, int16_t* buffer, int32_t capacity) {
    const int32_t n = h.points < capacity ? h.points : capacity;
    if (n <= 0 || !buffer)
        return;
    std::unique_ptr<unsigned char[]> raw(new (std::nothrow) unsigned char[(size_t)n * 2]);
    if (!raw)
        return;
    size_t got = std::fread(raw.get(), 1, (size_t)n * 2, f);
    std::printf("realsize = %d\n", (int)got);
    for (size_t i = 0; i < got / 2; i++)
        buffer[i] = le16(raw.get() + i * 2);
}

bool read_csv_body(std::FILE* f, ArbHead* h, int16_t* buffer, int32_t capacity) {
    if (h->vpp == 0) // no "VPP:" or "MVPP:": the samples have no scale
        return false;
    const int32_t n = h->points < capacity ? h->points : capacity;
    char line[kArbLineMax];
    while (std::fgets(line, kArbLineMax, f)) {
        cut_at(line, ",\r\n");
        if (line[0] == '\0')
            continue;
        if (h->sample_counter >= n)
            continue;
        buffer[h->sample_counter++] = csv_sample(std::strtod(line, nullptr), *h);
    }
    return true;
}

// Reads the samples of an open file whose header is parsed, choosing the reader by the path.
bool read_body(const char* path, std::FILE* f, ArbHead* h, int16_t* buffer, int32_t capacity) {
    if (path_has(path, ".bsv", ".BSV")) {
        read_bsv_body(f, *h, buffer, capacity);
        return true;
    }
    if (path_has(path, ".csv", ".CSV"))
        return read_csv_body(f, h, buffer, capacity);
    return true;
}

} // namespace

bool GetValueFromFileInt(const char* text, const char* pattern, int* out) {
    const char* p = text && pattern ? std::strstr(text, pattern) : nullptr;
    if (!p) {
        std::printf("GetValueFromFileInterr\r\n");
        return false;
    }
    if (out)
        *out = (int)std::strtol(p + std::strlen(pattern), nullptr, 10);
    std::printf("GetValueFromFileIntok\r\n");
    return true;
}

bool get_double_after_key(const char* line, const char* key, double* out) {
    const char* p = line && key ? std::strstr(line, key) : nullptr;
    if (!p)
        return false;
    if (out)
        *out = std::strtod(p + std::strlen(key), nullptr);
    return true;
}

int get_text_line(const char* text, int line_number, char out[kArbLineMax]) {
    if (!text || !out || line_number < 1)
        return -1;
    const char* p = text;
    for (int i = 1; i < line_number; i++) {
        p = std::strchr(p, '\n');
        if (!p)
            return -1;
        p++;
    }
    const char* e = std::strchr(p, '\n');
    if (!e || e - p >= kArbLineMax)
        return -1;
    std::memcpy(out, p, (size_t)(e - p));
    out[e - p] = '\0';
    return 0;
}

void parse_arb_key(const char* line, ArbHead* head) {
    if (!line || !head)
        return;
    char buf[kArbLineMax];
    std::snprintf(buf, sizeof buf, "%s", line);
    cut_at(buf, "\r\n");
    for (const ArbKey& k : kArbKeys) {
        const char* p = std::strstr(buf, k.key);
        if (!p)
            continue;
        const double v = std::strtod((k.from_line_start ? buf : p) + std::strlen(k.key), nullptr);
        switch (k.field) {
        case ArbField::mvpp: head->vpp = v / 100; break;
        case ArbField::vpp: head->vpp = v; break;
        case ArbField::offset: head->offset = v; break;
        case ArbField::high: head->high_level = v; break;
        case ArbField::low: head->low_level = v; break;
        case ArbField::frequency: head->frequency = v; break;
        case ArbField::period: head->frequency = 1 / v; break;
        case ArbField::sample_rate: head->sample_rate = v; break;
        case ArbField::max: head->max = v; break;
        case ArbField::min: head->min = v; break;
        case ArbField::zip: head->zip = trunc_int32(v); break;
        }
        return;
    }
}

bool parse_arb_head_text(const char* text, ArbHead* head, int* data_offset) {
    if (!text || !head)
        return false;
    int offset = 0;
    for (int i = 1; i <= 10; i++) {
        char line[kArbLineMax];
        if (get_text_line(text, i, line) != 0)
            line[0] = '\0';
        offset += (int)std::strlen(line) + 1;
        parse_arb_key(line, head);
        long long n = 0;
        if (std::strstr(line, "[DATA]:") && data_count(line, &n)) {
            if (data_offset)
                *data_offset = offset;
            if (n < 9)
                return false;
            if (head->sample_rate > 0)
                head->frequency = head->sample_rate / (double)n;
            head->points = (int32_t)(n > kArbRawThreshold ? n - n % 64 : n);
            return true;
        }
    }
    if (data_offset)
        *data_offset = offset;
    return false;
}

bool load_arb_head(std::FILE* f, ArbHead* head) {
    if (!f || !head)
        return false;
    if (std::fseek(f, 0, SEEK_END) != 0)
        return false;
    const long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    char line[kArbLineMax];
    if (!read_line(f, line) || !GetValueFromFileInt(line, "[HEAD]:", nullptr))
        return false;
    *head = ArbHead{};
    long long n = 0;
    bool complete = false;
    for (int i = 0; i < 10 && !complete; i++) {
        if (!read_line(f, line))
            return false;
        parse_arb_key(line, head);
        if (!std::strstr(line, "[DATA]:")) {
            std::printf("GetValueFromFileInterr\r\n");
            continue;
        }
        data_count(line, &n);
        if (n <= 8)
            return false;
        if (head->sample_rate > 0)
            head->frequency = head->sample_rate / (double)n;
        head->points = (int32_t)(n > kArbRawThreshold ? n - n % 64 : n);
        complete = true;
    }
    if (!complete)
        return false;
    head->raw = 0;
    if (head->zip == 0) {
        const long here = std::ftell(f);
        if (here < 0 || size - here < 2L * head->points)
            return false;
    }
    if (head->points > kArbMaxPoints)
        return false;
    std::printf("load_arb_head11\n");
    if (n > kArbRawThreshold) {
        auto whole16 = [](double v) { return v >= -32768.0 && v <= 32767.0 && v == std::trunc(v); };
        if (!whole16(head->max) || !whole16(head->min))
            return false;
        head->raw = 1;
    }
    return true;
}

bool load_arb_head_file(const char* path, ArbHead* head) {
    File f = open_arb(path);
    return f && load_arb_head(f.get(), head);
}

bool read_arb_bsv(std::FILE* f, ArbHead* head, int16_t* buffer, int32_t capacity) {
    if (!load_arb_head(f, head))
        return false;
    const long before = std::ftell(f);
    read_bsv_body(f, *head, buffer, capacity);
    return std::ftell(f) > before;
}

bool read_arb_csv(std::FILE* f, ArbHead* head, int16_t* buffer, int32_t capacity) {
    return load_arb_head(f, head) && read_csv_body(f, head, buffer, capacity);
}

int load_arb_samples(const char* path, ArbHead* head, int16_t* buffer, int32_t capacity) {
    File f = open_arb(path);
    if (!f)
        return 10;
    if (path_has(path, ".bsv", ".BSV"))
        read_arb_bsv(f.get(), head, buffer, capacity);
    else if (path_has(path, ".csv", ".CSV"))
        read_arb_csv(f.get(), head, buffer, capacity);
    return 0;
}

bool LoadArbFile(int amplitude, int count, int16_t* dest, const char* path) {
    File f = open_arb(path);
    if (!f)
        return false;
    ArbHead head;
    if (!load_arb_head(f.get(), &head))
        return false;
    // One parse: the buffer is sized from this header and the samples are read from the same
    // open file, so a file that changes meanwhile cannot overrun it.
    std::unique_ptr<int16_t[]> source(new (std::nothrow) int16_t[head.points]());
    if (!source)
        return false;
    if (!read_body(path, f.get(), &head, source.get(), head.points))
        return false;
    f.reset();
    resample_wave(source.get(), head.points, dest, count);
    normalize_wave(dest, count, amplitude);
    return true;
}

bool load_arb_file_unsigned(int amplitude, int count, uint16_t* dest, const char* path) {
    if (count < 0 || !dest)
        return false;
    std::unique_ptr<int16_t[]> tmp(new (std::nothrow) int16_t[count > 0 ? count : 1]());
    if (!tmp)
        return false;
    const bool ok = LoadArbFile(amplitude, count, tmp.get(), path);
    if (ok)
        for (int i = 0; i < count; i++)
            dest[i] = (uint16_t)(amplitude / 2 + tmp[i]);
    return ok;
}

void normalize_wave(int16_t* buffer, int count, int amplitude) {
    if (!buffer || count <= 0)
        return;
    int16_t hi = buffer[0], lo = buffer[0];
    for (int i = 1; i < count; i++) {
        if (buffer[i] > hi)
            hi = buffer[i];
        if (buffer[i] < lo)
            lo = buffer[i];
    }
    if (hi == lo) {
        std::memset(buffer, 0, sizeof(int16_t) * (size_t)count);
        return;
    }
    const float f = (float)((double)amplitude / (double)(hi - lo));
    const float g = -f * (float)((hi + lo) * 0.5);
    for (int i = 0; i < count; i++) {
        float v = std::trunc(std::fmaf((float)buffer[i], f, g));
        buffer[i] = (int16_t)(v > 32767.0f ? 32767.0f : v < -32768.0f ? -32768.0f : v);
    }
}

// Source positions are i * (S - 1) / (D - 1), taken exactly in integers: the product in
// floating point can land just below a whole index (or, rounded up, past the last sample).
void resample_pick(const int16_t* source, int source_count, int16_t* dest, int dest_count) {
    if (!source || !dest || source_count < 1 || dest_count < 1)
        return;
    if (dest_count == 1) {
        dest[0] = source[0];
        return;
    }
    const int64_t num = source_count - 1, den = dest_count - 1;
    for (int i = 0; i < dest_count; i++) {
        const int64_t k = i * num / den;
        dest[i] = source[k < source_count ? k : source_count - 1];
    }
}

void resample_interp(const int16_t* source, int source_count, int16_t* dest, int dest_count) {
    if (!source || !dest || source_count < 1 || dest_count < 1)
        return;
    if (dest_count == 1) {
        dest[0] = source[0];
        return;
    }
    const int64_t num = source_count - 1, den = dest_count - 1, last = source_count - 1;
    for (int i = 0; i < dest_count; i++) {
        int64_t k = i * num / den;
        const int64_t rem = i * num % den;
        int64_t c = rem ? k + 1 : k;
        if (k > last)
            k = last;
        if (c > last)
            c = last;
        const float frac = (float)((double)rem / (double)den);
        dest[i] = (int16_t)(source[k] + (int)std::trunc((float)(source[c] - source[k]) * frac));
    }
}

bool resample_wave(const int16_t* source, int source_count, int16_t* dest, int dest_count) {
    if (!dest || dest_count <= 0)
        return true;
    if (!source || source_count <= 0) {
        std::memset(dest, 0, sizeof(int16_t) * (size_t)dest_count);
        return true;
    }
    if (dest_count == source_count)
        std::memcpy(dest, source, sizeof(int16_t) * (size_t)dest_count);
    else if (dest_count < source_count)
        resample_pick(source, source_count, dest, dest_count);
    else
        resample_interp(source, source_count, dest, dest_count);
    return true;
}
