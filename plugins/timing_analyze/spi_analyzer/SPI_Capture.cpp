// The SPI analyzer's hand-over from the acquisition: the source check, the trace record of
// the four lines, the decoded frame windows and the level measurement of a pass.
#include "plugins/timing_analyze/spi_analyzer/SPI_Analyzer.h"

#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireSystem.h"
#include "plugins/timing_analyze/AnalyzeControl.h"
#include "plugins/decode/DecodeControl.h"
#include "plugins/decode/DecodeRecordStore.h"
#include "data/language/PromptManager.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YModel.h"
#include "core/measure/meas_engine.h"
#include "meas_lib/meas_lib.h"
#include "platform/mono_clock.h"
#include "base/named_lock.h"

#include <algorithm>

namespace {

constexpr int kChunk = 25000;
constexpr int kSpare = 256;

YModel* channel_model(int ch) {
    YControl* y = get_y_controller();
    return y && ch >= 0 ? y->get_model(ch) : nullptr;
}

} // namespace

SpiAnalyzerLinks default_spi_analyzer_links() {
    SpiAnalyzerLinks l;
    l.sample_time_ps = [] {
        AcquireControl* a = get_acquire_controller();
        return a ? a->get_sample_time() : 0.0;
    };
    l.depth = []() -> std::int64_t {
        AcquireControl* a = get_acquire_controller();
        AcquireSystem* s = get_acquire_system();
        AcquireModel* m = a ? a->get_model(0) : nullptr;
        return m && s ? s->get_acquire_depth(m->record(false).data_xscale_index) : 0;
    };
    l.vertical = [](int ch, double* scale, std::int16_t* position) {
        AcquireControl* a = get_acquire_controller();
        AcquireModel* m = a ? a->get_model(ch) : nullptr;
        *scale = m ? static_cast<double>(m->data.volt_per_div) * m->data.probe / 1000.0 : 0.0;
        *position = m ? m->data.position : 0;
    };
    l.probe = [](int ch) {
        YModel* m = channel_model(ch);
        return m ? m->get_probe() : 1.0f;
    };
    l.active = [](int ch) {
        YModel* m = channel_model(ch);
        return m && m->get_active();
    };
    l.unit = [](int ch) -> std::uint8_t {
        YModel* m = channel_model(ch);
        return m && ch <= 15 ? m->get_unit() : 0;
    };
    l.read = [](int ch, int count, std::int64_t first, std::uint16_t* dst) {
        AcquireSystem* s = get_acquire_system();
        return s ? s->read_channel_ddr(ch, count, first, dst) : 0;
    };
    l.with_meas_lock = [](const std::function<void()>& body) {
        named_lock<std::mutex> lk(meas_engine_mutex(), kMeasEngineMutexName, "SPI_CalculateVolts");
        body();
    };
    l.meas_load = [](int ch) {
        const auto src = static_cast<std::uint8_t>(ch);
        return meas_load_source(src, 2) && meas_statistics(src) != 0;
    };
    l.meas_item = [](int ch, int type, float* out) {
        return meas_calc_item(static_cast<std::uint8_t>(ch), static_cast<std::uint8_t>(ch), type, out) != 0;
    };
    l.analyze_running = [] {
        AnalyzeControl* c = AnalyzeControl::instance();
        return c && c->get_analyze_state() != 0;
    };
    l.decode_bus = [] {
        DecodeControl* d = DecodeControl::instance();
        return d ? static_cast<int>(d->get_decode_bus_id()) : 0;
    };
    l.clk_polarity = [](int bus) {
        DecodeControl* d = DecodeControl::instance();
        return d ? static_cast<int>(d->get_spi_clk_polarity(bus)) : 0;
    };
    l.cs_polarity = [](int bus) {
        DecodeControl* d = DecodeControl::instance();
        return d ? static_cast<int>(d->get_spi_cs_polarity(bus)) : 0;
    };
    l.mosi_polarity = [](int bus) {
        DecodeControl* d = DecodeControl::instance();
        return d ? static_cast<int>(d->get_spi_mosi_polarity(bus)) : 0;
    };
    l.decode_records = [](int bus) {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
        if (DecodeRecordSnapshot r = get_bus_records(get_decode_bus(), bus))
            for (const DecodeRecord& d : *r)
                out.emplace_back(d.start, d.end);
        return out;
    };
    l.prompt = show_prompt_default;
    l.now = [] { return osc::wall_time(); };
    l.settle = [](int ms) { osc::sleep_ms(ms); };
    return l;
}

SpiAnalyzerLinks& spi_analyzer_links() {
    static SpiAnalyzerLinks l = default_spi_analyzer_links();
    return l;
}

SpiReportLinks& spi_analyzer_report_links() {
    static SpiReportLinks l;
    return l;
}

bool SPI_Analyzer::check_sources() {
    SpiAnalyzerLinks& l = spi_analyzer_links();
    if (!l.active || !l.active(get_sck_src()))
        return false;
    for (std::int16_t s : {get_cs_src(), get_sdi_src(), get_sdo_src()})
        if (s >= 0 && s <= 3 && !l.active(s))
            return false;
    return true;
}

