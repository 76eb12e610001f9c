#include "core/autoset/AutoSetControl.h"

#include "core/acquire/AcquireControl.h"
#include "data/sys_param/DataCellIO.h"
#include "data/sys_param/cell_factory.h"
#include "data/sys_param/cell_hooks.h"
#include "base/console_log.h"
#include "platform/mono_clock.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>

namespace {

AutoSetControl* g_autoset = nullptr;

constexpr long kEdgeSkip = 10;       // points left out at either end of the record
constexpr float kNoSample = FLT_MAX;
constexpr float kTopCode = 4096.0f;

int clamped(const DataCellIO<eAutoSetOpt>* c) {
    const int v = c ? static_cast<int>(c->get()) : 0;
    return std::clamp(v, 0, 1);
}

// Zero position and amplitude limit of each shown channel, by the number shown.
constexpr AutoSetPlacement kPlacements[4][4] = {
    {{0, 1998}},
    {{1000, 998}, {-1000, 998}},
    {{1500, 500}, {0, 500}, {-1500, 500}},
    {{1500, 499}, {500, 499}, {-500, 499}, {-1500, 499}},
};

} // namespace

AutoSetControl& AutoSetControl::create() {
    if (!g_autoset)
        g_autoset = new AutoSetControl();  // its cells are registered for the process
    return *g_autoset;
}

AutoSetControl* get_auto_set_controller() { return g_autoset; }

AutoSetControl::AutoSetControl() {
    // The stored order fixes the EEPROM addresses.
    const char* names[4] = {"auto_channel", "auto_trigger", "auto_acquire", "auto_signal"};
    eAutoSetOpt* values[4] = {&channel_, &trigger_, &acquire_, &signal_};
    for (int i = 0; i < 4; ++i)
        cells_[i] = newDataCellIO<eAutoSetOpt>(CELL_STORE_EEPROM, names[i], values[i], 0, 0, 1,
                                               clamp_to_limits<eAutoSetOpt>);
}

int AutoSetControl::get_auto_channel() const { return clamped(cells_[0]); }
int AutoSetControl::get_auto_trigger() const { return clamped(cells_[1]); }
int AutoSetControl::get_auto_acquire() const { return clamped(cells_[2]); }
int AutoSetControl::get_auto_signal() const { return clamped(cells_[3]); }
void AutoSetControl::set_auto_channel(int v, bool notify) { cells_[0]->set(static_cast<eAutoSetOpt>(v), notify); }
void AutoSetControl::set_auto_trigger(int v, bool notify) { cells_[1]->set(static_cast<eAutoSetOpt>(v), notify); }
void AutoSetControl::set_auto_acquire(int v, bool notify) { cells_[2]->set(static_cast<eAutoSetOpt>(v), notify); }
void AutoSetControl::set_auto_signal(int v, bool notify) { cells_[3]->set(static_cast<eAutoSetOpt>(v), notify); }
int AutoSetControl::bind_option(int option, kel_obj* o) {
    return option >= 0 && option < 4 ? cells_[option]->bind(o) : -1;
}
int AutoSetControl::unbind_option(int option, kel_obj* o) {
    return option >= 0 && option < 4 ? cells_[option]->unbind(o) : -1;
}

int AutoSetControl::get_auto_xscale_base_freq(double freq, int min_index) {
    if (!(freq > 0)) {
        ERROR_PRINT("read freq fail\n");
        return -1;
    }
    int a = 0;
    while (freq >= 200) {
        a -= 3;
        freq /= 10;
    }
    a += freq <= 20 ? 31 : freq <= 40 ? 30 : freq <= 80 ? 29 : 28;
    return std::max(a + 1, min_index);
}

int AutoSetControl::get_xscale_base_freq(int ch, int min_index) {
    const double freq = counter_.get_freq_value ? counter_.get_freq_value(ch) : 0.0;
    DEBUG_PRINT("CH%d hw freq: %0.3fHZ\n", ch, freq);
    return get_auto_xscale_base_freq(freq, min_index);
}

int AutoSetControl::locate_frequency_index(int ch, int min_index) {
    if (counter_.set_gate_time)
        counter_.set_gate_time(60);
    if (counter_.reset_counter)
        counter_.reset_counter(63);
    const std::int64_t start = osc::mono_us();
    for (;;) {
        // Without a frequency yet, the counter is asked again after a pause instead of at once.
        const double freq = counter_.get_freq_value ? counter_.get_freq_value(ch) : 0.0;
        if (freq > 0)
            return get_auto_xscale_base_freq(freq, min_index);
        if (osc::mono_us() - start >= kLocateTimeoutUs)
            break;
        osc::sleep_ms(kCounterPollMs);
    }
    WARNING_PRINT("locate timebase timeout\n");
    return -1;
}

bool AutoSetControl::scan_max_and_min(const float* s, long n, long start, long end, int* min, int* max,
                                      int* mean) {
    if (!s || n <= 0 || 2 * start >= n)
        return false;
    const long from = start + kEdgeSkip;
    const long to = std::min(end, n) - kEdgeSkip;
    float lo = kNoSample, hi = -kNoSample;
    double sum = 0;
    long counted = 0;
    // Extremes start from the first sample with data: a missing first point would leave the
    // maximum at the no-data marker.
    for (long i = std::max(from, 0L); i < to; ++i) {
        const float v = s[i];
        if (v == kNoSample)
            continue;
        if (v > 0 && v < lo)
            lo = v;
        if (v <= kTopCode && v > hi)
            hi = v;
        sum += v;
        ++counted;
    }
    if (counted == 0 || lo == kNoSample || hi == -kNoSample)
        return false;
    if (min)
        *min = static_cast<int>(lo);
    if (max)
        *max = static_cast<int>(hi);
    if (mean)
        *mean = static_cast<int>(sum / double(counted));
    return true;
}

bool AutoSetControl::find_max_and_min(int ch, int* min, int* max, int* mean) {
    AcquireControl* a = get_acquire_controller();
    const DATA_ZOOM_INFO* d = a ? a->get_main_data_info(ch) : nullptr;
    const float* s = a ? a->get_main_wave_buffer(ch) : nullptr;
    if (!d || !s)
        return false;
    const long n = static_cast<long>(std::min<std::int64_t>(d->End, 25000));
    return scan_max_and_min(s, n, static_cast<long>(d->Start), static_cast<long>(d->End), min, max, mean);
}

bool AutoSetControl::placement(int count, int k, AutoSetPlacement* out) {
    if (count < 1 || count > 4 || k < 0 || k >= count || !out)
        return false;
    *out = kPlacements[count - 1][k];
    return true;
}
