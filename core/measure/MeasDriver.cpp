#include "core/measure/MeasDriver.h"

#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireSystem.h"
#include "base/TaskRegistry.h"
#include "base/ThreadNameRegistry.h"
#include "base/ThreadStartBarrier.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YModel.h"
#include "base/console_log.h"
#include "core/measure/kel_meas_control.h"
#include "core/measure/meas_control_links.h"
#include "core/measure/meas_engine.h"
#include "meas_lib/meas_lib.h"
#include "platform/mono_clock.h"
#include "core/logic_analyzer/Logic_Analyzer_System.h"
#include "base/named_lock.h"
#include "base/global_mutexes.h"
#include "core/hardware/DeferredActions.h"
#include "core/hardware/HW_TaskManager.h"

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cstring>
#include <vector>

#define MEAS_ENGINE_LOCK(site) named_lock<std::mutex> engine_lock(meas_engine_mutex(), kMeasEngineMutexName, site)

namespace {

MeasDriver* g_driver = nullptr;
// How long a remote request waits for "mtxMainThread" to take a stopped record's snapshot
// itself; past it, the acquisition loop (which holds the lock) serves it.
constexpr long kSnapshotNowLockMs = 200;
// The power-analysis items of the item table.
constexpr std::uint8_t kFirstPowerItem = 56, kLastPowerItem = 83;

// Record index fed to display point x (the cursor gate of a record-based source).
std::int64_t record_index(const DATA_ZOOM_INFO& d, std::int64_t x) {
    const std::int64_t span = d.Right - d.Left;
    if (x - d.Left <= 0 || span <= 0)
        return d.FromLeft;
    const std::int64_t i = d.FromLeft + (d.FromRight - d.FromLeft) * (x - d.Left) / span;
    return std::clamp(i, d.FromLeft, d.FromRight);
}

bool controller_channel(int ch, MeasChannelData* out) {
    AcquireControl* a = get_acquire_controller();
    YControl* y = get_y_controller();
    YModel* m = y ? y->get_model(ch) : nullptr;
    if (!a || !m)
        return false;
    out->on = m->get_active();
    out->data_valid = a->is_data_valid(ch);
    const auto& math_type = meas_math_links().math_type;
    out->record_based = !(ch >= 4 && ch <= 7 && math_type && math_type(ch) == 2);
    out->data = a->get_main_data_info(ch);
    out->disp = a->get_main_disp_info(ch);
    out->wave = a->get_main_wave_buffer(ch);
    out->disp_buffer = a->get_main_disp_buffer(ch);
    out->inverted = ch < 4 && m->get_invert();
    out->volts_per_div = y->get_scale_value(ch);
    out->offset_volts = ch < 4 ? double(m->get_offset()) * m->get_probe() : 0.0;
    out->has_position = true;
    out->position = m->get_position();
    if (const AcquireModel* am = a->get_model(ch))
        out->data_position = am->data.position;
    out->peak_detect = ch < 4 && a->get_acq_mode() == ACQ_MODE_PEAK;
    return true;
}

constexpr std::uint32_t kNoDigitalData = 0xFFFFFFFFu;

bool controller_digital(MeasDigitalData* out) {
    Logic_Analyzer_System* sys = logic_analyzer_system_instance();
    Logic_Analyzer_Control* c = sys ? sys->get_controller() : nullptr;
    if (!c)
        return false;
    out->on = c->get_la_active(0);
    for (int line = 0; line < 16; ++line)
        if (c->get_channel_active(0, line))
            out->lines_on |= 1u << line;
    out->data_valid = sys->data_valid();
    out->data = &sys->source_mapping(false);
    out->disp = &sys->display_mapping(false);
    out->words = sys->sample_words(false);
    out->disp_words = sys->display_words(false);
    return true;
}

} // namespace

MeasDriver::MeasDriver(kel_meas_control& control) : control_(control) {}

MeasDriver::~MeasDriver() {
    if (meas_engine_links().source.load && g_driver == this)
        meas_engine_links().source = MeasSourceLoader{};
}

