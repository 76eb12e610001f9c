// The ":TANalysis" table, in the order the registry matches it. A row names its kind
// (E choice, N number, F single-precision number, I whole number, B bit string), the cell's
// getter and setter on the controller or an analyzer, and the bound rules that hold a limit
// against its partner (applied in the row's order, the last one winning). One generated entry
// function per row runs the shared skeleton; the counters, the result block, the switch and
// the bit strings have handlers of their own.
#include "plugins/scpi/scpi_cmd/scpi_cmd_tanalysis.h"

#include "plugins/timing_analyze/AnalyzeControl.h"
#include "plugins/timing_analyze/spi_analyzer/SPI_Analyzer.h"
#include "plugins/timing_analyze/bus_analyzers.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_record_common.h"
#include "plugins/scpi/scpi_app/scpi_cmd_registry.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_row_table.h"
#include "plugins/scpi/scpi_cmd/scpi_loop_hand_over.h"
#include "plugins/scpi/parser/scpi_dispatch.h"
#include "plugins/scpi/parser/scpi_error.h"
#include "plugins/scpi/scpi_app/scpi_main_lock.h"
#include "plugins/scpi/scpi_app/scpi_port.h"
#include "plugins/scpi/parser/scpi_units.h"
#include "plugins/scpi/parser/scpi_value.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

using namespace scpi_record_cmd;

