// The ":FFT#" table over the FFT controller and, for display, scale and offset, the vertical
// controller. The header number 1..4 addresses FFT1..FFT4 (channel ids 12..15); it is checked
// before anything else (-222 outside 1..12, -108 for 5..12). Every set but the mark-data set
// form takes "mtxMainThread"; queries read without it. A set the channel's state refuses
// (points while stopped, a length or waterfall the display mode does not allow) queues -221
// and changes nothing.
#include "plugins/scpi/scpi_cmd/scpi_cmd_fft.h"

#include "core/acquire/AcquireControl.h"
#include "plugins/math/FFTControl.h"
#include "core/hardware/HW_TaskManager.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YModel.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_record_common.h"
#include "plugins/scpi/scpi_app/scpi_cmd_registry.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_table_rows.h"
#include "plugins/scpi/parser/scpi_dispatch.h"
#include "plugins/scpi/parser/scpi_error.h"
#include "plugins/scpi/parser/scpi_units.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

using namespace scpi_record_cmd;

namespace {

constexpr int kErrParameterNotAllowed = -108;
constexpr int kErrSettingsConflict = -221;
// The mark table's titles, as the engine writes them, with no mark.
constexpr char kNoMarks[] = "FFT,\nID,Freq,Amp,\n";
constexpr int kFirstFft = 12;
constexpr int kFftChannels = 4;

// Scale indexes and their limits.
constexpr int kScaleUp = -19;
constexpr int kScaleDown = -18;
constexpr int kScaleLowest = -17;
constexpr int kScaleHighest = 20;
constexpr double kScaleLowestVolts = 2e-9;
constexpr double kScaleHighestVolts = 5000;

// Points indexes the waterfall takes (8K and 16K), and the waterfall display mode.
constexpr int kWaterfallMaxPoints = 1;
constexpr int kModeWaterfall = 1;

// A start at or above the stop moves this far below it.
constexpr double kStartBelowStopHz = 100000;

// Mark threshold limits by vertical unit.
constexpr int kUnitVrms = 1;
constexpr double kThresholdMinDb = -60, kThresholdMaxDb = 100;
constexpr double kThresholdMinV = 0.001, kThresholdMaxV = 100000;

constexpr std::size_t kMarkTableBytes = MathFFT::kExportCapacity;

const scpi_choice_t kSwitch[] = {{"OFF", 0}, {"ON", 1}, {"0", 0}, {"1", 1}};
const scpi_choice_t kSources[] = {{"CHANnel1", 0}, {"CHANnel2", 1}, {"CHANnel3", 2}, {"CHANnel4", 3},
                                  {"CHAN1", 0},    {"CHAN2", 1},    {"CHAN3", 2},    {"CHAN4", 3}};
const scpi_choice_t kWindows[] = {{"HANNing", 0}, {"HAMMing", 1}, {"RECTangular", 2}, {"BMAN", 3},
                                  {"HANN", 0},    {"HAMM", 1},    {"RECT", 2}};
const scpi_choice_t kPoints[] = {{"8K", 0},   {"16K", 1},  {"32K", 2},  {"64K", 3},
                                 {"128K", 4}, {"256K", 5}, {"512K", 6}, {"1M", 7}};
const scpi_choice_t kUnits[] = {{"DBRMS", 0}, {"VRMS", 1}};
const scpi_choice_t kFreqModes[] = {{"SPAN", 0}, {"RANG", 1}};
const scpi_choice_t kRealtime[] = {{"PPEAK", 0}, {"NPEAK", 1}, {"SAMPle", 2}, {"AVERage", 3},
                                   {"SAMP", 2},  {"AVER", 3}};
const scpi_choice_t kDetectors[] = {{"OFF", 0},     {"PPEAK", 1}, {"NPEAK", 2}, {"SAMPle", 3},
                                    {"AVERage", 4}, {"SAMP", 3},  {"AVER", 4}};
const scpi_choice_t kMarkSources[] = {{"REALtime", 0}, {"AVERage", 1}, {"MAXHold", 2}, {"MINHold", 3},
                                      {"REAL", 0},     {"AVER", 1},    {"MAXH", 2},    {"MINH", 3}};
const scpi_choice_t kMarkTypes[] = {{"AUTO", 0}, {"THReshold", 1}, {"MANUal", 2}, {"THR", 1}, {"MANU", 2}};

// Vertical scales per division from 2 nano to 5 kilo in 1-2-5 steps (index 0 is 1 milli, 9 is
// 1, 18 is 1000), each with the unit V and an SI prefix, as a plain number and with the unit
// dB, and the two step names.
const scpi_choice_t kScales[] = {
    {"UP", kScaleUp}, {"DOWN", kScaleDown},
    {"2nV", -17}, {"5nV", -16}, {"10nV", -15}, {"20nV", -14}, {"50nV", -13}, {"100nV", -12}, {"200nV", -11},
    {"500nV", -10}, {"1uV", -9}, {"2uV", -8}, {"5uV", -7}, {"10uV", -6}, {"20uV", -5}, {"50uV", -4},
    {"100uV", -3}, {"200uV", -2}, {"500uV", -1}, {"1mV", 0}, {"2mV", 1}, {"5mV", 2}, {"10mV", 3}, {"20mV", 4},
    {"50mV", 5}, {"100mV", 6}, {"200mV", 7}, {"500mV", 8}, {"1V", 9}, {"2V", 10}, {"5V", 11}, {"10V", 12},
    {"20V", 13}, {"50V", 14}, {"100V", 15}, {"200V", 16}, {"500V", 17}, {"1000V", 18}, {"2000V", 19},
    {"5000V", 20}, {"1kV", 18}, {"2kV", 19}, {"5kV", 20},
    {"0.000000002", -17}, {"0.000000005", -16}, {"0.000000010", -15}, {"0.000000020", -14},
    {"0.000000050", -13}, {"0.000000100", -12}, {"0.000000200", -11}, {"0.000000500", -10}, {"0.000001", -9},
    {"0.000002", -8}, {"0.000005", -7}, {"0.000010", -6}, {"0.000020", -5}, {"0.000050", -4}, {"0.000100", -3},
    {"0.000200", -2}, {"0.000500", -1}, {"0.001", 0}, {"0.002", 1}, {"0.005", 2}, {"0.01", 3}, {"0.02", 4},
    {"0.05", 5}, {"0.1", 6}, {"0.2", 7}, {"0.5", 8}, {"1", 9}, {"2", 10}, {"5", 11}, {"10", 12}, {"20", 13},
    {"50", 14}, {"100", 15}, {"200", 16}, {"500", 17}, {"1000", 18}, {"2000", 19}, {"5000", 20},
    {"2ndB", -17}, {"5ndB", -16}, {"10ndB", -15}, {"20ndB", -14}, {"50ndB", -13}, {"100ndB", -12},
    {"200ndB", -11}, {"500ndB", -10}, {"1udB", -9}, {"2udB", -8}, {"5udB", -7}, {"10udB", -6}, {"20udB", -5},
    {"50udB", -4}, {"100udB", -3}, {"200udB", -2}, {"500udB", -1}, {"1mdB", 0}, {"2mdB", 1}, {"5mdB", 2},
    {"10mdB", 3}, {"20mdB", 4}, {"50mdB", 5}, {"100mdB", 6}, {"200mdB", 7}, {"500mdB", 8}, {"1dB", 9},
    {"2dB", 10}, {"5dB", 11}, {"10dB", 12}, {"20dB", 13}, {"50dB", 14}, {"100dB", 15}, {"200dB", 16},
    {"500dB", 17}, {"1000dB", 18}, {"2000dB", 19}, {"5000dB", 20}, {"1kdB", 18}, {"2kdB", 19}, {"5kdB", 20},
};
static_assert(sizeof kScales / sizeof kScales[0] == 122, "two step names and four spellings of 38 scales");

// The volts per division of a scale index.
double scale_volts(int index) {
    const int k = index - kScaleLowest;
    static constexpr double kMantissa[] = {2, 5, 10};
    return kMantissa[k % 3] * 1e-9 * std::pow(10.0, k / 3);
}

// The scale step nearest to a number (on a log scale), the ends beyond the range.
int nearest_scale(double volts) {
    if (volts < kScaleLowestVolts)
        return kScaleLowest;
    if (volts > kScaleHighestVolts)
        return kScaleHighest;
    int best = kScaleLowest;
    for (int i = kScaleLowest + 1; i <= kScaleHighest; ++i)
        if (std::fabs(std::log(volts / scale_volts(i))) < std::fabs(std::log(volts / scale_volts(best))))
            best = i;
    return best;
}

FFTControl* fc() { return fft_controller_exists() ? get_fft_controller() : nullptr; }

// The FFT channel id the header number addresses, then (when the command counts) the parameter
// count: the number alone for a query, one value more for a set. -1 when refused.
int fft_channel(scpi_context_t* ctx, int op, bool counted = true) {
    int n = 0;
    const int idx = scpi_param_get_suffix(ctx, 0, &n) ? scpi_channel_index(n) : -1;
    if (idx < 0)
        return refuse(ctx, kErrDataOutOfRange);
    if (idx >= kFftChannels)
        return refuse(ctx, kErrParameterNotAllowed);
    if (counted && !count_is(ctx, op == 0 ? 1 : 2))
        return -1;
    return fc() ? idx + kFirstFft : -1;
}

bool read_choice(scpi_context_t* ctx, int* v) {
    if (scpi_param_get_enum(ctx, 1, v))
        return true;
    scpi_error_push(ctx, kErrDataOutOfRange);
    return false;
}

bool read_number(scpi_context_t* ctx, double* v) {
    if (scpi_param_get_double(ctx, 1, v) && std::isfinite(*v))
        return true;
    scpi_error_push(ctx, kErrDataOutOfRange);
    return false;
}

int whole(double v) { return static_cast<int>(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0)); }