bool MeasDriver::init() {
    std::vector<meas_thresh_cfg> th(kSources, meas_thresh_cfg{15, 0, 90.0, 50.0, 10.0});
    meas_common_resources res{kSources, 4096, th.data(), 0, 0.001, 0, 0};
    if (!common_resources_init(&res)) {
        ERROR_PRINT("common_resources_init failed\n");
        return false;
    }
    meas_engine_links().source = meas_source_loader(this);
    return true;
}

bool MeasDriver::channel_data(int ch, MeasChannelData* out) {
    return links_.channel ? links_.channel(ch, out) : controller_channel(ch, out);
}

void MeasDriver::take_snapshot() {
    copy_sources();
    if (request_ready())
        release_requests();
}

void MeasDriver::note_new_record() {
    // A flag already set stays set until a cycle consumes it.
    if (links_.take_new_data_flag && links_.take_new_data_flag()) {
        new_data_.store(true);
        ++records_read_;
    }
}

void MeasDriver::copy_sources() {
    // The cursor positions first: looking them up takes the window locks, which rank before
    // the engine mutex.
    const bool gate = control_.get_meas_area() == 1 && cursor_links_.cursor_indexes;
    for (int s = 0; s < kSources; ++s) {
        Gate& g = gate_[s];
        g.on = gate && cursor_links_.cursor_indexes(s, &g.xa, &g.xb);
    }
    {
        MEAS_ENGINE_LOCK("take_snapshot");
        note_new_record();
        MeasDigitalData digital;
        if (!(links_.digital ? links_.digital(&digital) : controller_digital(&digital)))
            digital = MeasDigitalData{};
        for (int s = 0; s < kSources; ++s)
            snapshot_source(s, digital);
    }
    {
        std::lock_guard<std::mutex> g(sem_mtx_);
        ++snapshots_;
    }
    sem_cv_.notify_one();
}

// A running acquisition: the record read in the pass that first sees a request, and the next
// one, may have been armed before the settings the requester just changed reached the
// hardware; the one after them was taken after. A trigger that does not come must not hold the
// answer: one snapshot period after the request, the newest record there is serves it.
bool MeasDriver::request_ready() {
    if (!meas_fresh_snapshot_requested()) {
        request_mark_ = -1;
        return false;
    }
    const std::int64_t now = osc::mono_ms();
    if (request_mark_ < 0) {
        request_mark_ = records_read_;
        request_ms_ = now;
    }
    const bool running = links_.acquiring && links_.acquiring();
    return !running || records_read_ - request_mark_ >= kRecordsAfterRequest || now - request_ms_ >= kRequestWaitMs;
}

void MeasDriver::release_requests() {
    request_mark_ = -1;
    meas_snapshot_taken();
}

void MeasDriver::take_requested_snapshot() {
    // Without a request the new-acquisition flag stays for the periodic snapshot to take.
    if (!meas_fresh_snapshot_requested()) {
        request_mark_ = -1;
        return;
    }
    note_new_record();
    if (!request_ready())
        return;
    copy_sources();
    release_requests();
}

// A stopped record stands still, and the idle loop looks at the instrument only every 500 ms:
// a request would wait for that look. Under "mtxMainThread" the loop cannot run, so a snapshot
// taken here reads the record and the settings as the loop's own would. Work still pending for
// the loop (a changed setting, a deferred action, hardware commands) is left to it: it then
// iterates at once, and its next pass serves the request.
bool MeasDriver::snapshot_now() {
    if (!links_.settled)
        return false;
    named_lock<timed_recursive_mutex> lk(mtxMainThread, "mtxMainThread", "meas_snapshot_now", kSnapshotNowLockMs);
    if (!lk.owns_lock() || !links_.settled())
        return false;
    // The loop may have served it while this waited for the lock.
    if (meas_fresh_snapshot_requested()) {
        copy_sources();
        release_requests();
    }
    return true;
}

