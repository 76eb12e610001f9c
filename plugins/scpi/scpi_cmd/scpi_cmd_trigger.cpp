// The ":TRIGger" table, in the order the registry matches it. Every row names a handler kind
// and its own data; one generated entry function per row runs the shared skeleton of its
// kind: parameter count, lock, reading and converting the parameter, the TriggerControl
// setter. Rows of the protocol types join the table in their places when their commands land.
#include "scpi_cmd_trigger.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "AcquireControl.h"
#include "ChannelOrder.h"
#include "GestureAimModel.h"
#include "TriggerControl.h"
#include "TriggerSystemLinks.h"
#include "XControl.h"
#include "YControl.h"
#include "YModel.h"
#include "scpi_cmd_registry.h"
#include "scpi_cmd_special.h"
#include "scpi_dispatch.h"
#include "scpi_error.h"
#include "scpi_main_lock.h"
#include "scpi_value.h"

namespace {

using TC = TriggerControl;

constexpr int kErrListLength = -226;
constexpr int kErrDataOutOfRange = -222;
constexpr int kErrSettingsConflict = -221;
constexpr int kPatternLimit = 512;
constexpr int kPatternBytes = 31;  // the widest pattern text: 248 characters
constexpr int kFirstDigital = 4, kLastDigital = 19;
constexpr double kScreenHalfUnits = 2000.0;  // four divisions of 500 units

// ---------------------------------------------------------------- choice lists

const scpi_choice_t kTypes[] = {
    {"EDGe", 0},   {"PULSe", 1},  {"VIDeo", 2},  {"SLOPe", 3},   {"RUNT", 4},  {"WINDow", 5}, {"DELay", 6},
    {"TIMeout", 7}, {"DURation", 8}, {"SHOLd", 9}, {"NEDGe", 10}, {"PATTern", 11}, {"RS232", 12}, {"I2C", 13},
    {"SPI", 14},   {"CAN", 15},   {"CANFD", 16}, {"LIN", 17},    {"FR", 18},   {"AUDio", 19}, {"M1553", 20},
    {"MANC", 21},  {"SENT", 22},  {"A429", 23},  {"ONEWire", 24}, {"I3C", 25}, {"CANXL", 26}, {"EDG", 0},
    {"PULS", 1},   {"VIDe", 2},   {"SLOP", 3},   {"WIND", 5},    {"DEL", 6},   {"TIM", 7},    {"DUR", 8},
    {"SHOL", 9},   {"PATT", 11},  {"AUD", 19},   {"ONEW", 24},
};
const scpi_choice_t kSweep[] = {{"AUTO", 0}, {"NORMal", 1}, {"SINGle", 2}, {"NORM", 1}, {"SING", 2}};
const scpi_choice_t kCoupling[] = {{"DC", 0}, {"AC", 1}, {"LF", 2}, {"HF", 3}, {"NOISE", 4}};
const scpi_choice_t kSwitch[] = {{"0", 0}, {"1", 1}, {"OFF", 0}, {"ON", 1}};
const scpi_choice_t kStatus[] = {{"STOP", 0},  {"ARMED", 1}, {"READY", 2}, {"TRIGED", 3},
                                 {"AUTO", 4},  {"REPLAY", 2}, {"SCAN", 5}, {"RESET", 6}};
const scpi_choice_t kSources[] = {
    {"CHANnel1", 0}, {"CHANnel2", 1}, {"CHANnel3", 2}, {"CHANnel4", 3}, {"CHAN1", 0}, {"CHAN2", 1},
    {"CHAN3", 2},    {"CHAN4", 3},    {"D0", 4},       {"D1", 5},       {"D2", 6},    {"D3", 7},
    {"D4", 8},       {"D5", 9},       {"D6", 10},      {"D7", 11},      {"D8", 12},   {"D9", 13},
    {"D10", 14},     {"D11", 15},     {"D12", 16},     {"D13", 17},     {"D14", 18},  {"D15", 19},
    {"EXT", 20},     {"ACLine", 22},
};
const scpi_choice_t kPolarityAny[] = {{"POSitive", 0}, {"NEGative", 1}, {"ANY", 2}, {"POS", 0}, {"NEG", 1}};
const scpi_choice_t kPolarity[] = {{"POSitive", 0}, {"NEGative", 1}, {"POS", 0}, {"NEG", 1}};
const scpi_choice_t kPulsePolarity[] = {{"NEGative", 0}, {"POSitive", 1}, {"NEG", 0}, {"POS", 1}};
const scpi_choice_t kQualifier[] = {{"GREaterthan", 0}, {"LESSthan", 1}, {"INRange", 2},
                                    {"GRE", 0},         {"LESS", 1},     {"INR", 2}};
const scpi_choice_t kRuntQualifier[] = {{"GREaterthan", 0}, {"LESSthan", 1}, {"INRange", 2}, {"NONE", 3},
                                        {"GRE", 0},         {"LESS", 1},     {"INR", 2}};
const scpi_choice_t kVideoMode[] = {{"ODD", 0},   {"EVEN", 1},   {"ALL", 2}, {"ALINes", 3},
                                    {"LINe", 4},  {"ALIN", 3},   {"LIN", 4}};
const scpi_choice_t kVideoStandard[] = {
    {"PAL", 0},      {"NTSC", 1},      {"SECAM", 2},     {"R525P60", 3},   {"R625P50", 4},    {"R720P24", 5},
    {"R720P25", 6},  {"R720P30", 7},   {"R720P50", 8},   {"R720P60", 9},   {"R1080I25", 10},  {"R1080I30", 11},
    {"R1080P24", 12}, {"R1080P25", 13}, {"R1080P30", 14}, {"R1080PSF24", 15},
};
const scpi_choice_t kAreaSources[] = {{"CHANnel1", 0}, {"CHANnel2", 1}, {"CHANnel3", 2}, {"CHANnel4", 3},
                                      {"CHAN1", 0},    {"CHAN2", 1},    {"CHAN3", 2},    {"CHAN4", 3}};
const scpi_choice_t kIntersect[] = {{"1", 0}, {"0", 1}, {"ON", 0}, {"OFF", 1}};
const scpi_choice_t kDelayQualifier[] = {{"GREaterthan", 0}, {"LESSthan", 1}, {"INRange", 2}, {"OUTRange", 3},
                                         {"GRE", 0},         {"LESS", 1},     {"INR", 2},     {"OUTR", 3}};
const scpi_choice_t kHoldPattern[] = {{"HIGH", 0}, {"LOW", 1}};
const scpi_choice_t kHoldQualifier[] = {{"SETup", 0}, {"HOLD", 1}, {"SH", 2}, {"SET", 0}};
const scpi_choice_t kExtremumType[] = {{"MAXimum", 0}, {"MINimum", 1}, {"MAX", 0}, {"MIN", 1}};
// Pattern rows: a symbol (H, L, X; R and F for the pattern type) and a source name in one list.
#define TRIG_PATTERN_SOURCES                                                                                    \
    {"CHANnel1", 0}, {"CHANnel2", 1}, {"CHANnel3", 2}, {"CHANnel4", 3}, {"CHAN1", 0}, {"CHAN2", 1}, {"CHAN3", 2}, \
        {"CHAN4", 3}, {"D0", 4}, {"D1", 5}, {"D2", 6}, {"D3", 7}, {"D4", 8}, {"D5", 9}, {"D6", 10}, {"D7", 11},  \
        {"D8", 12}, {"D9", 13}, {"D10", 14}, {"D11", 15}, {"D12", 16}, {"D13", 17}, {"D14", 18}, {"D15", 19}
const scpi_choice_t kDurationPattern[] = {{"H", 0}, {"L", 1}, {"X", 2}, TRIG_PATTERN_SOURCES};
const scpi_choice_t kPatternPattern[] = {{"H", 0}, {"L", 1}, {"X", 2}, {"R", 3}, {"F", 4}, TRIG_PATTERN_SOURCES};
#undef TRIG_PATTERN_SOURCES
const scpi_choice_t kWindowPosition[] = {{"ENTer", 0}, {"EXIT", 1}, {"TIMe", 2}, {"ENT", 0}, {"TIM", 2}};

// Lines of each video standard: the largest line number the line row accepts.
constexpr int kVideoLines[16] = {625, 525, 625, 525, 625, 750, 750, 750, 750, 750, 1125, 1125, 1125, 1125, 1125, 1125};

template <std::size_t N>
constexpr std::uint32_t count_of(const scpi_choice_t (&)[N]) {
    return N;
}

// ---------------------------------------------------------------- rows

enum class Kind { choice, integer, real, time, source, level, bits, noop, custom, force };

struct Row {
    const char* pattern;
    Kind kind;
    const scpi_choice_t* choices = nullptr;
    std::uint32_t choice_count = 0;
    long long (*get)(const TC&) = nullptr;      // choice, integer, time (ticks)
    bool (*set)(TC&, long long) = nullptr;       // choice, integer, time (ticks)
    double (*get_real)(const TC&) = nullptr;     // real
    bool (*set_real)(TC&, double) = nullptr;     // real
    long long lo = 0, hi = 0;                    // integer limits
    scpi_trigger_timer timer = scpi_trigger_timer::ticks_6_4ns;
    int row = -1;                                // source and level rows: -1 the main (row-0) handler
    int level = 0;
    scpi_handler_t own = nullptr;                // custom rows
    // Bit-pattern rows: the value and mask cells (the field's bytes, least significant first)
    // and the size of the parameter text the row takes.
    int (*get_bits)(const TC&, std::uint8_t* value, std::uint8_t* mask) = nullptr;  // bytes read
    bool (*set_bits)(TC&, const std::uint8_t* value, const std::uint8_t* mask, int bytes) = nullptr;
    int bits_bytes = 0;
    std::size_t text_size = 0;
};

template <std::size_t N>
constexpr Row choice(const char* p, const scpi_choice_t (&c)[N], long long (*g)(const TC&), bool (*s)(TC&, long long)) {
    Row r{p, Kind::choice, c, static_cast<std::uint32_t>(N)};
    r.get = g;
    r.set = s;
    return r;
}
constexpr Row integer(const char* p, long long lo, long long hi, long long (*g)(const TC&), bool (*s)(TC&, long long)) {
    Row r{p, Kind::integer};
    r.get = g;
    r.set = s;
    r.lo = lo;
    r.hi = hi;
    return r;
}
constexpr Row real(const char* p, double (*g)(const TC&), bool (*s)(TC&, double)) {
    Row r{p, Kind::real};
    r.get_real = g;
    r.set_real = s;
    return r;
}
constexpr Row time(const char* p, scpi_trigger_timer t, long long (*g)(const TC&), bool (*s)(TC&, long long)) {
    Row r{p, Kind::time};
    r.get = g;
    r.set = s;
    r.timer = t;
    return r;
}
constexpr Row source(const char* p, int row = -1) {
    Row r{p, Kind::source, kSources, count_of(kSources)};
    r.row = row;
    return r;
}
constexpr Row level(const char* p, int lvl, int row = -1) {
    Row r{p, Kind::level};
    r.level = lvl;
    r.row = row;
    return r;
}
// Protocol rows of the group use these two kinds.
[[maybe_unused]] constexpr Row bits(const char* p, int bytes, std::size_t text_size,
                                    int (*g)(const TC&, std::uint8_t*, std::uint8_t*),
                                    bool (*s)(TC&, const std::uint8_t*, const std::uint8_t*, int)) {
    Row r{p, Kind::bits};
    r.get_bits = g;
    r.set_bits = s;
    r.bits_bytes = bytes;
    r.text_size = text_size;
    return r;
}
[[maybe_unused]] constexpr Row noop(const char* p) { return Row{p, Kind::noop}; }
template <std::size_t N>
constexpr Row custom(const char* p, scpi_handler_t h, const scpi_choice_t (&c)[N]) {
    Row r{p, Kind::custom, c, static_cast<std::uint32_t>(N)};
    r.own = h;
    return r;
}
constexpr Row custom(const char* p, scpi_handler_t h) {
    Row r{p, Kind::custom};
    r.own = h;
    return r;
}

#define GET(expr) [](const TC& t) -> long long { return static_cast<long long>(expr); }
#define SET(call) [](TC& t, long long v) -> bool { return (call); }
#define U8(v) static_cast<std::uint8_t>(v)

int current_set() { return ChannelOrder::instance().get_current_channel(); }

// The sweep also marks the acquisition changed, so that its next iteration takes it.
bool set_sweep(TC& t, long long v) {
    const bool ok = t.set_trigger_mode(current_set(), static_cast<std::uint8_t>(v), true);
    if (AcquireControl* acq = get_acquire_controller())
        acq->set_acq_changed(true);
    return ok;
}

// A line number within the current standard's lines (at least 1).
bool set_video_line(TC& t, long long n) {
    const int standard = t.get_video_std();
    const long long lines = standard >= 0 && standard < 16 ? kVideoLines[standard] : 0;
    n = n <= 0 ? 1 : n > lines ? lines : n;
    return t.set_video_line(static_cast<std::int16_t>(n), true);
}

int trigger_status(scpi_context_t* ctx, int op, scpi_value_t* value);
int trigger_area(scpi_context_t* ctx, int op, scpi_value_t* value);
int trigger_area_a_draw(scpi_context_t* ctx, int op, scpi_value_t* value);
int trigger_area_b_draw(scpi_context_t* ctx, int op, scpi_value_t* value);
int trigger_duration_pattern(scpi_context_t* ctx, int op, scpi_value_t* value);
int trigger_pattern_pattern(scpi_context_t* ctx, int op, scpi_value_t* value);

const Row kRows[] = {
    // general
    // Every named type is one the trigger core programs.
    choice(":TRIGger:MODe[?]", kTypes, GET(t.get_trigger_type(0)), SET(t.set_trigger_type(current_set(), U8(v), true))),
    Row{":TRIGger:FORCe", Kind::force},
    choice(":TRIGger:SWEep[?]", kSweep, GET(t.get_trigger_mode(0)), set_sweep),
    choice(":TRIGger:COUPling[?]", kCoupling, GET(t.get_trigger_coupling(0)),
           SET(t.set_trigger_coupling(current_set(), U8(v), true))),
    time(":TRIGger:HOLDoff[?]", scpi_trigger_timer::holdoff, GET(t.get_trigger_hold_count(0)),
         SET(t.set_trigger_hold_count(0, static_cast<std::uint32_t>(v), true))),
    choice(":TRIGger:NREJect[?]", kSwitch, GET(t.get_noise_restrain(0)), SET(t.set_noise_restrain(0, U8(v), true))),
    custom(":TRIGger:STATus[?]", trigger_status, kStatus),
    source(":TRIGger:SOURce[?]"),
    real(":TRIGger:SENSitivity[?]", [](const TC& t) -> double { return t.get_trigger_sensitive(); },
         [](TC& t, double v) -> bool { return t.set_trigger_sensitive(static_cast<std::int16_t>(std::trunc(v)), true); }),
    choice(":TRIGger:SENSitivity:ENABle[?]", kSwitch, GET(t.get_sensitive_en()), SET(t.set_sensitive_en(v != 0, true))),
    // zones
    custom(":TRIGger:AREa[?]", trigger_area, kSwitch),
    custom(":TRIGger:AREa:A[?]", trigger_area_a_draw),
    choice(":TRIGger:AREa:A:ENABle[?]", kSwitch, GET(t.get_area_trg_switch(0)),
           SET(t.set_area_trg_switch(0, U8(v), true))),
    choice(":TRIGger:AREa:A:SOURce[?]", kAreaSources, GET(t.get_area_trg_src(0)), SET(t.set_area_trg_src(0, U8(v), true))),
    choice(":TRIGger:AREa:A:INTersect[?]", kIntersect, GET(t.get_area_trg_mode(0)),
           SET(t.set_area_trg_mode(0, static_cast<TriggerAreaMode_>(v), true))),
    custom(":TRIGger:AREa:B[?]", trigger_area_b_draw),
    choice(":TRIGger:AREa:B:ENABle[?]", kSwitch, GET(t.get_area_trg_switch(1)),
           SET(t.set_area_trg_switch(1, U8(v), true))),
    choice(":TRIGger:AREa:B:SOURce[?]", kAreaSources, GET(t.get_area_trg_src(1)), SET(t.set_area_trg_src(1, U8(v), true))),
    choice(":TRIGger:AREa:B:INTersect[?]", kIntersect, GET(t.get_area_trg_mode(1)),
           SET(t.set_area_trg_mode(1, static_cast<TriggerAreaMode_>(v), true))),
    // edge
    source(":TRIGger:EDGe:SOURce[?]"),
    level(":TRIGger:EDGe:LEVel[?]", 0),
    choice(":TRIGger:EDGe:POLarity[?]", kPolarityAny, GET(t.get_polarity(0, 0)), SET(t.set_polarity(0, 0, U8(v), true))),
    // pulse width
    source(":TRIGger:PULSe:SOURce[?]"),
    level(":TRIGger:PULSe:LEVel[?]", 0),
    choice(":TRIGger:PULSe:QUALifier[?]", kQualifier, GET(t.get_trigger_conditions(0)),
           SET(t.set_trigger_conditions(0, U8(v), true))),
    choice(":TRIGger:PULSe:POLarity[?]", kPulsePolarity, GET(t.get_polarity(0, 0)),
           SET(t.set_polarity(0, 0, U8(v), true))),
    time(":TRIGger:PULSe:TIMe:LOWer[?]", scpi_trigger_timer::pulse, GET(t.get_time_width(0, 0)),
         SET(t.set_time_width(0, 0, static_cast<std::uint64_t>(v), true))),
    time(":TRIGger:PULSe:TIMe:UPPer[?]", scpi_trigger_timer::pulse, GET(t.get_time_width(0, 1)),
         SET(t.set_time_width(0, 1, static_cast<std::uint64_t>(v), true))),
    // video
    source(":TRIGger:VIDeo:SOURce[?]"),
    level(":TRIGger:VIDeo:LEVel[?]", 0),
    choice(":TRIGger:VIDeo:MODe[?]", kVideoMode, GET(t.get_video_sync()), SET(t.set_video_sync(U8(v), true))),
    choice(":TRIGger:VIDeo:STANdard[?]", kVideoStandard, GET(t.get_video_std()), SET(t.set_video_std(U8(v), true))),
    integer(":TRIGger:VIDeo:LINe[?]", INT_MIN, INT_MAX, GET(t.get_video_line()), set_video_line),
    // slope
    source(":TRIGger:SLOPe:SOURce[?]"),
    level(":TRIGger:SLOPe:LOW:LEVel[?]", 1),
    level(":TRIGger:SLOPe:HIGH:LEVel[?]", 0),
    choice(":TRIGger:SLOPe:QUALifier[?]", kQualifier, GET(t.get_slope_condition()),
           SET(t.set_slope_condition(U8(v), true))),
    choice(":TRIGger:SLOPe:POLarity[?]", kPolarity, GET(t.get_slope_polarity()), SET(t.set_slope_polarity(U8(v), true))),
    time(":TRIGger:SLOPe:TIMe:LOWer[?]", scpi_trigger_timer::slope, GET(t.get_slope_time_width(0)),
         SET(t.set_slope_time_width(0, static_cast<std::uint64_t>(v), true))),
    time(":TRIGger:SLOPe:TIMe:UPPer[?]", scpi_trigger_timer::slope, GET(t.get_slope_time_width(1)),
         SET(t.set_slope_time_width(1, static_cast<std::uint64_t>(v), true))),
    // runt
    source(":TRIGger:RUNT:SOURce[?]"),
    level(":TRIGger:RUNT:LOW:LEVel[?]", 1),
    level(":TRIGger:RUNT:HIGH:LEVel[?]", 0),
    choice(":TRIGger:RUNT:QUALifier[?]", kRuntQualifier, GET(t.get_runt_condition()),
           SET(t.set_runt_condition(U8(v), true))),
    choice(":TRIGger:RUNT:POLarity[?]", kPolarity, GET(t.get_runt_polarity()), SET(t.set_runt_polarity(U8(v), true))),
    time(":TRIGger:RUNT:TIMe:LOWer[?]", scpi_trigger_timer::ticks_6_4ns, GET(t.get_runt_time_width(0)),
         SET(t.set_runt_time_width(0, static_cast<std::uint64_t>(v), true))),
    time(":TRIGger:RUNT:TIMe:UPPer[?]", scpi_trigger_timer::ticks_6_4ns, GET(t.get_runt_time_width(1)),
         SET(t.set_runt_time_width(1, static_cast<std::uint64_t>(v), true))),
    // window
    source(":TRIGger:WINDow:SOURce[?]"),
    level(":TRIGger:WINDow:LOW:LEVel[?]", 1),
    level(":TRIGger:WINDow:HIGH:LEVel[?]", 0),
    choice(":TRIGger:WINDow:POLarity[?]", kPolarityAny, GET(t.get_window_polarity()),
           SET(t.set_window_polarity(U8(v), true))),
    time(":TRIGger:WINDow:TIMe[?]", scpi_trigger_timer::ticks_6_4ns, GET(t.get_window_time()),
         SET(t.set_window_time(static_cast<std::uint64_t>(v), true))),
    choice(":TRIGger:WINDow:POSition[?]", kWindowPosition, GET(t.get_window_position()),
           SET(t.set_window_position(U8(v), true))),
    // delay: A is row 1, B row 0
    source(":TRIGger:DELay:ASOURce[?]", 1),
    level(":TRIGger:DELay:ALEVel[?]", 1, 1),
    choice(":TRIGger:DELay:APOLarity[?]", kPolarity, GET(t.get_delay_polarity()), SET(t.set_delay_polarity(U8(v), true))),
    source(":TRIGger:DELay:BSOURce[?]", 0),
    level(":TRIGger:DELay:BLEVel[?]", 0, 0),
    choice(":TRIGger:DELay:BPOLarity[?]", kPolarity, GET(t.get_delay_polarity_1()),
           SET(t.set_delay_polarity_1(U8(v), true))),
    choice(":TRIGger:DELay:QUALifier[?]", kDelayQualifier, GET(t.get_delay_condition()),
           SET(t.set_delay_condition(U8(v), true))),
    time(":TRIGger:DELay:TIMe:LOWer[?]", scpi_trigger_timer::ticks_6_4ns, GET(t.get_delay_time_width(0)),
         SET(t.set_delay_time_width(0, static_cast<std::uint64_t>(v), true))),
    time(":TRIGger:DELay:TIMe:UPPer[?]", scpi_trigger_timer::ticks_6_4ns, GET(t.get_delay_time_width(1)),
         SET(t.set_delay_time_width(1, static_cast<std::uint64_t>(v), true))),
    // time-out
    source(":TRIGger:TIMeout:SOURce[?]"),
    level(":TRIGger:TIMeout:LEVel[?]", 0),
    time(":TRIGger:TIMeout:TIMe[?]", scpi_trigger_timer::ticks_6_4ns, GET(t.get_timeout_time()),
         SET(t.set_timeout_time(static_cast<std::uint64_t>(v), true))),
    choice(":TRIGger:TIMeout:POLarity[?]", kPolarityAny, GET(t.get_timeout_polarity()),
           SET(t.set_timeout_polarity(U8(v), true))),
    // duration
    source(":TRIGger:DURation:SOURce[?]"),
    level(":TRIGger:DURation:LEVel[?]", 0),
    custom(":TRIGger:DURation:PATTern[?]", trigger_duration_pattern, kDurationPattern),
    choice(":TRIGger:DURation:QUALifier[?]", kQualifier, GET(t.get_duration_condition()),
           SET(t.set_duration_condition(U8(v), true))),
    time(":TRIGger:DURation:TIMe:LOWer[?]", scpi_trigger_timer::ticks_6_4ns, GET(t.get_duration_time_width(0)),
         SET(t.set_duration_time_width(0, static_cast<std::uint64_t>(v), true))),
    time(":TRIGger:DURation:TIMe:UPPer[?]", scpi_trigger_timer::ticks_6_4ns, GET(t.get_duration_time_width(1)),
         SET(t.set_duration_time_width(1, static_cast<std::uint64_t>(v), true))),
    // setup/hold: clock row 0, data row 1
    source(":TRIGger:SHOLd:SDA[?]", 1),
    level(":TRIGger:SHOLd:DLEVel[?]", 1, 1),
    source(":TRIGger:SHOLd:SCL[?]", 0),
    level(":TRIGger:SHOLd:CLEVel[?]", 0, 0),
    choice(":TRIGger:SHOLd:POLarity[?]", kPolarity, GET(t.get_setuphold_polarity()),
           SET(t.set_setuphold_polarity(U8(v), true))),
    choice(":TRIGger:SHOLd:PATTern[?]", kHoldPattern, GET(t.get_setuphold_polarity_1()),
           SET(t.set_setuphold_polarity_1(U8(v), true))),
    choice(":TRIGger:SHOLd:QUALifier[?]", kHoldQualifier, GET(t.get_setuphold_condition()),
           SET(t.set_setuphold_condition(U8(v), true))),
    time(":TRIGger:SHOLd:TIMe[?]", scpi_trigger_timer::ticks_6_4ns, GET(t.get_setuphold_time()),
         SET(t.set_setuphold_time(static_cast<std::uint64_t>(v), true))),
    // Nth edge
    source(":TRIGger:NEDGe:SOURce[?]"),
    level(":TRIGger:NEDGe:LEVel[?]", 0),
    choice(":TRIGger:NEDGe:POLarity[?]", kPolarity, GET(t.get_nth_polarity()), SET(t.set_nth_polarity(U8(v), true))),
    time(":TRIGger:NEDGe:TIMe[?]", scpi_trigger_timer::ticks_6_4ns, GET(t.get_nth_time()),
         SET(t.set_nth_time(static_cast<std::uint64_t>(v), true))),
    integer(":TRIGger:NEDGe:EDGe[?]", 1, 65535, GET(t.get_nth_edge_num()),
            SET(t.set_nth_edge_num(static_cast<std::uint32_t>(v), true))),
    // pattern
    source(":TRIGger:PATTern:SOURce[?]"),
    level(":TRIGger:PATTern:LEVel[?]", 0),
    custom(":TRIGger:PATTern:PATTern[?]", trigger_pattern_pattern, kPatternPattern),
    // extremum
    source(":TRIGger:EXTRemum:SOURce[?]"),
    choice(":TRIGger:EXTRemum:TYPe[?]", kExtremumType, GET(t.get_extremum_polarity()),
           SET(t.set_extremum_polarity(U8(v), true))),
    real(":TRIGger:EXTRemum:TIMeout[?]", [](const TC& t) -> double { return t.get_extremum_timeout() / 1e9; },
         [](TC& t, double v) -> bool { return t.set_extremum_timeout(v * 1e9, true); }),
    choice(":TRIGger:EXTRemum:FILTer:ENABle[?]", kSwitch, GET(t.get_extremum_filter_en()),
           SET(t.set_extremum_filter_en(U8(v != 0), true))),
    integer(":TRIGger:EXTRemum:FILter:LEVel[?]", 0, 31, GET(t.get_extremum_filter_level()),
            SET(t.set_extremum_filter_level(U8(v), true))),
    real(":TRIGger:EXTRemum:THReshold[?]", [](const TC& t) -> double { return t.get_extremum_threshold(); },
         [](TC& t, double v) -> bool { return t.set_extremum_threshold(static_cast<float>(v), true); }),
};

#undef GET
#undef SET
#undef U8

constexpr std::size_t kRowCount = sizeof kRows / sizeof kRows[0];

// ---------------------------------------------------------------- shared handlers

bool count_is(scpi_context_t* ctx, int n) {
    if (scpi_param_count_is(ctx, n))
        return true;
    scpi_error_push(ctx, kErrListLength);
    return false;
}

bool digital_refused(int source) {
    return source >= kFirstDigital && source <= kLastDigital && !trigger_system_links().la_active();
}

int source_handler(TC& tc, scpi_context_t* ctx, int op, scpi_value_t* value, int row) {
    if (!count_is(ctx, op == 0 ? 0 : 1))
        return -1;
    const int r = row < 0 ? 0 : row;
    if (op == 0) {
        scpi_value_set_enum(value, tc.get_trigger_src(0, r));
        return 1;
    }
    scpi_main_lock lk("scpi_trigger_source");
    if (!lk.owns_lock())
        return -1;
    int v = 0;
    if (!scpi_param_get_enum(ctx, 0, &v)) {
        scpi_error_push(ctx, kErrDataOutOfRange);
        return -1;
    }
    if (digital_refused(v))
        return -1;
    // EXT and the AC line are sources the trigger core takes like any other.
    tc.set_trigger_src(0, r, static_cast<std::uint8_t>(v), true);
    if (row < 0)
        tc.set_trigger_src_select(current_set(), 0, true);
    return 1;
}

// Volts per 500 position units of a source: the channel's scale for CH1..CH4, fixed ranges
// for the external input and every other source.
double source_scale(int source) {
    YControl* y = get_y_controller();
    return source >= 0 && source <= 3 && y ? y->get_scale_value(source) : 0.0;
}

int level_handler(TC& tc, scpi_context_t* ctx, int op, scpi_value_t* value, int level, int row) {
    if (!count_is(ctx, op == 0 ? 0 : 1))
        return -1;
    const int r = row < 0 ? 0 : row;
    const int type = tc.get_trigger_type(0);
    const int lvl = row >= 0 && (type == TRIG_TYPE_DELAY || type == TRIG_TYPE_SETUPHOLD) ? 0 : level;
    const int src = tc.get_trigger_src(0, r);
    if (op == 0) {
        scpi_value_set_double(value, lvl == 0 ? tc.get_voltage0(src, r) : tc.get_voltage1(0, r), 0);
        return 1;
    }
    double volts = 0.0;
    if (!scpi_param_get_double(ctx, 0, &volts)) {
        scpi_error_push(ctx, kErrDataOutOfRange);
        return -1;
    }
    scpi_main_lock lk(row < 0 ? "scpi_trigger_level" : "scpi_trigger_level_multiple_sources");
    if (!lk.owns_lock())
        return -1;
    YControl* y = get_y_controller();
    // The main level rows keep an analog channel's level on the screen; other sources are
    // limited by the trigger core to their own range.
    if (row < 0 && src >= 0 && src <= 3 && y && y->get_model(src)) {
        const double d = y->get_scale_text(src) / 500.0;
        const double z = y->get_model(src)->get_position();
        volts = std::fmin(volts, d * (kScreenHalfUnits - z));
        volts = std::fmax(volts, -d * (kScreenHalfUnits + z));
    }
    const int position = scpi_trigger_level_position(volts, src, source_scale(src));
    if (lvl == 0) {
        tc.set_position0(src, r, position, true);
        tc.adjust_position(src, r, 0);
    } else {
        tc.set_position1(src, r, position, true);
        tc.adjust_position1(src, r, 0);
    }
    tc.set_trigger_src_select(current_set(), static_cast<std::uint8_t>(r), true);
    tc.set_trigger_level_select(current_set(), static_cast<std::uint8_t>(lvl), true);
    return 1;
}

long long clamp_ll(long long v, long long lo, long long hi) { return v < lo ? lo : v > hi ? hi : v; }

int run_row(const Row& r, scpi_context_t* ctx, int op, scpi_value_t* value) {
    TC* tc = get_trigger_controller();
    if (!tc)
        return -1;
    switch (r.kind) {
    case Kind::source: return source_handler(*tc, ctx, op, value, r.row);
    case Kind::level: return level_handler(*tc, ctx, op, value, r.level, r.row);
    case Kind::custom: return r.own(ctx, op, value);
    default: break;
    }
    if (!count_is(ctx, op == 0 ? 0 : 1))
        return -1;
    if (op == 0) {
        switch (r.kind) {
        case Kind::choice: scpi_value_set_enum(value, static_cast<int>(r.get(*tc))); return 1;
        case Kind::integer: scpi_value_set_int(value, static_cast<int>(r.get(*tc)), 0); return 1;
        case Kind::real: scpi_value_set_double(value, r.get_real(*tc), 0); return 1;
        case Kind::time:
            scpi_value_set_double(value, static_cast<double>(r.get(*tc)) * scpi_trigger_tick_ns(r.timer) / 1e9, 0);
            return 1;
        case Kind::bits: {
            std::uint8_t v[kPatternBytes] = {}, m[kPatternBytes] = {};
            const int n = r.get_bits(*tc, v, m);
            char text[8 * kPatternBytes + 2];
            const int len = scpi_trigger_format_bit_pattern(v, m, n, text);
            if (len <= 0)
                return -1;
            scpi_value_set_string(value, text, static_cast<unsigned>(len));
            return 1;
        }
        default:
            // A row that stores nothing has no value to answer.
            scpi_error_push(ctx, kErrSettingsConflict);
            return -1;
        }
    }
    scpi_main_lock lk(r.pattern);
    if (!lk.owns_lock())
        return -1;
    switch (r.kind) {
    case Kind::choice: {
        int v = 0;
        if (!scpi_param_get_enum(ctx, 0, &v))
            break;
        r.set(*tc, v);
        return 1;
    }
    case Kind::integer: {
        int v = 0;
        if (!scpi_param_get_int(ctx, 0, &v))
            break;
        r.set(*tc, clamp_ll(v, r.lo, r.hi));
        return 1;
    }
    case Kind::real: {
        double v = 0;
        if (!scpi_param_get_double(ctx, 0, &v))
            break;
        r.set_real(*tc, v);
        return 1;
    }
    case Kind::time: {
        double v = 0;
        if (!scpi_param_get_double(ctx, 0, &v))
            break;
        r.set(*tc, static_cast<long long>(scpi_trigger_time_to_ticks(r.timer, v)));
        return 1;
    }
    case Kind::bits: {
        std::uint8_t v[kPatternBytes] = {}, m[kPatternBytes] = {};
        const int n = scpi_trigger_read_bit_pattern(ctx, 0, r.text_size, v, m, r.bits_bytes);
        if (n < 0)
            return -1;
        r.set_bits(*tc, v, m, r.bits_bytes);
        return 1;
    }
    default:
        return 1;  // a row that stores nothing accepts any value
    }
    scpi_error_push(ctx, kErrDataOutOfRange);
    return -1;
}

template <std::size_t I>
int row_handler(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return run_row(kRows[I], ctx, op, value);
}

constexpr scpi_cmd_entry_t entry_of(const Row& r, scpi_handler_t h) {
    if (r.kind == Kind::force)
        return {r.pattern, scpi_trigger_force, nullptr, 0, 0, nullptr, 0, nullptr, 0};
    const std::uint32_t flags = r.choices ? SCPI_FLAG_CHOICE : SCPI_FLAG_VALUE;
    return {r.pattern, scpi_dispatch, h, flags, r.choice_count, r.choices, 0, nullptr, 0};
}

template <std::size_t... I>
constexpr std::array<scpi_cmd_entry_t, sizeof...(I) + 1> make_table(std::index_sequence<I...>) {
    return {{entry_of(kRows[I], &row_handler<I>)..., scpi_cmd_entry_t{nullptr, nullptr, nullptr, 0, 0, nullptr, 0,
                                                                       nullptr, 0}}};
}

const std::array<scpi_cmd_entry_t, kRowCount + 1> kTable = make_table(std::make_index_sequence<kRowCount>{});

// ---------------------------------------------------------------- row handlers of their own

int trigger_status(scpi_context_t* ctx, int op, scpi_value_t* value) {
    if (!count_is(ctx, op == 0 ? 0 : 1))
        return -1;
    if (op == 0) {
        AcquireControl* acq = get_acquire_controller();
        scpi_value_set_enum(value, acq ? static_cast<int>(acq->get_acq_status()) : 0);
    }
    return 1;  // the status is the acquisition's to change
}

int trigger_area(scpi_context_t* ctx, int op, scpi_value_t* value) {
    if (!count_is(ctx, op == 0 ? 0 : 1))
        return -1;
    GestureAimModel* model = GestureAimModel::instance();
    if (op == 0) {
        scpi_value_set_enum(value, model ? GestureAimModel::get_gesture_aim(model) : 0);
        return 1;
    }
    scpi_main_lock lk("scpi_trigger_area");
    if (!lk.owns_lock())
        return -1;
    int v = 0;
    if (!scpi_param_get_enum(ctx, 0, &v)) {
        scpi_error_push(ctx, kErrDataOutOfRange);
        return -1;
    }
    // A refused switch-on leaves the zone trigger off; the model shows why.
    if (model)
        GestureAimModel::set_gesture_aim(model, v ? GESTURE_AIM_ON : GESTURE_AIM_OFF);
    return 1;
}

int area_draw(scpi_context_t* ctx, int op, scpi_value_t* value, int zone) {
    TC* tc = get_trigger_controller();
    if (!tc)
        return -1;
    if (op == 0) {
        TriggerAreaInfo a{};
        if (!tc->get_trigger_area(zone, &a))
            return -1;
        char text[96];
        const int n = std::snprintf(text, sizeof text, "%.6e, %.6e, %.6e, %.6e\r\n", a.t_x0 / 1e9, a.v_y0,
                                    a.t_x1 / 1e9, a.v_y1);
        scpi_value_set_string(value, text, static_cast<unsigned>(n));
        return 1;
    }
    if (!count_is(ctx, 4))
        return -1;
    scpi_main_lock lk(zone == 0 ? "scpi_trigger_area_a_draw" : "scpi_trigger_area_b_draw");
    if (!lk.owns_lock())
        return -1;
    double c[4] = {};
    for (int i = 0; i < 4; ++i)
        if (!scpi_param_get_double(ctx, i, &c[i])) {
            scpi_error_push(ctx, kErrDataOutOfRange);
            return -1;
        }
    // The first corner is the upper left one.
    if (!(c[0] < c[2]) || !(c[1] > c[3]))
        return -1;
    const double x0 = static_cast<float>(c[0]) * 1e9, y0 = static_cast<float>(c[1]);
    const double x1 = static_cast<float>(c[2]) * 1e9, y1 = static_cast<float>(c[3]);
    tc->set_area_trg_mode(zone, tc->get_area_trg_mode(zone), true);
    tc->set_trigger_area(zone, true, x0, y0, x1, y1);
    tc->set_area_trg_switch(zone, 1, true);
    const int ch = current_set();
    if (XControl* x = get_x_controller()) {
        x->update_scale(ch, 0);
        x->move_position(ch, 0);
    }
    if (YControl* y = get_y_controller())
        y->adjust_scale(ch, 0);
    return 1;
}

int trigger_area_a_draw(scpi_context_t* ctx, int op, scpi_value_t* value) { return area_draw(ctx, op, value, 0); }
int trigger_area_b_draw(scpi_context_t* ctx, int op, scpi_value_t* value) { return area_draw(ctx, op, value, 1); }

// The i-th comma-separated word of the unit's parameters, trimmed; empty when absent.
std::string param_word(const scpi_context_t* ctx, int i) {
    const std::string all(ctx->unit_data.text ? ctx->unit_data.text : "", ctx->unit_data.text ? ctx->unit_data.len : 0);
    std::size_t from = 0;
    for (int k = 0; k < i; ++k) {
        from = all.find(',', from);
        if (from == std::string::npos)
            return {};
        ++from;
    }
    std::size_t to = all.find(',', from);
    std::string w = all.substr(from, to == std::string::npos ? std::string::npos : to - from);
    const auto first = w.find_first_not_of(" \t\r\n");
    const auto last = w.find_last_not_of(" \t\r\n");
    return first == std::string::npos ? std::string{} : w.substr(first, last - first + 1);
}

// The pattern rows' symbol must be a symbol name: the list also holds the source names,
// whose values would otherwise be stored as symbols.
bool symbol_word(const std::string& w, bool edges) {
    if (w.size() != 1)
        return false;
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(w[0])));
    return c == 'H' || c == 'L' || c == 'X' || (edges && (c == 'R' || c == 'F'));
}

