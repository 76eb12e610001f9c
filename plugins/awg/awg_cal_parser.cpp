#include "plugins/awg/awg_cal_parser.h"

#include <algorithm>
#include <cstdlib>
#include <strings.h>

namespace {

constexpr int kModeAc = 1;
constexpr int kModeDc = 2;
constexpr int kMaxFields = 8;

bool is(const std::string& s, const char* word) { return strcasecmp(s.c_str(), word) == 0; }

} // namespace

awg_cal_range* awg_cal_parser::entry(awg_cal_store& store) const {
    return entry_ < 0 ? nullptr : &store.range[channel_][entry_];
}

bool awg_cal_parser::parse(awg_cal_store& store, std::string& serial, const char* text, std::size_t length) {
    if (!text || length == 0)
        return false;
    // A terminated copy: the text's own last byte is parsed like every other.
    const std::string copy(text, length);
    const char* p = copy.c_str();
    for (;;) {
        while (*p && *p != '[') {
            if (*p == ']')
                return true;
            ++p;
        }
        if (!*p)
            return true;
        const char* open = p++;
        const char* close = p;
        while (*close && *close != ']' && *close != '[')
            ++close;
        if (*close != ']')
            return true;  // the text ends inside the token, or a '[' opens another
        if (static_cast<std::size_t>(close - open + 1) > kTokenMax)
            return false;
        // Fields split at ':'; a space ends the text of its field.
        std::string fields[kMaxFields];
        int count = 1;
        bool cut = false;
        for (const char* c = p; c < close; ++c) {
            if (*c == ':') {
                if (fields[count - 1].empty() || count == kMaxFields)
                    return false;
                ++count;
                cut = false;
            } else if (*c == ' ') {
                cut = true;
            } else if (!cut) {
                fields[count - 1] += *c;
            }
        }
        if (count < 2)
            return false;
        if (!apply(store, serial, fields, count))
            return false;
        p = close + 1;
    }
}

bool awg_cal_parser::apply(awg_cal_store& store, std::string& serial, const std::string* fields, int count) {
    const std::string& key = fields[0];
    const std::string& value = fields[1];
    if (is(key, "VER"))
        return true;
    if (is(key, "SN")) {
        serial = value.substr(0, kSerialMax);
        return true;
    }
    if (is(key, "CH")) {
        if (is(value, "END"))
            return true;
        const long n = std::strtol(value.c_str(), nullptr, 10);
        if (n < 0 || n > 1)
            return false;
        channel_ = static_cast<int>(n);  // the current range now names this channel's entry
        return true;
    }
    if (is(key, "R")) {
        // A range the channel does not have fails the parse and leaves the state as it was,
        // so a later text does not start on it.
        const int code = static_cast<int>(std::strtol(value.c_str(), nullptr, 10));
        if (awg_range_index(code) < 0)
            return false;
        code_ = code;
        entry_ = awg_range_index(code_);
        block_ = 0;
        next_point_ = 0;
        return true;
    }
    if (is(key, "T") && (is(value, "AC") || is(value, "DC") || is(value, "END"))) {
        if (is(value, "END"))
            return true;
        mode_ = is(value, "AC") ? kModeAc : kModeDc;
        entry_ = awg_range_index(code_);
        return entry_ >= 0;
    }
    // Value tokens.
    if (mode_ == 0)
        return false;
    awg_cal_range* r = entry(store);
    if (!r)
        return false;
    if (mode_ == kModeDc) {
        if (is(key, "A"))
            r->dc_a = std::strtof(value.c_str(), nullptr);
        else if (is(key, "B"))
            r->dc_b = std::strtof(value.c_str(), nullptr);
        else
            return false;
        return true;
    }
    if (is(key, "V")) {
        const double v = std::strtod(value.c_str(), nullptr);
        int chosen = -1;
        for (int i = 0; i < awg_cal_range::kBlocks && chosen < 0; ++i) {
            const awg_cal_block& b = r->ac[i];
            if (b.voltage == 0 || b.voltage == v || !(b.points[0].frequency > 0))
                chosen = i;
        }
        if (chosen < 0)
            return false;
        r->ac[chosen].voltage = v;
        voltage_ = v;
        block_ = chosen;
        next_point_ = 0;
        return true;
    }
    // A point: the key is its frequency (a key that is no number reads as 0).
    if (next_point_ >= awg_cal_block::kPoints)
        return false;
    const float f = std::strtof(key.c_str(), nullptr);
    const float ratio = std::strtof(value.c_str(), nullptr);
    r->ac[block_].points[next_point_++] = {f, std::min(ratio, 1.0f)};
    if (f == 1000.0f)
        r->ref = {1000.0f, ratio};
    return true;
}
