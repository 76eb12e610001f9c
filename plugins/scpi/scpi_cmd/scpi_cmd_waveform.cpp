// The ":WAVeform" table, in the order the registry matches it, and the read engine behind it.
//
// The read settings and the scratch buffer are one instance for the whole instrument: every
// session and the AI commands share them, and one mutex guards them, so a preamble on one link
// never sees a window another link's read is half-way through rewriting. Handlers that read
// acquisition data take "mtxMainThread" first and the settings mutex second.
#include "plugins/scpi/scpi_cmd/scpi_cmd_waveform.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_waveform_file.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireSystem.h"
#include "board/api/FPGA_Ctrl.h"
#include "core/hardware/HW_TaskManager.h"
#include "core/logic_analyzer/Logic_Analyzer_System.h"
#include "core/horizontal/XControl.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YModel.h"
#include "core/hardware/hw_interface.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_record_common.h"
#include "plugins/scpi/scpi_app/scpi_cmd_registry.h"
#include "plugins/scpi/parser/scpi_dispatch.h"
#include "plugins/scpi/parser/scpi_error.h"
#include "plugins/scpi/scpi_app/scpi_main_lock.h"
#include "plugins/scpi/scpi_app/scpi_port.h"
#include "plugins/scpi/scpi_cmd/scpi_stat_block.h"
#include "plugins/scpi/parser/scpi_reply.h"
#include "plugins/scpi/parser/scpi_units.h"
#include "plugins/scpi/parser/scpi_value.h"
#include "plugins/storage/wave_file.h"
#include "core/vertical/y_scale_table.h"
#include "platform/mono_clock.h"

using namespace scpi_record_cmd;

namespace {

constexpr int kErrDataStale = -230;
constexpr int kErrSettingsConflict = -221;

constexpr int kMaxSource = 21;
constexpr int kScreenPoints = 2000;
constexpr int kScreenColumns = AcquireSystem::kDisplayColumns;
constexpr int kMaxPoints = 25000;
constexpr int kScratchFloats = 25064;
constexpr float kNoData = FLT_MAX;
constexpr int kRawSwitchWaitMs = 500;
// A data query waits this long for a record the running acquisition is still making: a
// client's time-out is seconds, a sweep's first trace comes within one.
constexpr std::int64_t kRecordWaitMs = 1500;
constexpr int kRecordPollMs = 5;

enum { kModeNormal = 0, kModeRaw = 1 };
enum { kWord = 0, kDword = 1, kAscii = 2 };

const scpi_choice_t kModes[] = {{"NORMal", 0}, {"RAW", 1}, {"NORM", 0}};
const scpi_choice_t kFormats[] = {{"WORD", 0}, {"DWORD", 1}, {"ASCii", 2}, {"ASC", 2}};
const scpi_choice_t kSources[] = {
    {"CHANnel1", 0}, {"CHANnel2", 1}, {"CHANnel3", 2}, {"CHANnel4", 3}, {"CHAN1", 0},  {"CHAN2", 1},  {"CHAN3", 2},
    {"CHAN4", 3},    {"MATH1", 4},    {"MATH2", 5},    {"MATH3", 6},    {"MATH4", 7},  {"DIGital", 16}, {"DIG", 16},
};
const scpi_choice_t kFileChannels[] = {{"CH1", 0}, {"CH2", 1}, {"CH3", 2}, {"CH4", 3}, {"ALL", 25}, {"LA", 16}};

std::mutex g_mtx;
scpi_waveform_state_t g;
std::vector<float> g_scratch(kScratchFloats, 0.0f);

bool is_analog(int ch) { return ch >= 0 && ch <= 3; }

int clamp_source() {
    if (g.source > kMaxSource)
        g.source = kMaxSource;
    return g.source;
}

YModel* ymodel(int ch) {
    YControl* y = get_y_controller();
    return y && ch >= 0 && ch <= 15 ? y->get_model(ch) : nullptr;
}

AcquireModel* amodel(int ch) {
    AcquireControl* c = get_acquire_controller();
    return c ? c->get_model(ch) : nullptr;
}

Logic_Analyzer_System* la_system() { return logic_analyzer_system_instance(); }

// Acquisition depth in points: the packed depth when set, else the depth of the main scale.
std::int64_t depth() {
    AcquireControl* c = get_acquire_controller();
    if (c && c->get_memory_pkg_depth() != 0)
        return c->get_memory_pkg_depth();
    AcquireSystem* s = get_acquire_system();
    XControl* x = get_x_controller();
    return s && x ? s->get_acquire_depth(x->get_scale_index(0, false)) : 0;
}

// The depth a raw window is cut to when it is set: the depth, or no cut while it is not known
// yet (right after a reset or a start no record has been taken and the automatic depth of a
// stopped acquisition reads 0). A window cut to 0 there stayed one point long for every record
// that came later; a read cuts its window to the record it finds anyway.
std::int64_t raw_cut() {
    const std::int64_t d = depth();
    return d > 0 ? d : INT32_MAX;
}

int default_points(int mode) {
    return mode == kModeRaw ? static_cast<int>(std::clamp<std::int64_t>(depth(), 0, INT32_MAX)) : kScreenPoints;
}

DATA_ZOOM_INFO display_info(int ch) {
    if (ch >= 8) {
        if (Logic_Analyzer_System* la = la_system())
            return la->display_mapping(false);
        return {};
    }
    AcquireControl* c = get_acquire_controller();
    const DATA_ZOOM_INFO* d = c ? c->get_main_disp_info(ch) : nullptr;
    return d ? *d : DATA_ZOOM_INFO{};
}

DATA_ZOOM_INFO source_info(int ch) {
    if (ch >= 8) {
        if (Logic_Analyzer_System* la = la_system())
            return la->source_mapping(false);
        return {};
    }
    AcquireControl* c = get_acquire_controller();
    const DATA_ZOOM_INFO* s = c ? c->get_source_info(ch) : nullptr;
    return s ? *s : DATA_ZOOM_INFO{};
}

// Whether source src's screen is of a scan or roll sweep, which fills the screen as it goes.
bool scan_record(int src) { return amodel(src) && amodel(src)->record(false).data_info.is_scan(); }

std::int32_t to_i32(std::int64_t v) { return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); }

