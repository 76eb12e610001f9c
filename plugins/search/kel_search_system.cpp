#include "plugins/search/kel_search_system.h"

#include "plugins/decode/DecodeControl.h"
#include "plugins/decode/DecodeSystem.h"
#include "core/hardware/HwCallbackRegistry.h"
#include "base/console_log.h"
#include "core/hardware/hw_interface.h"
#include "plugins/search/kel_search_control.h"
#include "plugins/search/search_mark.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace {

std::atomic<kel_search_system*> g_system{nullptr};

constexpr double U32_MAX_SAMPLES = 4294967295.0;
constexpr double WINDOW_SAMPLE_LIMIT = 40000000000.0;
constexpr int SOURCES = 20;
constexpr int LAST_ANALOG = 3;
constexpr std::uint8_t DONT_CARE = 2;
constexpr std::uint8_t RISE = 3, FALL = 4;

std::uint32_t clamp_u32(double samples) {
    if (!(samples > 0))
        return 0;
    return samples >= U32_MAX_SAMPLES ? 4294967295u : static_cast<std::uint32_t>(samples);
}

} // namespace

kel_search_system::kel_search_system(kel_search_control* control, search_mark* mark, hw_interface* hw)
    : control_(control), mark_(mark), hw_(hw) {}

kel_search_system* kel_search_system::instance() { return g_system.load(); }

kel_search_control* kel_search_system::control() const { return control_ ? control_ : kel_search_control::instance(); }
hw_interface* kel_search_system::hw() const { return hw_ ? hw_ : get_hw_interface(); }

std::uint32_t kel_search_system::to_samples(std::uint64_t counts, double unit_ns) const {
    return clamp_u32(static_cast<double>(counts) * control()->get_sample_rate() * unit_ns);
}

std::uint64_t kel_search_system::pack(const std::uint8_t* code) const {
    const kel_search_control* c = control();
    const SearchLinks& l = c->links();
    const bool digital_on = l.la_active && l.la_active();
    std::uint64_t word = 0;
    for (int j = 0; j < SOURCES; ++j) {
        const bool on = j <= LAST_ANALOG ? l.channel_on && l.channel_on(j) : digital_on;
        const std::uint64_t symbol = on ? (code[j] & 7u) : DONT_CARE;
        word |= symbol << (3 * j);
    }
    return word;
}

std::uint64_t kel_search_system::pack_pattern_code() const {
    std::uint8_t code[SEARCH_CODE_BYTES];
    std::fill(code, code + SEARCH_CODE_BYTES, DONT_CARE);
    control()->get_search_digital_code(code, sizeof code);
    return pack(code);
}

std::uint64_t kel_search_system::pack_duration_code() const {
    std::uint8_t code[SEARCH_CODE_BYTES];
    std::fill(code, code + SEARCH_CODE_BYTES, DONT_CARE);
    control()->get_search_duration_digital_code(code, sizeof code);
    return pack(code);
}

#define ONLY(code)                                                                               \
    kel_search_control* c = control();                                                           \
    hw_interface* h = hw();                                                                      \
    DecodeControl* dc = c ? c->decode() : nullptr;                                               \
    if (!c || !h || !dc || c->get_search_type() != (code))                                       \
        return;                                                                                  \
    const int s0 = dc->get_decode_src(SEARCH_BUS, 0);                                            \
    const int s1 = dc->get_decode_src(SEARCH_BUS, 1);                                            \
    (void)s1;

void kel_search_system::search_edge_hw_sync() {
    ONLY(SEARCH_EDGE);
    h->set_search_code(s0 << 8);
    h->set_search_config(c->get_search_edge_type());
}

void kel_search_system::search_pulse_width_hw_sync() {
    ONLY(SEARCH_PULSE_WIDTH);
    h->set_search_code(s0 << 8);
    h->set_search_config(c->get_search_pulse_width_polarity() << 3 | c->get_search_pulse_width_condition() << 4);
    h->set_search_time_max(to_samples(c->get_search_pulse_time_width(1), SEARCH_FINE_NS));
    h->set_search_time_min(to_samples(c->get_search_pulse_time_width(0), SEARCH_FINE_NS));
}

void kel_search_system::search_slope_hw_sync() {
    ONLY(SEARCH_SLOPE);
    h->set_search_code(s0 << 8);
    h->set_search_config(c->get_search_slope_edge_type() | c->get_search_slope_condition() << 4);
    h->set_search_time_max(to_samples(c->get_search_slope_time_width(1), SEARCH_FINE_NS));
    h->set_search_time_min(to_samples(c->get_search_slope_time_width(0), SEARCH_FINE_NS));
}

void kel_search_system::search_runt_hw_sync() {
    ONLY(SEARCH_RUNT);
    h->set_search_code(s0 << 8);
    h->set_search_config(c->get_search_runt_polarity() << 3 | c->get_search_runt_condition() << 4);
    h->set_search_time_max(to_samples(c->get_search_runt_time_width(1), SEARCH_COARSE_NS));
    h->set_search_time_min(to_samples(c->get_search_runt_time_width(0), SEARCH_COARSE_NS));
}

void kel_search_system::search_window_hw_sync() {
    ONLY(SEARCH_WINDOW);
    h->set_search_code(s0 << 8);
    h->set_search_config(c->get_search_window_edge_type() | c->get_search_window_condition() << 4);
    const double time = static_cast<double>(c->get_search_window_time());
    const double rate = c->get_sample_rate();
    const double samples = std::clamp(time * rate * SEARCH_COARSE_NS, 0.0, WINDOW_SAMPLE_LIMIT);
    ERROR_PRINT("time =%lf\r\n", time);
    ERROR_PRINT("sample =%lf\r\n", rate);
    ERROR_PRINT("time =%lf\r\n", samples);
    h->set_search_time_min(clamp_u32(samples));
}

