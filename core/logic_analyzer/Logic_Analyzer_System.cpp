#include "core/logic_analyzer/Logic_Analyzer_System.h"
#include "core/acquire/zoom_info_init.h"

#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireModel.h"
#include "core/acquire/AcquireSystem.h"
#include "core/hardware/HW_TaskManager.h"
#include "board/api/HotplugCheck.h"
#include "core/hardware/HwCallbackRegistry.h"
#include "core/logic_analyzer/LaLayers.h"
#include "core/horizontal/XControl.h"
#include "core/vertical/YLinks.h"
#include "base/console_log.h"
#include "board/api/DAC.h"
#include "core/hardware/hw_interface.h"
#include "platform/mono_clock.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::uint16_t REG_LA_ONOFF = 114;
constexpr std::uint16_t REG_LA_DELAY = 84;
constexpr std::uint16_t REG_MOD_AFTER = 82;
constexpr std::uint16_t LA_DELAY = 130;
// The comparator thresholds. Output 2 of the converter is not the analyzer's: it is the fine
// offset line of CH2 (and of CH3 on the second chip), so the analyzer never writes it.
constexpr int DAC_L8 = 1, DAC_H8 = 3;
constexpr int APPROACH = 5, SETTLE = 2;
constexpr int SELECT_L8 = 9, SELECT_H8 = 10, SELECT_THIRD = 11;
constexpr int SCAN_L8 = 13, SCAN_H8 = 14, SCAN_THIRD = 15;
constexpr int MAX_READ_POINTS = 25000;
constexpr double JITTER_STEP_PS = 6400;
constexpr int SCAN_BLANK_PER_GAP = 25;

std::atomic<Logic_Analyzer_System*> g_system{nullptr};

// One sample word (bit n = Dn, the third stream's byte above) from the three streams' words of
// one point: each stream carries its eight levels in the high byte of its 16-bit word.
std::uint32_t sample_word(bool l8, bool h8, std::uint16_t low, std::uint16_t high, std::uint16_t third) {
    return (l8 ? static_cast<std::uint32_t>(low >> 8) : 0u) | (h8 ? static_cast<std::uint32_t>(high & 0xFF00) : 0u) |
           static_cast<std::uint32_t>(third >> 8) << 16;
}

AcquireModel* la_model() {
    AcquireControl* a = get_acquire_controller();
    return a ? a->get_model(LA_RECORD_ID) : nullptr;
}

std::int64_t read_points() {
    AcquireSystem* a = get_acquire_system();
    XControl* x = get_x_controller();
    if (!a || !x)
        return 0;
    return std::min<std::int64_t>(a->get_acquire_depth(x->get_scale_index(0, false)), MAX_READ_POINTS);
}

bool zoom_on() {
    XControl* x = get_x_controller();
    return x && x->is_zoom_enabled();
}

} // namespace

LaSystemLinks la_system_core_links() {
    LaSystemLinks l;
    l.has_dac = [] { return get_dac_ctrl() != nullptr; };
    l.dac = [](int output, int code) {
        if (DAC* d = get_dac_ctrl())
            d->write_code(output, static_cast<std::uint32_t>(std::max(code, 0)));
    };
    l.write_reg = [](std::uint16_t reg, std::uint16_t v) {
        if (hw_interface* h = get_hw_interface())
            h->write_register(reg, v);
    };
    // While a calibration runs, the comparator thresholds are written without the settling
    // approach; the vertical system's links know whether one runs.
    l.calibrating = [] { return y_links().calibration_running(); };
    l.sleep_ms = [](int ms) { osc::sleep_ms(ms); };
    return l;
}

LaSystemLinks& la_system_links() {
    static LaSystemLinks l;
    return l;
}

LaSystemDecodeLinks& la_system_decode_links() {
    static LaSystemDecodeLinks l;
    return l;
}

