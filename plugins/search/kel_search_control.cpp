#include "plugins/search/kel_search_control.h"

#include "usr_lib/Assistant.h"
#include "plugins/decode/DecodeControl.h"
#include "core/hardware/HW_TaskManager.h"
#include "core/trigger/TriggerControl.h"
#include "plugins/search/search_mark.h"

#include <atomic>
#include <cstring>
#include <vector>

namespace {

std::atomic<kel_search_control*> g_control{nullptr};

constexpr short UNIT_SECOND = 1;
constexpr short UNIT_SAMPLES_PER_SECOND = 11;
constexpr short MULTIPLE_PICO = 0;
constexpr short MULTIPLE_GIGA = 7;
constexpr int VALUE_TEXT_BYTES = 20;
constexpr int LAST_ANALOG = 3;
constexpr int LAST_SOURCE = 19;
constexpr int FIRST_DIGITAL = 4;

enum Push { NONE, P35, P35_32 };

} // namespace

kel_search_control::kel_search_control(PushFn push) : model_(new kel_search_model), push_(std::move(push)) {}

kel_search_control::~kel_search_control() {
    kel_search_control* self = this;
    g_control.compare_exchange_strong(self, nullptr);
}

kel_search_control* kel_search_control::instance() { return g_control.load(); }

int search_control_init() {
    if (g_control.load())
        return 1;
    auto* c = new kel_search_control();  // lives for the process
    c->set_links(search_core_links());
    g_control.store(c);
    return 1;
}

DecodeControl* kel_search_control::decode() const { return decode_ ? decode_ : DecodeControl::instance(); }
TriggerControl* kel_search_control::trigger() const { return trigger_ ? trigger_ : get_trigger_controller(); }
search_mark* kel_search_control::mark() const { return mark_ ? mark_ : search_mark::get_instance(); }

void kel_search_control::push(int id) const {
    if (push_)
        push_(id);
    else
        hw_push_command(id);
}

void kel_search_control::push_after(int kind) const {
    if (kind == NONE)
        return;
    push(SEARCH_CMD);
    if (kind == P35_32)
        push(SEARCH_CMD_DECODE);
}

// ---------------------------------------------------------------------- accessors

#define SEARCH_DEF_S(id, T, def, mn, mx, push_kind_)                                             \
    T kel_search_control::get_##id() const { return model_->id->get(); }                         \
    bool kel_search_control::set_##id(T value, bool notify) {                                    \
        const bool ok = model_->id->set(value, notify);                                          \
        push_after(push_kind_);                                \
        return ok;                                                                               \
    }
#define SEARCH_DEF_T(id, n)                                                                      \
    std::string kel_search_control::get_##id() const {                                           \
        char buf[n + 1] = {};                                                                    \
        model_->id->get_buffer(buf, n);                                                          \
        return std::string(buf, strnlen(buf, n));                                                \
    }                                                                                            \
    int kel_search_control::get_##id(char* buffer, std::uint32_t length) const {                 \
        if (!buffer || length == 0)                                                              \
            return 0;                                                                            \
        const std::string t = get_##id();                                                        \
        const std::size_t k = t.size() < length - 1 ? t.size() : length - 1;                     \
        std::memcpy(buffer, t.data(), k);                                                        \
        buffer[k] = '\0';                                                                        \
        return static_cast<int>(k);                                                              \
    }                                                                                            \
    bool kel_search_control::set_##id(const char* text, std::uint32_t length, bool notify) {     \
        if (!text)                                                                               \
            return false;                                                                        \
        char buf[n] = {};                                                                        \
        const std::size_t k = strnlen(text, length);                                             \
        std::memcpy(buf, text, k < n - 1 ? k : n - 1);                                           \
        return model_->id->set(buf, n, notify) && k < n;                                         \
    }
#define SEARCH_DEF_W(id, push_kind_)                                                             \
    std::uint64_t kel_search_control::get_##id(int index) const { return width_of(model_->id, index); } \
    bool kel_search_control::set_##id(int index, std::uint64_t value, bool notify) {             \
        return set_width(model_->id, index, value, notify);                                      \
    }
#define SEARCH_DEF_C(id, push_kind_)                                                             \
    bool kel_search_control::get_##id(std::uint8_t* buffer, std::uint32_t length) const {        \
        if (!buffer || length < SEARCH_CODE_BYTES)                                               \
            return false;                                                                        \
        return model_->id->get_buffer(buffer, length);                                           \
    }                                                                                            \
    bool kel_search_control::set_##id(const std::uint8_t* buffer, std::uint32_t length, bool notify) { \
        /* A symbol above 4 would spill into the next source's three bits of the engine's  */  \
        /* symbol word: such a code is refused whole.                                       */  \
        if (!buffer || length < SEARCH_CODE_BYTES)                                               \
            return false;                                                                        \
        for (std::uint32_t i = 0; i < SEARCH_CODE_BYTES; ++i)                                    \
            if (buffer[i] > SEARCH_SYMBOL_MAX)                                                   \
                return false;                                                                    \
        std::uint8_t copy[SEARCH_CODE_BYTES];                                                    \
        std::memcpy(copy, buffer, SEARCH_CODE_BYTES);                                            \
        const bool ok = model_->id->set(copy, SEARCH_CODE_BYTES, notify);                        \
        push(SEARCH_CMD);                                                                        \
        return ok;                                                                               \
    }
