#include "plugins/storage/wave_file.h"

#include "core/acquire/AcqLinks.h"
#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireSystem.h"
#include "core/channel_order/ChannelOrder.h"
#include "core/hardware/DeferredActions.h"
#include "data/language/PromptManager.h"
#include "core/vertical/YControl.h"
#include "base/global_mutexes.h"
#include "plugins/storage/kel_file_system.h"
#include "platform/checked_read.h"
#include "runtime_utils/md5.h"
#include "base/named_lock.h"
#include "plugins/storage/storage.h"
#include "plugins/storage/wave_export.h"
#include "plugins/storage/wave_source.h"
#include "core/vertical/y_scale_table.h"
#include "core/horizontal/x_scale_table.h"

#include <cjson/cJSON.h>
#include <lzo/lzo1x.h>

#include <algorithm>
#include <cfloat>
#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <iostream>

static_assert(kWaveDepthMax == AcquireControl::kMaxMemoryDepth, "a header's depth is bounded by the memory");

namespace {

constexpr int kPromptDataInvalid = 51;
constexpr int kPromptLoadSuccess = 27;

void prompt(int id) { show_prompt_default(id); }

const char* unit_text(std::uint8_t u) {
    static const char* const t[] = {"V", "A", "W", "U"};
    return u < 4 ? t[u] : "V";
}

void append_field(std::string& s, const char* key, const char* value, bool comma) {
    s += '"';
    s += key;
    s += "\":\"";
    s += value;
    s += comma ? "\"," : "\"";
}

template <typename... A> std::string fmt(const char* f, A... a) {
    char buf[128];
    std::snprintf(buf, sizeof buf, f, a...);
    return buf;
}

std::uint32_t to_code_u32(float v) {
    if (!(v > 0)) // negatives and NaN store 0
        return 0;
    if (v >= 4294967295.0f)
        return 0xFFFFFFFFu;
    return static_cast<std::uint32_t>(v);
}

// A string-valued field as a number; false when missing or not a number.
bool field_text(const cJSON* o, const char* key, const char** out) {
    const cJSON* v = cJSON_GetObjectItemCaseSensitive(o, key);
    if (!cJSON_IsString(v) || !v->valuestring)
        return false;
    *out = v->valuestring;
    return true;
}
// The whole value must be the number: the writer puts nothing before or after it (but the
// probe's "X"), so anything else is damage.
bool field_i64(const cJSON* o, const char* key, std::int64_t* out) {
    const char* t = nullptr;
    if (!field_text(o, key, &t))
        return false;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(t, &end, 10);
    if (end == t || *end != '\0' || errno == ERANGE)
        return false;
    *out = v;
    return true;
}
bool field_double(const cJSON* o, const char* key, double* out, const char* suffix = "") {
    const char* t = nullptr;
    if (!field_text(o, key, &t))
        return false;
    char* end = nullptr;
    *out = std::strtod(t, &end);
    return end != t && std::strcmp(end, suffix) == 0 && std::isfinite(*out);
}

} // namespace

void WF_DataHead::clear() { std::memset(bytes, 0, sizeof bytes); }