// Step 3 of a mode or source change: a fresh window over the whole record.
void reset_window() {
    g.start = -1;
    if (g.mode == kModeNormal) {
        g.stop = -1;
        g.points = kScreenPoints;
    } else {
        const std::int64_t d = depth();
        g.stop = d > 0 ? to_i32(d) : -1;
        g.points = static_cast<std::int32_t>(std::clamp<std::int64_t>(d > 0 ? d : kMaxPoints, 1, kMaxPoints));
    }
}

// The digital screen block: the columns of the display record that hold data, two words each
// (the levels at the column's start and at its end, see scpi_waveform_digital_screen_words), so
// that the words follow one another at half a column. The window counts words: start and points
// pick a part of it, as they pick points of an analog trace.
void digital_screen_window(const DATA_ZOOM_INFO& info) {
    const auto first = static_cast<std::int32_t>(std::clamp<std::int64_t>(info.Left, 0, LA_COLUMNS));
    const auto last = static_cast<std::int32_t>(std::clamp<std::int64_t>(info.Right, first, LA_COLUMNS));
    const std::int32_t words = 2 * (last - first);
    g.lo = 0;
    g.hi = words;
    g.read_start = std::clamp(g.start, 0, words);
    g.read_stop = g.stop <= 0 ? words : std::clamp(g.stop, 0, words);
    g.read_points = std::clamp(std::min(g.points, g.read_stop - g.read_start), 1, kMaxPoints);
    g.read_count = std::max(g.read_stop - g.read_start, 0) < g.read_points ? 0 : g.read_points;
    const double half_column_s = info.SampleTime / 2 * 1e-12;
    g.x_increment = half_column_s;
    g.x_origin = static_cast<double>(first - info.Trigger) * info.SampleTime * 1e-12 + g.read_start * half_column_s;
}

// Recomputes the window of the current record and the scaling, so that the scaling queries
// describe what a following data query sends.
void update_window() {
    const int src = clamp_source();
    const bool screen = g.mode == kModeNormal || (src >= 4 && src <= 7);
    // Points never set read as the value the points query reports.
    if (g.points < 0)
        g.points = default_points(g.mode);
    const DATA_ZOOM_INFO info = screen ? display_info(src) : source_info(src);
    const bool whole_screen = screen && src <= 7 && !scan_record(src);
    if (screen) {
        AcquireSystem* sys = get_acquire_system();
        const bool coarse = sys && src <= 15 && sys->compare_sample_to_scale(src, false) == 1;
        std::int64_t lo = coarse ? info.Left : info.FromLeft;
        std::int64_t hi = coarse ? info.Right : info.FromRight;
        if (whole_screen) {
            // A stopped record that a later time base or position leaves on part of the screen is
            // read as the whole screen: the columns beside it count the points it would give there.
            const double per_column = coarse ? 1.0 : info.insert > 0 ? info.sample / info.insert : 0.0;
            lo -= std::llround(std::max<std::int64_t>(info.Left, 0) * per_column);
            hi += std::llround(std::max<std::int64_t>(kScreenColumns - info.Right, 0) * per_column);
        }
        g.lo = to_i32(lo);
        g.hi = std::max(g.lo, to_i32(hi));
        // The window of this read only: a screen the record does not fill yet must not shrink
        // the points (or move the start) of every later read.
        g.read_start = std::clamp(g.start, g.lo, g.hi);
        g.read_stop = std::clamp(g.stop <= 0 ? g.hi : g.stop, g.lo, g.hi);
        g.read_points = g.points;
        if (g.read_start + g.read_points > g.read_stop) {
            if (g.read_start < g.read_stop) {
                g.read_count = g.read_stop - g.read_start;
                g.read_points = std::min(g.read_points, g.read_stop - g.read_start);
            } else {
                g.read_count = 0;
                g.read_points = 0;
            }
        } else {
            g.read_count = g.read_points;
        }
    } else {
        g.lo = to_i32(info.Left);
        g.hi = std::max(g.lo, to_i32(info.Right));
        const std::int32_t n = g.hi - g.lo;
        // The window cut to the record for this read only: a shorter record (one a settings
        // change cleared, one of a time base passed on the way) must not shorten the stop of
        // every later read, which ended each walk through the record after one read.
        g.read_start = std::clamp(g.start, 0, n);
        g.read_stop = g.stop <= 0 ? n : std::min(g.stop, n);
        g.read_points = g.points;
    }
    g.points = std::clamp(g.points, 1, kMaxPoints);
    g.read_points = std::clamp(g.read_points, 1, kMaxPoints);

    const double t = info.SampleTime;
    // The time of the first point sent: a raw read sends from its start on, a screen read the
    // screen from its left edge (a sweep still filling it, the part it has filled).
    const std::int64_t first = screen ? (whole_screen ? 0 : info.Left) : info.Left + g.read_start;
    g.x_origin = static_cast<double>(first - info.Trigger) * t * 1e-12;
    g.x_reference = 0;
    g.y_reference = 2048;
    YControl* y = get_y_controller();
    if (screen) {
        g.x_increment = t * 1000.0 / g.read_points * 1e-12;
        g.y_increment = y && src <= 15 ? y->get_scale_value(src) / 500.0 : 0.0;
        YModel* m = ymodel(src);
        g.y_origin = m ? m->get_position(false) : 0;
    } else {
        g.x_increment = t * 1e-12;
        AcquireControl* c = get_acquire_controller();
        AcquireModel* am = amodel(src);
        g.y_increment = c ? c->get_data_volt_per_div_probe(src) / 1000.0 / 500.0 : 0.0;
        g.y_origin = am ? am->data.position : 0;
    }
    if (src >= 8 && screen)
        digital_screen_window(info);
}