#define SEARCH_DEF_OBS(id, ...)                                                                  \
    int kel_search_control::bind_##id(kel_obj* obj) { return model_->id->bind(obj); }            \
    int kel_search_control::unbind_##id(kel_obj* obj) { return model_->id->unbind(obj); }
SEARCH_CELLS(SEARCH_DEF_S, SEARCH_DEF_T, SEARCH_DEF_W, SEARCH_DEF_C)
SEARCH_CELLS(SEARCH_DEF_OBS, SEARCH_DEF_OBS, SEARCH_DEF_OBS, SEARCH_DEF_OBS)
#undef SEARCH_DEF_S
#undef SEARCH_DEF_T
#undef SEARCH_DEF_W
#undef SEARCH_DEF_C
#undef SEARCH_DEF_OBS

std::uint64_t kel_search_control::width_of(DataCellIO<unsigned char>* cell, int index) {
    std::uint64_t pair[2] = {0, 0};
    if (index < 0 || index > 1 || !cell->get_buffer(reinterpret_cast<unsigned char*>(pair), sizeof pair))
        return 0;
    return pair[index];
}

bool kel_search_control::set_width(DataCellIO<unsigned char>* cell, int index, std::uint64_t value, bool notify) {
    if (index < 0 || index > 1)
        return false;
    std::uint64_t pair[2] = {0, 0};
    cell->get_buffer(reinterpret_cast<unsigned char*>(pair), sizeof pair);
    bool ok = true;
    const auto store = [&](int k, std::uint64_t v) {
        pair[k] = v;
        ok = cell->set(reinterpret_cast<unsigned char*>(pair), sizeof pair, notify) && ok;
    };
    // A limit that crosses the other one takes both with it: the pair never holds
    // lower > upper.
    if ((index == 1 && value < pair[0]) || (index == 0 && value > pair[1])) {
        store(1, value);
        store(0, value);
    } else {
        store(index, value);
    }
    push(SEARCH_CMD);
    return ok;
}

// ---------------------------------------------------------------------- queries

bool kel_search_control::source_usable(int c) const {
    if (c < 0 || c > LAST_SOURCE)
        return false;
    if (c <= LAST_ANALOG)
        return links_.channel_on && links_.channel_on(c);
    return links_.la_channel_active && links_.la_channel_active(c - FIRST_DIGITAL);
}

bool kel_search_control::check_sources() const {
    const DecodeControl* dc = decode();
    if (!dc)
        return false;
    const int type = get_search_type();
    if ((type == SEARCH_DELAY || type == SEARCH_SETUPHOLD) && !source_usable(dc->get_decode_src(SEARCH_BUS, 1)))
        return false;
    return source_usable(dc->get_decode_src(SEARCH_BUS, 0));
}

double kel_search_control::get_sample_rate() const {
    DATA_ZOOM_INFO info;
    if (!links_.source_info || !links_.source_info(0, &info))
        return 0;
    const auto t = static_cast<std::int64_t>(info.SampleTime);
    const double r = t > 0 ? static_cast<double>(1000000000000ull / static_cast<std::uint64_t>(t))
                           : static_cast<double>(t);
    Assistant out;
    out.set_value(r, UNIT_SAMPLES_PER_SECOND, MULTIPLE_UNITY);
    char text[VALUE_TEXT_BYTES] = {};
    out.LogicValueToStr(text, sizeof text, 3, -1, true);
    Assistant in;
    in.set_value(0, UNIT_SAMPLES_PER_SECOND, MULTIPLE_GIGA);
    return in.parse_value(text, static_cast<int>(std::strlen(text)));
}

std::string kel_search_control::get_event_time_text(std::int64_t index) const {
    DATA_ZOOM_INFO info;
    const int ch = links_.current_channel ? links_.current_channel() : 0;
    if (!links_.source_info || !links_.source_info(ch, &info))
        info = DATA_ZOOM_INFO{};
    const double v = static_cast<double>(index - info.Trigger) * info.SampleTime;
    Assistant a;
    a.set_value(v, UNIT_SECOND, MULTIPLE_PICO);
    char text[VALUE_TEXT_BYTES] = {};
    a.LogicValueToStr(text, sizeof text, 6, 10, false);
    return text;
}
