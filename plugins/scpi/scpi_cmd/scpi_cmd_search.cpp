// The ":SEARch" table, in the order the registry matches it. Every row names a handler kind
// and its own data; one generated entry function per row runs the shared skeleton of its kind
// (parameter count, lock, reading and converting, the setter with notify).
#include "plugins/scpi/scpi_cmd/scpi_cmd_search.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

#include "core/hardware/DATA_ZOOM_INFO.h"
#include "plugins/decode/DecodeControl.h"
#include "core/logic_analyzer/Logic_Analyzer_Control.h"
#include "plugins/decode/decode_enums.h"
#include "plugins/search/kel_search_control.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_bus.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_record_common.h"
#include "plugins/scpi/scpi_app/scpi_cmd_registry.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_row_table.h"
#include "plugins/scpi/parser/scpi_dispatch.h"
#include "plugins/scpi/parser/scpi_error.h"
#include "plugins/scpi/scpi_app/scpi_main_lock.h"
#include "plugins/scpi/scpi_app/scpi_port.h"
#include "plugins/scpi/parser/scpi_units.h"
#include "plugins/scpi/parser/scpi_value.h"
#include "plugins/search/search_mark.h"

using namespace scpi_record_cmd;

namespace {

using SC = kel_search_control;

constexpr int kPatternSymbols = 20;

// ---------------------------------------------------------------- choice lists

const scpi_choice_t kSwitch[] = {{"0", 0}, {"1", 1}, {"OFF", 0}, {"ON", 1}};
const scpi_choice_t kCopy[] = {{"STOT", 0}, {"TTOS", 1}};
const scpi_choice_t kModes[] = {
    {"EDGe", 0},  {"PULSe", 1}, {"SLOPe", 2}, {"RUNT", 3}, {"WINDow", 4}, {"DELay", 5}, {"TIMeout", 6},
    {"DURation", 7}, {"SHOLd", 8}, {"NEDGe", 9}, {"PATTern", 10}, {"EDG", 0}, {"PULS", 1}, {"SLOP", 2},
    {"WIND", 4},  {"DEL", 5},   {"TIM", 6},   {"DUR", 7},  {"SHOL", 8},   {"NEDG", 9},  {"PATT", 10},
};
const scpi_choice_t kSources[] = {
    {"CHANnel1", 0}, {"CHANnel2", 1}, {"CHANnel3", 2}, {"CHANnel4", 3}, {"CHAN1", 0}, {"CHAN2", 1},
    {"CHAN3", 2},    {"CHAN4", 3},    {"D0", 4},       {"D1", 5},       {"D2", 6},    {"D3", 7},
    {"D4", 8},       {"D5", 9},       {"D6", 10},      {"D7", 11},      {"D8", 12},   {"D9", 13},
    {"D10", 14},     {"D11", 15},     {"D12", 16},     {"D13", 17},     {"D14", 18},  {"D15", 19},
};
const scpi_choice_t kPolarityAny[] = {{"POSitive", 0}, {"NEGative", 1}, {"ANY", 2}, {"POS", 0}, {"NEG", 1}};
const scpi_choice_t kQualifier[] = {{"GREaterthan", 0}, {"LESSthan", 1}, {"INRange", 2},
                                    {"GRE", 0},         {"LESS", 1},     {"INR", 2}};
const scpi_choice_t kPulsePolarity[] = {{"NEGative", 0}, {"POSitive", 1}, {"NEG", 0}, {"POS", 1}};
const scpi_choice_t kRuntQualifier[] = {{"GREaterthan", 0}, {"LESSthan", 1}, {"INRange", 2}, {"NONE", 3},
                                        {"GRE", 0},         {"LESS", 1},     {"INR", 2}};
const scpi_choice_t kPolarity[] = {{"POSitive", 0}, {"NEGative", 1}, {"POS", 0}, {"NEG", 1}};
const scpi_choice_t kWindowPosition[] = {{"ENTer", 0}, {"EXIT", 1}, {"TIMe", 2}};
const scpi_choice_t kDelayQualifier[] = {{"GREaterthan", 0}, {"LESSthan", 1}, {"INRange", 2}, {"OUTRange", 3},
                                         {"GRE", 0},         {"LESS", 1},     {"INR", 2},     {"OUTR", 3}};
const scpi_choice_t kHoldPattern[] = {{"HIGH", 0}, {"LOW", 1}};
const scpi_choice_t kHoldQualifier[] = {{"SETup", 0}, {"HOLD", 1}, {"SH", 2}};
#define SEARCH_PATTERN_SOURCES                                                                                  \
    {"CHANnel1", 0}, {"CHANnel2", 1}, {"CHANnel3", 2}, {"CHANnel4", 3}, {"CHAN1", 0}, {"CHAN2", 1}, {"CHAN3", 2}, \
        {"CHAN4", 3}, {"D0", 4}, {"D1", 5}, {"D2", 6}, {"D3", 7}, {"D4", 8}, {"D5", 9}, {"D6", 10}, {"D7", 11},  \
        {"D8", 12}, {"D9", 13}, {"D10", 14}, {"D11", 15}, {"D12", 16}, {"D13", 17}, {"D14", 18}, {"D15", 19}
const scpi_choice_t kDurationPattern[] = {{"H", 0}, {"L", 1}, {"X", 2}, SEARCH_PATTERN_SOURCES};
const scpi_choice_t kPatternPattern[] = {{"H", 0}, {"L", 1}, {"X", 2}, {"R", 3}, {"F", 4}, SEARCH_PATTERN_SOURCES};
#undef SEARCH_PATTERN_SOURCES

// ---------------------------------------------------------------- rows

enum class Kind { choice, time, pair_time, integer, source, level, pattern, custom };

using Getter = long long (*)(const SC&);
using Setter = int (*)(SC&, long long);

struct Row {
    const char* pattern;
    Kind kind;
    const scpi_choice_t* choices = nullptr;
    std::uint32_t choice_count = 0;
    Getter get = nullptr;
    Setter set = nullptr;
    long long refuse_above = -1;     // choice rows whose setting holds fewer values than the list
    scpi_search_timer timer = scpi_search_timer::coarse;
    int index = 0;                   // pair rows: 0 lower, 1 upper
    std::uint64_t (SC::*get_pair)(int) const = nullptr;
    bool (SC::*set_pair)(int, std::uint64_t, bool) = nullptr;
    int row = 0;                     // source and level rows
    int threshold = 0;               // level rows
    bool duration = false;           // pattern rows
    scpi_handler_t own = nullptr;    // custom rows
    std::uint32_t flags = 0;
};

template <std::size_t N>
constexpr Row choice(const char* p, const scpi_choice_t (&c)[N], Getter g, Setter s, long long refuse_above = -1) {
    Row r{p, Kind::choice, c, static_cast<std::uint32_t>(N)};
    r.get = g;
    r.set = s;
    r.refuse_above = refuse_above;
    return r;
}
constexpr Row time(const char* p, scpi_search_timer t, Getter g, Setter s) {
    Row r{p, Kind::time};
    r.timer = t;
    r.get = g;
    r.set = s;
    return r;
}
constexpr Row pair(const char* p, scpi_search_timer t, int index, std::uint64_t (SC::*g)(int) const,
                   bool (SC::*s)(int, std::uint64_t, bool)) {
    Row r{p, Kind::pair_time};
    r.timer = t;
    r.index = index;
    r.get_pair = g;
    r.set_pair = s;
    return r;
}
constexpr Row source(const char* p, int row) {
    Row r{p, Kind::source, kSources, 24};
    r.row = row;
    return r;
}
constexpr Row level(const char* p, int row, int threshold) {
    Row r{p, Kind::level};
    r.row = row;
    r.threshold = threshold;
    return r;
}
template <std::size_t N>
constexpr Row pattern(const char* p, const scpi_choice_t (&c)[N], bool duration) {
    Row r{p, Kind::pattern, c, static_cast<std::uint32_t>(N)};
    r.duration = duration;
    return r;
}
template <std::size_t N>
constexpr Row custom(const char* p, scpi_handler_t h, const scpi_choice_t (&c)[N]) {
    Row r{p, Kind::custom, c, static_cast<std::uint32_t>(N)};
    r.own = h;
    return r;
}
constexpr Row custom(const char* p, scpi_handler_t h, std::uint32_t flags) {
    Row r{p, Kind::custom};
    r.own = h;
    r.flags = flags;
    return r;
}

#define CELL(c)                                                                                    \
    [](const SC& s) -> long long { return static_cast<long long>(s.get_##c()); },                  \
        [](SC& s, long long v) -> int {                                                            \
            s.set_##c(static_cast<decltype(s.get_##c())>(v), true);                                \
            return 1;                                                                              \
        }
#define PAIR(c) &SC::get_##c, &SC::set_##c

constexpr auto kPulse = scpi_search_timer::pulse;
constexpr auto kSlope = scpi_search_timer::slope;
constexpr auto kCoarse = scpi_search_timer::coarse;

int search_enable(scpi_context_t* ctx, int op, scpi_value_t* value);
int search_copy(scpi_context_t* ctx, int op, scpi_value_t* value);
int search_event(scpi_context_t* ctx, int op, scpi_value_t* value);
int search_event_data(scpi_context_t* ctx, int op, scpi_value_t* value);
int search_nth_edge(scpi_context_t* ctx, int op, scpi_value_t* value);

const Row kRows[] = {
    custom(":SEARch:ENABle[?]", search_enable, kSwitch),
    custom(":SEARch:COPY[?]", search_copy, kCopy),
    choice(":SEARch:MODe[?]", kModes, CELL(search_type)),
    custom(":SEARch:EVENt[?]", search_event, kSwitch),
    custom(":SEARch:EVENt:DATA?", search_event_data, SCPI_FLAG_VALUE),
    source(":SEARch:EDGE:SOURce[?]", 0),
    level(":SEARch:EDGE:LEVel[?]", 0, 0),
    choice(":SEARch:EDGE:POlarity[?]", kPolarityAny, CELL(search_edge_type)),
    source(":SEARch:PULSe:SOURce[?]", 0),
    level(":SEARch:PULSe:LEVel[?]", 0, 0),
    choice(":SEARch:PULSe:QUALifier[?]", kQualifier, CELL(search_pulse_width_condition)),
    choice(":SEARch:PULSe:POLarity[?]", kPulsePolarity, CELL(search_pulse_width_polarity)),
    pair(":SEARch:PULSe:TIMe:UPPer[?]", kPulse, 1, PAIR(search_pulse_time_width)),
    pair(":SEARch:PULSe:TIMe:LOWer[?]", kPulse, 0, PAIR(search_pulse_time_width)),
    source(":SEARch:SLOPe:SOURce[?]", 0),
    level(":SEARch:SLOPe:HIGH:LEVel[?]", 0, 0),
    level(":SEARch:SLOPe:LOW:LEVel[?]", 0, 1),
    choice(":SEARch:SLOPe:QUALifier[?]", kQualifier, CELL(search_slope_condition)),
    choice(":SEARch:SLOPe:POLarity[?]", kPolarityAny, CELL(search_slope_edge_type)),
    pair(":SEARch:SLOPe:TIMe:UPPer[?]", kSlope, 1, PAIR(search_slope_time_width)),
    pair(":SEARch:SLOPe:TIMe:LOWer[?]", kSlope, 0, PAIR(search_slope_time_width)),
    source(":SEARch:RUNT:SOURce[?]", 0),
    level(":SEARch:RUNT:LOW:LEVel[?]", 0, 1),
    level(":SEARch:RUNT:HIGH:LEVel[?]", 0, 0),
    choice(":SEARch:RUNT:QUALifier[?]", kRuntQualifier, CELL(search_runt_condition)),
    choice(":SEARch:RUNT:POLarity[?]", kPolarity, CELL(search_runt_polarity)),
    pair(":SEARch:RUNT:TIMe:UPPer[?]", kCoarse, 1, PAIR(search_runt_time_width)),
    pair(":SEARch:RUNT:TIMe:LOWer[?]", kCoarse, 0, PAIR(search_runt_time_width)),
    source(":SEARch:WINDow:SOURce[?]", 0),
    time(":SEARch:WINDow:TIMe[?]", kCoarse, CELL(search_window_time)),
    level(":SEARch:WINDow:LOW:LEVel[?]", 0, 1),
    level(":SEARch:WINDow:HIGH:LEVel[?]", 0, 0),
    choice(":SEARch:WINDow:POSition[?]", kWindowPosition, CELL(search_window_condition)),
    choice(":SEARch:WINDow:POLarity[?]", kPolarityAny, CELL(search_window_edge_type)),
    // The delay edges and the setup/hold clock edge hold rising or falling only.
    source(":SEARch:DELay:ASOURce[?]", 0),
    choice(":SEARch:DELay:APOLarity[?]", kPolarityAny, CELL(search_delay_edge_1), 1),
    level(":SEARch:DELay:ALEVel[?]", 0, 0),
    source(":SEARch:DELay:BSOURce[?]", 1),
    choice(":SEARch:DELay:BPOLarity[?]", kPolarityAny, CELL(search_delay_edge_2), 1),
    level(":SEARch:DELay:BLEVel[?]", 1, 0),
    choice(":SEARch:DELay:QUALifier[?]", kDelayQualifier, CELL(search_delay_condition)),
    pair(":SEARch:DELay:TIMe:UPPer[?]", kCoarse, 1, PAIR(search_delay_time_width)),
    pair(":SEARch:DELay:TIMe:LOWer[?]", kCoarse, 0, PAIR(search_delay_time_width)),
    source(":SEARch:TIMeout:SOURce[?]", 0),
    time(":SEARch:TIMeout:TIMe[?]", kCoarse, CELL(search_timeout_time)),
    level(":SEARch:TIMeout:LEVel[?]", 0, 0),
    choice(":SEARch:TIMeout:POLarity[?]", kPolarityAny, CELL(search_timeout_edge_type)),
    source(":SEARch:DURation:SOURce[?]", 0),
    level(":SEARch:DURation:LEVel[?]", 0, 0),
    choice(":SEARch:DURation:QUALifier[?]", kQualifier, CELL(search_duration_condition)),
    pattern(":SEARch:DURation:PATTern[?]", kDurationPattern, true),
    pair(":SEARch:DURation:TIMe:UPPer[?]", kCoarse, 1, PAIR(search_duration_time_width)),
    pair(":SEARch:DURation:TIMe:LOWer[?]", kCoarse, 0, PAIR(search_duration_time_width)),
    source(":SEARch:SHOLd:SDA[?]", 1),
    level(":SEARch:SHOLd:DLEVel[?]", 1, 0),
    source(":SEARch:SHOLd:SCL[?]", 0),
    level(":SEARch:SHOLd:CLEVel[?]", 0, 0),
    choice(":SEARch:SHOLd:POLarity[?]", kPolarityAny, CELL(search_setuphold_edge_type), 1),
    choice(":SEARch:SHOLd:PATTern[?]", kHoldPattern, CELL(search_setuphold_data_type)),
    choice(":SEARch:SHOLd:QUALifier[?]", kHoldQualifier, CELL(search_setuphold_condition)),
    time(":SEARch:SHOLd:TIMe[?]", kCoarse, CELL(search_setuphold_time)),
    source(":SEARch:NEDGe:SOURce[?]", 0),
    level(":SEARch:NEDGe:LEVel[?]", 0, 0),
    choice(":SEARch:NEDGe:POLarity[?]", kPolarityAny, CELL(search_nth_edge_slope)),
    time(":SEARch:NEDGe:TIMe[?]", kCoarse, CELL(search_nth_edge_idle_time)),
    custom(":SEARch:NEDGe:EDGe[?]", search_nth_edge, SCPI_FLAG_VALUE),
    // The pattern's own source setting, not an engine line.
    choice(":SEARch:PATTern:SOURce[?]", kSources, CELL(search_pattern_src)),
    level(":SEARch:PATTern:LEVel[?]", 0, 0),
    pattern(":SEARch:PATTern:PATTern[?]", kPatternPattern, false),
};

#undef CELL
#undef PAIR

constexpr std::size_t kRowCount = sizeof kRows / sizeof kRows[0];

// ---------------------------------------------------------------- shared skeleton

bool digital_refused(int source) {
    if (source <= DECODE_SRC_LAST_ANALOG || source > DECODE_SRC_LAST)
        return false;
    const Logic_Analyzer_Control* la = Logic_Analyzer_Control::instance();
    return !(la && la->get_la_active(0));
}

double count_ns(scpi_search_timer t) { return t == scpi_search_timer::coarse ? SEARCH_COARSE_NS : SEARCH_FINE_NS; }

int pattern_row(const Row& r, SC& sc, scpi_context_t* ctx, int op, scpi_value_t* value) {
    if (!count_is(ctx, op == 0 ? 1 : 2))
        return -1;
    std::uint8_t code[kPatternSymbols] = {};
    if (r.duration)
        sc.get_search_duration_digital_code(code, sizeof code);
    else
        sc.get_search_digital_code(code, sizeof code);
    int source = 0;
    if (op == 0) {
        if (!scpi_param_get_enum(ctx, 0, &source)) {
            scpi_error_push(ctx, kErrDataOutOfRange);
            return -1;
        }
        if (digital_refused(source) || source < 0 || source >= kPatternSymbols)
            return -1;
        scpi_value_set_enum(value, code[source]);
        return 1;
    }
    scpi_main_lock lk(r.duration ? "scpi_search_duration_pattern" : "scpi_search_pattern_pattern");
    if (!lk.owns_lock())
        return -1;
    int symbol = 0;
    const int symbols = r.duration ? 2 : 4;
    // The list also holds the source names: a symbol must be a symbol's value and a source a
    // source's, which the positions of the two names tell apart only by their values.
    if (!scpi_param_get_enum(ctx, 0, &source) || !scpi_param_get_enum(ctx, 1, &symbol) || source < 0 ||
        source >= kPatternSymbols || symbol < 0 || symbol > symbols) {
        scpi_error_push(ctx, kErrDataOutOfRange);
        return -1;
    }
    if (digital_refused(source))
        return -1;
    // One edge per pattern: a new edge turns the old one into don't care.
    if (!r.duration && (symbol == 3 || symbol == 4))
        for (auto& c : code)
            if (c == 3 || c == 4)
                c = 2;
    code[source] = static_cast<std::uint8_t>(symbol);
    if (DecodeControl* dc = sc.decode())
        dc->set_decode_src(SEARCH_BUS, 0, static_cast<std::uint8_t>(source), true);
    if (r.duration)
        sc.set_search_duration_digital_code(code, sizeof code, true);
    else
        sc.set_search_digital_code(code, sizeof code, true);
    return 1;
}

int run_row(const Row& r, scpi_context_t* ctx, int op, scpi_value_t* value) {
    if (r.kind == Kind::custom)
        return r.own(ctx, op, value);
    SC* sc = SC::instance();
    if (!sc)
        return -1;
    if (r.kind == Kind::pattern)
        return pattern_row(r, *sc, ctx, op, value);
    DecodeControl* dc = sc->decode();
    if ((r.kind == Kind::source || r.kind == Kind::level) && !dc)
        return -1;
    if (!count_is(ctx, op == 0 ? 0 : 1))
        return -1;
    if (op == 0) {
        switch (r.kind) {
        case Kind::choice: scpi_value_set_enum(value, static_cast<int>(r.get(*sc))); return 1;
        case Kind::time:
            scpi_value_set_double(value, static_cast<double>(r.get(*sc)) * count_ns(r.timer) / 1e9, 0);
            return 1;
        case Kind::pair_time:
            scpi_value_set_double(value, static_cast<double>((sc->*r.get_pair)(r.index)) * count_ns(r.timer) / 1e9, 0);
            return 1;
        case Kind::source: scpi_value_set_enum(value, dc->get_decode_src(SEARCH_BUS, r.row)); return 1;
        case Kind::level: {
            const int source = dc->get_decode_src(SEARCH_BUS, r.row);
            double volts = 0;
            if (source <= DECODE_SRC_LAST_ANALOG)
                dc->bus_calc_voltage(source, r.threshold, &volts);
            scpi_value_set_double(value, volts, 0);
            return 1;
        }
        default: return -1;
        }
    }
    scpi_main_lock lk(r.kind == Kind::level ? "scpi_search_level_multiple_sources" : r.pattern);
    if (!lk.owns_lock())
        return -1;
    switch (r.kind) {
    case Kind::choice: {
        int v = 0;
        if (!scpi_param_get_enum(ctx, 0, &v) || (r.refuse_above >= 0 && v > r.refuse_above))
            break;
        return r.set(*sc, v);
    }
    case Kind::time:
    case Kind::pair_time: {
        double v = 0;
        if (!scpi_param_get_double(ctx, 0, &v))
            break;
        const auto counts = static_cast<std::uint64_t>(scpi_search_time_to_counts(r.timer, v));
        if (r.kind == Kind::time)
            r.set(*sc, static_cast<long long>(counts));
        else
            (sc->*r.set_pair)(r.index, counts, true);
        return 1;
    }
    case Kind::source: {
        int v = 0;
        if (!scpi_param_get_enum(ctx, 0, &v))
            break;
        if (digital_refused(v))
            return -1;
        dc->set_decode_src(SEARCH_BUS, r.row, static_cast<std::uint8_t>(v), true);
        return 1;
    }
    case Kind::level: {
        double volts = 0;
        if (!scpi_param_get_double(ctx, 0, &volts))
            break;
        const int source = dc->get_decode_src(SEARCH_BUS, r.row);
        int code = 0;
        if (scpi_decode_level_code(source, volts, &code))
            dc->set_bus_pos(source, r.threshold, code, true);
        return 1;
    }
    default: return 1;
    }
    scpi_error_push(ctx, kErrDataOutOfRange);
    return -1;
}

// What a row's numbers measure, by its kind: the dispatcher refuses a unit of another quantity.
// The numbers of the rows with handlers of their own are an event's index and an edge count.
constexpr std::uint64_t quantity_of(const Row& r) {
    switch (r.kind) {
    case Kind::time:
    case Kind::pair_time: return SCPI_UNIT_SECOND;
    case Kind::level: return SCPI_UNIT_VOLT;
    case Kind::pattern: return SCPI_QTY_TEXT;
    default: return SCPI_QTY_COUNT;
    }
}

constexpr scpi_cmd_entry_t entry_of(const Row& r, scpi_handler_t h) {
    const std::uint32_t flags = r.flags ? r.flags : r.choices ? SCPI_FLAG_CHOICE : SCPI_FLAG_VALUE;
    return {r.pattern, scpi_dispatch, h, flags, r.choice_count, r.choices, 0, nullptr, quantity_of(r)};
}

const std::array<scpi_cmd_entry_t, kRowCount + 1> kTable = make_row_table<kRows, run_row, entry_of>();

// ---------------------------------------------------------------- rows of their own

// A switch of bus 4 (the search engine): its decoding or its event list.
int bus4_switch(scpi_context_t* ctx, int op, scpi_value_t* value, bool event_list) {
    DecodeControl* dc = SC::instance() ? SC::instance()->decode() : DecodeControl::instance();
    if (!dc)
        return -1;
    if (!count_is(ctx, op == 0 ? 0 : 1))
        return -1;
    if (op == 0) {
        scpi_value_set_enum(value, event_list ? dc->get_event_list_switch(SEARCH_BUS) : dc->get_bus_switch(SEARCH_BUS));
        return 1;
    }
    scpi_main_lock lk(event_list ? "scpi_search_event" : "scpi_search_enable");
    if (!lk.owns_lock())
        return -1;
    int v = 0;
    if (!scpi_param_get_enum(ctx, 0, &v)) {
        scpi_error_push(ctx, kErrDataOutOfRange);
        return -1;
    }
    if (event_list)
        dc->set_event_list_switch(SEARCH_BUS, v ? DECODE_ON : DECODE_OFF, true);
    else
        dc->set_decode_bus_switch(SEARCH_BUS, v != 0, true);
    return 1;
}

int search_enable(scpi_context_t* ctx, int op, scpi_value_t* value) { return bus4_switch(ctx, op, value, false); }
int search_event(scpi_context_t* ctx, int op, scpi_value_t* value) { return bus4_switch(ctx, op, value, true); }

int search_copy(scpi_context_t* ctx, int op, scpi_value_t*) {
    SC* sc = SC::instance();
    if (!sc)
        return -1;
    if (!count_is(ctx, op == 0 ? 0 : 1))
        return -1;
    if (op == 0) {
        // A copy is an action: there is no direction to report.
        scpi_error_push(ctx, kErrSettingsConflict);
        return -1;
    }
    scpi_main_lock lk("scpi_search_copy");
    if (!lk.owns_lock())
        return -1;
    int v = 0;
    if (!scpi_param_get_enum(ctx, 0, &v)) {
        scpi_error_push(ctx, kErrDataOutOfRange);
        return -1;
    }
    if (v == 0)
        sc->copy_to_trigger();
    else
        sc->copy_from_trigger();
    return 1;
}

int search_nth_edge(scpi_context_t* ctx, int op, scpi_value_t* value) {
    SC* sc = SC::instance();
    if (!sc)
        return -1;
    if (!count_is(ctx, op == 0 ? 0 : 1))
        return -1;
    if (op == 0) {
        scpi_value_set_int(value, static_cast<int>(sc->get_search_nth_edge_num()), 0);
        return 1;
    }
    scpi_main_lock lk("scpi_search_nth_edge");
    if (!lk.owns_lock())
        return -1;
    int v = 0;
    if (!scpi_param_get_int(ctx, 0, &v)) {
        scpi_error_push(ctx, kErrDataOutOfRange);
        return -1;
    }
    sc->set_search_nth_edge_num(static_cast<std::uint32_t>(v < 1 ? 1 : v > 65535 ? 65535 : v), true);
    return 1;
}

int search_event_data(scpi_context_t* ctx, int op, scpi_value_t*) {
    if (!count_is(ctx, 0) || op != 0)
        return -1;
    scpi_main_lock lk("scpi_search_event_data");
    if (!lk.owns_lock())
        return -1;
    SC* sc = SC::instance();
    search_mark* mark = search_mark::get_instance();
    if (!sc)
        return -1;
    // Rows are written as far as the whole reply limit takes them.
    scpi_reply_grow(ctx, SIZE_MAX);
    char* out = scpi_block_begin(ctx, 0);
    if (!out)
        return -1;
    std::vector<search_record> events;
    if (mark)
        mark->load_total_search_data(events);
    DATA_ZOOM_INFO info;
    const SearchLinks& l = sc->links();
    const int ch = l.current_channel ? l.current_channel() : 0;
    if (!l.source_info || !l.source_info(ch, &info))
        info = DATA_ZOOM_INFO{};
    const std::size_t room = scpi_reply_room(ctx) - scpi_block_header_len - 2;
    std::string payload;
    if (!search_event_payload(sc->get_search_type(), search_export_events(events), info.SampleTime, info.Trigger,
                              room, &payload)) {
        scpi_error_push_reply_full(ctx);
        return -1;
    }
    std::memcpy(out, payload.data(), payload.size());
    return scpi_block_end(ctx, payload.size(), true);
}

} // namespace

unsigned long long scpi_search_time_to_counts(scpi_search_timer timer, double seconds) {
    const double ns = seconds * 1e9;
    const bool below_any = !(ns == ns);
    switch (timer) {
    case scpi_search_timer::pulse:
        if (below_any || ns < 0.8)
            return 1;
        if (ns > 4e9)
            return 2500000000ull;
        return static_cast<unsigned long long>(ns / SEARCH_FINE_NS + 0.5);
    case scpi_search_timer::slope:
        if (below_any || ns < 6.4)
            return 4;
        if (ns > 1e9)
            return 625000000ull;
        return static_cast<unsigned long long>(ns / SEARCH_FINE_NS + 0.5);
    case scpi_search_timer::coarse:
        if (below_any || ns < 3.2)
            return 1;
        if (ns > 1e10)
            return 1562500000ull;
        return static_cast<unsigned long long>(ns / SEARCH_COARSE_NS + 0.5);
    }
    return 1;
}

bool search_event_payload(int mode, const std::vector<search_record>& events, double sample_ps, long long trigger,
                          std::size_t room, std::string* payload) {
    if (!payload)
        return false;
    payload->clear();
    const char* name = "";
    for (const scpi_choice_t& c : kModes)
        if (c.value == mode) {
            name = c.name;
            break;
        }
    char line[64];
    std::snprintf(line, sizeof line, "%s,%s", name, "\nindex,time,\n");
    *payload = line;
    if (payload->size() > room)
        return false;
    for (const search_record& e : events) {
        const double t = static_cast<double>(static_cast<long long>(e.start) - trigger) * sample_ps / 1e12;
        const int n = std::snprintf(line, sizeof line, "%d,%e,\n", static_cast<int>(e.number), t);
        if (payload->size() + static_cast<std::size_t>(n) > room)
            return false;
        payload->append(line, static_cast<std::size_t>(n));
    }
    return true;
}

const scpi_cmd_entry_t* scpi_search_table() { return kTable.data(); }
int scpi_search_table_size() { return static_cast<int>(kRowCount); }

void scpi_cmd_search_register() {
    static scpi_cmd_group group(":SEARch", kTable.data());
}