// The read count of the tail rule, or 0 when nothing is sent.
int tail_count() {
    const std::int32_t e = g.read_stop > 0 ? g.read_stop : g.hi - g.lo;
    std::int32_t n;
    if (g.read_start + g.read_points > e)
        n = g.read_start >= e ? 0 : e - g.read_start;
    else
        n = g.read_points;
    g.read_count = n;
    return std::max(n, 0);
}

// Reduces the screen trace (1000 columns of lows and highs) to c columns: each group's
// smallest and largest valid value, the no-data marker for a group without one.
// whole_screen: the groups span the screen's 1000 columns, else the columns the record fills.
void reduce_display(const float* disp, const DATA_ZOOM_INFO& d, int c, bool whole_screen) {
    const int left = whole_screen ? 0 : static_cast<int>(std::clamp<std::int64_t>(d.Left, 0, kScreenColumns));
    const int right =
        whole_screen ? kScreenColumns : static_cast<int>(std::clamp<std::int64_t>(d.Right, left, kScreenColumns));
    const int cols = right - left;
    for (int k = 0; k < c; ++k) {
        const int a = left + static_cast<int>(static_cast<std::int64_t>(k) * cols / c);
        const int b = left + static_cast<int>(static_cast<std::int64_t>(k + 1) * cols / c);
        float lo = 4096.0f, hi = 0.0f;
        bool any = false;
        for (int i = a; i < b; ++i) {
            for (float v : {disp[i], disp[AcquireSystem::kDisplayColumns + i]}) {
                if (v == kNoData)
                    continue;
                lo = std::min(lo, v);
                hi = std::max(hi, v);
                any = true;
            }
        }
        g_scratch[static_cast<std::size_t>(k)] = any ? lo : kNoData;
        g_scratch[static_cast<std::size_t>(c + k)] = any ? hi : kNoData;
    }
}

// Groups the record samples [lo, hi) into c columns of lows and highs. The window may reach
// past the record's buffer (the screen beside a stopped record): points there have no data.
void reduce_record(const float* wave, int c) {
    const std::int64_t lo = g.lo;
    const std::int64_t span = std::max<std::int64_t>(g.hi - lo, 0);
    for (int k = 0; k < c; ++k) {
        const std::int64_t a = std::max<std::int64_t>(lo + k * span / c, 0);
        const std::int64_t b = std::min<std::int64_t>(lo + (k + 1) * span / c, AcquireModel::kWaveBufferPoints);
        float l = 4096.0f, h = 0.0f;
        bool any = false;
        for (std::int64_t i = a; i < b; ++i) {
            const float v = wave[i];
            if (v == kNoData)
                continue;
            l = std::min(l, v);
            h = std::max(h, v);
            any = true;
        }
        g_scratch[static_cast<std::size_t>(k)] = any ? l : kNoData;
        g_scratch[static_cast<std::size_t>(c + k)] = any ? h : kNoData;
    }
}

// Maps record codes taken with the data's own scale and position onto the current screen.
void rescale(int src, int count) {
    AcquireControl* ctl = get_acquire_controller();
    AcquireModel* am = amodel(src);
    YModel* m = ymodel(src);
    YControl* y = get_y_controller();
    if (!ctl || !am || !y)
        return;
    const bool inverted = is_analog(src) && m && m->get_invert();
    const float d = am->data.position;
    const float base = inverted ? 2048.0f - d : 2048.0f + d;
    const float z = 2048.0f + (m && src <= 15 ? m->get_position(false) : 0);
    float f = am->data.volt_per_div;
    if (is_analog(src))
        f = std::max(f, get_yscale_volt(get_min_yscale_index()));
    const double now = y->get_scale_value(src) * 1000.0;
    if (now == 0)
        return;
    float gain = static_cast<float>(f * am->data.probe / now);
    if (inverted)
        gain = -gain;
    for (int i = 0; i < count; ++i) {
        float& v = g_scratch[static_cast<std::size_t>(i)];
        if (v != kNoData)
            v = std::fmaf(v - base, gain, z);
    }
}

bool write_screen(scpi_context_t* ctx, int src) {
    AcquireControl* ctl = get_acquire_controller();
    if (!ctl)
        return false;
    // An analog channel with no record (a settings change or a frame without it emptied it)
    // has no screen to send: what its display buffers still show is of an earlier record.
    if (src <= 3 && !ctl->is_data_valid(src))
        return false;
    const int p = g.read_points;
    const int c = p / 2;
    const float* pairs = nullptr;
    if (p == kScreenPoints) {
        pairs = ctl->get_main_disp_buffer(src);
    } else if (p < kScreenPoints) {
        const float* disp = ctl->get_main_disp_buffer(src);
        if (!disp)
            return false;
        reduce_display(disp, display_info(src), c, !scan_record(src));
        pairs = g_scratch.data();
    } else {
        const float* wave = ctl->get_main_wave_buffer(src);
        if (!wave)
            return false;
        reduce_record(wave, c);
        rescale(src, 2 * c);
        pairs = g_scratch.data();
    }
    if (!pairs || tail_count() < 1)
        return false;
    return scpi_waveform_encode_pairs(ctx, src, pairs, p, g.format);
}