std::int32_t WF_DataHead::i32(std::size_t off) const {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | bytes[off + static_cast<std::size_t>(i)];
    return static_cast<std::int32_t>(v);
}
std::uint32_t WF_DataHead::length() const { return static_cast<std::uint32_t>(i32(12)); }
void WF_DataHead::set_i32(std::size_t off, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        bytes[off + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(u >> (8 * i));
}
void WF_DataHead::set_length(std::uint32_t v) { set_i32(12, static_cast<std::int32_t>(v)); }

WF_DataHead WF_DataHead::for_dat(int channel) {
    WF_DataHead d;
    d.bytes[0] = static_cast<std::uint8_t>(channel + 1);
    d.bytes[3] = 2;
    d.set_i32(4, 1);
    d.set_i32(8, 1);
    d.bytes[32] = 12;
    return d;
}

int wave_code_bytes(int code) {
    switch (code) {
    case 0: return 14;
    case 1: return 4;
    case 2: return 2;
    case 3: return 1;
    case 4: return 4;
    case 5: return 8;
    default: return 4;
    }
}

std::string gen_wave_head(const WaveFileHead& head, std::uint8_t count, bool pixel) {
    std::string s = "{\"CHANNEL_PARAM\":[";
    const std::size_t n = std::min<std::size_t>(count, head.channels.size());
    for (std::size_t i = 0; i < n; ++i) {
        const ChannelParam& c = head.channels[i];
        s += '{';
        append_field(s, "Channel", fmt("%d", c.channel + 1).c_str(), true);
        append_field(s, "SampleRate", fmt("%lld", static_cast<long long>(c.sample_rate)).c_str(), true);
        append_field(s, "xStart", fmt("%lld", static_cast<long long>(c.x_start)).c_str(), true);
        append_field(s, "xEnd", fmt("%lld", static_cast<long long>(c.x_end)).c_str(), true);
        append_field(s, "xScale", fmt("%f", c.x_scale).c_str(), true);
        append_field(s, "yZero", fmt("%hd", c.y_zero).c_str(), true);
        append_field(s, "yScale", fmt("%f", static_cast<double>(c.y_scale)).c_str(), true);
        append_field(s, "TriggerTime", fmt("%f", c.trigger_time).c_str(), true);
        append_field(s, "Trigger", fmt("%lld", static_cast<long long>(c.trigger)).c_str(), true);
        append_field(s, "Invert", fmt("%d", c.invert).c_str(), true);
        append_field(s, "Depth", fmt("%lld", static_cast<long long>(c.depth)).c_str(), true);
        append_field(s, "Probe", fmt("%fX", static_cast<double>(c.probe)).c_str(), true);
        append_field(s, "Unit", unit_text(c.unit), true);
        append_field(s, "Color", fmt("%06X", c.color).c_str(), false);
        s += '}';
        if (i + 1 < n)
            s += ',';
    }
    const DisplayParam& d = head.display;
    s += "],\"DISPLAY_PARAM\":{";
    append_field(s, "Model", d.model.c_str(), true);
    append_field(s, "xGrid", fmt("%d", d.x_grid).c_str(), true);
    append_field(s, "yGrid", fmt("%d", d.y_grid).c_str(), true);
    append_field(s, "xMid", fmt("%d", d.x_mid).c_str(), true);
    append_field(s, "yMid", fmt("%d", d.y_mid).c_str(), true);
    append_field(s, "xPix", fmt("%d", d.x_pix).c_str(), true);
    append_field(s, "yPix", fmt("%d", d.y_pix).c_str(), true);
    append_field(s, "yStart", fmt("%d", d.y_start).c_str(), true);
    append_field(s, "yEnd", fmt("%d", d.y_end).c_str(), false);
    if (pixel) {
        const PixelInfoParam& p = head.pixel;
        s += "},\"PIXEL_INFO_PARAM\":{";
        append_field(s, "ChannelTotal", fmt("%d", p.channel_total).c_str(), true);
        append_field(s, "BitWidth", fmt("%d", p.bit_width).c_str(), true);
        append_field(s, "ChStartBits", fmt("%d", p.ch_start_bits).c_str(), true);
        append_field(s, "ColorStartBits", fmt("%d", p.color_start_bits).c_str(), true);
        append_field(s, "vPix", fmt("%d", p.v_pix).c_str(), true);
        append_field(s, "hPix", fmt("%d", p.h_pix).c_str(), false);
    }
    s += "}}\r\n";
    return s;
}

std::string gen_wave_head_checked(const WaveFileHead& head, std::uint8_t count, bool pixel) {
    if (count != head.channels.size())
        return {};
    return gen_wave_head(head, count, pixel);
}

void head_init(WaveFileHead& head, int channel, const DATA_ZOOM_INFO& r) {
    ChannelParam c;
    c.channel = channel;
    c.sample_rate = static_cast<std::int64_t>(r.SampleTime);
    c.x_start = r.Start;
    c.x_end = r.End;
    c.x_scale = r.ScaleTime;
    c.trigger_time = r.TrigTime;
    c.trigger = r.Trigger;
    c.depth = r.DataDepth;
    YControl* y = get_y_controller();
    const int vid = channel == 16 ? 2 : channel;
    YModel* m = (y && channel <= 16) ? y->get_model(vid) : nullptr;
    c.y_zero = m ? static_cast<std::int16_t>(2048 + m->get_position()) : 2048;
    c.y_scale = y && channel <= 16 ? y->get_scale_div_volt(vid) * 1000.0f : 0.0f;
    if (m) {
        c.invert = m->get_invert() ? 1 : 0;
        c.probe = (channel <= 3 || channel == 16) ? m->get_probe() : 1.0f;
        c.unit = m->get_unit();
        // Math and reference channels report their colour cell; the others the fixed colour
        // they are shown in.
        c.color = (channel >= 4 && channel <= 11) ? m->get_colour() : m->get_display_colour();
    }
    head.channels.push_back(c);
    head.display = DisplayParam{};
    head.pixel = PixelInfoParam{};
}

std::size_t compress_block(std::vector<std::uint8_t>& dst, const std::uint8_t* src, std::size_t length) {
    if (lzo_init() != LZO_E_OK)
        return 0;
    std::vector<std::uint8_t> work(std::max<std::size_t>(2 * length, std::max<std::size_t>(131072, LZO1X_1_MEM_COMPRESS)));
    std::vector<std::uint8_t> out(length + length / 16 + 64 + 3);
    lzo_uint n = 0;
    if (lzo1x_1_compress(src, length, out.data(), &n, work.data()) != LZO_E_OK)
        return 0;
    dst.assign(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(n));
    return n;
}

std::size_t gen_wave_data(std::vector<std::uint8_t>& dst, const void* samples, std::size_t count, WF_DataHead& desc) {
    std::vector<std::uint8_t> block;
    const int kind = desc.kind();
    if (kind == 1 || kind == 4 || kind == 5) {
        const auto* b = static_cast<const std::uint8_t*>(samples);
        block.assign(b, b + count);
    } else {
        const int code = desc.code();
        const auto* f = static_cast<const float*>(samples);
        block.assign(count * static_cast<std::size_t>(wave_code_bytes(code)), 0);
        for (std::size_t i = 0; i < count && (code == 1 || code == 2 || code == 3); ++i) {
            if (code == 1 && desc.channel() == 17) {
                std::memcpy(&block[4 * i], &f[i], 4); // digital words travel unchanged
                continue;
            }
            const std::uint32_t v = to_code_u32(f[i]);
            const int nb = wave_code_bytes(code);
            for (int k = 0; k < nb; ++k)
                block[static_cast<std::size_t>(nb) * i + static_cast<std::size_t>(k)] =
                    static_cast<std::uint8_t>(v >> (8 * k));
        }
    }
    if (desc.compressed()) {
        std::vector<std::uint8_t> packed;
        const std::size_t n = compress_block(packed, block.data(), block.size());
        if (n == 0 || n >= 2 * block.size())
            return 0;
        block.swap(packed);
    }
    desc.set_length(static_cast<std::uint32_t>(block.size()));
    osc::md5_digest(block.data(), block.size(), desc.bytes + 16);
    dst = std::move(block);
    return dst.size();
}

int save_wave_dat(const std::string& dir, const std::string& name, int channel) {
    // The channel's mapping and buffer are rewritten by the acquisition thread under
    // "mtxMainThread": every look at them is made under that lock.
    using MainLock = named_lock<timed_recursive_mutex>;
    WaveSource src;
    {
        MainLock lk(mtxMainThread, "mtxMainThread", "save_wave_dat");
        if (!src.pick(channel))
            return -1;
    }
    std::string file = name;
    if (!file.empty() && file.back() == '/')
        file.pop_back();
    if (!is_legal_file_name(file) || file == "." || file == "..")
        return -1;
    // The head and the points describe the record the memory holds: wait for it first.
    if (wait_for_records({static_cast<std::uint16_t>(channel)}, nullptr, "save_wave_dat") != 0)
        return kSaveNoRecord;
    std::string text;
    WF_DataHead desc = WF_DataHead::for_dat(channel);
    std::vector<std::uint8_t> block;
    {
        // The head and the points of one record.
        MainLock lk(mtxMainThread, "mtxMainThread", "save_wave_dat");
        src.pick(channel);
        const DATA_ZOOM_INFO rec = src.record;
        if (rec.Left >= rec.Right)
            return -1;
        WaveFileHead head;
        head_init(head, channel, rec);
        text = gen_wave_head(head, 1, false);
        // The buffer holds at most its own size: a record's Depth never reads past it.
        const std::size_t points = src.points_for_dat();
        gen_wave_data(block, src.samples(), points, desc);
    }
    const std::string path = dir + "/" + file;
    // One write of the whole file: a kill between parts would leave a file without its points.
    std::string whole = std::move(text);
    whole.append(reinterpret_cast<const char*>(desc.bytes), kWfDataHeadSize);
    whole.append(reinterpret_cast<const char*>(block.data()), block.size());
    return FileSystem::WriteDataToFile(path, whole.data(), whole.size(), false);
}

std::string read_file_text(const std::string& dir, const std::string& name) {
    const std::string path = dir + "/" + name;
    std::string s;
    const FileCheck c = read_regular_file(path, kWaveFileMax, &s);
    if (c != FileCheck::ok) {
        // A folder, a FIFO or a device of that name, or a file larger than any header and
        // block can make, is never read.
        std::cerr << "Cannot open '" << path << "' file for read (" << file_check_text(c) << ").\n";
        return {};
    }
    std::cout << "Read " << s.size() << " Bytes from file '" << path << "'.\n";
    if (s.empty())
        std::cerr << "Failed to read file '" << path << "'.\n";
    return s;
}

namespace {

// Whether an object names one of its keys twice.
bool keys_repeat(const cJSON* object) {
    std::vector<const char*> seen;
    const cJSON* item = nullptr;
    cJSON_ArrayForEach(item, object) {
        if (!item->string)
            continue;
        for (const char* k : seen)
            if (std::strcmp(k, item->string) == 0)
                return true;
        seen.push_back(item->string);
    }
    return false;
}

// Whether the trigger point lies where the trigger time puts it. A record is taken around the
// screen's time reference: the trigger point moved back by the trigger time falls inside it
// (with no delay the trigger point itself; a delayed trigger lies far off the record, as far as
// its time says, and a save keeps it so). The interval is stored cut to whole ps, so the
// reference is taken for every interval that cut gives.
bool trigger_fits(const ChannelParam& c) {
    const double trigger = static_cast<double>(c.trigger);
    const double shortest = static_cast<double>(c.sample_rate);
    const double a = trigger + c.trigger_time / shortest;
    const double b = trigger + c.trigger_time / (shortest + 1);
    return std::max(a, b) >= 0 && std::min(a, b) <= static_cast<double>(c.depth);
}

// Whether the record's values fit together and the instrument: a sample interval, a depth
// that holds the shown span, a trigger point its trigger time agrees with, and scales, probe
// and position the channel settings can take. A head whose own numbers contradict it would put
// a reference on screen that reads past its samples or shows a time base no setting gives.
bool record_fits(const ChannelParam& c) {
    const bool times = c.sample_rate > 0 && c.sample_rate <= kWaveSampleTimeMax &&
                       c.x_scale >= x_scale_time_ps(0) && c.x_scale <= x_scale_time_ps(kXScaleCount - 1) &&
                       std::fabs(c.trigger_time) <= kWaveTriggerTimeMax;
    const bool points = c.depth >= 1 && c.depth <= kWaveDepthMax && c.x_start >= 0 && c.x_start < c.x_end &&
                        c.x_end <= c.depth && times && trigger_fits(c);
    const bool vertical = c.y_scale >= get_yscale_volt(kYScaleMin) && c.y_scale <= get_yscale_volt(kYScaleMax) &&
                          c.probe >= kWaveProbeMin && c.probe <= kWaveProbeMax && c.y_zero >= kWaveYZeroMin &&
                          c.y_zero <= kWaveYZeroMax;
    return times && points && vertical;
}

} // namespace

int parse_wave_head(const std::string& text, WaveFileHead& head) {
    const char* end = nullptr;
    cJSON* root = cJSON_ParseWithLengthOpts(text.data(), text.size(), &end, 0);
    if (!root)
        return -1;
    int result = 0;
    const cJSON* arr = cJSON_GetObjectItemCaseSensitive(root, "CHANNEL_PARAM");
    // A key given twice would leave which value counts to the reader: no head the writer makes.
    if (!cJSON_IsArray(arr) || keys_repeat(root)) {
        cJSON_Delete(root);
        return -2;
    }
    head.channels.clear();
    const cJSON* e = nullptr;
    cJSON_ArrayForEach(e, arr) {
        if (!cJSON_IsObject(e) || keys_repeat(e)) {
            result = -5;
            break;
        }
        ChannelParam c;
        std::int64_t i = 0;
        double d = 0;
        const char* t = nullptr;
        // A channel of the channel table (CH1..CH4, math, references, FFT, the digital ones).
        bool ok = field_i64(e, "Channel", &i) && i >= 1 && i <= kLastChannelId + 1;
        c.channel = static_cast<std::int32_t>(i - 1);
        ok = ok && field_i64(e, "SampleRate", &c.sample_rate);
        // Full 64-bit positions and fractional times: the header carries them in full.
        ok = ok && field_i64(e, "xStart", &c.x_start);
        ok = ok && field_i64(e, "xEnd", &c.x_end);
        ok = ok && field_double(e, "xScale", &c.x_scale);
        // Values a record cannot hold (beyond their field, not numbers) mark a damaged head.
        ok = ok && field_i64(e, "yZero", &i) && i >= INT16_MIN && i <= INT16_MAX;
        c.y_zero = static_cast<std::int16_t>(i);
        ok = ok && field_double(e, "yScale", &d);
        c.y_scale = static_cast<float>(d);
        ok = ok && field_double(e, "TriggerTime", &c.trigger_time);
        ok = ok && field_i64(e, "Trigger", &c.trigger);
        ok = ok && field_i64(e, "Invert", &i) && (i == 0 || i == 1);
        c.invert = static_cast<std::uint8_t>(i);
        ok = ok && field_i64(e, "Depth", &c.depth);
        ok = ok && (field_double(e, "Probe", &d, "X") || field_double(e, "Probe", &d));
        c.probe = static_cast<float>(d);
        ok = ok && record_fits(c);
        ok = ok && field_text(e, "Color", &t);
        if (ok) {
            char* ce = nullptr;
            errno = 0;
            const unsigned long long colour = std::strtoull(t, &ce, 16);
            ok = ce != t && *ce == '\0' && errno != ERANGE && colour <= 0xFFFFFFFFull && t[0] != '-';
            c.color = static_cast<std::uint32_t>(colour);
        }
        if (!ok || !field_text(e, "Unit", &t)) {
            result = -5;
            break;
        }
        const char* units = "VAWU";
        int u = -1;
        for (int k = 0; k < 4 && u < 0; ++k)
            if (std::strchr(t, units[k]))
                u = k;
        if (u < 0) {
            result = -3;
            break;
        }
        c.unit = static_cast<std::uint8_t>(u);
        // One record per channel: a second one of the same channel is no head the writer makes.
        for (const ChannelParam& earlier : head.channels)
            if (earlier.channel == c.channel)
                result = -5;
        if (result < 0)
            break;
        head.channels.push_back(c);
    }
    cJSON_Delete(root);
    if (result < 0)
        return result;
    const std::size_t crlf = text.find("\r\n");
    if (crlf == std::string::npos)
        return -4;
    return static_cast<int>(crlf + 2);
}

std::size_t restore_samples(const std::uint8_t* b, std::size_t length, float* dst, std::size_t capacity, int code) {
    const std::size_t n = capacity / 4;
    if (!b || !dst || length == 0)
        return 0;
    std::size_t count = 0;
    if (code == 2) {
        count = std::min((length + 1) / 2, n);
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint16_t lo = b[2 * i];
            const std::uint16_t hi = 2 * i + 1 < length ? b[2 * i + 1] : 0;
            dst[i] = static_cast<float>(lo | hi << 8);
        }
    } else if (code == 1) {
        count = std::min((length + 3) / 4, n);
        for (std::size_t i = 0; i < count; ++i) {
            std::uint16_t v = b[4 * i];
            if (4 * i + 1 < length)
                v = static_cast<std::uint16_t>(v | b[4 * i + 1] << 8);
            dst[i] = static_cast<float>(v);
        }
    } else if (code == 3) {
        count = std::min(length, n);
        for (std::size_t i = 0; i < count; ++i)
            dst[i] = static_cast<float>(b[i]);
    }
    return count;
}