bool la_zoom_info(bool stopped, DATA_ZOOM_INFO* record, DATA_ZOOM_INFO* screen) {
    AcquireModel* m = la_model();
    AcquireSystem* a = get_acquire_system();
    AcquireControl* c = get_acquire_controller();
    if (!m || !a || !c || !record || !screen)
        return false;
    if (stopped)
        *record = m->source_info;
    else
        a->calculate_ddr_data_info(LA_RECORD_ID, record, 1, false);
    // The read alignment: 2 points at 1.25 GSa/s, 1 at 625 MSa/s, 0 below.
    const auto step = static_cast<double>(static_cast<std::int64_t>(a->get_sample_rate()) / 625000000);
    init_zoom_info(*screen, LA_RECORD_ID, LA_COLUMNS, false, -1, -1, true);
    screen->calculate_sample_and_insert_ratio(*record, LA_COLUMNS, true);
    bool ok;
    if (record->bValid == 2) {
        ok = screen->calculate_sample_and_insert_range(record, true, step, 0, false, false);
        if (ok && c->is_roll_data())
            screen->FromRight = record->Right;
    } else {
        ok = screen->calculate_sample_and_insert_range(record, true, step, 20, false, false);
    }
    if (!ok)
        return false;
    screen->center_decimation_window(*record);
    return true;
}

Logic_Analyzer_System::Logic_Analyzer_System(Logic_Analyzer_Control* control, LaSystemLinks links,
                                             LaSystemDecodeLinks decode)
    : Logic_Analyzer_System(control, static_cast<LaSystemLinks*>(nullptr), nullptr) {
    own_links_ = std::move(links);
    own_decode_links_ = std::move(decode);
}

Logic_Analyzer_System::Logic_Analyzer_System(Logic_Analyzer_Control* control, LaSystemLinks* shared,
                                             LaSystemDecodeLinks* shared_decode)
    : control_(control ? control : get_logic_analyzer_control()),
      links_(shared ? shared : &own_links_),
      decode_links_(shared_decode ? shared_decode : &own_decode_links_) {
    if (!control_) {
        ERROR_PRINT("Logic_Analyzer_System logic_analyzer_ctrl init failed!\n");
        std::abort();
    }
    for (auto& s : streams_)
        s.assign(LA_STREAM_WORDS, 0);
    scan_words_.reserve(LA_STREAM_WORDS);
}

LaBusRecord* Logic_Analyzer_System::get_la_bus_records(int bus) {
    if (bus < 0 || bus >= LA_BUS_COUNT) {
        std::printf("bus_id error, bus_id = %d\n", bus);
        return nullptr;
    }
    return bus_[bus].main.data();
}

LaBusRecord* Logic_Analyzer_System::get_la_bus_zoom_records(int bus) {
    if (bus < 0 || bus >= LA_BUS_COUNT) {
        std::printf("bus_id error, bus_id = %d\n", bus);
        return nullptr;
    }
    return bus_[bus].zoom.data();
}

LaBusRecord* Logic_Analyzer_System::get_la_bus_raw_records(int bus) {
    if (bus < 0 || bus >= LA_BUS_COUNT) {
        std::printf("bus_id error, bus_id = %d\n", bus);
        return nullptr;
    }
    return bus_[bus].raw.data();
}

// ---------------------------------------------------------------- hardware

void Logic_Analyzer_System::logic_analyzer_hw_sync() {
    if (!links_->has_dac || !links_->has_dac() || !links_->dac) {
        ERROR_PRINT("FPGA not init..\r\n");
        return;
    }
    auto reg = [&](std::uint16_t r, std::uint16_t v) {
        if (links_->write_reg)
            links_->write_reg(r, v);
    };
    if (!control_->get_la_active(0)) {
        reg(REG_LA_ONOFF, 0);
        return;
    }
    reg(REG_LA_ONOFF, static_cast<std::uint16_t>((control_->is_l8_on(0) ? 1 : 0) | (control_->is_h8_on(0) ? 2 : 0)));
    reg(REG_LA_DELAY, LA_DELAY);
    const int c = control_->get_l8_threshold_code(0);
    const int d = control_->get_h8_threshold_code(0);
    if (!have_last_) {
        last_l8_ = c;
        last_h8_ = d;
        have_last_ = true;
    }
    // A comparator threshold reached from beyond its new value settles without a glitch.
    if (!(links_->calibrating && links_->calibrating())) {
        auto approach = [&](int output, int code, int last) {
            if (code == last)
                return;
            links_->dac(output, code > last ? code + APPROACH : code - APPROACH);
            if (links_->sleep_ms)
                links_->sleep_ms(1);
        };
        approach(DAC_L8, c, last_l8_);
        approach(DAC_H8, d, last_h8_);
    }
    links_->dac(DAC_L8, c + SETTLE);
    links_->dac(DAC_H8, d + SETTLE);
    last_l8_ = c;
    last_h8_ = d;
    if (const auto& decode_threshold = decode_links_->decode_threshold) {
        decode_threshold(0, 0);
        decode_threshold(1, 0);
    }
}