bool read_value(scpi_context_t* ctx, int* v) { return read_choice(ctx, v); }
bool read_value(scpi_context_t* ctx, double* v) { return read_number(ctx, v); }

// One setting row: the channel and the count checked; a query fills the reply, a set reads its
// value (a choice or a number) and applies it under the lock, which answers 1 or the refusal.
template <typename V, typename Get, typename Set>
int setting(scpi_context_t* ctx, int op, scpi_value_t* value, const char* name, Get get, Set set) {
    const int ch = fft_channel(ctx, op);
    if (ch < 0)
        return -1;
    if (op == 0) {
        get(ch, value);
        return 1;
    }
    V v{};
    if (!read_value(ctx, &v))
        return -1;
    scpi_main_lock lk(name);
    if (!lk.owns_lock())
        return -1;
    return set(ctx, ch, v);
}

template <typename Get, typename Set>
int number_setting(scpi_context_t* ctx, int op, scpi_value_t* value, const char* name, Get get, Set set) {
    return setting<double>(ctx, op, value, name, get, set);
}

// One setting of the FFT controller read as a choice: the query answers the value's name.
template <int (FFTControl::*Get)(int), int (FFTControl::*Set)(int, int, bool)>
int choice_setting(scpi_context_t* ctx, int op, scpi_value_t* value, const char* name) {
    return setting<int>(
        ctx, op, value, name, [](int ch, scpi_value_t* r) { scpi_value_set_enum(r, (fc()->*Get)(ch)); },
        [](scpi_context_t*, int ch, int v) {
            (fc()->*Set)(ch, v, true);
            return 1;
        });
}