void MeasDriver::set_range(meas_source_info& info, int s, const DATA_ZOOM_INFO& disp, bool record_based,
                           bool gated) {
    std::int64_t start = 0, end = 0;
    const Gate& g = gate_[s];
    if (gated && g.on) {
        const std::int64_t a = std::min(g.xa, g.xb), b = std::max(g.xa, g.xb);
        start = record_based ? record_index(disp, a) : a;
        end = record_based ? record_index(disp, b) : b;
    } else {
        start = record_based ? disp.FromLeft : disp.Left;
        end = record_based ? disp.FromRight : disp.Right;
    }
    info.start = static_cast<std::uint32_t>(std::max<std::int64_t>(start, 0));
    info.end = static_cast<std::uint32_t>(std::max<std::int64_t>(end, 0));
}

void MeasDriver::snapshot_source(int s, const MeasDigitalData& digital) {
    Entry& e = entries_[s];
    e.samples.reset();
    e.mid.reset();
    e.info = meas_source_info{};
    e.info.digital = s >= 8 ? 1 : 0;
    if (s >= 8) {
        snapshot_digital(s, digital);
        return;
    }
    MeasChannelData d;
    if (!channel_data(s, &d) || !d.on)
        return;
    e.info.inverted = s < 4 && d.inverted ? 1 : 0;
    const DATA_ZOOM_INFO* data = d.record_based ? (d.data_valid ? d.data : nullptr) : d.disp;
    const DATA_ZOOM_INFO* disp = d.disp;
    if (!data || !disp || !d.disp_buffer || disp->End <= 0)
        return;

    // The display buffer holds two traces of kDisplayTrace points; the mid-line pairs them, so it
    // never reaches past the second one.
    const std::int64_t mid_end = std::min<std::int64_t>(disp->End, kDisplayTrace);
    e.mid.reset(new float[mid_end]);
    for (std::int64_t j = 0; j < mid_end; ++j)
        e.mid[j] = (d.disp_buffer[j] + d.disp_buffer[j + kDisplayTrace]) * 0.5f;

    const float* from = d.record_based ? d.wave : d.disp_buffer;
    const std::int64_t n = d.record_based ? data->End : std::min<std::int64_t>(disp->End, kDisplayTrace);
    if (from && n > 0) {
        e.samples.reset(new float[n]);
        std::memcpy(e.samples.get(), from, sizeof(float) * n);
        // A peak-detect record read point for point holds (min, max) pairs: in the order the
        // signal ran, a pair over a fall is no extra rise and fall for the edges.
        if (d.record_based && d.peak_detect && data->sample == 1 && data->insert == 1)
            meas_order_min_max_pairs(e.samples.get(), static_cast<std::uint32_t>(n));
        // The record keeps the codes of the settings it was taken with; the display trace is
        // already drawn in the current ones.
        if (d.record_based)
            rescale(s, e.samples.get(), static_cast<int>(n));
        e.info.data = e.samples.get();
    }

    set_range(e.info, s, *disp, d.record_based, true);
    e.info.ref_pos = static_cast<std::uint32_t>(std::max<std::int64_t>(data->Trigger, 0));
    e.info.dt = data->SampleTime / 1e12;
    e.info.scale = static_cast<float>(d.volts_per_div / 500.0);
    e.info.offset = s < 4 ? (d.inverted ? d.offset_volts : -d.offset_volts) : 0.0;
    e.info.zero = static_cast<float>(d.has_position ? d.position + 2048 : 2048);
    e.info.mid_data = e.mid.get();
    e.info.mid_start = static_cast<std::uint32_t>(std::max<std::int64_t>(disp->Start, 0));
    e.info.mid_end = static_cast<std::uint32_t>(mid_end);
    e.info.mid_dt = disp->SampleTime / 1e12;
}