// ---------------------------------------------------------------- reading

bool Logic_Analyzer_System::data_valid() const {
    const AcquireModel* m = la_model();
    return m && m->data_valid;
}

void Logic_Analyzer_System::clear_data() {
    if (AcquireModel* m = la_model())
        m->data_valid = false;
    // The record goes with its samples and display words: a screen read of the digital channels
    // before the next acquisition sends columns without data, as the analog channels' cleared
    // screens do, never the levels of the record the run request cleared.
    for (Timebase& tb : tb_) {
        std::fill(tb.samples.begin(), tb.samples.end(), LA_NO_DATA);
        std::fill(tb.display.begin(), tb.display.end(), LA_NO_DATA);
    }
}

bool Logic_Analyzer_System::source_mapping(bool zoom, bool running) {
    AcquireModel* m = la_model();
    AcquireSystem* a = get_acquire_system();
    XControl* x = get_x_controller();
    if (!m || !a || !x)
        return false;
    DATA_ZOOM_INFO w = m->source_info;
    std::int64_t n = read_points();
    const bool roll = x->get_roll_en() != 0;
    if (w.bValid == 2 && running && roll)
        w.Start = w.End - static_cast<std::int64_t>(w.sample) * m->record(false).scan_index;
    DATA_ZOOM_INFO& t = tb_[zoom].source;
    init_zoom_info(t, LA_RECORD_ID, std::min<std::int64_t>(a->get_acquire_depth(x->get_scale_index(0, false)), n), zoom, -1, -1, true);
    t.calculate_sample_and_insert_ratio(w, LA_COLUMNS, false);
    const bool ok = t.calculate_sample_and_insert_range(&w, false, 1, 20, false, false);
    if (roll && w.bValid == 2 && ok)
        t.FromRight = w.Right;
    return ok;
}

int Logic_Analyzer_System::read_timebase(bool zoom) {
    Timebase& tb = tb_[zoom];
    if (links_->write_reg)
        links_->write_reg(REG_MOD_AFTER, 1);
    std::fill(tb.samples.begin(), tb.samples.end(), LA_NO_DATA);
    const bool l8 = control_->is_l8_on(0), h8 = control_->is_h8_on(0);
    if (!l8 && !h8)
        return 1;
    const DATA_ZOOM_INFO& s = tb.source;
    const std::int64_t n = read_points();
    const std::int64_t left = std::clamp<std::int64_t>(s.Left, 0, LA_STREAM_WORDS);
    const int bytes = static_cast<int>(std::clamp<std::int64_t>(2 * n, 0, 2 * (LA_STREAM_WORDS - left)));
    if (hw_interface* h = get_hw_interface()) {
        if (l8)
            h->read_data_from_ddr(SELECT_L8, &s, streams_[0].data() + left, bytes, 1);
        if (h8)
            h->read_data_from_ddr(SELECT_H8, &s, streams_[1].data() + left, bytes, 1);
        h->read_data_from_ddr(SELECT_THIRD, &s, streams_[2].data() + left, bytes, 1);
    }
    const std::int64_t right = std::min<std::int64_t>({s.Right, LA_SAMPLE_WORDS, LA_STREAM_WORDS});
    for (std::int64_t i = left; i < right; ++i) {
        const auto k = static_cast<std::size_t>(i);
        tb.samples[k] = sample_word(l8, h8, streams_[0][k], streams_[1][k], streams_[2][k]);
    }
    return 1;
}

