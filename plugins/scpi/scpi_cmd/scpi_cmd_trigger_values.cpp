// The trigger commands' values: seconds to the counts of each trigger timer, and the bit
// patterns of the pattern rows as text ("0", "1", "X" a bit, most significant first) and as
// value and mask bytes (least significant first).
#include "plugins/scpi/scpi_cmd/scpi_cmd_trigger.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "plugins/scpi/parser/scpi_error.h"
#include "plugins/scpi/parser/scpi_value.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_record_common.h"

using namespace scpi_record_cmd;

namespace {

constexpr int kPatternLimit = 512;

} // namespace

std::uint64_t scpi_trigger_time_to_ticks(scpi_trigger_timer timer, double seconds) {
    const double ns = seconds * 1e9;
    const bool below_any = !(ns == ns);  // NaN counts as below the minimum
    switch (timer) {
    case scpi_trigger_timer::ticks_6_4ns:
        if (below_any || ns < 3.2)
            return 1;
        if (ns > 1e10)
            return 1562500000ull;
        return static_cast<std::uint64_t>(std::floor(ns / 6.4 + 0.5));
    case scpi_trigger_timer::slope:
        if (below_any || ns < 1.6)
            return 2;
        if (ns > 1e9)
            return 625000000ull;
        return std::max<std::uint64_t>(2, static_cast<std::uint64_t>(std::floor(ns / 1.6 + 0.5)));
    case scpi_trigger_timer::pulse:
        if (below_any || ns < 0.8)
            return 2;
        if (ns > 4e9)
            return 2500000000ull;
        return std::max<std::uint64_t>(2, static_cast<std::uint64_t>(std::floor(ns / 1.6 + 0.5)));
    case scpi_trigger_timer::holdoff:
        if (below_any || ns < 0)
            return 0;
        if (ns > 1e10)
            return 3125000000ull;
        return static_cast<std::uint64_t>(std::floor(ns / 3.2 + 0.5));
    }
    return 0;
}

double scpi_trigger_tick_ns(scpi_trigger_timer timer) {
    switch (timer) {
    case scpi_trigger_timer::slope:
    case scpi_trigger_timer::pulse: return 1.6;
    case scpi_trigger_timer::holdoff: return 3.2;
    default: return 6.4;
    }
}

int scpi_trigger_parse_bit_pattern(const char* text, std::uint8_t* value, std::uint8_t* mask, int capacity) {
    if (!text || !value || !mask || capacity < 0)
        return 0;
    char bits[kPatternLimit];
    int n = 0;
    for (const char* p = text; *p; ++p) {
        const char c = *p;
        if (c != '0' && c != '1' && c != 'X' && c != 'x')
            continue;
        if (n == kPatternLimit - 1)
            return 0;
        bits[n++] = c;
    }
    if (n == 0)
        return 0;
    std::memset(value, 0, static_cast<std::size_t>(capacity));
    std::memset(mask, 0, static_cast<std::size_t>(capacity));
    const int bytes = (n + 7) / 8;
    // Byte k (from the right end of the text) covers characters [n - 8k - 8, n - 8k).
    for (int k = 0; k < bytes && k < capacity; ++k) {
        const int end = n - 8 * k;
        const int begin = end - 8 < 0 ? 0 : end - 8;
        std::uint8_t v = 0, m = 0;
        for (int i = begin; i < end; ++i) {
            v = static_cast<std::uint8_t>(v << 1);
            m = static_cast<std::uint8_t>(m << 1);
            if (bits[i] == '1')
                v |= 1;
            else if (bits[i] == 'X' || bits[i] == 'x')
                m |= 1;
        }
        value[k] = v;
        mask[k] = m;
    }
    return bytes;
}

int scpi_trigger_read_bit_pattern(scpi_context_t* ctx, int slot, std::size_t text_size, std::uint8_t* value,
                                  std::uint8_t* mask, int capacity) {
    // The text is read into a buffer of this call: sessions never share it.
    std::string text(text_size, '\0');
    if (text_size == 0 || !scpi_param_get_string(ctx, slot, text.data(), text_size)) {
        scpi_error_push(ctx, kErrDataOutOfRange);
        return -1;
    }
    for (const char* p = text.c_str(); *p; ++p)
        if (*p != '0' && *p != '1' && *p != 'X' && *p != 'x')
            return -1;
    const int n = scpi_trigger_parse_bit_pattern(text.c_str(), value, mask, capacity);
    return n > 0 ? n : -1;
}

int scpi_trigger_format_bit_pattern(const std::uint8_t* value, const std::uint8_t* mask, int count, char* text) {
    if (count == 0)
        return -1;
    if (!value || !mask || !text || count < 0)
        return 0;
    int n = 0;
    for (int k = count - 1; k >= 0; --k)
        for (int b = 7; b >= 0; --b)
            text[n++] = (mask[k] >> b) & 1 ? 'X' : ((value[k] >> b) & 1 ? '1' : '0');
    text[n] = '\n';
    text[n + 1] = '\0';
    return n + 1;
}