bool SPI_Analyzer::GetTraceData() {
    SpiAnalyzerLinks& l = spi_analyzer_links();
    const std::int16_t src[kLines] = {get_sck_src(), get_cs_src(), get_sdi_src(), get_sdo_src()};
    sample_time_ps = l.sample_time_ps ? l.sample_time_ps() : 0.0;
    const std::int64_t n = l.depth ? l.depth() : 0;
    if (n <= 0)
        return false;
    clear_data();
    std::atomic<bool>* flags[kLines] = {nullptr, &cs_is_analog, &sdi_is_analog, &sdo_is_analog};
    bool used[kLines] = {true, false, false, false};
    for (int line = 1; line < kLines; ++line) {
        used[line] = src[line] >= 0 && src[line] <= 3;
        *flags[line] = used[line];
    }
    for (int line = 0; line < kLines; ++line)
        if (used[line])
            trace_samples[line].assign(static_cast<std::size_t>(n) + kSpare, 0);

    // The scaling is taken once per channel, not per line or sample.
    float zero[4] = {}, raw_vpc[4] = {};
    bool scaled[4] = {};
    for (int line = 0; line < kLines; ++line) {
        if (!used[line])
            continue;
        const int ch = src[line] & 3;
        if (!scaled[ch]) {
            double scale = 0;
            std::int16_t pos = 0;
            if (l.vertical)
                l.vertical(ch, &scale, &pos);
            zero[ch] = static_cast<float>(static_cast<std::int16_t>(pos + 2048));
            raw_vpc[ch] = static_cast<float>(scale / 500.0);
            scaled[ch] = true;
        }
        float p = l.probe ? l.probe(ch) : 1.0f;
        if (!(p > 0))
            p = 1.0f;
        probe_factor[line] = p;
        zero_code[line] = zero[ch];
        volts_per_code[line] = raw_vpc[ch] / p;
    }

    // A read that fails ends that line's record where it stands: samples that never came are
    // not analysed.
    bool failed[kLines] = {};
    for (std::int64_t i = 0; i < n; i += kChunk) {
        const int count = static_cast<int>(std::min<std::int64_t>(kChunk, n - i));
        for (int line = 0; line < kLines; ++line) {
            if (!used[line] || failed[line])
                continue;
            const int got = l.read ? l.read(src[line] & 3, count, i, trace_samples[line].data() + i) : 0;
            if (got != count) {
                failed[line] = true;
                continue;
            }
            trace_count[line] = static_cast<std::uint32_t>(i + count);
        }
    }
    return !trace_samples[0].empty() && trace_count[0] != 0;
}

bool SPI_Analyzer::collect_frames() {
    frames.clear();
    SpiAnalyzerLinks& l = spi_analyzer_links();
    if (!l.decode_records)
        return false;
    const int bus = l.decode_bus ? l.decode_bus() : 0;
    for (const auto& r : l.decode_records(bus))
        frames.push_back({static_cast<std::int32_t>(r.first), static_cast<std::int32_t>(r.second)});
    return !frames.empty();
}

bool SPI_Analyzer::CalculateVolts() {
    SpiAnalyzerLinks& l = spi_analyzer_links();
    if (!l.meas_load || !l.meas_item)
        return false;
    bool ok = true;
    auto body = [&] {
        const int sck = get_sck_src();
        if (!l.meas_load(sck)) {
            ok = false;
            return;
        }
        std::vector<int> loaded{sck};
        for (std::int16_t s : {get_cs_src(), get_sdi_src(), get_sdo_src()}) {
            if (s < 0 || s > 3 || std::find(loaded.begin(), loaded.end(), s) != loaded.end())
                continue;
            if (l.active && !l.active(s))
                continue;
            if (!l.meas_load(s)) {
                ok = false;
                return;
            }
            loaded.push_back(s);
        }
        auto slot = [&](int index, float v) {
            level_values[index].value = v;
            level_values[index].extra = 0;
            param_positions[static_cast<std::size_t>(index < 8 ? index : index + 12)].found = 1;
        };
        // Levels of one line into its VIH and VIL slots (rows 2k+1 and 2k+2).
        auto levels = [&](int line, int ch, float* top_out, float* base_out) {
            float top = 0, base = 0;
            if (l.meas_item(ch, 3, &top))
                slot(2 * line, top);
            else
                top = 0;
            if (l.meas_item(ch, 4, &base))
                slot(2 * line + 1, base);
            else
                base = 0;
            if (top_out)
                *top_out = top;
            if (base_out)
                *base_out = base;
        };
        float top = 0, base = 0, pct = 0;
        levels(0, sck, &top, &base);
        if (l.meas_item(sck, 21, &pct))
            slot(8, (top - base) * pct / 100.0f);
        if (l.meas_item(sck, 22, &pct))
            slot(9, (top - base) * pct / 100.0f);
        if (cs_is_analog)
            levels(1, get_cs_src(), nullptr, nullptr);
        if (sdi_is_analog)
            levels(2, get_sdi_src(), nullptr, nullptr);
        if (sdo_is_analog)
            levels(3, get_sdo_src(), nullptr, nullptr);
    };
    if (l.with_meas_lock)
        l.with_meas_lock(body);
    else
        body();
    return ok;
}