int Logic_Analyzer_System::read_la_data(bool running, bool new_data, bool recompute) {
    AcquireModel* m = la_model();
    AcquireSystem* a = get_acquire_system();
    if (!m || !a)
        return 0;
    if (!control_->get_la_active(0)) {
        m->data_valid = false;
        return 0;
    }
    if (new_data) {
        // The capture just taken (while running, or the one a stop came after): laid out as the
        // pass that armed it laid it out, as the analog channels' records are.
        if (m->exe_source_info.bValid != 0)
            m->source_info = m->exe_source_info;
        else
            a->calculate_ddr_data_info(LA_RECORD_ID, &m->source_info, 1, false);
        a->acquire_control()->publish_source_info(LA_RECORD_ID);
        m->data_valid = true;
    }
    if (recompute)
        source_mapping(false, running);
    read_timebase(false);
    if (zoom_on()) {
        source_mapping(true, running);
        read_timebase(true);
    }
    return 1;
}

// ---------------------------------------------------------------- display words and buses

void Logic_Analyzer_System::fill_display_words(const std::uint32_t* samples, const DATA_ZOOM_INFO& d,
                                               std::uint32_t* words) {
    if (d.sample > d.insert && d.insert > 0) {
        if (d.Right <= 0 || d.FromRight <= d.FromLeft)
            return;
        const double r = d.sample / d.insert;
        std::int64_t next = d.FromLeft + 1;
        for (std::int64_t j = 1;; ++j) {
            const std::int64_t col = d.Left + j - 1;
            if (col > d.Right)
                break;
            const auto bound = static_cast<std::int64_t>(static_cast<double>(j - 1) * r + static_cast<double>(d.FromLeft));
            const std::int64_t hi = std::max(next, bound);
            std::uint32_t a = LA_NO_DATA, o = 0;
            bool any = false;
            for (std::int64_t i = std::max<std::int64_t>(next, 0); i <= hi && i < LA_SAMPLE_WORDS; ++i) {
                a &= samples[i];
                o |= samples[i];
                any = true;
            }
            if (col >= 0 && col < LA_COLUMNS && any) {
                words[col] = a;
                words[col + LA_COLUMNS] = o;
            }
            next = hi + 1;
            if (static_cast<std::int64_t>(static_cast<double>(j) * r + static_cast<double>(d.FromLeft)) >= d.FromRight)
                break;
        }
        return;
    }
    if (d.Left < 0 || !(d.sample > 0))
        return;
    const auto f = static_cast<float>(d.insert / d.sample);
    for (std::int64_t c = d.Left; c < d.Right && c < LA_COLUMNS; ++c) {
        const auto idx = static_cast<std::int64_t>(
            (static_cast<float>(d.FromLeft) * f + static_cast<float>(c - d.Left) - static_cast<float>(d.insert_remove)) / f);
        words[c] = idx >= 0 && idx < LA_SAMPLE_WORDS ? samples[idx] : LA_NO_DATA;
    }
    for (int c = 0; c < LA_COLUMNS; ++c)
        words[c + LA_COLUMNS] = words[c];
}

int Logic_Analyzer_System::jitter_points(bool suppression, int jitter_time, double sample_ps) {
    if (!suppression || !(sample_ps > 0))
        return 0;
    return static_cast<int>((jitter_time * JITTER_STEP_PS + sample_ps - 1) / sample_ps);
}

std::uint32_t Logic_Analyzer_System::extract(std::uint32_t word, const LaBusDecodeSettings& s) {
    std::uint32_t v = 0;
    for (int m = s.first; m <= s.last; ++m) {
        const int p = s.bit_order == 1 ? s.last - m : m - s.first;
        if (p < 32 && s.first + p < 32 && ((word >> (s.first + p)) & 1u))
            v |= 1u << p;
    }
    if (s.bit_order == 0) {
        if (s.bit_width <= 0)
            return 0;
        std::uint32_t r = 0;
        for (int q = 0; q < s.bit_width && q < 32; ++q)
            if ((v >> q) & 1u)
                r |= 1u << (s.bit_width - 1 - q);
        v = r;
    }
    return v;
}