// ---------------------------------------------------------------- handlers

int scpi_fft_display(scpi_context_t* ctx, int op, scpi_value_t* value) {
    YControl* y = get_y_controller();
    if (!y)
        return -1;
    return setting<int>(
        ctx, op, value, __func__,
        [y](int ch, scpi_value_t* r) { scpi_value_set_int(r, y->get_model(ch)->get_active() ? 1 : 0, 0); },
        [y](scpi_context_t*, int ch, int v) {
            v %= 2;
            const int was_on = fc()->get_fft_onoff(ch);
            // An autoset closes the FFT's channel on screen and leaves its engine switched on:
            // the FFT is open when both are.
            const bool was_open = was_on != 0 && y->get_model(ch)->get_active();
            y->set_channel_active(ch, v == 1);
            fc()->set_fft_onoff(ch, v);
            if (MathFFT* e = fc()->engine(ch))
                e->update_buffers();
            if (v == 1 && !was_open) {
                // As the panel's switch does when it opens the FFT: the points take their depth
                // and divisor for the records from now on. Without it the FFT read the record the
                // time base (or an autoset) had left with the divisor of an earlier points
                // setting, and its rate and lines depended on what had been done before. An FFT
                // already open keeps its length, spectrum and marks: the switch sent again
                // changes nothing (stopped, a new length would also wait for a run to bring the
                // record it needs, with the spectrum of the held record gone).
                fc()->set_fft_points(ch, fc()->get_fft_points(ch), true);
                AcquireControl* a = get_acquire_controller();
                if (a && a->get_acq_status() != ACQ_STATUS_STOP && was_on == 0)
                    fc()->set_fft_unit(ch, fc()->get_fft_unit(ch), true);
            }
            return 1;
        });
}