bool write_raw(scpi_context_t* ctx, int src) {
    const int n = tail_count();
    AcquireSystem* sys = get_acquire_system();
    AcquireControl* ctl = get_acquire_controller();
    // A record a settings change cleared (the memory holds nothing of it until the next
    // acquisition, stopped right after the change) is no record: its points read as 0.
    if (n < 1 || !sys || !ctl || !ctl->is_data_valid(src))
        return false;
    // Filled whole by a read that succeeds: no clearing first.
    std::unique_ptr<std::uint16_t[]> samples(new (std::nothrow) std::uint16_t[static_cast<std::size_t>(n) + 64]);
    if (!samples || sys->read_channel_ddr(src, n, g.read_start, samples.get()) < n)
        return false;
    // A raw read walks through the record: the next one starts after this one.
    g.start = g.read_start + n;
    if (g.format == kWord) {
        char* out = scpi_block_begin(ctx, 2u * static_cast<std::size_t>(n));
        if (!out)
            return false;
        std::memcpy(out, samples.get(), 2u * static_cast<std::size_t>(n));
        scpi_block_end(ctx, 2u * static_cast<std::size_t>(n), true);
        return true;
    }
    if (g.format == kDword) {
        // Four bytes a sample, as DWORD carries every value: the code as a single-precision
        // number, the same as the screen path sends.
        char* out = scpi_block_begin(ctx, 4u * static_cast<std::size_t>(n));
        if (!out)
            return false;
        for (int i = 0; i < n; ++i) {
            const float v = samples[static_cast<std::size_t>(i)];
            std::memcpy(out + 4 * i, &v, 4);
        }
        scpi_block_end(ctx, 4u * static_cast<std::size_t>(n), true);
        return true;
    }
    char* out = scpi_block_begin(ctx, 7u * static_cast<std::size_t>(n));
    if (!out)
        return false;
    std::size_t len = 0;
    for (int i = 0; i < n; ++i)
        len += static_cast<std::size_t>(std::snprintf(out + len, 8, "%u,", static_cast<unsigned>(samples[static_cast<std::size_t>(i)])));
    scpi_block_end(ctx, len - 1, true);
    return true;
}

bool write_digital(scpi_context_t* ctx) {
    Logic_Analyzer_System* la = la_system();
    if (!la || tail_count() < 1)
        return false;
    if (g.mode == kModeNormal) {
        const DATA_ZOOM_INFO& d = la->display_mapping(false);
        const auto first = static_cast<int>(std::clamp<std::int64_t>(d.Left, 0, LA_COLUMNS));
        const auto last = static_cast<int>(std::clamp<std::int64_t>(d.Right, first, LA_COLUMNS));
        std::vector<std::uint32_t> words(static_cast<std::size_t>(2 * (last - first)));
        scpi_waveform_digital_screen_words(la->display_words(false), first, last, words.data());
        const int n = std::min(g.read_count, static_cast<int>(words.size()) - g.read_start);
        if (n < 1)
            return false;
        char* out = scpi_block_begin(ctx, 4u * static_cast<std::size_t>(n));
        if (!out)
            return false;
        std::memcpy(out, words.data() + g.read_start, 4u * static_cast<std::size_t>(n));
        scpi_block_end(ctx, 4u * static_cast<std::size_t>(n), true);
        return true;
    }
    const int n = g.read_count;
    std::vector<std::uint32_t> words(static_cast<std::size_t>(n) + 64, LA_NO_DATA);
    if (!la->read_memory(0, words.data(), n, 0, g.read_start))
        return false;
    char* out = scpi_block_begin(ctx, 4u * static_cast<std::size_t>(n));
    if (!out)
        return false;
    std::memcpy(out, words.data(), 4u * static_cast<std::size_t>(n));
    scpi_block_end(ctx, 4u * static_cast<std::size_t>(n), true);
    g.start = g.read_start + n;
    return true;
}

bool source_on(int src) {
    if (src <= 7) {
        YModel* m = ymodel(src);
        return m && m->get_active();
    }
    Logic_Analyzer_System* la = la_system();
    return la && la->get_controller() && la->get_controller()->get_la_active(0);
}

// The data block of the current settings (nothing when the source is off or the window empty).
bool write_data(scpi_context_t* ctx) {
    const int src = clamp_source();
    if (!source_on(src))
        return false;
    update_window();
    if (src >= 8)
        return write_digital(ctx);
    if (src >= 4 || g.mode == kModeNormal)
        return write_screen(ctx, src);
    return write_raw(ctx, src);
}

void line_end(scpi_context_t* ctx) { scpi_result_raw(ctx, "\r\n", 2); }

// Why a read of a source that is on sent nothing, when it was not the client's own window (a
// start at or past its stop, as a raw read that walked to the end has): the record was not
// there: a screen a restarted sweep has not filled yet, a cleared record, a failed memory read.
// own_window_empty: the window as the client set it, before the read cut it to the record.
bool record_missing(int src, bool own_window_empty) { return source_on(src) && !own_window_empty; }

// Whether analog channel src's screen is of the settings the client set last: none of them
// still on its way to the hardware, and the screen made since the hardware took them. Reads
// only atomics: callers ask it with no lock held while they wait.
bool screen_of_current_settings(int src) {
    HW_TaskManager* hw = get_hw_manager();
    AcquireSystem* sys = get_acquire_system();
    return (!hw || hw->is_idle()) && (!sys || sys->screen_current(src));
}