int Logic_Analyzer_System::decode_bus(const std::uint32_t* input, const DATA_ZOOM_INFO& m,
                                      const LaBusDecodeSettings& s, LaBusRecord* out, int cap) {
    std::fill(out, out + cap, LaBusRecord{});
    if (s.last < s.first || m.Right <= m.Left)
        return 0;
    const bool clocked = s.clock >= 0 && s.clock <= 17;
    const std::uint32_t clk = clocked ? 1u << s.clock : 0u;
    std::uint32_t prev = input[m.Left] & 0x3FFFF;
    std::int64_t last_value = -1, candidate = 0;
    bool pending = false;
    int count = -1;
    const auto right = static_cast<std::int32_t>(m.Right);
    auto start = [&](std::int64_t at, std::int64_t i, std::uint32_t v) {
        if (count >= 0)
            out[count].end = static_cast<std::int32_t>(i);
        if (count + 1 >= cap)
            return false;
        out[++count] = {static_cast<std::int32_t>(at), right, static_cast<std::int32_t>(v)};
        return true;
    };
    for (std::int64_t i = m.Left; i < m.Right; ++i) {
        const std::uint32_t w = input[i] & 0x3FFFF;
        if (clocked) {
            if (((w ^ prev) & clk) == 0)
                continue;
            const bool rising = (w & clk) != 0;
            prev = w;
            if (rising != (s.clock_edge == 0))
                continue;
            if (!start(i, i, extract(w & ~clk, s)))
                break;
            continue;
        }
        const std::uint32_t v = extract(w, s);
        if (static_cast<std::int64_t>(v) != last_value) {
            last_value = v;
            candidate = i;
            pending = s.jitter != 0;
            if (!pending && !start(i, i, v))
                break;
        } else if (pending && i == candidate + s.jitter) {
            pending = false;
            if (!start(candidate, i, v))
                break;
        }
    }
    return count + 1;
}

int Logic_Analyzer_System::raw_to_display(const LaBusRecord* raw, int n, const DATA_ZOOM_INFO& m, bool clockless,
                                          LaBusRecord* out, int cap) {
    std::fill(out, out + cap, LaBusRecord{});
    if (!(m.sample > 0))
        return 0;
    int kept = 0;
    std::int64_t last_value = 0;
    for (int k = 0; k < n && kept < cap; ++k) {
        const LaBusRecord& r = raw[k];
        if (r.end == 0)
            break;
        if (clockless && kept > 0 && r.value == last_value)
            continue;
        double a = static_cast<double>(r.start - m.FromLeft), b = static_cast<double>(r.end - m.FromLeft);
        if ((a < 0 && b < 0) || (a < 0 && b > 0 && b < m.sample / m.insert))
            continue;
        a = std::max(a, 0.0);
        LaBusRecord o;
        o.start = static_cast<std::int32_t>(a * m.insert / m.sample + static_cast<double>(m.Left));
        o.end = static_cast<std::int32_t>(std::min<double>(b * m.insert / m.sample + static_cast<double>(m.Left),
                                                           static_cast<double>(m.Right)));
        o.value = r.value;
        out[kept] = o;
        if ((kept > 0 && o.start == out[kept - 1].start) || o.start == o.end) {
            out[kept] = LaBusRecord{};
            continue;
        }
        last_value = o.value;
        ++kept;
    }
    return kept;
}

LaBusDecodeSettings Logic_Analyzer_System::bus_settings(int bus, double sample_ps) const {
    LaBusDecodeSettings s;
    control_->get_bus_channel_span(0, bus, &s.first, &s.last);
    s.clock = control_->get_bus_clk_channel(0, bus);
    s.clock_edge = control_->get_bus_clk_edge(0, bus);
    s.bit_order = control_->get_bus_bit_order(0, bus);
    s.bit_width = control_->get_bus_bitwidth(0, bus);
    s.jitter = s.clock <= 17 ? 0
                             : jitter_points(control_->get_bus_jitter_suppression(0, bus) != 0,
                                             control_->get_bus_jitter_time(0, bus), sample_ps);
    return s;
}