int check_wave_block(const std::uint8_t* block, std::size_t size, float* dst, std::size_t capacity,
                     const WaveFileHead& head) {
    if (head.channels.empty())
        return 0;
    if (!block || size < kWfDataHeadSize)
        return -1;
    WF_DataHead d;
    std::memcpy(d.bytes, block, kWfDataHeadSize);
    if (d.kind() != 0 || d.i32(4) != 1 || d.i32(8) != 1 || size != static_cast<std::size_t>(d.length()) + kWfDataHeadSize)
        return -1;
    const std::uint8_t* data = block + kWfDataHeadSize;
    std::uint8_t digest[16];
    osc::md5_digest(data, d.length(), digest);
    if (std::memcmp(digest, d.bytes + 16, 16) != 0)
        return -2;
    // The block is the record the head describes: the same channel and exactly its points, all
    // of which the destination takes (a body shorter or longer than the depth, or one cut to
    // fit, would leave the reference claiming points it does not have).
    const ChannelParam& rec = head.channels.front();
    const int code = d.code();
    const bool known_code = code == 1 || code == 2 || code == 3;
    const auto width = static_cast<std::size_t>(wave_code_bytes(code));
    const auto depth = static_cast<std::size_t>(std::max<std::int64_t>(rec.depth, 0));
    if (d.channel() != rec.channel + 1 || !known_code || depth == 0 || depth > capacity / sizeof(float))
        return -4;
    const std::uint8_t* samples = data;
    std::size_t length = d.length();
    std::vector<std::uint8_t> out;
    if (d.compressed()) {
        if (lzo_init() != LZO_E_OK)
            return -1;
        out.resize(kWaveUnpackMax);
        lzo_uint n = out.size();
        if (lzo1x_decompress_safe(data, d.length(), out.data(), &n, nullptr) != LZO_E_OK)
            return -3;
        samples = out.data();
        length = n;
    }
    if (length != depth * width)
        return -4;
    return static_cast<int>(restore_samples(samples, length, dst, capacity, code));
}