// Whether analog channel src's record in the acquisition memory is of the settings the client
// set last, or the acquisition is stopped (a stopped record is read as it was taken). Reads only
// atomics, as the screen's question above.
bool record_of_current_settings(int src) {
    AcquireControl* ctl = get_acquire_controller();
    if (!ctl || ctl->get_acq_status() == 0)
        return true;
    HW_TaskManager* hw = get_hw_manager();
    AcquireSystem* sys = get_acquire_system();
    return (!hw || hw->is_idle()) && (!sys || sys->record_current(src));
}

// The question a read of src in the mode asks: the screen's or the record's.
bool read_of_current_settings(int src, int mode) {
    return mode == kModeNormal ? screen_of_current_settings(src) : record_of_current_settings(src);
}

// A read of an analog source whose screen (NORMal) or record (RAW, running) was made before the
// latest settings change: it would send the old time base's trace as if it were the new one,
// or a memory the change emptied (all code 0) as the new record.
bool read_stale(int src) { return is_analog(src) && !read_of_current_settings(src, g.mode); }

// A stopped acquisition maps its record onto the screen again when the display engine redraws
// it (the redraw's interrupt wakes the acquisition thread). A hardware pass run by a command
// handler itself (the stop of the switch to RAW) left no such redraw behind, and the switch
// took the interrupt: the stopped screen stays of the settings before that pass until a redraw
// is asked for.
void ask_stopped_remap() {
    AcquireControl* ctl = get_acquire_controller();
    HW_TaskManager* hw = get_hw_manager();
    if (!ctl || ctl->get_acq_status() != 0 || (hw && !hw->is_idle()))
        return;
    if (hw_interface* h = get_hw_interface())
        h->draw_tvn_en();
}

// Runs wait with both locks given back, so that the acquisition can make what is waited for.
template <typename Wait>
void with_locks_given_back(scpi_main_lock& main, std::unique_lock<std::mutex>& settings, Wait wait) {
    settings.unlock();
    main.unlock();
    wait();
    main.lock();
    settings.lock();
}

// Waits, with no lock held, until the acquisition has read a record after read generation seen
// or the time is up.
void wait_for_read_after(AcquireSystem* sys, std::uint64_t seen, std::int64_t until) {
    while (sys->read_generation() == seen && osc::mono_ms() < until)
        osc::sleep_ms(kRecordPollMs);
}

// Waits, with no lock held, until src's screen (or record, in RAW mode) is of the current
// settings or the time is up.
void wait_for_current_read(int src, int mode, std::int64_t until) {
    if (mode == kModeNormal)
        ask_stopped_remap();
    while (!read_of_current_settings(src, mode) && osc::mono_ms() < until)
        osc::sleep_ms(kRecordPollMs);
}

// The data block of the current settings; a record that a running acquisition is still
// making (the first trace after the start or a restart, a screen the sweep has not filled) is
// waited for, up to kRecordWaitMs, with both locks given back meanwhile so that the
// acquisition can make it, as is the first screen made after a settings change (also of a
// stopped record). False when nothing was written: a screen still of the settings before the
// change when the time is up is not sent.
bool write_data_waiting(scpi_context_t* ctx, scpi_main_lock& main, std::unique_lock<std::mutex>& settings,
                        bool own_window_empty) {
    const std::int64_t until = osc::mono_ms() + kRecordWaitMs;
    for (;;) {
        const int src = clamp_source();
        const bool stale = source_on(src) && read_stale(src);
        if (!stale && write_data(ctx))
            return true;
        AcquireControl* ctl = get_acquire_controller();
        AcquireSystem* sys = get_acquire_system();
        if (!ctl || !sys || osc::mono_ms() >= until)
            return false;
        if (!stale && (!record_missing(src, own_window_empty) || ctl->get_acq_status() == 0))
            return false;
        const std::uint64_t seen = sys->read_generation();
        const int mode = g.mode;
        with_locks_given_back(main, settings, [&] {
            if (stale)
                wait_for_current_read(src, mode, until);
            else
                wait_for_read_after(sys, seen, until);
        });
    }
}

// A raw read whose start lies at or past the end of the record there is: the walk reached the
// record's end (or a shorter record came since the stop was set), which the client mends with a
// new start. The record's extent is the one the read's window update found; a record with no
// points is one a settings change cleared, which is said as stale.
bool raw_walk_past_record(int src) {
    const std::int32_t n = g.hi - g.lo;
    return g.mode != kModeNormal && is_analog(src) && n > 0 && g.start >= n && !read_stale(src);
}

// Whether the raw read of src finds no record of an analog channel: a run or a settings change
// cleared the memory (and a stop came before the next record), or none was taken yet. What a
// read would send is then nothing, and the window and scaling describe no record.
bool raw_record_missing(int src) {
    AcquireControl* ctl = get_acquire_controller();
    return g.mode == kModeRaw && is_analog(src) && ctl && !ctl->is_data_valid(src);
}

// The first raw record of a running acquisition that cleared the memory (a run, a settings
// change) is waited for as a data query waits for it, with both locks given back meanwhile, so
// that the window and scaling queries describe the record the read will find.
void wait_for_raw_record(scpi_main_lock& main, std::unique_lock<std::mutex>& settings) {
    AcquireControl* ctl = get_acquire_controller();
    AcquireSystem* sys = get_acquire_system();
    const std::int64_t until = osc::mono_ms() + kRecordWaitMs;
    while (ctl && sys && ctl->get_acq_status() != 0 && source_on(clamp_source()) &&
           raw_record_missing(clamp_source()) && osc::mono_ms() < until) {
        const std::uint64_t seen = sys->read_generation();
        with_locks_given_back(main, settings, [&] { wait_for_read_after(sys, seen, until); });
    }
}