// A digital line: its bit of the packed sample words as 0/1, the mid-line from the column
// words (AND and OR of the column: 0, 0.5 for a column that toggles, 1).
void MeasDriver::snapshot_digital(int s, const MeasDigitalData& g) {
    Entry& e = entries_[s];
    const int line = s - 8;
    if (line >= 16 || !g.on || !(g.lines_on & (1u << line)) || !g.data_valid || !g.data || !g.disp || !g.words ||
        !g.disp_words || g.disp->End <= 0 || g.data->End <= 0)
        return;
    const std::uint32_t bit = 1u << line;
    const std::int64_t mid_end = std::min<std::int64_t>(g.disp->End, kDisplayTrace);
    e.mid.reset(new float[mid_end]);
    for (std::int64_t j = 0; j < mid_end; ++j) {
        const std::uint32_t lo = g.disp_words[j], hi = g.disp_words[j + kDisplayTrace];
        e.mid[j] = lo == kNoDigitalData ? FLT_MAX : ((lo & bit) ? 0.5f : 0.0f) + ((hi & bit) ? 0.5f : 0.0f);
    }
    const std::int64_t n = g.data->End;
    e.samples.reset(new float[n]);
    for (std::int64_t k = 0; k < n; ++k)
        e.samples[k] = g.words[k] == kNoDigitalData ? FLT_MAX : (g.words[k] & bit) ? 1.0f : 0.0f;
    e.info.data = e.samples.get();
    set_range(e.info, s, *g.disp, true, true);
    e.info.ref_pos = static_cast<std::uint32_t>(std::max<std::int64_t>(g.data->Trigger, 0));
    e.info.dt = g.data->SampleTime / 1e12;
    e.info.mid_data = e.mid.get();
    e.info.mid_start = static_cast<std::uint32_t>(std::max<std::int64_t>(g.disp->Start, 0));
    e.info.mid_end = static_cast<std::uint32_t>(mid_end);
    e.info.mid_dt = g.disp->SampleTime / 1e12;
}

void MeasDriver::rescale(int ch, float* samples, int count) {
    if (links_.rescale) {
        links_.rescale(ch, samples, count);
        return;
    }
    if (AcquireControl* a = get_acquire_controller())
        a->rescale_samples(ch, samples, count);
}

bool MeasDriver::test_new_data() { return new_data_.exchange(false); }

bool MeasDriver::wait_snapshot(long ms) {
    const std::int64_t deadline = osc::mono_ms() + std::max<long>(ms, 0);
    std::unique_lock<std::mutex> g(sem_mtx_);
    for (;;) {
        if (snapshots_ > 0) {
            --snapshots_;
            return true;
        }
        const std::int64_t left = deadline - osc::mono_ms();
        if (left <= 0)
            return false;
        // A snapshot notifies; the deadline is on the program's clock, so it is looked at
        // again after the span that was left.
        sem_cv_.wait_for(g, std::chrono::milliseconds(left));
    }
}

void MeasDriver::apply_thresholds(std::uint8_t src) {
    meas_thresh_cfg cfg{15, 0, 0, 0, 0};
    if (control_.get_threshold_type() == 1) {
        cfg.absolute = 1;
        cfg.upper = control_.get_threshold_value_high(src);
        cfg.middle = control_.get_threshold_value_mid(src);
        cfg.lower = control_.get_threshold_value_low(src);
    } else {
        cfg.upper = control_.get_threshold_percent_high(src);
        cfg.middle = control_.get_threshold_percent_mid(src);
        cfg.lower = control_.get_threshold_percent_low(src);
    }
    meas_set_thresh_cfg(src, &cfg);
}

void MeasDriver::apply_settings(int kind) {
    std::uint64_t methods = 0;
    if (kind == 2 && control_.get_ampl_method() != 0)
        methods = meas_pack_pair(control_.get_top_method() + 1u, control_.get_base_method() + 1u);
    meas_set_level_methods(methods);
    meas_set_burst_cfg(control_.get_burst_free_time(), control_.get_burst_free_level() != 0 ? 1 : 0);
    meas_set_setup_hold_edges(meas_pack_pair(setup_hold_edge(true), setup_hold_edge(false)));
}