int scpi_fft_scale(scpi_context_t* ctx, int op, scpi_value_t* value) {
    const int ch = fft_channel(ctx, op);
    YControl* y = get_y_controller();
    YModel* m = y && ch >= 0 ? y->get_model(ch) : nullptr;
    if (!m)
        return -1;
    if (op == 0) {
        scpi_value_set_double(value, y->get_scale_div_volt(ch), 0);
        return 1;
    }
    int index = 0;
    if (scpi_param_kind_is(ctx, 1, SCPI_VAL_CHOICE)) {
        if (!read_choice(ctx, &index))
            return -1;
    } else {
        double v = 0;
        if (!read_number(ctx, &v))
            return -1;
        index = nearest_scale(v);
    }
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    if (index == kScaleUp || index == kScaleDown) {
        y->adjust_scale(ch, index == kScaleUp ? 1 : -1);
        return 1;
    }
    m->set_scale(static_cast<std::int8_t>(std::clamp(index, kScaleLowest, kScaleHighest)), true);
    if (m->is_physical())
        hw_push_command(kHwCmdChannel);
    fc()->clear_fft_hold(ch);
    hw_push_command(kHwCmdIoAndLeds);
    y->adjust_scale(ch, 0);
    return 1;
}

int scpi_fft_offset(scpi_context_t* ctx, int op, scpi_value_t* value) {
    YControl* y = get_y_controller();
    if (!y)
        return -1;
    return number_setting(
        ctx, op, value, __func__, [y](int ch, scpi_value_t* r) { scpi_value_set_double(r, y->get_offset(ch), 0); },
        [y](scpi_context_t*, int ch, double v) {
            y->set_offset(ch, true, v);
            y->move_position(ch, 0);
            return 1;
        });
}

int scpi_fft_source(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return choice_setting<&FFTControl::get_fft_src, &FFTControl::set_fft_src>(ctx, op, value, __func__);
}

int scpi_fft_window(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return choice_setting<&FFTControl::get_fft_win, &FFTControl::set_fft_win>(ctx, op, value, __func__);
}

// The length changes only while the acquisition runs, and only to 8K or 16K under the waterfall.
int scpi_fft_points(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return setting<int>(
        ctx, op, value, __func__, [](int ch, scpi_value_t* r) { scpi_value_set_enum(r, fc()->get_fft_points(ch)); },
        [](scpi_context_t* c, int ch, int p) {
            AcquireControl* acq = get_acquire_controller();
            const bool running = acq && acq->get_acq_status() != ACQ_STATUS_STOP;
            if (!running || (p > kWaterfallMaxPoints && fc()->get_fft_displaymode(ch) == kModeWaterfall))
                return refuse(c, kErrSettingsConflict);
            fc()->set_fft_points(ch, p, true);
            return 1;
        });
}

int scpi_fft_unit(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return choice_setting<&FFTControl::get_fft_unit, &FFTControl::set_fft_unit>(ctx, op, value, __func__);
}

// The waterfall switches on only at 8K or 16K points.
int scpi_fft_waterfall(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return setting<int>(
        ctx, op, value, __func__, [](int ch, scpi_value_t* r) { scpi_value_set_int(r, fc()->get_fft_displaymode(ch), 0); },
        [](scpi_context_t* c, int ch, int v) {
            const int mode = v == 1 ? kModeWaterfall : 0;
            if (mode == kModeWaterfall && fc()->get_fft_points(ch) > kWaterfallMaxPoints)
                return refuse(c, kErrSettingsConflict);
            return fc()->set_fft_displaymode(ch, mode, true) ? 1 : refuse(c, kErrSettingsConflict);
        });
}

int scpi_fft_freq_mode(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return choice_setting<&FFTControl::get_fft_freqmode, &FFTControl::set_fft_freqmode>(ctx, op, value, __func__);
}