void Logic_Analyzer_System::decode_bus_for(int bus, bool zoom) {
    if (!control_->get_bus_active(0, bus))
        return;
    int first = 0, last = 0;
    if (control_->get_bus_channel_span(0, bus, &first, &last) == 0)
        return;
    Timebase& tb = tb_[zoom];
    BusRecords& r = bus_[bus];
    if (zoom || tb.display_map.sample <= tb.display_map.insert) {
        LaBusRecord* out = zoom ? r.zoom.data() : r.main.data();
        const LaBusDecodeSettings s = bus_settings(bus, tb.display_map.SampleTime);
        decode_bus(tb.display.data() + LA_COLUMNS, tb.display_map, s, out, LA_DISPLAY_RECORDS);
        return;
    }
    const LaBusDecodeSettings s = bus_settings(bus, tb.source.SampleTime);
    DATA_ZOOM_INFO m = tb.source;
    m.Left = std::clamp<std::int64_t>(m.Left, 0, LA_SAMPLE_WORDS);
    m.Right = std::clamp<std::int64_t>(m.Right, 0, LA_SAMPLE_WORDS);
    const int n = decode_bus(tb.samples.data(), m, s, r.raw.data(), LA_RAW_RECORDS);
    raw_to_display(r.raw.data(), n, tb.display_map, s.clock > 17, r.main.data(), LA_DISPLAY_RECORDS);
}

void Logic_Analyzer_System::process_timebase(bool zoom) {
    Timebase& tb = tb_[zoom];
    std::fill(tb.display.begin(), tb.display.end(), LA_NO_DATA);
    DATA_ZOOM_INFO& d = tb.display_map;
    init_zoom_info(d, LA_RECORD_ID, LA_COLUMNS, zoom, -1, -1, true);
    d.calculate_sample_and_insert_ratio(tb.source, LA_COLUMNS, true);
    if (!d.calculate_sample_and_insert_range(&tb.source, true, 1, 0, false, false)) {
        d.bValid = 0;
        return;
    }
    fill_display_words(tb.samples.data(), d, tb.display.data());
    for (int bus = 0; bus < LA_BUS_COUNT; ++bus)
        decode_bus_for(bus, zoom);
}

void Logic_Analyzer_System::build_la_display() {
    if (!data_valid() || !control_->get_la_active(0))
        return;
    process_timebase(false);
    if (zoom_on())
        process_timebase(true);
}

// ---------------------------------------------------------------- scan and export

void Logic_Analyzer_System::read_scan_points(hw_interface* h, bool running, bool l8, bool h8, int total, int skip,
                                             std::array<std::vector<std::uint16_t>, 3>& streams,
                                             std::vector<std::uint32_t>* out) {
    out->clear();
    if (!h || total <= 0)
        return;
    // The scan FIFO counts 16-bit words, one per point, whose low byte holds the point's eight
    // levels: T points are 2T bytes, and the point's byte is its word's low byte.
    const int t = std::min(total, LA_STREAM_WORDS);
    const int selects[3] = {SCAN_L8, SCAN_H8, SCAN_THIRD};
    const bool need[3] = {l8, h8, l8 || h8};
    for (int k = 0; k < 3; ++k) {
        auto& st = streams[static_cast<std::size_t>(k)];
        if (st.size() < static_cast<std::size_t>(t))
            st.resize(static_cast<std::size_t>(t));
        std::fill(st.begin(), st.begin() + t, 0);
        if (need[k])
            h->read_scan_batch(running ? 1 : 0, selects[k], st.data(), 2 * t, 1);
    }
    auto point = [&](int k, int i) {
        return static_cast<std::uint32_t>(streams[static_cast<std::size_t>(k)][static_cast<std::size_t>(i)] & 0xFF);
    };
    for (int i = std::max(skip, 0); i < t; ++i)
        out->push_back((l8 ? point(0, i) : 0u) | (h8 ? point(1, i) : 0u) << 8 | point(2, i) << 16);
}