// The error a raw read without a record gives: the source is off, or its record is gone.
void push_no_record(scpi_context_t* ctx, int src) {
    scpi_error_push(ctx, source_on(src) ? kErrDataStale : kErrSettingsConflict);
}

// A read that sent nothing: the line end, and why on the error queue, so that an empty reply
// never passes for a record: a source switched off, a window that starts at or past its stop
// (a raw read that walked to the end of the record), a record that did not come.
void answer_nothing(scpi_context_t* ctx, bool own_window_empty) {
    line_end(ctx);
    const int src = clamp_source();
    if (!source_on(src))
        scpi_error_push(ctx, kErrSettingsConflict);
    else if (own_window_empty || raw_walk_past_record(src))
        scpi_error_push(ctx, kErrDataOutOfRange);
    else
        scpi_error_push(ctx, kErrDataStale);
}

// ---------------------------------------------------------------- handlers

int check_count(scpi_context_t* ctx, int op) { return count_is(ctx, op) ? 0 : -1; }

// Stops a running acquisition and hands the acquisition memory to the processor.
void enter_raw_mode() {
    AcquireControl* ctl = get_acquire_controller();
    const bool running = ctl && ctl->get_acq_status() != 0;
    if (running)
        ctl->stop();
    // The capture a stop kept untaken (its interrupt is taken below, out of the read step's
    // sight) is what the raw reads describe: taken before the pass records the settings of now.
    if (AcquireSystem* sys = get_acquire_system())
        sys->take_pending_capture();
    if (running)
        hw_execute(true);
    hw_interface* hw = get_hw_interface();
    FPGA_Ctrl* link = FPGA_Ctrl::get_instance();
    if (!hw)
        return;
    hw->set_acq_en(0);
    // A frame still pending and the one waited for here are taken with the channels open now,
    // and the read step sees neither (their interrupts are taken here): a channel closed now has
    // no record in the memory after them.
    bool framed = link && link->wait_irq(0, false);
    hw->pulse_data_float_sel();
    if (link && link->wait_irq(kRawSwitchWaitMs, false))
        framed = true;
    if (AcquireSystem* sys = framed ? get_acquire_system() : nullptr)
        sys->forget_closed_records();
    hw->set_acq_en(0);
    hw->set_force_arm_read_en(1);
}

// One settings row: the count checked; a query answers under "mtxMainThread" and the settings
// mutex (the points and the stop read the depth and the record's extent, which the acquisition
// thread rewrites under its lock); a set reads its value (a choice within [lo, hi], or an
// integer), takes "mtxMainThread" and applies it.
template <typename Query, typename Apply>
int settings_row(scpi_context_t* ctx, int op, scpi_value_t* result, const char* name, bool choice, int lo, int hi,
                 Query query, Apply apply) {
    if (check_count(ctx, op) < 0)
        return -1;
    if (op == 0) {
        scpi_main_lock main(name);
        if (!main.owns_lock())
            return -1;
        std::lock_guard<std::mutex> lk(g_mtx);
        query(result);
        return 1;
    }
    int v = 0;
    if (!(choice ? read_enum(ctx, &v) : read_int(ctx, &v)))
        return -1;
    if (v < lo || v > hi) {
        scpi_error_push(ctx, kErrDataOutOfRange);
        return -1;
    }
    scpi_main_lock lk(name);
    if (!lk.owns_lock())
        return -1;
    apply(v);
    return 1;
}

int scpi_waveform_mode(scpi_context_t* ctx, int op, scpi_value_t* result) {
    return settings_row(
        ctx, op, result, __func__, true, kModeNormal, kModeRaw, [](scpi_value_t* r) { scpi_value_set_enum(r, g.mode); },
        [](int v) {
            if (v == kModeRaw)
                enter_raw_mode();
            std::lock_guard<std::mutex> st(g_mtx);
            g.mode = static_cast<std::int8_t>(v);
            reset_window();
        });
}

int scpi_waveform_source(scpi_context_t* ctx, int op, scpi_value_t* result) {
    return settings_row(
        ctx, op, result, __func__, true, 0, kMaxSource, [](scpi_value_t* r) { scpi_value_set_enum(r, clamp_source()); },
        [](int v) {
            std::lock_guard<std::mutex> st(g_mtx);
            g.source = static_cast<std::uint16_t>(v);
            reset_window();
        });
}

int scpi_waveform_format(scpi_context_t* ctx, int op, scpi_value_t* result) {
    return settings_row(
        ctx, op, result, __func__, true, kWord, kAscii, [](scpi_value_t* r) { scpi_value_set_enum(r, g.format); },
        [](int v) {
            std::lock_guard<std::mutex> st(g_mtx);
            // Digital words are always sent whole.
            g.format = static_cast<std::int8_t>(clamp_source() <= 7 ? v : kDword);
        });
}

int scpi_waveform_points(scpi_context_t* ctx, int op, scpi_value_t* result) {
    return settings_row(
        ctx, op, result, __func__, false, INT32_MIN, INT32_MAX,
        [](scpi_value_t* r) { scpi_value_set_int(r, g.points >= 0 ? g.points : default_points(g.mode), 0); },
        [](int v) {
            std::lock_guard<std::mutex> st(g_mtx);
            std::int64_t p = v;
            if (g.mode == kModeRaw)
                p = std::min<std::int64_t>(p, raw_cut());
            g.points = static_cast<std::int32_t>(std::clamp<std::int64_t>(p, 1, kMaxPoints));
        });
}

// Start and stop sets: the value cut to the screen points or the depth.
int cut_to_window(int v) {
    const std::int64_t limit = g.mode == kModeRaw ? raw_cut() : kScreenPoints;
    return to_i32(std::min<std::int64_t>(v, limit));
}