// The window's edges read one rule with their sets: a closed FFT's over the band of the
// settings' rate (FFTControl::window_edge), whatever record its engine was handed last.
void answer_edge(int ch, int kind, scpi_value_t* r) { scpi_value_set_double(r, fc()->window_edge(ch, kind), 0); }

// A plain frequency setting of the controller.
template <int Kind, int (FFTControl::*Set)(int, double)>
int frequency_setting(scpi_context_t* ctx, int op, scpi_value_t* value, const char* name) {
    return number_setting(
        ctx, op, value, name, [](int ch, scpi_value_t* r) { answer_edge(ch, Kind, r); },
        [](scpi_context_t*, int ch, double v) {
            fc()->lay_closed_over_settings(ch);
            (fc()->*Set)(ch, v);
            return 1;
        });
}

int scpi_fft_freqbw(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return frequency_setting<3, &FFTControl::set_fft_freqbw>(ctx, op, value, __func__);
}

int scpi_fft_centerfreq(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return frequency_setting<2, &FFTControl::set_fft_centerfreq>(ctx, op, value, __func__);
}

// The start goes 100 kHz below a stop it would reach, then through the engine's limits.
int scpi_fft_startfreq(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return number_setting(
        ctx, op, value, __func__, [](int ch, scpi_value_t* r) { answer_edge(ch, 0, r); },
        [](scpi_context_t*, int ch, double f) {
            FFTControl* c = fc();
            c->lay_closed_over_settings(ch);
            const double e = c->window_edge(ch, 1);
            if (e <= f)
                f = e - kStartBelowStopHz;
            c->set_fft_startfreq(ch, false, f);
            c->set_fft_startfreq(ch, true, c->step_fft_freq(ch, 0, 0));
            return 1;
        });
}

// The stop is at least one frequency bin, then through the engine's limits.
int scpi_fft_endfreq(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return number_setting(
        ctx, op, value, __func__, [](int ch, scpi_value_t* r) { answer_edge(ch, 1, r); },
        [](scpi_context_t*, int ch, double f) {
            FFTControl* c = fc();
            c->lay_closed_over_settings(ch);
            f = std::max(f, c->get_fft_bin_width(ch));
            c->set_fft_endfreq(ch, false, f);
            c->set_fft_endfreq(ch, true, c->step_fft_freq(ch, 1, 0));
            return 1;
        });
}

int scpi_fft_detection_realtime(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return choice_setting<&FFTControl::get_fft_trace_normal, &FFTControl::set_fft_trace_normal>(ctx, op, value,
                                                                                              __func__);
}

int scpi_fft_detection_average(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return choice_setting<&FFTControl::get_fft_trace_average, &FFTControl::set_fft_trace_average>(ctx, op, value,
                                                                                                __func__);
}

// A count of the controller, set from the number's integer part.
template <int (FFTControl::*Get)(int), int (FFTControl::*Set)(int, int, bool)>
int count_setting(scpi_context_t* ctx, int op, scpi_value_t* value, const char* name) {
    return number_setting(
        ctx, op, value, name, [](int ch, scpi_value_t* r) { scpi_value_set_int(r, (fc()->*Get)(ch), 0); },
        [](scpi_context_t*, int ch, double v) {
            (fc()->*Set)(ch, whole(v), true);
            return 1;
        });
}

int scpi_fft_detection_average_num(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return count_setting<&FFTControl::get_fft_trace_average_num, &FFTControl::set_fft_trace_average_num>(ctx, op,
                                                                                                       value, __func__);
}

int scpi_fft_detection_maxhold(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return choice_setting<&FFTControl::get_fft_trace_maxhold, &FFTControl::set_fft_trace_maxhold>(ctx, op, value,
                                                                                                __func__);
}

int scpi_fft_detection_minhold(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return choice_setting<&FFTControl::get_fft_trace_minhold, &FFTControl::set_fft_trace_minhold>(ctx, op, value,
                                                                                                __func__);
}

int scpi_fft_mark_source(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return choice_setting<&FFTControl::get_fft_mark_trace_sel, &FFTControl::set_fft_mark_trace_sel>(ctx, op, value,
                                                                                                  __func__);
}

int scpi_fft_mark_type(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return choice_setting<&FFTControl::get_fft_mark_trace_type, &FFTControl::set_fft_mark_trace_type>(ctx, op, value,
                                                                                                    __func__);
}