int pattern_row(scpi_context_t* ctx, int op, scpi_value_t* value, bool pattern_type) {
    TC* tc = get_trigger_controller();
    if (!tc)
        return -1;
    if (!count_is(ctx, op == 0 ? 1 : 2))
        return -1;
    auto codes = pattern_type ? tc->get_digital_code() : tc->get_duration_digital_code();
    if (op == 0) {
        int s = 0;
        if (!scpi_param_get_enum(ctx, 0, &s)) {
            scpi_error_push(ctx, kErrDataOutOfRange);
            return -1;
        }
        if (digital_refused(s) || s < 0 || s >= static_cast<int>(codes.size()))
            return -1;
        scpi_value_set_enum(value, codes[static_cast<std::size_t>(s)]);
        return 1;
    }
    scpi_main_lock lk(pattern_type ? "scpi_trigger_pattern_pattern" : "scpi_trigger_duration_pattern");
    if (!lk.owns_lock())
        return -1;
    int s = 0, y = 0;
    if (!scpi_param_get_enum(ctx, 0, &s) || !scpi_param_get_enum(ctx, 1, &y) ||
        !symbol_word(param_word(ctx, 1), pattern_type) || s < 0 || s >= static_cast<int>(codes.size())) {
        scpi_error_push(ctx, kErrDataOutOfRange);
        return -1;
    }
    if (digital_refused(s))
        return -1;
    // One edge per pattern: a new edge turns the old one into don't care.
    if (pattern_type && (y == 3 || y == 4))
        for (auto& c : codes)
            if (c == 3 || c == 4)
                c = 2;
    codes[static_cast<std::size_t>(s)] = static_cast<unsigned char>(y);
    tc->set_trigger_src(0, 0, static_cast<std::uint8_t>(s), true);
    tc->set_trigger_src_select(current_set(), 0, true);
    if (pattern_type)
        tc->set_digital_code(codes.data(), static_cast<std::uint32_t>(codes.size()), true);
    else
        tc->set_duration_digital_code(codes.data(), static_cast<std::uint32_t>(codes.size()), true);
    return 1;
}

int trigger_duration_pattern(scpi_context_t* ctx, int op, scpi_value_t* value) { return pattern_row(ctx, op, value, false); }
int trigger_pattern_pattern(scpi_context_t* ctx, int op, scpi_value_t* value) { return pattern_row(ctx, op, value, true); }

} // namespace

// ---------------------------------------------------------------- public functions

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

int scpi_trigger_force(scpi_context_t* ctx, const scpi_cmd_entry_t*) {
    (void)ctx;
    TC* tc = get_trigger_controller();
    if (!tc)
        return -1;
    scpi_main_lock lk("scpi_trigger_force");
    if (!lk.owns_lock())
        return -1;
    AcquireControl* acq = get_acquire_controller();
    if (acq && static_cast<int>(acq->get_acq_status()) != 0 && tc->get_trigger_mode(0) != 0)
        tc->force_trigger();
    return 1;
}

const scpi_cmd_entry_t* scpi_trigger_table() { return kTable.data(); }
int scpi_trigger_table_size() { return static_cast<int>(kRowCount); }

void scpi_cmd_trigger_register() {
    static scpi_cmd_group group(":TRIGger", kTable.data());
}