void kel_search_system::search_delay_hw_sync() {
    ONLY(SEARCH_DELAY);
    const int word = c->get_search_delay_edge_2() << 11 | s1 << 6 | c->get_search_delay_condition() << 4 |
                     c->get_search_delay_edge_1();
    h->set_search_config(word & 0xFFFF);
    h->set_search_code(s0 << 8);
    h->set_search_time_max(to_samples(c->get_search_delay_time_width(1), SEARCH_COARSE_NS));
    h->set_search_time_min(to_samples(c->get_search_delay_time_width(0), SEARCH_COARSE_NS));
}

void kel_search_system::search_timeout_hw_sync() {
    ONLY(SEARCH_TIMEOUT);
    h->set_search_code(s0 << 8);
    h->set_search_config(c->get_search_timeout_edge_type());
    h->set_search_time_min(std::max<std::uint32_t>(1, to_samples(c->get_search_timeout_time(), SEARCH_COARSE_NS)));
}

void kel_search_system::search_duration_hw_sync() {
    ONLY(SEARCH_DURATION);
    h->set_search_code(s0 << 8);
    h->set_search_config(c->get_search_duration_condition() << 4);
    h->set_search_time_max(to_samples(c->get_search_duration_time_width(1), SEARCH_COARSE_NS));
    h->set_search_time_min(to_samples(c->get_search_duration_time_width(0), SEARCH_COARSE_NS));
    h->set_search_ch_state(pack_duration_code());
}

void kel_search_system::search_setuphold_hw_sync() {
    ONLY(SEARCH_SETUPHOLD);
    h->set_search_code(s1 << 8);
    h->set_search_config(c->get_search_setuphold_data_type() << 11 | s0 << 6 |
                         c->get_search_setuphold_condition() << 4 | c->get_search_setuphold_edge_type());
    h->set_search_time_min(to_samples(c->get_search_setuphold_time(), SEARCH_COARSE_NS));
}

void kel_search_system::search_nth_edge_hw_sync() {
    ONLY(SEARCH_NTH_EDGE);
    h->set_search_code(s0 << 8);
    h->set_search_config(c->get_search_nth_edge_slope());
    h->set_search_edge_num(static_cast<int>(c->get_search_nth_edge_num()));
    h->set_search_time_min(to_samples(c->get_search_nth_edge_idle_time(), SEARCH_COARSE_NS));
}

void kel_search_system::search_pattern_hw_sync() {
    ONLY(SEARCH_PATTERN);
    std::uint8_t code[SEARCH_CODE_BYTES];
    std::fill(code, code + SEARCH_CODE_BYTES, DONT_CARE);
    c->get_search_digital_code(code, sizeof code);
    int source = 0;
    std::uint8_t symbol = 0;
    for (int i = 0; i < SOURCES; ++i)
        if (code[i] == RISE || code[i] == FALL) {
            source = i;
            symbol = code[i];
            break;
        }
    h->set_search_code(source << 8);
    h->set_search_config(symbol == FALL ? 1 : 0);
    h->set_search_ch_state(pack_pattern_code());
}

#undef ONLY

void kel_search_system::search_type_hw_sync() {
    kel_search_control* c = control();
    hw_interface* h = hw();
    if (c && h)
        h->set_search_type(c->get_search_type() & 0xFF);
}

void kel_search_system::search_param_hw_sync() {
    write_condition();
    search_mark* m = mark_ ? mark_ : search_mark::get_instance();
    if (m)
        m->refresh();
    DEBUG_PRINT("search_param_hw_sync++++++++++++++++++++++++++++++++\n");
}

void kel_search_system::write_condition() {
    search_type_hw_sync();
    search_edge_hw_sync();
    search_pulse_width_hw_sync();
    search_slope_hw_sync();
    search_runt_hw_sync();
    search_window_hw_sync();
    search_delay_hw_sync();
    search_timeout_hw_sync();
    search_duration_hw_sync();
    search_setuphold_hw_sync();
    search_nth_edge_hw_sync();
    search_pattern_hw_sync();
}

void kel_search_system::bind_callbacks() {
    HwCallbackRegistry& reg = hw_callbacks();
    reg.bind(kHwCbSearchParameters, this, &kel_search_system::search_param_hw_sync);
    reg.bind(kHwCbSearchType, this, &kel_search_system::search_type_hw_sync);
}

void kel_search_system::unbind_callbacks() {
    HwCallbackRegistry& reg = hw_callbacks();
    reg.unbind(kHwCbSearchParameters);
    reg.unbind(kHwCbSearchType);
}

DecodeSearchLinks search_decode_links() {
    return {
        .search_type = [] {
            kel_search_control* c = kel_search_control::instance();
            return c ? static_cast<int>(c->get_search_type()) : 0;
        },
        .search_param_hw_sync = [] {
            if (kel_search_system* s = kel_search_system::instance())
                s->search_param_hw_sync();
        },
    };
}

int search_system_init() {
    if (g_system.load())
        return 1;
    search_control_init();
    search_mark::create();
    auto* sys = new kel_search_system();  // lives for the process
    sys->bind_callbacks();
    g_system.store(sys);
    if (DecodeControl* dc = DecodeControl::instance())
        dc->set_search_links(search_decode_links());
    return 1;
}