int scpi_waveform_readstart(scpi_context_t* ctx, int op, scpi_value_t* result) {
    return settings_row(
        ctx, op, result, __func__, false, INT32_MIN, INT32_MAX,
        [](scpi_value_t* r) { scpi_value_set_int(r, g.stop <= 0 || g.start < g.stop ? g.start : -1, 0); },
        [](int v) {
            std::lock_guard<std::mutex> st(g_mtx);
            g.start = cut_to_window(v);
        });
}

// The stop point a read would end at: the one set (or the default), and in a raw read of an
// analog channel no further than the record there is, as every read cuts its window. A stop
// set for a deeper record (the depth changed while stopped, or a record of an earlier depth
// still held) reads as the end of the record a walk will find, not as points no read sends.
int stop_point() {
    const int stop = g.stop >= 0 ? g.stop : default_points(g.mode);
    const int src = clamp_source();
    if (g.mode == kModeNormal || !is_analog(src))
        return stop;
    AcquireControl* c = get_acquire_controller();
    if (!c)
        return stop;
    // No record (a run cleared the memory and was stopped before the next one came): a window
    // over none, as a read finds it.
    if (!c->is_data_valid(src))
        return 0;
    const DATA_ZOOM_INFO info = source_info(src);
    const std::int64_t n = info.Right - info.Left;
    return n > 0 ? static_cast<int>(std::min<std::int64_t>(stop, n)) : stop;
}

int scpi_waveform_readend(scpi_context_t* ctx, int op, scpi_value_t* result) {
    if (op == 0) {
        if (check_count(ctx, op) < 0)
            return -1;
        scpi_main_lock main(__func__);
        if (!main.owns_lock())
            return -1;
        std::unique_lock<std::mutex> lk(g_mtx);
        wait_for_raw_record(main, lk);
        scpi_value_set_int(result, stop_point(), 0);
        return 1;
    }
    return settings_row(
        ctx, op, result, __func__, false, INT32_MIN, INT32_MAX,
        [](scpi_value_t* r) { scpi_value_set_int(r, stop_point(), 0); },
        [](int v) {
            std::lock_guard<std::mutex> st(g_mtx);
            g.stop = cut_to_window(v);
        });
}

int scpi_waveform_data(scpi_context_t* ctx, int op, scpi_value_t*) {
    if (op != 0 || check_count(ctx, 0) < 0)
        return -1;
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    std::unique_lock<std::mutex> st(g_mtx);
    const bool own_window_empty = g.stop > 0 && g.start >= g.stop;
    if (!write_data_waiting(ctx, lk, st, own_window_empty))
        answer_nothing(ctx, own_window_empty);
    return 2;
}

const char* acq_type_name(int mode) {
    switch (mode) {
    case 0: return "NORMal";
    case 1: return "PEAKdetect";
    case 2: return "HRESolution";
    case 3: return "AVERage";
    default: return "ENHanced";
    }
}

int scpi_waveform_preamble(scpi_context_t* ctx, int op, scpi_value_t*) {
    if (op != 0 || check_count(ctx, 0) < 0)
        return -1;
    AcquireControl* ctl = get_acquire_controller();
    const int acq = ctl ? static_cast<int>(ctl->get_acq_mode()) : 0;
    const int count = acq == 3 && ctl ? 1 << (static_cast<int>(ctl->get_acq_aver_num()) + 1) : 1;
    static const char* const kFormatNames[] = {"WORD", "DWORD", "ASCii"};
    char line[256];
    int n;
    {
        // The window is worked out from the record's mapping, which the acquisition thread
        // rewrites under "mtxMainThread": under that lock, then the settings mutex.
        scpi_main_lock main(__func__);
        if (!main.owns_lock())
            return -1;
        // Right after a settings change the preamble describes the screen a data query sends:
        // the first one made at the new settings, waited for as that query waits for it (with
        // both locks given back, so that the acquisition can make it).
        std::unique_lock<std::mutex> lk(g_mtx);
        const int src = clamp_source();
        if (source_on(src) && read_stale(src)) {
            const int mode = g.mode;
            lk.unlock();
            main.unlock();
            wait_for_current_read(src, mode, osc::mono_ms() + kRecordWaitMs);
            main.lock();
            lk.lock();
        }
        wait_for_raw_record(main, lk);
        if (raw_record_missing(clamp_source())) {
            // No record to describe: the line end alone, and why, as the data query answers.
            line_end(ctx);
            push_no_record(ctx, clamp_source());
            return 2;
        }
        update_window();
        n = std::snprintf(line, sizeof line, "%s,%s,%d,%d,%.6e,%.6e,%d,%.6e,%d,%d\r\n",
                          kFormatNames[std::clamp<int>(g.format, 0, 2)], acq_type_name(acq), g.read_points, count,
                          g.x_increment, g.x_origin, g.x_reference, g.y_increment, g.y_origin, g.y_reference);
    }
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof line)
        return -1;
    scpi_result_raw(ctx, line, static_cast<std::size_t>(n));
    return 2;
}

// The six scaling queries: the window updated (from the record's mapping, under the
// acquisition's lock), then one field; without a raw record to describe, the no-value marker
// and the error the data query gives.
template <typename F>
int scaling_query(scpi_context_t* ctx, int op, scpi_value_t* r, F field, const char* name) {
    if (op != 0 || check_count(ctx, 0) < 0)
        return -1;
    scpi_main_lock main(name);
    if (!main.owns_lock())
        return -1;
    std::unique_lock<std::mutex> lk(g_mtx);
    wait_for_raw_record(main, lk);
    if (const int src = clamp_source(); raw_record_missing(src)) {
        scpi_value_set_double(r, SCPI_NO_VALUE, 0);
        push_no_record(ctx, src);
        return 1;
    }
    update_window();
    field();
    return 1;
}