int read_wave_file(const std::string& dir, const std::string& name, WaveFileHead& head, float* dst,
                   std::size_t capacity) {
    const std::string text = read_file_text(dir, name);
    if (text.empty())
        return 0;
    const int len = parse_wave_head(text, head);
    if (len < 0) {
        prompt(kPromptDataInvalid);
        return 0;
    }
    const auto* block = reinterpret_cast<const std::uint8_t*>(text.data()) + len;
    const int n = check_wave_block(block, text.size() - static_cast<std::size_t>(len), dst, capacity, head);
    if (n < 0) {
        prompt(kPromptDataInvalid);
        return 0;
    }
    return n;
}

std::int64_t load_wave_head(const WaveFileHead& head, int channel) {
    AcquireSystem* sys = get_acquire_system();
    AcquireControl* ctl = sys ? sys->acquire_control() : nullptr;
    AcquireModel* m = ctl ? ctl->get_model(channel) : nullptr;
    if (!m)
        return 0;
    ctl->set_data_valid(channel, true);
    if (head.channels.empty())
        return 0;
    const ChannelParam& r = head.channels.front();
    DATA_ZOOM_INFO& d = m->record(false).data_info;
    d.set_valid(1);
    d.SampleTime = static_cast<double>(r.sample_rate);
    d.ScaleTime = r.x_scale;
    d.TrigTime = r.trigger_time;
    d.Trigger = r.trigger;
    d.sample = d.insert = 1.0;
    d.DataDepth = std::min<std::int64_t>(r.depth, kRefPointsMax);
    // A record deeper than the reference holds is cut to its room: the shown span with it, so
    // that the reference (and a file saved from it) never claims points beyond its depth.
    d.End = d.Right = std::min(r.x_end, d.DataDepth);
    d.Start = d.Left = std::max<std::int64_t>(0, std::min(r.x_start, d.End - 1));
    m->record(false).disp_info.SampleTime = static_cast<double>(r.sample_rate);
    m->record(true).data_info.DataDepth = 500;
    ctl->publish_display_info(channel);

    AcqVerticalSettings& v = m->data;
    v.yscale_index = static_cast<std::int8_t>(find_yscale_index(r.y_scale));
    v.volt_per_div = get_yscale_volt(v.yscale_index);
    v.probe = r.probe;
    v.position = static_cast<std::int16_t>(r.y_zero - 2048);
    v.invert = r.invert;
    // The one path that makes recorded vertical settings current.
    acq_links().restore_vertical(channel, v);
    if (YControl* y = get_y_controller())
        if (YModel* ym = y->get_model(channel))
            ym->set_unit(r.unit, true);
    return r.depth;
}