void Logic_Analyzer_System::read_la_scan(int gap, int capacity, int total, int skip, bool append, bool* full) {
    AcquireControl* ac = get_acquire_controller();
    AcquireSystem* a = get_acquire_system();
    AcquireModel* m = la_model();
    hw_interface* h = get_hw_interface();
    XControl* x = get_x_controller();
    if (!ac || !a || !m || !h || !x || total <= 0)
        return;
    const bool running = ac->get_acq_status() != 0;
    std::vector<std::uint32_t>& words = scan_words_;
    // As the analog reads: the acquisition stays enabled after the read while it runs.
    read_scan_points(h, running, control_->is_l8_on(0), control_->is_h8_on(0), total, skip, streams_, &words);
    AcqTimebaseRecord& rec = m->record(false);
    const int p = rec.scan_index;
    const int n = std::clamp(capacity, 0, LA_SAMPLE_WORDS);
    const int pos = std::min(p + static_cast<int>(words.size()), n);
    rec.scan_index = static_cast<std::uint16_t>(pos);
    m->data_valid = true;
    // The record spans pos points of the scan FIFO, each the FIFO's decimation step of samples (as
    // the analog channels count theirs), not the pre-sample factor the mapping keeps.
    const std::int64_t step = a->get_fifo_sample(LA_RECORD_ID, x->get_scale_index(0, false));
    a->calculate_scan_ddr_data_info(LA_RECORD_ID, &m->source_info, step * pos);
    a->acquire_control()->publish_source_info(LA_RECORD_ID);
    ac->set_sample_time(m->source_info.SampleTime, false);
    ac->set_memory_pkg_depth(static_cast<std::uint32_t>(a->get_acquire_depth(x->get_scale_index(0, false))), false);
    source_mapping(false, running != 0);
    std::uint32_t* buf = tb_[0].samples.data();
    if (append) {
        int at = p;
        for (std::uint32_t w : words) {
            if (at >= n) {
                if (full)
                    *full = true;
                break;
            }
            buf[at++] = w;
        }
        if (pos < n)
            std::fill(buf + pos, buf + pos + std::min(SCAN_BLANK_PER_GAP * gap, n - pos), LA_NO_DATA);
    } else {
        std::uint32_t* win = buf + (MAX_READ_POINTS - n) / 2;
        const int shift = std::min(static_cast<int>(words.size()), n);
        std::copy(win + shift, win + n, win);
        std::copy(words.end() - shift, words.end(), win + n - shift);
    }
}

int Logic_Analyzer_System::read_window(const DATA_ZOOM_INFO& m, std::uint32_t* dst, int count, std::int64_t skip) {
    hw_interface* h = get_hw_interface();
    if (!h || !dst || count <= 0 || skip < 0 || m.bValid == 0)
        return 0;
    const bool l8 = control_->is_l8_on(0), h8 = control_->is_h8_on(0);
    if (!l8 && !h8)
        return 0;
    // The window is read from its first point: a read that starts further in would have to
    // place itself between the points of a decimated window.
    const std::int64_t points = skip + count;
    if (points > INT32_MAX / 2 - 8)
        return 0;
    // The read moves whole 4-point units.
    const auto room = static_cast<std::size_t>((points + 3) / 4 * 4);
    if (links_->write_reg)
        links_->write_reg(REG_MOD_AFTER, 1);
    std::vector<std::uint16_t> s[3];
    const int sel[3] = {SELECT_L8, SELECT_H8, SELECT_THIRD};
    const bool need[3] = {l8, h8, true};
    for (int k = 0; k < 3; ++k) {
        s[k].assign(room, 0);
        if (need[k] && h->read_data_from_ddr(sel[k], &m, s[k].data(), static_cast<int>(2 * room), 1) < 2 * points)
            return 0;
    }
    for (int i = 0; i < count; ++i) {
        const auto k = static_cast<std::size_t>(skip + i);
        dst[i] = sample_word(l8, h8, s[0][k], s[1][k], s[2][k]);
    }
    return 1;
}

