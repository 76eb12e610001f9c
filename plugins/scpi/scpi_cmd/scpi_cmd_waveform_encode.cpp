// The screen blocks of a waveform read: columns of two codes as WORD, DWORD or ASCii volts.
#include "plugins/scpi/scpi_cmd/scpi_cmd_waveform.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireModel.h"
#include "core/vertical/YControl.h"
#include "plugins/scpi/scpi_app/scpi_port.h"

namespace {

enum { kWord = 0, kDword = 1, kAscii = 2 };

std::uint16_t word_of(float v) {
    std::uint32_t u;
    if (!(v > 0.0f))
        u = 0;
    else if (v >= 4294967295.0f)
        u = 0xFFFFFFFFu;
    else
        u = static_cast<std::uint32_t>(v);
    return static_cast<std::uint16_t>(u & 0xFFFFu);
}

} // namespace

int scpi_waveform_volts_text(int src, float code, char* out, std::size_t size) {
    if (!(code < 4096.0f))
        return std::snprintf(out, size, "----------,");
    double scale = 0;
    AcquireControl* c = get_acquire_controller();
    AcquireModel* am = c ? c->get_model(src) : nullptr;
    if (src >= 0 && src <= 3) {
        scale = am ? am->data.yscale_value.Value : 0.0;
    } else if (YControl* y = get_y_controller()) {
        scale = src <= 15 ? y->get_scale_value(src) : 0.0;
    }
    const double d = am ? am->data.position : 0;
    return std::snprintf(out, size, "%.9e,", scale / 500.0 * (static_cast<double>(code) - (2048.0 + d)));
}

bool scpi_waveform_encode_pairs(scpi_context_t* ctx, int src, const float* pairs, int points, int format) {
    const int c = points / 2;
    if (c < 1)
        return false;
    const float* low = pairs;
    const float* high = pairs + c;
    if (format == kWord) {
        char* out = scpi_block_begin(ctx, 4u * static_cast<std::size_t>(c));
        if (!out)
            return false;
        for (int i = 0; i < c; ++i) {
            const std::uint16_t a = word_of(low[i]), b = word_of(high[i]);
            const std::uint16_t lo = std::min(a, b), hi = std::max(a, b);
            const std::uint16_t next = word_of(high[i + 1 < c ? i + 1 : i]);
            const std::uint16_t first = next >= hi ? lo : hi, second = next >= hi ? hi : lo;
            std::memcpy(out + 4 * i, &first, 2);
            std::memcpy(out + 4 * i + 2, &second, 2);
        }
        scpi_block_end(ctx, 4u * static_cast<std::size_t>(c), true);
        return true;
    }
    const std::size_t per = format == kDword ? 8 : 36;
    char* out = scpi_block_begin(ctx, per * static_cast<std::size_t>(c));
    if (!out)
        return false;
    std::size_t n = 0;
    for (int i = 0; i < c; ++i) {
        const float lo = std::min(low[i], high[i]), hi = std::max(low[i], high[i]);
        const float next = high[i + 1 < c ? i + 1 : i];
        const float v[2] = {next >= hi ? lo : hi, next >= hi ? hi : lo};
        if (format == kDword) {
            std::memcpy(out + n, v, 8);
            n += 8;
        } else {
            for (float x : v)
                n += static_cast<std::size_t>(scpi_waveform_volts_text(src, x, out + n, 19));
        }
    }
    if (format == kAscii)
        --n; // the last comma gives way to the line end
    scpi_block_end(ctx, n, true);
    return true;
}