namespace {

// Room for a bit string and its NUL; a longer text is refused, never cut.
constexpr std::size_t kBitsBuffer = 64;

const scpi_choice_t kSwitch[] = {{"0", 0}, {"1", 1}, {"OFF", 0}, {"ON", 1}};
const scpi_choice_t kType[] = {{"I2C", 0}, {"SPI", 1}, {"CAN", 2}, {"IIS", 3}};
const scpi_choice_t kOperate[] = {{"RUN", 0}, {"STOP", 1}};
const scpi_choice_t kStopQualifier[] = {{"NONe", 0}, {"FAIL", 1}, {"TOTal", 2}, {"NON", 0}, {"TOT", 2}};
const scpi_choice_t kChannels[] = {{"CHANnel1", 0}, {"CHANnel2", 1}, {"CHANnel3", 2}, {"CHANnel4", 3},
                                   {"CHAN1", 0},    {"CHAN2", 1},    {"CHAN3", 2},    {"CHAN4", 3}};
const scpi_choice_t kChannelsOrNone[] = {{"CHANnel1", 0}, {"CHANnel2", 1}, {"CHANnel3", 2},
                                         {"CHANnel4", 3}, {"NONE", 4},     {"CHAN1", 0},
                                         {"CHAN2", 1},    {"CHAN3", 2},    {"CHAN4", 3}};
const scpi_choice_t kIicSpeed[] = {{"STANdard", 0}, {"FAST", 1}, {"HIGH", 2}};
const scpi_choice_t kIicScreening[] = {{"NONe", 0}, {"ADDR", 1}, {"ADDRR", 2}, {"ADDRW", 3}};
const scpi_choice_t kAddressWidth[] = {{"7", 0}, {"10", 1}};
const scpi_choice_t kCanType[] = {{"L", 0}, {"H", 1}, {"DIFF", 2}};
const scpi_choice_t kCanScreening[] = {{"NONE", 0}, {"STANdard", 1}, {"EXTended", 2}, {"STAN", 1}, {"EXT", 2}};
const scpi_choice_t kBitTimeError[] = {{"0.35", 0}, {"0.45", 1}, {"0.5", 2}};
const scpi_choice_t kSlope[] = {{"POSitive", 0}, {"NEGative", 1}, {"POS", 0}, {"NEG", 1}};
const scpi_choice_t kSender[] = {{"MASTer", 0}, {"SLAVe", 1}};

enum class Kind { E, N, F, I, custom };

// ge: x >= P + m; le: x <= P - m; ge_half: x >= half(P); le_half: x <= half(P) - m.
enum class Rule { ge, le, ge_half, le_half };

struct Bound {
    Rule rule = Rule::ge;
    double (*partner)() = nullptr;
    double margin = 0;
};

struct Row {
    const char* pattern;
    Kind kind;
    bool (*ready)() = nullptr;
    const scpi_choice_t* choices = nullptr;
    std::uint32_t choice_count = 0;
    double (*get)() = nullptr;
    void (*set)(double) = nullptr;
    Bound bounds[2] = {};
    int bound_count = 0;
    scpi_handler_t own = nullptr;
    std::uint32_t flags = SCPI_FLAG_VALUE;
    // What the row's numbers measure (scpi_units.h): the dispatcher refuses another unit.
    std::uint64_t quantity = SCPI_QTY_UNNAMED;
};

bool control_ready() { return AnalyzeControl::instance() != nullptr; }
bool spi_ready() { return SPI_Analyzer::instance() != nullptr; }
bool always() { return true; }

AnalyzeControl& ctl() { return *AnalyzeControl::instance(); }
IIC_Analyzer& iic() { return *IIC_Analyzer::instance(); }
CAN_Analyzer& can() { return *CAN_Analyzer::instance(); }
SPI_Analyzer& spi() { return *SPI_Analyzer::instance(); }
IIS_Analyzer& iis() { return *IIS_Analyzer::instance(); }

template <std::size_t N>
constexpr Row choice(const char* p, bool (*ready)(), const scpi_choice_t (&c)[N], double (*g)(),
                     void (*s)(double)) {
    Row r{p, Kind::E, ready, c, static_cast<std::uint32_t>(N), g, s};
    r.flags = SCPI_FLAG_CHOICE;
    return r;
}
constexpr Row value(const char* p, Kind k, std::uint64_t quantity, bool (*ready)(), double (*g)(), void (*s)(double),
                    Bound a = {}, Bound b = {}) {
    Row r{p, k, ready, nullptr, 0, g, s};
    r.quantity = quantity;
    r.bounds[0] = a;
    r.bounds[1] = b;
    r.bound_count = a.partner ? (b.partner ? 2 : 1) : 0;
    return r;
}
constexpr Row custom(const char* p, scpi_handler_t h, std::uint64_t quantity) {
    Row r{p, Kind::custom, always};
    r.own = h;
    r.quantity = quantity;
    return r;
}
template <std::size_t N>
constexpr Row custom(const char* p, scpi_handler_t h, const scpi_choice_t (&c)[N]) {
    Row r{p, Kind::custom, always, c, static_cast<std::uint32_t>(N)};
    r.own = h;
    r.flags = SCPI_FLAG_CHOICE;
    return r;
}
constexpr Bound ge(double (*p)(), double m) { return {Rule::ge, p, m}; }
constexpr Bound le(double (*p)(), double m) { return {Rule::le, p, m}; }
constexpr Bound ge_half(double (*p)()) { return {Rule::ge_half, p, 0}; }
constexpr Bound le_half(double (*p)(), double m) { return {Rule::le_half, p, m}; }

#define GET(obj, expr) []() -> double { return static_cast<double>(obj().expr); }
#define SET(obj, call, T) [](double v) { obj().call(static_cast<T>(v), true); }
#define CELL(obj, n, T) GET(obj, get_##n()), SET(obj, set_##n, T)

int timing_enable(scpi_context_t* ctx, int op, scpi_value_t* value);
int timing_pf_reset(scpi_context_t* ctx, int op, scpi_value_t* value);
int timing_pf_result(scpi_context_t* ctx, int op, scpi_value_t* value);
int timing_result(scpi_context_t* ctx, int op, scpi_value_t* value);
int timing_param_default(scpi_context_t* ctx, int op, scpi_value_t* value);
int timing_i2c_address(scpi_context_t* ctx, int op, scpi_value_t* value);
int timing_i2c_quality(scpi_context_t* ctx, int op, scpi_value_t* value);
int timing_can_frame_id(scpi_context_t* ctx, int op, scpi_value_t* value);

constexpr double kVolt = 0.001, kSecond = 1e-9, kHertz = 1;

const Row kRows[] = {
    // Common commands.
    custom(":TANalysis:ENABle[?]", timing_enable, kSwitch),
    choice(":TANalysis:TYPe[?]", control_ready, kType, GET(ctl, get_analyze_type()),
           SET(ctl, set_analyze_type, eAnalyzeType)),
    choice(":TANalysis:PF:OPERate[?]", control_ready, kOperate, GET(ctl, get_pause_state()),
           SET(ctl, set_pause_state, int)),
    custom(":TANalysis:PF:RESet", timing_pf_reset, SCPI_QTY_NONE),
    choice(":TANalysis:PF:STOP:QUALifier[?]", control_ready, kStopQualifier, GET(ctl, get_stop_condition()),
           SET(ctl, set_stop_condition, eAnalyzeStopCondition)),
    value(":TANalysis:PF:FAILcount[?]", Kind::I, SCPI_QTY_COUNT, control_ready, CELL(ctl, failnum, int)),
    value(":TANalysis:PF:TOTalcount[?]", Kind::I, SCPI_QTY_COUNT, control_ready, CELL(ctl, totalnum, int)),
    custom(":TANalysis:PF:RESult?", timing_pf_result, SCPI_QTY_NONE),
    custom(":TANalysis:RESult?", timing_result, SCPI_QTY_NONE),
    custom(":TANalysis:PARam:DEFault", timing_param_default, SCPI_QTY_NONE),
    choice(":TANalysis:RESult:ENABle[?]", control_ready, kSwitch, GET(ctl, get_result_switch()),
           SET(ctl, set_result_switch, eAnalyzeSwitch)),

    // I2C.
    choice(":TANalysis:I2C:SDA[?]", always, kChannels, CELL(iic, sda_source, std::int16_t)),
    choice(":TANalysis:I2C:SCL[?]", always, kChannels, CELL(iic, scl_source, std::int16_t)),
    choice(":TANalysis:I2C:SPEed[?]", always, kIicSpeed, CELL(iic, speed, eAnalyzeIICSpeed)),
    choice(":TANalysis:I2C:SCReening[?]", always, kIicScreening, CELL(iic, screening, eAnalyzeIICScreening)),
    choice(":TANalysis:I2C:AWIDth[?]", always, kAddressWidth, CELL(iic, address_length, std::int16_t)),
    custom(":TANalysis:I2C:ADDRess[?]", timing_i2c_address, SCPI_QTY_COUNT),
    custom(":TANalysis:I2C:QUALity[?]", timing_i2c_quality, kSwitch),
    value(":TANalysis:I2C:LEVel[?]", Kind::N, SCPI_UNIT_VOLT, always, CELL(iic, level, double),
          le(GET(iic, get_vih_max()), kVolt), ge(GET(iic, get_vih_min()), kVolt)),
    value(":TANalysis:I2C:VIH:MAX[?]", Kind::N, SCPI_UNIT_VOLT, always, CELL(iic, vih_max, double),
          ge(GET(iic, get_level()), kVolt)),
    value(":TANalysis:I2C:VIH:MIN[?]", Kind::N, SCPI_UNIT_VOLT, always, CELL(iic, vih_min, double),
          le(GET(iic, get_level()), kVolt), ge_half(GET(iic, get_level()))),
    value(":TANalysis:I2C:VIL:MAX[?]", Kind::N, SCPI_UNIT_VOLT, always, CELL(iic, vil_max, double),
          le_half(GET(iic, get_level()), kVolt)),
    value(":TANalysis:I2C:VIL:MIN[?]", Kind::N, SCPI_UNIT_VOLT, always, CELL(iic, vil_min, double)),
    value(":TANalysis:I2C:THIGH:MIN[?]", Kind::N, SCPI_UNIT_SECOND, always, CELL(iic, high_time_min, double)),
    value(":TANalysis:I2C:TLOW:MIN[?]", Kind::N, SCPI_UNIT_SECOND, always, CELL(iic, low_time_min, double)),
    value(":TANalysis:I2C:TR:MAX[?]", Kind::N, SCPI_UNIT_SECOND, always, CELL(iic, rising_time_max, double)),
    value(":TANalysis:I2C:TR:MIN[?]", Kind::N, SCPI_UNIT_SECOND, always, CELL(iic, rising_time_min, double)),
    value(":TANalysis:I2C:TF:MAX[?]", Kind::N, SCPI_UNIT_SECOND, always, CELL(iic, falling_time_max, double)),
    value(":TANalysis:I2C:TF:MIN[?]", Kind::N, SCPI_UNIT_SECOND, always, CELL(iic, falling_time_min, double)),
    value(":TANalysis:I2C:TSUSTA:MIN[?]", Kind::N, SCPI_UNIT_SECOND, always, CELL(iic, start_setup_time, double)),
    value(":TANalysis:I2C:TSUDAT:MIN[?]", Kind::N, SCPI_UNIT_SECOND, always, CELL(iic, data_setup_time, double)),
    value(":TANalysis:I2C:TSUSTO:MIN[?]", Kind::N, SCPI_UNIT_SECOND, always, CELL(iic, stop_setup_time, double)),
    value(":TANalysis:I2C:THDSTA:MIN[?]", Kind::N, SCPI_UNIT_SECOND, always, CELL(iic, start_hold_time, double)),
    value(":TANalysis:I2C:THDDAT:MIN[?]", Kind::N, SCPI_UNIT_SECOND, always, CELL(iic, data_hold_time_min, double)),
    value(":TANalysis:I2C:THDDAT:MAX[?]", Kind::N, SCPI_UNIT_SECOND, always, CELL(iic, data_hold_time_max, double)),
    value(":TANalysis:I2C:TBUF:MIN[?]", Kind::N, SCPI_UNIT_SECOND, always, CELL(iic, buffer_time, double)),
    value(":TANalysis:I2C:FREQuency:DEV[?]", Kind::F, SCPI_QTY_PERCENT, always, CELL(iic, frequency_deviation, float)),
    value(":TANalysis:I2C:THReshold:HIGH[?]", Kind::F, SCPI_QTY_PERCENT, always, CELL(iic, threshold_high, float),
          ge(GET(iic, get_threshold_low()), 10)),
    value(":TANalysis:I2C:THReshold:LOW[?]", Kind::F, SCPI_QTY_PERCENT, always, CELL(iic, threshold_low, float),
          le(GET(iic, get_threshold_high()), 10)),
    value(":TANalysis:I2C:OVERshoot[?]", Kind::N, SCPI_UNIT_VOLT, always, CELL(iic, overshoot, double)),
    value(":TANalysis:I2C:MONot[?]", Kind::N, SCPI_UNIT_VOLT, always, CELL(iic, monot, double)),

    // SPI.
    choice(":TANalysis:SPI:SCK[?]", spi_ready, kChannels, CELL(spi, sck_src, std::int16_t)),
    // The three line setters also record whether the line is connected (source 4: none).
    choice(":TANalysis:SPI:CS[?]", spi_ready, kChannelsOrNone, CELL(spi, cs_src, std::int16_t)),
    choice(":TANalysis:SPI:SDI[?]", spi_ready, kChannelsOrNone, CELL(spi, sdi_src, std::int16_t)),
    choice(":TANalysis:SPI:SDO[?]", spi_ready, kChannelsOrNone, CELL(spi, sdo_src, std::int16_t)),
    choice(":TANalysis:SPI:SLOPe[?]", spi_ready, kSlope, CELL(spi, edge, eAanlyzeEdge)),
    value(":TANalysis:SPI:LEVel[?]", Kind::N, SCPI_UNIT_VOLT, spi_ready, CELL(spi, level, double),
          le(GET(spi, get_vih_max()), kVolt), ge(GET(spi, get_vih_min()), kVolt)),
    value(":TANalysis:SPI:VIH:MAX[?]", Kind::N, SCPI_UNIT_VOLT, spi_ready, CELL(spi, vih_max, double),
          ge(GET(spi, get_level()), kVolt)),
    value(":TANalysis:SPI:VIH:MIN[?]", Kind::N, SCPI_UNIT_VOLT, spi_ready, CELL(spi, vih_min, double),
          le(GET(spi, get_level()), kVolt), ge_half(GET(spi, get_level()))),
    value(":TANalysis:SPI:VIL:MAX[?]", Kind::N, SCPI_UNIT_VOLT, spi_ready, CELL(spi, vil_max, double),
          le_half(GET(spi, get_level()), kVolt)),
    value(":TANalysis:SPI:VIL:MIN[?]", Kind::N, SCPI_UNIT_VOLT, spi_ready, CELL(spi, vil_min, double)),
    value(":TANalysis:SPI:THIGH:MIN[?]", Kind::N, SCPI_UNIT_SECOND, spi_ready, CELL(spi, high_time, double)),
    value(":TANalysis:SPI:TLOW:MIN[?]", Kind::N, SCPI_UNIT_SECOND, spi_ready, CELL(spi, low_time, double)),
    value(":TANalysis:SPI:TR:MAX[?]", Kind::N, SCPI_UNIT_SECOND, spi_ready, CELL(spi, rise_time, double)),
    value(":TANalysis:SPI:TF:MAX[?]", Kind::N, SCPI_UNIT_SECOND, spi_ready, CELL(spi, fall_time, double)),
    value(":TANalysis:SPI:TSUCS:MIN[?]", Kind::N, SCPI_UNIT_SECOND, spi_ready, CELL(spi, cs_su, double)),
    value(":TANalysis:SPI:THDCS:MIN[?]", Kind::N, SCPI_UNIT_SECOND, spi_ready, CELL(spi, cs_hd, double)),
    value(":TANalysis:SPI:TSUSDI:MIN[?]", Kind::N, SCPI_UNIT_SECOND, spi_ready, CELL(spi, sdi_su, double)),
    value(":TANalysis:SPI:THDSDI:MIN[?]", Kind::N, SCPI_UNIT_SECOND, spi_ready, CELL(spi, sdi_hd, double)),
    value(":TANalysis:SPI:TVSDO:MAX[?]", Kind::N, SCPI_UNIT_SECOND, spi_ready, CELL(spi, sdo_avl, double)),
    value(":TANalysis:SPI:THDSDO:MIN[?]", Kind::N, SCPI_UNIT_SECOND, spi_ready, CELL(spi, sdo_hd, double)),
    choice(":TANalysis:SPI:TDISSDO[?]", spi_ready, kSwitch, CELL(spi, sdo_dis_switch, eAnalyzeSwitch)),
    value(":TANalysis:SPI:TDISSDO:MIN[?]", Kind::N, SCPI_UNIT_SECOND, spi_ready, CELL(spi, sdo_dis_time, double)),
    choice(":TANalysis:SPI:SPEed:FILter[?]", spi_ready, kSwitch, CELL(spi, speed_filter, eAnalyzeSwitch)),
    value(":TANalysis:SPI:FREQuency:MAX[?]", Kind::N, SCPI_UNIT_HERTZ, spi_ready, CELL(spi, speed_max, double),
          ge(GET(spi, get_speed_min()), kHertz)),
    value(":TANalysis:SPI:FREQuency:MIN[?]", Kind::N, SCPI_UNIT_HERTZ, spi_ready, CELL(spi, speed_min, double),
          le(GET(spi, get_speed_max()), kHertz)),
    value(":TANalysis:SPI:THReshold:HIGH[?]", Kind::F, SCPI_QTY_PERCENT, spi_ready, CELL(spi, threshold_high, float),
          ge(GET(spi, get_threshold_low()), 10)),
    value(":TANalysis:SPI:THReshold:LOW[?]", Kind::F, SCPI_QTY_PERCENT, spi_ready, CELL(spi, threshold_low, float),
          le(GET(spi, get_threshold_high()), 10)),
    value(":TANalysis:SPI:OVERshoot[?]", Kind::N, SCPI_UNIT_VOLT, spi_ready, CELL(spi, overshoot, double)),

    // CAN.
    choice(":TANalysis:CAN:SOURce[?]", always, kChannels, CELL(can, source, std::int16_t)),
    // The signal type brings its voltage window before it is stored.
    choice(":TANalysis:CAN:STYPe[?]", always, kCanType, CELL(can, type, eAnalyzeCANType)),
    // A negative rate means nothing as a rate: it takes the lowest one instead of wrapping.
    value(":TANalysis:CAN:BAUDrate[?]", Kind::I, SCPI_UNIT_HERTZ, always, GET(can, get_bit_rate()),
          [](double v) { can().set_bit_rate(static_cast<std::uint32_t>(std::max(v, 0.0)), true); }),
    choice(":TANalysis:CAN:SCReening[?]", always, kCanScreening, CELL(can, screening, eAnalyzeCanScreening)),
    custom(":TANalysis:CAN:FRAMe:ID[?]", timing_can_frame_id, SCPI_QTY_COUNT),
    choice(":TANalysis:CAN:BTERror[?]", always, kBitTimeError, CELL(can, bit_time_diff, eAnalyzeCanBitTimeDiff)),
    value(":TANalysis:CAN:DOMInant:MAX[?]", Kind::N, SCPI_UNIT_SECOND, always, CELL(can, dominant_max, double),
          ge(GET(can, get_dominant_min()), kVolt)),
    value(":TANalysis:CAN:DOMInant:MIN[?]", Kind::N, SCPI_UNIT_SECOND, always, CELL(can, dominant_min, double),
          le(GET(can, get_dominant_max()), kVolt)),
    value(":TANalysis:CAN:RECessive:MAX[?]", Kind::N, SCPI_UNIT_SECOND, always, CELL(can, rescessive_max, double),
          ge(GET(can, get_recessive_min()), kVolt)),
    value(":TANalysis:CAN:RECessive:MIN[?]", Kind::N, SCPI_UNIT_SECOND, always, CELL(can, recessive_min, double),
          le(GET(can, get_rescessive_max()), kVolt)),
    value(":TANalysis:CAN:THReshold[?]", Kind::F, SCPI_QTY_PERCENT, always, CELL(can, threshold, float)),

    // I2S.
    choice(":TANalysis:IIS:SCL[?]", always, kChannels, CELL(iis, sck_src, std::int16_t)),
    choice(":TANalysis:IIS:SWS[?]", always, kChannels, CELL(iis, ws_src, std::int16_t)),
    choice(":TANalysis:IIS:SDA[?]", always, kChannels, CELL(iis, sd_src, std::int16_t)),
    choice(":TANalysis:IIS:SENDer[?]", always, kSender, CELL(iis, sender, eAnalyzeIISSender)),
    value(":TANalysis:IIS:LEVel[?]", Kind::N, SCPI_UNIT_VOLT, always, CELL(iis, level, double),
          le(GET(iis, get_vih_max()), kVolt), ge(GET(iis, get_vih_min()), kVolt)),
    value(":TANalysis:IIS:VIH:MAX[?]", Kind::N, SCPI_UNIT_VOLT, always, CELL(iis, vih_max, double),
          ge(GET(iis, get_level()), kVolt)),
    value(":TANalysis:IIS:VIH:MIN[?]", Kind::N, SCPI_UNIT_VOLT, always, CELL(iis, vih_min, double),
          le(GET(iis, get_level()), kVolt), ge_half(GET(iis, get_level()))),
    value(":TANalysis:IIS:VIL:MAX[?]", Kind::N, SCPI_UNIT_VOLT, always, CELL(iis, vil_max, double),
          le_half(GET(iis, get_level()), kVolt)),
    value(":TANalysis:IIS:VIL:MIN[?]", Kind::N, SCPI_UNIT_VOLT, always, CELL(iis, vil_min, double)),
    value(":TANalysis:IIS:TJITter:MAX[?]", Kind::N, SCPI_UNIT_SECOND, always, CELL(iis, jitter, double)),
    value(":TANalysis:IIS:THIGH:MIN[?]", Kind::N, SCPI_UNIT_SECOND, always, CELL(iis, high_time, double)),
    value(":TANalysis:IIS:TLOW:MIN[?]", Kind::N, SCPI_UNIT_SECOND, always, CELL(iis, low_time, double)),
    value(":TANalysis:IIS:TR:MAX[?]", Kind::N, SCPI_UNIT_SECOND, always, CELL(iis, rising_time, double)),
    value(":TANalysis:IIS:TF:MAX[?]", Kind::N, SCPI_UNIT_SECOND, always, CELL(iis, falling_time, double)),
    value(":TANalysis:IIS:TSU:MIN[?]", Kind::N, SCPI_UNIT_SECOND, always, CELL(iis, setup_time, double)),
    value(":TANalysis:IIS:THD:MIN[?]", Kind::N, SCPI_UNIT_SECOND, always, CELL(iis, hold_time, double)),
    value(":TANalysis:IIS:THDelay:MAX[?]", Kind::N, SCPI_UNIT_SECOND, always, CELL(iis, hold_time_delay, double)),
    value(":TANalysis:IIS:TDelay:MAX[?]", Kind::N, SCPI_UNIT_SECOND, always, CELL(iis, delay_max, double),
          ge(GET(iis, get_delay_min()), kSecond)),
    value(":TANalysis:IIS:TDelay:MIN[?]", Kind::N, SCPI_UNIT_SECOND, always, CELL(iis, delay_min, double),
          le(GET(iis, get_delay_max()), kSecond)),
    value(":TANalysis:IIS:THReshold:HIGH[?]", Kind::F, SCPI_QTY_PERCENT, always, CELL(iis, high_thres, float),
          ge(GET(iis, get_low_thres()), 10), ge(GET(iis, get_mid_thres()), 1)),
    value(":TANalysis:IIS:THReshold:MID[?]", Kind::F, SCPI_QTY_PERCENT, always, CELL(iis, mid_thres, float),
          le(GET(iis, get_high_thres()), 1), ge(GET(iis, get_low_thres()), 1)),
    value(":TANalysis:IIS:THReshold:LOW[?]", Kind::F, SCPI_QTY_PERCENT, always, CELL(iis, low_thres, float),
          le(GET(iis, get_mid_thres()), 1), le(GET(iis, get_high_thres()), 10)),
    value(":TANalysis:IIS:OVERshoot[?]", Kind::N, SCPI_UNIT_VOLT, always, CELL(iis, overshoot, double)),
    value(":TANalysis:IIS:MONot[?]", Kind::N, SCPI_UNIT_VOLT, always, CELL(iis, monot, double)),
};
constexpr std::size_t kRowCount = sizeof kRows / sizeof kRows[0];
static_assert(kRowCount == 104, "the group has 104 entries");

#undef CELL
#undef SET
#undef GET

// Half the logic level, to the millivolt (halves away from zero).
double half_level(double level) { return std::round(level * 0.5 * 1000.0) / 1000.0; }

double apply_bounds(const Row& r, double x) {
    const bool single = r.kind == Kind::F;
    for (int i = 0; i < r.bound_count; ++i) {
        const Bound& b = r.bounds[i];
        const double p = b.partner();
        double limit = 0;
        switch (b.rule) {
        case Rule::ge:
        case Rule::le: {
            const double m = b.rule == Rule::ge ? b.margin : -b.margin;
            limit = single ? static_cast<double>(static_cast<float>(p) + static_cast<float>(m)) : p + m;
            break;
        }
        case Rule::ge_half: limit = half_level(p); break;
        case Rule::le_half: limit = half_level(p) - b.margin; break;
        }
        if (b.rule == Rule::ge || b.rule == Rule::ge_half)
            x = std::max(x, limit);
        else
            x = std::min(x, limit);
    }
    return x;
}

int run_row(const Row& r, scpi_context_t* ctx, int op, scpi_value_t* value) {
    if (r.kind == Kind::custom)
        return r.own(ctx, op, value);
    if (!r.ready())
        return -1;
    if (!count_is(ctx, op == 0 ? 0 : 1))
        return -1;
    if (op == 0) {
        const double v = r.get();
        switch (r.kind) {
        case Kind::E: scpi_value_set_enum(value, static_cast<int>(v)); break;
        case Kind::I: scpi_value_set_int(value, static_cast<int>(v), 0); break;
        default: scpi_value_set_double(value, v, 0); break;
        }
        return 1;
    }
    scpi_main_lock lk(r.pattern);
    if (!lk.owns_lock())
        return -1;
    double x = 0;
    if (r.kind == Kind::E) {
        int e = 0;
        if (!scpi_param_get_enum(ctx, 0, &e)) {
            scpi_error_push(ctx, kErrDataOutOfRange);
            return -1;
        }
        x = e;
    } else {
        if (!scpi_param_get_double(ctx, 0, &x) || std::isnan(x)) {
            scpi_error_push(ctx, kErrDataOutOfRange);
            return -1;
        }
        if (r.kind == Kind::I)
            x = std::trunc(std::clamp(x, -2147483648.0, 2147483647.0));
        x = apply_bounds(r, x);
        if (r.kind == Kind::F)
            x = static_cast<float>(std::clamp(x, -3.0e38, 3.0e38));
    }
    r.set(x);
    return 1;
}

// ----------------------------------------------------------------------- own handlers

int timing_enable(scpi_context_t* ctx, int op, scpi_value_t* value) {
    if (!control_ready() || !count_is(ctx, op == 0 ? 0 : 1))
        return -1;
    if (op == 0) {
        scpi_value_set_enum(value, ctl().get_analyze_state());
        return 1;
    }
    scpi_main_lock lk("scpi_timing_enable");
    if (!lk.owns_lock())
        return -1;
    int v = 0;
    if (!scpi_param_get_enum(ctx, 0, &v)) {
        scpi_error_push(ctx, kErrDataOutOfRange);
        return -1;
    }
    ctl().set_analyze_state(v, true);
    if (v != 0 && ctl().get_analyze_state() == ANALYZE_OFF) {
        // Refused (an FFT channel is shown): the prompt says why, the queue says it failed.
        scpi_error_push(ctx, kErrSettingsConflict);
        return -1;
    }
    return 1;
}

int timing_pf_reset(scpi_context_t*, int, scpi_value_t*) {
    if (!control_ready())
        return -1;
    scpi_main_lock lk("scpi_timing_pf_reset");
    if (!lk.owns_lock())
        return -1;
    ctl().reset_counts();
    return 1;
}

int timing_param_default(scpi_context_t*, int, scpi_value_t*) {
    if (!control_ready())
        return -1;
    scpi_main_lock lk("scpi_timing_param_default");
    if (!lk.owns_lock())
        return -1;
    ctl().set_param_default();
    return 1;
}

int timing_pf_result(scpi_context_t* ctx, int, scpi_value_t* value) {
    if (!control_ready() || !count_is(ctx, 0))
        return -1;
    char text[60] = {};
    const int n = std::snprintf(text, sizeof text, "%d,%d,%d,\r\n", ctl().get_pass_count(), ctl().get_fail_count(),
                                ctl().get_total_count());
    scpi_value_set_string(value, text, static_cast<unsigned>(n));
    return 1;
}

const char* choice_name(const scpi_choice_t* list, std::size_t n, int v) {
    for (std::size_t i = 0; i < n; ++i)
        if (list[i].value == v)
            return list[i].name;
    return "---";
}
template <std::size_t N>
const char* choice_name(const scpi_choice_t (&list)[N], int v) {
    return choice_name(list, N, v);
}

const char* verdict_text(int v) { return v == 1 ? "Pass" : v == 2 ? "Fail" : "---"; }

// Header line, column line and one line per row of the selected analyzer; limits are written
// maximum first.
std::string result_payload() {
    std::string head;
    std::vector<stAnalyzeResultItem> rows;
    switch (ctl().get_analyze_type()) {
    case ANALYZE_IIC:
        head = std::string("I2C,") + choice_name(kIicSpeed, iic().get_speed()) + "," +
               verdict_text(iic().get_result()) + ",\n";
        rows = iic().get_result_list();
        break;
    case ANALYZE_SPI:
        if (!spi_ready())
            return {};
        head = std::string("SPI,") + choice_name(kSlope, spi().get_edge()) + "," +
               verdict_text(spi().get_result_state()) + ",\n";
        rows = spi().get_plain_rows();
        break;
    case ANALYZE_CAN:
        head = std::string("CAN,") + verdict_text(can().get_result()) + ",\n";
        rows = can().get_result_list();
        break;
    case ANALYZE_IIS:
        head = std::string("IIS,") + choice_name(kSender, iis().get_sender()) + "," +
               verdict_text(iis().get_result()) + ",\n";
        rows = iis().get_result_list();
        break;
    case ANALYZE_RESET:
        head = std::string("RESET,") + verdict_text(Reset_Analyzer::instance()->get_result()) + ",\n";
        rows = Reset_Analyzer::instance()->get_result_list();
        break;
    }
    std::string out = head + "Index,Name,Param.Max,Param.Min,Value.Max,Value.Min,Value,Status,\n";
    for (const stAnalyzeResultItem& r : rows)
        for (const std::string* f : {&r.Index, &r.Name, &r.ParamMax, &r.ParamMin, &r.ValueMax, &r.ValueMin, &r.Value,
                                     &r.Status})
            out.append(*f).append(f == &r.Status ? ",\n" : ",");
    return out;
}

int timing_result(scpi_context_t* ctx, int, scpi_value_t*) {
    if (!control_ready() || !count_is(ctx, 0))
        return -1;
    // The analysis runs in the acquisition loop's frames: the rows are read with the main lock
    // held, by the loop itself when a long frame keeps the lock.
    std::string payload;
    if (!scpi_under_main_lock("scpi_timing_result", [&] { payload = result_payload(); }))
        return -1;
    char* dst = scpi_block_begin(ctx, payload.size());
    if (!dst)
        return -1;
    std::memcpy(dst, payload.data(), payload.size());
    return scpi_block_end(ctx, payload.size(), true);
}

// Reads a bit-string parameter: true with the digits when every character is 0 or 1. A text
// that is not quoted or too long for the buffer is refused with -222; one holding "X" or any
// other character is refused without an error of its own.
bool bits_parameter(scpi_context_t* ctx, char (&bits)[kBitsBuffer]) {
    if (!scpi_param_get_string(ctx, 0, bits, sizeof bits)) {
        scpi_error_push(ctx, kErrDataOutOfRange);
        return false;
    }
    for (const char* p = bits; *p; ++p)
        if (*p != '0' && *p != '1')
            return false;
    return true;
}

int timing_i2c_address(scpi_context_t* ctx, int op, scpi_value_t* value) {
    if (!count_is(ctx, op == 0 ? 0 : 1))
        return -1;
    if (op == 0) {
        char text[16] = {};
        iic().get_address_text(text);
        scpi_value_set_string(value, text, static_cast<unsigned>(std::strlen(text)));
        return 1;
    }
    scpi_main_lock lk("scpi_timing_i2c_address");
    if (!lk.owns_lock())
        return -1;
    char bits[kBitsBuffer] = {};
    if (!bits_parameter(ctx, bits))
        return -1;
    return iic().set_address_text(bits) ? 1 : -1;
}

int timing_can_frame_id(scpi_context_t* ctx, int op, scpi_value_t* value) {
    if (!count_is(ctx, op == 0 ? 0 : 1))
        return -1;
    if (op == 0) {
        const int screening = can().get_screening();
        const int digits = screening == CAN_SCREEN_STANDARD ? 11 : screening == CAN_SCREEN_EXTENDED ? 29 : 32;
        const std::uint32_t mask = digits == 11 ? 0x7FFu : digits == 29 ? 0x1FFFFFFFu : 0u;
        const std::uint32_t id = static_cast<std::uint32_t>(can().get_frame_id()) & mask;
        std::string text;
        for (int i = digits - 1; i >= 0; --i)
            text += (id >> i) & 1u ? '1' : '0';
        text += "\r\n";
        scpi_value_set_string(value, text.data(), static_cast<unsigned>(text.size()));
        return 1;
    }
    scpi_main_lock lk("scpi_timing_can_frame_id");
    if (!lk.owns_lock())
        return -1;
    char bits[kBitsBuffer] = {};
    if (!bits_parameter(ctx, bits))
        return -1;
    return can().set_frame_id_str(bits) ? 1 : -1;
}

// Accepted for compatibility and changes nothing; the query tells the analyzer's own switch.
int timing_i2c_quality(scpi_context_t*, int op, scpi_value_t* value) {
    if (op == 0)
        scpi_value_set_enum(value, iic().get_quality());
    return 1;
}

constexpr scpi_cmd_entry_t entry_of(const Row& r, scpi_handler_t h) {
    return {r.pattern, scpi_dispatch, h, r.flags, r.choice_count, r.choices, 0, nullptr, r.quantity};
}

const std::array<scpi_cmd_entry_t, kRowCount + 1> kTable = make_row_table<kRows, run_row, entry_of>();

} // namespace

void scpi_cmd_tanalysis_register() {
    static scpi_cmd_group group(":TANalysis", kTable.data(), 0);
}