int scpi_waveform_xincrement(scpi_context_t* ctx, int op, scpi_value_t* r) {
    return scaling_query(ctx, op, r, [r] { scpi_value_set_double(r, g.x_increment, 0); }, __func__);
}
int scpi_waveform_xorigin(scpi_context_t* ctx, int op, scpi_value_t* r) {
    return scaling_query(ctx, op, r, [r] { scpi_value_set_double(r, g.x_origin, 0); }, __func__);
}
int scpi_waveform_xreference(scpi_context_t* ctx, int op, scpi_value_t* r) {
    return scaling_query(ctx, op, r, [r] { scpi_value_set_double(r, g.x_reference, 0); }, __func__);
}
int scpi_waveform_yincrement(scpi_context_t* ctx, int op, scpi_value_t* r) {
    return scaling_query(ctx, op, r, [r] { scpi_value_set_double(r, g.y_increment, 0); }, __func__);
}
int scpi_waveform_yorigin(scpi_context_t* ctx, int op, scpi_value_t* r) {
    return scaling_query(ctx, op, r, [r] { scpi_value_set_int(r, g.y_origin, 0); }, __func__);
}
int scpi_waveform_yreference(scpi_context_t* ctx, int op, scpi_value_t* r) {
    return scaling_query(ctx, op, r, [r] { scpi_value_set_int(r, g.y_reference, 0); }, __func__);
}

constexpr scpi_cmd_entry_t choice(const char* pattern, scpi_handler_t h, const scpi_choice_t* list, uint32_t n) {
    return {pattern, scpi_dispatch, h, SCPI_FLAG_CHOICE, n, list, 0, nullptr, 0};
}
constexpr scpi_cmd_entry_t value(const char* pattern, scpi_handler_t h) {
    return {pattern, scpi_dispatch, h, SCPI_FLAG_VALUE, 0, nullptr, 0, nullptr, 0};
}
constexpr scpi_cmd_entry_t plain(const char* pattern, scpi_handler_t h) {
    return {pattern, scpi_dispatch, h, 0, 0, nullptr, 0, nullptr, 0};
}
template <size_t N>
constexpr uint32_t count(const scpi_choice_t (&)[N]) {
    return N;
}

const scpi_cmd_entry_t kTable[] = {
    choice(":WAVeform:MODe[?]", scpi_waveform_mode, kModes, count(kModes)),
    choice(":WAVeform:FORMat[?]", scpi_waveform_format, kFormats, count(kFormats)),
    scpi_measuring(SCPI_QTY_COUNT, value(":WAVeform:POINts[?]", scpi_waveform_points)),
    scpi_measuring(SCPI_QTY_COUNT, value(":WAVeform:STARt[?]", scpi_waveform_readstart)),
    scpi_measuring(SCPI_QTY_COUNT, value(":WAVeform:STOP[?]", scpi_waveform_readend)),
    choice(":WAVeform:SOURce[?]", scpi_waveform_source, kSources, count(kSources)),
    plain(":WAVeform:DATA?", scpi_waveform_data),
    plain(":WAVeform:PREamble?", scpi_waveform_preamble),
    plain(":WAVeform:XINCrement?", scpi_waveform_xincrement),
    plain(":WAVeform:XORigin?", scpi_waveform_xorigin),
    plain(":WAVeform:XREFerence?", scpi_waveform_xreference),
    plain(":WAVeform:YINCrement?", scpi_waveform_yincrement),
    plain(":WAVeform:YORigin?", scpi_waveform_yorigin),
    plain(":WAVeform:YREFerence?", scpi_waveform_yreference),
    choice(":WAVeform:DAT[?]", scpi_waveform_DAT, kFileChannels, count(kFileChannels)),
    {nullptr, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0},
};

} // namespace

void scpi_cmd_waveform_register() {
    static const bool once = [] {
        scpi_waveform_reset_state();
        return true;
    }();
    (void)once;
    static scpi_cmd_group group(":WAVeform", kTable);
}

scpi_waveform_state_t scpi_waveform_state() {
    std::lock_guard<std::mutex> lk(g_mtx);
    return g;
}

void scpi_waveform_reset_state() {
    std::lock_guard<std::mutex> lk(g_mtx);
    g = scpi_waveform_state_t{};
    std::fill(g_scratch.begin(), g_scratch.end(), 0.0f);
}

void scpi_waveform_reset_for_ai() {
    std::lock_guard<std::mutex> lk(g_mtx);
    g.mode = kModeNormal;
    g.points = kScreenPoints;
    g.start = -1;
    g.stop = kScreenPoints;
}

void scpi_waveform_format_for_source() {
    std::lock_guard<std::mutex> lk(g_mtx);
    g.format = static_cast<std::int8_t>(clamp_source() <= 7 ? kAscii : kDword);
}

int scpi_waveform_get_source() {
    std::lock_guard<std::mutex> lk(g_mtx);
    return clamp_source();
}

void scpi_waveform_write_data_line(scpi_context_t* ctx, scpi_main_lock& main) {
    std::unique_lock<std::mutex> lk(g_mtx);
    // A written block ends with its own line end; without data the reply is the line end alone,
    // and the client hears why when the record was not there.
    const bool own_window_empty = g.stop > 0 && g.start >= g.stop;
    if (!write_data_waiting(ctx, main, lk, own_window_empty))
        answer_nothing(ctx, own_window_empty);
}