// An edge cell holds 0..2. A stored value outside (a damaged or foreign EEPROM image) reads as 0
// and is written back as 0, so the stored setting and the measured one agree again.
std::uint8_t MeasDriver::setup_hold_edge(bool clock) {
    const MeasModel* model = control_.model();
    MeasU8Cell* cell = model ? (clock ? model->setup_hold_clk_edge : model->setup_hold_data_edge) : nullptr;
    if (cell) {
        std::uint8_t stored = 0;
        {
            named_lock<std::recursive_mutex> g(DataCellBase::mtx, "DataCellBase::mtx", "setup_hold_edge");
            stored = *cell->value_ptr();
        }
        if (stored > 2) {
            if (clock)
                control_.set_setup_hold_clk_edge(0, true);
            else
                control_.set_setup_hold_data_edge(0, true);
            return 0;
        }
    }
    return clock ? control_.get_setup_hold_clk_edge() : control_.get_setup_hold_data_edge();
}

bool MeasDriver::load_source(std::uint8_t src, int kind) {
    if (src < kSources && entries_[src].info.data && entries_[src].info.mid_data &&
        meas_set_source(src, &entries_[src].info)) {
        if (!entries_[src].info.digital) {
            apply_thresholds(src);
            apply_settings(kind);
        }
        return true;
    }
    meas_reset_source(src);
    return false;
}

bool MeasDriver::reload_source(std::uint8_t src) {
    if (src >= kSources || !entries_[src].info.data || !entries_[src].info.mid_data)
        return false;
    return meas_set_source(src, &entries_[src].info);
}

bool MeasDriver::load_source_direct(std::uint8_t src, int kind, bool digital) {
    if (!((kind == 2 && src < kSources) || (kind == 3 && src < 4)))
        return false;
    Entry& e = entries_[src];
    if (!e.samples || !e.mid)
        return false;
    const bool line = src >= 8;
    const DATA_ZOOM_INFO* data = nullptr;
    const DATA_ZOOM_INFO* disp = nullptr;
    bool record_based = true;
    int position = 0;
    if (digital || line) {
        MeasDigitalData g;
        if (!line || !(links_.digital ? links_.digital(&g) : controller_digital(&g)) || !g.on ||
            !(g.lines_on & (1u << (src - 8))))
            return false;
        data = g.data;
        disp = g.disp;
    } else {
        MeasChannelData d;
        if (!channel_data(src, &d) || !d.on)
            return false;
        record_based = d.record_based;
        data = record_based ? d.data : d.disp;
        disp = d.disp;
        position = d.data_position;
    }
    if (!data || !disp || data->Trigger == 0)
        return false;
    meas_source_info info = e.info;
    info.data = e.samples.get();
    // The cursor gate belongs to the measurement kind only.
    set_range(info, src, *disp, record_based, kind == 2);
    info.ref_pos = static_cast<std::uint32_t>(std::max<std::int64_t>(data->Trigger, 0));
    info.dt = data->SampleTime / 1e12;
    info.zero = line ? 0.0f : static_cast<float>(position + 2048);
    info.mid_data = e.mid.get();
    return meas_set_source(src, &info);
}