int load_wave_to_channel(const std::string& dir, const std::string& name, int channel) {
    if (name.size() < 3) {
        prompt(kPromptDataInvalid);
        return -1;
    }
    std::vector<float> buf(kWaveReadFloats);
    WaveFileHead head;
    const int n = read_wave_file(dir, name, head, buf.data(), buf.size() * sizeof(float));
    if (n <= 0) {
        prompt(kPromptDataInvalid);
        return -1;
    }
    return load_ref_from_buffer(head, buf.data(), static_cast<std::size_t>(n) * sizeof(float), channel);
}

int load_ref_wave_file(const std::string& dir, const std::string& name, int channel) {
    if (load_wave_to_channel(dir, name, channel) != 0)
        return -1;
    if (YControl* y = get_y_controller())
        y->set_channel_active(channel, true);
    prompt(kPromptLoadSuccess);
    return 0;
}

bool post_ref_wave_load(const std::string& dir, const std::string& name, int channel) {
    if (post_deferred_action([dir, name, channel] { load_ref_wave_file(dir, name, channel); }, "load_ref_wave_file"))
        return true;
    prompt(kPromptDataInvalid);
    return false;
}

int capture_channel_wave(WaveFileHead& head, float* dst, std::size_t* length, int channel) {
    head.clear();
    WaveSource src;
    *length = 0;
    if (!src.pick(channel))
        return 1;
    head_init(head, channel, src.record);
    std::size_t points = 0;
    if (src.display) {
        head.channels.back().depth = 1000;
        points = 1000;
    } else {
        points = src.points_for_dat();
    }
    // The destination holds kWaveTextMax bytes: never more.
    points = std::min(points, kWaveTextMax / sizeof(float));
    std::memcpy(dst, src.samples(), points * sizeof(float));
    *length = points * sizeof(float);
    return 1;
}