int scpi_fft_mark_points(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return count_setting<&FFTControl::get_fft_mark_count, &FFTControl::set_fft_mark_count>(ctx, op, value, __func__);
}

int scpi_fft_mark_list(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return setting<int>(
        ctx, op, value, __func__, [](int ch, scpi_value_t* r) { scpi_value_set_int(r, fc()->get_fft_mark_list(ch), 0); },
        [](scpi_context_t*, int ch, int v) {
            fc()->set_fft_mark_list(ch, v % 2, true);
            return 1;
        });
}

// The level carries the unit of the channel's vertical unit: dB for dBrms, V for Vrms. A level
// without it is refused (-222) rather than silently dropped.
int scpi_fft_mark_threshold_level(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return number_setting(
        ctx, op, value, __func__,
        [](int ch, scpi_value_t* r) { scpi_value_set_double(r, fc()->get_fft_mark_threshold(ch), 0); },
        [](scpi_context_t* c, int ch, double x) {
            const bool volts = fc()->get_fft_unit(ch) == kUnitVrms;
            if (!scpi_param_unit_is(c, 1, volts ? SCPI_UNIT_VOLT : SCPI_UNIT_DECIBEL))
                return refuse(c, kErrDataOutOfRange);
            x = volts ? std::clamp(x, kThresholdMinV, kThresholdMaxV) : std::clamp(x, kThresholdMinDb, kThresholdMaxDb);
            fc()->set_fft_mark_threshold(ch, true, static_cast<float>(x));
            return 1;
        });
}

// The commands without a value: the channel checked, then the operation under the lock.
template <typename Op>
int channel_operation(scpi_context_t* ctx, const char* name, Op op) {
    const int ch = fft_channel(ctx, 1, false);
    if (ch < 0)
        return -1;
    scpi_main_lock lk(name);
    if (!lk.owns_lock())
        return -1;
    op(ch);
    return 1;
}

int scpi_fft_mark_list_peak(scpi_context_t* ctx, int, scpi_value_t*) {
    return channel_operation(ctx, __func__, [](int ch) { fc()->refresh_fft(ch); });
}

// The mark table block exactly as the engine builds it; the set form takes any one value and
// does nothing (the row takes values, so that the dispatcher lets that value through).
int scpi_fft_mark_data(scpi_context_t* ctx, int op, scpi_value_t* value) {
    const int ch = fft_channel(ctx, op);
    if (ch < 0)
        return -1;
    if (op != 0)
        return 1;
    // The marks are searched by the acquisition thread's render, under its lock.
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    char text[kMarkTableBytes] = {};
    // The record is shorter than the FFT's points, or no record of the present settings was
    // shown and none comes (stopped: an FFT opened then, a source whose record is not held; a
    // source switched off): no spectrum, so the titles only, and why. Running on an open source,
    // the next record brings one.
    AcquireControl* acq = get_acquire_controller();
    const bool stopped = !acq || acq->get_acq_status() == ACQ_STATUS_STOP;
    YControl* y = get_y_controller();
    YModel* source = y ? y->get_model(fc()->get_fft_src(ch)) : nullptr;
    const bool none_comes = stopped || !source || !source->get_active();
    if (fc()->record_too_short(ch) || (none_comes && !fc()->has_spectrum(ch))) {
        std::snprintf(text, sizeof text, "#9%09d%s", static_cast<int>(std::strlen(kNoMarks)), kNoMarks);
        scpi_error_push(ctx, kErrSettingsConflict);
    } else {
        fc()->export_marks(ch, text);
    }
    scpi_value_set_string(value, text, static_cast<unsigned>(strnlen(text, sizeof text)));
    return 1;
}

int scpi_fft_waterfall_slice(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return number_setting(
        ctx, op, value, __func__, [](int ch, scpi_value_t* r) { scpi_value_set_int(r, fc()->get_fft_slice(ch), 0); },
        [](scpi_context_t*, int ch, double v) {
            const auto s = static_cast<std::int16_t>(whole(v));
            if (s >= 0)
                fc()->Set_fft_WaterFallPos(ch, s);
            return 1;
        });
}

int scpi_fft_detection_reset(scpi_context_t* ctx, int, scpi_value_t*) {
    return channel_operation(ctx, __func__, [](int ch) { fc()->detection_reset(ch); });
}