void MeasDriver::calculate_cycle() {
    // What is needed, from copies taken before the engine mutex (the copies lock it themselves).
    std::uint32_t mask = 0;
    bool analyse = false, power = false;
    auto want = [&](std::uint8_t item, std::uint8_t s1, std::uint8_t s2) {
        mask |= (s1 < kSources ? 1u << s1 : 0u) | (s2 < kSources ? 1u << s2 : 0u);
        analyse = analyse || item < MEAS_MEAS_ITEM_COUNT;
        power = power || (item >= kFirstPowerItem && item <= kLastPowerItem);
    };
    if (control_.get_snap_is_on()) {
        mask |= 1u << control_.get_snap_src();
        analyse = true;
    }
    if (control_.get_meas_is_on())
        for (const auto& p : control_.get_item_list())
            want(p->item, p->src1, p->src2);
    if (control_.get_trend_is_on(MEAS_TREND_SLOT)) {
        const MeasTrend t = control_.get_trend(MEAS_TREND_SLOT);
        want(t.item, t.src1, t.src2);
    }
    {
        MEAS_ENGINE_LOCK("calculate_cycle");
        const bool fresh = test_new_data();
        for (int s = 0; s < kSources; ++s)
            meas_reset_source(static_cast<std::uint8_t>(s));
        if (analyse)
            for (int s = 0; s < kSources; ++s)
                if (mask & (1u << s))
                    control_.prepare_source(static_cast<std::uint8_t>(s));
        if (const auto& run = meas_engine_links().power.run_analysis)
            run(power);
        control_.update_snapshot(fresh);
        control_.update_items(fresh);
        control_.update_trend(fresh);
        if (const auto& harmonics = meas_engine_links().power.update_harmonics)
            harmonics(fresh);
    }
    const std::int64_t now = osc::mono_us();
    const bool running = links_.acquiring && links_.acquiring();
    if (control_.get_disp_count() == 0 || !running || now - last_disp_us_ > kDispCountPeriodUs) {
        last_disp_us_ = now;
        control_.set_disp_count(control_.get_disp_count() + 1, true);
    }
    control_.set_meas_count(control_.get_meas_count() + 1, true);
    if (const auto& count = meas_engine_links().power.count_cycle)
        count();
}

MeasDriver* meas_driver() { return g_driver; }

MeasSourceLoader meas_source_loader(MeasDriver* driver) {
    return {
        .load = [driver](std::uint8_t src, int kind) { return driver && driver->load_source(src, kind); },
        .snapshot_now = [driver] { return driver && driver->snapshot_now(); },
    };
}

MeasDriverLinks meas_driver_core_links() {
    return {
        // The driver reads the channels, the digital lines and the rescale itself.
        .channel = nullptr,
        .digital = nullptr,
        .rescale = nullptr,
        .acquiring = [] {
            AcquireControl* a = get_acquire_controller();
            return a && a->get_acq_status() != 0;
        },
        .take_new_data_flag = [] {
            AcquireSystem* s = get_acquire_system();
            return s && s->take_new_data_flag();
        },
        .settled = [] {
            AcquireControl* a = get_acquire_controller();
            HW_TaskManager* hw = get_hw_manager();
            return a && a->get_acq_status() == 0 && !a->need_process() && !deferred_actions().has_pending() &&
                   (!hw || hw->is_idle());
        },
    };
}

bool meas_calculate_init() {
    if (g_driver)
        return true;
    auto* d = new MeasDriver(kel_meas_control::instance());  // lives for the process
    if (!d->init()) {
        delete d;
        return false;
    }
    d->links() = meas_driver_core_links();
    g_driver = d;
    if (TaskRegistry* t = TaskRegistry::instance()) {
        t->task_register(d, &MeasDriver::take_snapshot, 100000, 1, -1, "mso_task_send_meas_signal");
        // A remote request is served by the first pass after it: the 100 ms mark falls on the
        // first iteration past it, up to a frame later, and a request must wait at most one
        // snapshot period.
        t->task_register(d, &MeasDriver::take_requested_snapshot, 0, 1, -1, "mso_task_meas_request");
    }
    return true;
}

bool meas_reload_source(std::uint8_t src) { return g_driver && g_driver->reload_source(src); }

bool meas_load_source_direct(std::uint8_t src, int kind, bool digital) {
    return g_driver && g_driver->load_source_direct(src, kind, digital);
}

void* meas_calculate_thread(void* start_index) {
    register_thread_name("meas_calculate_thread");
    wait_thread_turn(start_index, "meas_calculate_thread");
    meas_calculate_thread_body();
    return nullptr;
}

void meas_calculate_thread_body() {
    for (;;) {
        MeasDriver* d = meas_driver();
        if (!d) {
            osc::sleep_ms(100);
            continue;
        }
        if (d->wait_snapshot(1000))
            d->calculate_cycle();
    }
}