int load_ref_from_buffer(const WaveFileHead& head, const float* samples, std::size_t length, int channel) {
    const std::int64_t depth = load_wave_head(head, channel);
    if (depth <= 0) {
        prompt(kPromptDataInvalid);
        return -1;
    }
    AcquireControl* ctl = get_acquire_system() ? get_acquire_system()->acquire_control() : nullptr;
    float* dst = ctl ? ctl->get_main_wave_buffer(channel) : nullptr;
    if (!dst)
        return -1;
    // Only what was restored, never beyond the header's depth or the channel's room.
    const std::size_t n = std::min<std::size_t>(
        {length / sizeof(float), static_cast<std::size_t>(depth), static_cast<std::size_t>(kRefPointsMax)});
    std::memcpy(dst, samples, n * sizeof(float));
    ChannelOrder::instance().select_channel(static_cast<std::int16_t>(channel));
    return 0;
}

std::size_t write_frame_file_header(std::uint8_t* buf, std::size_t size) {
    WaveFileHead head;
    YControl* y = get_y_controller();
    AcquireSystem* sys = get_acquire_system();
    AcquireControl* ctl = sys ? sys->acquire_control() : nullptr;
    for (int ch = 0; ch < 4 && ctl; ++ch) {
        YModel* m = y ? y->get_model(ch) : nullptr;
        if (m && m->get_active())
            head_init(head, ch, *ctl->get_main_data_info(ch));
    }
    const std::string text = gen_wave_head(head, static_cast<std::uint8_t>(head.channels.size()), true);
    if (!buf || text.size() > size)
        return 0;
    std::memcpy(buf, text.data(), text.size());
    return text.size();
}