int Logic_Analyzer_System::read_la_samples(std::uint32_t* dst, int count, int, int) {
    AcquireModel* m = la_model();
    if (!m || !dst || count <= 0)
        return 0;
    std::fill(dst, dst + count, LA_NO_DATA);
    // The record as it lies, from its start: a working mapping of the stored record onto
    // itself, one point per record point.
    DATA_ZOOM_INFO w = m->source_info;
    w.End -= w.Start;
    w.Start = 0;
    w.calculate_sample_and_insert_ratio(m->source_info, LA_COLUMNS, false);
    if (!w.calculate_sample_and_insert_range(&m->source_info, true, 1, 20, false, false))
        return 0;
    return read_window(w, dst, static_cast<int>(std::min<std::int64_t>(count, w.Right - w.Left)), 0);
}

int Logic_Analyzer_System::read_memory(int la, std::uint32_t* dst, int count, int, std::int64_t start) {
    if (la != 0 || !dst || count <= 0 || start < 0 || !data_valid())
        return 0;
    std::fill(dst, dst + count, LA_NO_DATA);
    // The samples of the main timebase, as the bus decoders take them: the window the remote
    // preamble describes (its points, step and origin).
    const DATA_ZOOM_INFO& m = tb_[0].source;
    if (start + count > m.Right - m.Left)
        return 0;
    return read_window(m, dst, count, start);
}

// ---------------------------------------------------------------- the process's system

Logic_Analyzer_System* logic_analyzer_system_instance() { return g_system.load(); }

Logic_Analyzer_System* get_logic_analyzer_system() {
    Logic_Analyzer_System* s = g_system.load();
    if (!s) {
        ERROR_PRINT("logic_analyzer_system\r\n");
        std::abort();
    }
    return s;
}

int logic_analyzer_system_init() {
    if (g_system.load())
        return 1;
    la_system_links() = la_system_core_links();
    auto* s = new Logic_Analyzer_System(nullptr, &la_system_links(), &la_system_decode_links());  // lives for the process
    g_system.store(s);
    hw_callbacks().bind(kHwCbLogicAnalyzer, s, &Logic_Analyzer_System::logic_analyzer_hw_sync);
    // At start-up the manager comes later and its first pass runs every slot; the core
    // synchronises the groups once the settings are loaded. A late start (tests) does it here.
    if (get_hw_manager())
        s->get_controller()->sync_group_flags(0);
    return 1;
}

void la_apply_stored_state() {
    Logic_Analyzer_Control* c = Logic_Analyzer_Control::instance();
    if (!c)
        return;
    // Whether a probe is attached is known before anything asks; a probe found at start-up
    // is not announced as newly plugged.
    HotplugCheck::instance().check_logic_port(false);
    c->sync_group_flags(0);
    // An analyzer stored as on is switched on as a user would: CH3 and CH4 give way, an XY
    // source or a missing probe refuses it with its prompt, and the hardware, the LED and
    // the outputs follow.
    if (c->get_la_active(0))
        c->set_active(0, true, true);
}

// ---------------------------------------------------------------- the acquisition's calls

bool la_probe_plugged() { return HotplugCheck::instance().get_logic_port_status(); }

void la_switch_off() {
    if (Logic_Analyzer_Control* c = Logic_Analyzer_Control::instance())
        c->set_active(0, false, true);
}

void la_read_acquisition(bool running, bool new_acq) {
    if (Logic_Analyzer_System* s = logic_analyzer_system_instance())
        s->read_la_data(running, new_acq, true);
}

void la_build_display() {
    if (Logic_Analyzer_System* s = logic_analyzer_system_instance())
        s->build_la_display();
}

void la_clear() {
    if (Logic_Analyzer_System* s = logic_analyzer_system_instance())
        s->clear_data();
}

void la_read_scan(std::int64_t per_column, std::int64_t capacity, std::int64_t count, std::int64_t skip, bool scan) {
    Logic_Analyzer_System* s = logic_analyzer_system_instance();
    if (!s)
        return;
    bool full = false;
    s->read_la_scan(static_cast<int>(std::max<std::int64_t>(per_column, 1)), static_cast<int>(capacity),
                    static_cast<int>(count), static_cast<int>(skip), scan, &full);
}

void la_restart_scan() {
    if (AcquireModel* m = la_model())
        m->record(true).scan_index = 0;
}