// Opens the channel and sets its scale and position: like every other change it waits for the
// acquisition iteration to end.
int scpi_fft_autoset(scpi_context_t* ctx, int, scpi_value_t*) {
    return channel_operation(ctx, __func__, [](int ch) { fc()->fft_autoset(ch); });
}

const scpi_cmd_entry_t kTable[] = {
    choice_entry(":FFT#:DISPlay[?]", scpi_fft_display, kSwitch),
    scpi_measuring(SCPI_QTY_VOLT_OR_DECIBEL,
                   choice_entry(":FFT#:SCALe[?]", scpi_fft_scale, kScales, SCPI_FLAG_CHOICE | SCPI_FLAG_VALUE)),
    scpi_measuring(SCPI_UNIT_VOLT, value_entry(":FFT#:OFFSet[?]", scpi_fft_offset)),
    choice_entry(":FFT#:SOURce[?]", scpi_fft_source, kSources),
    choice_entry(":FFT#:WINDow[?]", scpi_fft_window, kWindows),
    choice_entry(":FFT#:POINts[?]", scpi_fft_points, kPoints),
    choice_entry(":FFT#:VTYPe[?]", scpi_fft_unit, kUnits),
    choice_entry(":FFT#:WATerfall[?]", scpi_fft_waterfall, kSwitch),
    choice_entry(":FFT#:FREQuency:MODe[?]", scpi_fft_freq_mode, kFreqModes),
    scpi_measuring(SCPI_UNIT_HERTZ, value_entry(":FFT#:FREQuency:SPAN[?]", scpi_fft_freqbw)),
    scpi_measuring(SCPI_UNIT_HERTZ, value_entry(":FFT#:FREQuency:CENTer[?]", scpi_fft_centerfreq)),
    scpi_measuring(SCPI_UNIT_HERTZ, value_entry(":FFT#:FREQuency:STARt[?]", scpi_fft_startfreq)),
    scpi_measuring(SCPI_UNIT_HERTZ, value_entry(":FFT#:FREQuency:STOP[?]", scpi_fft_endfreq)),
    choice_entry(":FFT#:DETEction:REALTime[?]", scpi_fft_detection_realtime, kRealtime),
    choice_entry(":FFT#:DETEction:AVERage[?]", scpi_fft_detection_average, kDetectors),
    scpi_measuring(SCPI_QTY_COUNT, value_entry(":FFT#:DETEction:AVERage:COUNt[?]", scpi_fft_detection_average_num)),
    choice_entry(":FFT#:DETEction:MAXHold[?]", scpi_fft_detection_maxhold, kDetectors),
    choice_entry(":FFT#:DETEction:MINHold[?]", scpi_fft_detection_minhold, kDetectors),
    choice_entry(":FFT#:MARKer:SOURce[?]", scpi_fft_mark_source, kMarkSources),
    choice_entry(":FFT#:MARKer:TYPE[?]", scpi_fft_mark_type, kMarkTypes, 0),
    scpi_measuring(SCPI_QTY_COUNT, value_entry(":FFT#:MARKer:POINts[?]", scpi_fft_mark_points)),
    choice_entry(":FFT#:MARKer:EVENt[?]", scpi_fft_mark_list, kSwitch),
    scpi_measuring(SCPI_QTY_OWN, value_entry(":FFT#:MARKer:THReshold:LEVel[?]", scpi_fft_mark_threshold_level)),
    {":FFT#:MARKer:MANUal:PEAK", scpi_dispatch, scpi_fft_mark_list_peak, 0, 0, nullptr, 0, nullptr, 0},
    scpi_measuring(SCPI_QTY_NONE, value_entry(":FFT#:MARKer:DATA[?]", scpi_fft_mark_data)),
    scpi_measuring(SCPI_QTY_COUNT, value_entry(":FFT#:WATerfall:SLICe[?]", scpi_fft_waterfall_slice)),
    {":FFT#:DETEction:RESet", scpi_dispatch, scpi_fft_detection_reset, 0, 0, nullptr, 0, nullptr, 0},
    {":FFT#:AUToset", scpi_dispatch, scpi_fft_autoset, 0, 0, nullptr, 0, nullptr, 0},
    {nullptr, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0},
};

} // namespace

void scpi_cmd_fft_register() {
    static scpi_cmd_group group(":FFT#", kTable);
}
