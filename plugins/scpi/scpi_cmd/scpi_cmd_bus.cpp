// The ":BUS#" table, in the order the registry matches it. Every row names a handler kind and
// its own data; one generated entry function per row runs the shared skeleton of its kind.
// Line sources belong to the bus and thresholds to the source channel, so rows of different
// protocols may read and write the same setting.
#include "plugins/scpi/scpi_cmd/scpi_cmd_bus.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "plugins/decode/DecodeControl.h"
#include "core/logic_analyzer/Logic_Analyzer_Control.h"
#include "core/vertical/YControl.h"
#include "plugins/decode/decode_enums.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_bus_data.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_record_common.h"
#include "plugins/scpi/scpi_app/scpi_cmd_registry.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_row_table.h"
#include "plugins/scpi/parser/scpi_dispatch.h"
#include "plugins/scpi/parser/scpi_error.h"
#include "plugins/scpi/scpi_app/scpi_main_lock.h"
#include "plugins/scpi/parser/scpi_units.h"
#include "plugins/scpi/parser/scpi_value.h"

using namespace scpi_record_cmd;

namespace {

using DC = DecodeControl;

constexpr int kBusCount = 4;
constexpr double kUnitsPerDiv = 500.0;

// ---------------------------------------------------------------- choice lists

const scpi_choice_t kSwitch[] = {{"0", 0}, {"1", 1}, {"OFF", 0}, {"ON", 1}};
const scpi_choice_t kTypes[] = {
    {"RS232", 0}, {"I2C", 1},  {"SPI", 2},   {"CAN", 3},   {"CANFD", 4},   {"LIN", 5},
    {"FR", 6},    {"AUDio", 7}, {"AUD", 7},  {"M1553", 8}, {"MANC", 9},    {"SENT", 10},
    {"A429", 11}, {"ONEWire", 12}, {"I3C", 13}, {"CANXL", 14},
};
const scpi_choice_t kFormat[] = {{"BINary", 0}, {"DEC", 1}, {"HEX", 2}, {"ASCII", 3}};
// The analog list is the first eight names of the decode list.
const scpi_choice_t kSources[] = {
    {"CHANnel1", 0}, {"CHANnel2", 1}, {"CHANnel3", 2}, {"CHANnel4", 3}, {"CHAN1", 0}, {"CHAN2", 1},
    {"CHAN3", 2},    {"CHAN4", 3},    {"D0", 4},       {"D1", 5},       {"D2", 6},    {"D3", 7},
    {"D4", 8},       {"D5", 9},       {"D6", 10},      {"D7", 11},      {"D8", 12},   {"D9", 13},
    {"D10", 14},     {"D11", 15},     {"D12", 16},     {"D13", 17},     {"D14", 18},  {"D15", 19},
};
constexpr std::uint32_t kAllSources = 24, kAnalogSources = 8;
const scpi_choice_t kPolarity[] = {{"POSitive", 0}, {"NEGative", 1}, {"POS", 0}, {"NEG", 1}};
const scpi_choice_t kLsbFirst[] = {{"LSB", 0}, {"MSB", 1}};
const scpi_choice_t kMsbFirst[] = {{"MSB", 0}, {"LSB", 1}};
const scpi_choice_t kUartWidth[] = {{"5", 0}, {"6", 1}, {"7", 2}, {"8", 3}};
const scpi_choice_t kUartStop[] = {{"1", 0}, {"2", 1}};
const scpi_choice_t kUartParity[] = {{"NONE", 0}, {"ODD", 1}, {"EVEN", 2}};
const scpi_choice_t kAddressWidth[] = {{"7", 0}, {"10", 1}};
const scpi_choice_t kSpiMode[] = {{"TIMeout", 0}, {"CS", 1}, {"TIM", 0}};
const scpi_choice_t kSignalType[] = {{"L", 0}, {"H", 1}};
const scpi_choice_t kNormalInvert[] = {{"NORMal", 0}, {"INVert", 1}, {"NORM", 0}, {"INV", 1}};
const scpi_choice_t kLinVersion[] = {{"VER1", 0}, {"VER2", 1}, {"ANY", 2}};
// The stored parity flag is the inverse of the switch.
const scpi_choice_t kLinParity[] = {{"0", 1}, {"1", 0}, {"OFF", 1}, {"ON", 0}};
const scpi_choice_t kFrPolarity[] = {{"BP", 0}, {"BM", 1}};
const scpi_choice_t kFrChannel[] = {{"A", 0}, {"B", 1}};
const scpi_choice_t kAudioFormat[] = {{"STANdard", 0}, {"MSB", 1}, {"LSB", 2}, {"TDM", 3}, {"STAN", 0}};
const scpi_choice_t kDataPolarity[] = {{"H1", 0}, {"H0", 1}};
const scpi_choice_t kBlock[] = {{"DATA", 0}, {"DBLock", 1}, {"DBL", 1}};
const scpi_choice_t kWordFormat[] = {{"CWORd", 0}, {"SWORd", 1}, {"CWOR", 0}, {"SWOR", 1}};
const scpi_choice_t kMancMode[] = {{"IEEE", 0}, {"GE", 1}};
const scpi_choice_t kIdleBit[] = {{"0", 0}, {"1", 1}};
const scpi_choice_t kSentMode[] = {{"FAST", 0}, {"SLOW", 1}};
const scpi_choice_t kOffOn[] = {{"OFF", 0}, {"ON", 1}};
const scpi_choice_t kSentFast[] = {{"DATA", 0}, {"FAST", 1}};
const scpi_choice_t kOneWireSpeed[] = {{"NORMal", 0}, {"DRIVe", 1}, {"NORM", 0}, {"DRIV", 1}};
const scpi_choice_t kI3cMode[] = {{"I3C", 0}, {"I2C", 1}};

// ---------------------------------------------------------------- rows

enum class Kind { choice, integer, time, sample_point, source, level, noop, custom };

using Getter = long long (*)(const DC&, int bus);
// 1 done, -1 refused without an error of its own.
using Setter = int (*)(DC&, int bus, long long value);

struct Row {
    const char* pattern;
    Kind kind;
    const scpi_choice_t* choices = nullptr;
    std::uint32_t choice_count = 0;
    std::uint32_t flags = 0;  // 0: derived from the choice list
    Getter get = nullptr;
    Setter set = nullptr;
    long long lo = 0, hi = 0;                    // integer and sample-point limits
    long long (*to_count)(double seconds) = nullptr;  // time rows
    double count_ns = 0;                              // time rows: one count in ns
    int line = 0;                                     // source and level rows
    int threshold = 0;                                // level rows
    scpi_handler_t own = nullptr;                     // custom rows
    std::uint64_t quantity = 0;                       // 0: by the kind (quantity_of)
};

// A rate in bits per second, given in hertz ("500 KHZ").
constexpr Row in_hertz(Row r) {
    r.quantity = SCPI_UNIT_HERTZ;
    return r;
}
// A tolerance in percent.
constexpr Row in_percent(Row r) {
    r.quantity = SCPI_QTY_PERCENT;
    return r;
}

template <std::size_t N>
constexpr Row choice(const char* p, const scpi_choice_t (&c)[N], Getter g, Setter s) {
    Row r{p, Kind::choice, c, static_cast<std::uint32_t>(N)};
    r.get = g;
    r.set = s;
    return r;
}
constexpr Row integer(const char* p, long long lo, long long hi, Getter g, Setter s) {
    Row r{p, Kind::integer};
    r.get = g;
    r.set = s;
    r.lo = lo;
    r.hi = hi;
    return r;
}
constexpr Row time(const char* p, long long (*to_count)(double), double count_ns, Getter g, Setter s) {
    Row r{p, Kind::time};
    r.get = g;
    r.set = s;
    r.to_count = to_count;
    r.count_ns = count_ns;
    return r;
}
constexpr Row sample_point(const char* p, Getter g, Setter s) {
    Row r = integer(p, 30, 90, g, s);
    r.kind = Kind::sample_point;
    return r;
}
constexpr Row source(const char* p, int line, bool analog_only = false) {
    Row r{p, Kind::source, kSources, analog_only ? kAnalogSources : kAllSources};
    r.line = line;
    return r;
}
constexpr Row level(const char* p, int line, int threshold = 0) {
    Row r{p, Kind::level};
    r.line = line;
    r.threshold = threshold;
    return r;
}
constexpr Row noop(const char* p, bool with_sources) {
    Row r{p, Kind::noop};
    if (with_sources) {
        r.choices = kSources;
        r.choice_count = kAllSources;
    }
    return r;
}

// A field of the bus read and written as it is stored.
#define FIELD(f)                                                                                   \
    [](const DC& d, int b) -> long long { return static_cast<long long>(d.get_##f(b)); },          \
        [](DC& d, int b, long long v) -> int {                                                     \
            d.set_##f(b, static_cast<decltype(d.get_##f(b))>(v), true);                            \
            return 1;                                                                              \
        }

// The SPI idle time-out counts 6.4 ns ticks; the decode controller keeps at least 15.
long long spi_idle_count(double seconds) {
    const double ns = seconds * 1e9;
    if (!(ns >= 3.2))
        return 1;
    if (ns > 1e9)
        return 156250000;
    return static_cast<long long>(ns / 6.4 + 0.5);
}
// The SENT clock tick in whole nanoseconds, 500 ns to 300 us.
long long sent_tick_ns(double seconds) {
    const double ns = seconds * 1e9;
    if (!(ns >= 500))
        return 500;
    if (ns > 300000)
        return 300000;
    return static_cast<long long>(ns);
}

int set_display(DC& d, int bus, long long v) {
    d.set_decode_bus_switch(bus, v != 0, true);
    if (v == 0 && d.get_event_list_switch(bus) == DECODE_ON)
        d.set_event_list_switch(bus, DECODE_OFF, true);
    return 1;
}
// An event list opens only on a bus that decodes.
int set_event(DC& d, int bus, long long v) {
    if (d.get_bus_switch(bus) != DECODE_ON)
        return -1;
    d.set_event_list_switch(bus, v ? DECODE_ON : DECODE_OFF, true);
    return 1;
}

const Row kRows[] = {
    // common
    choice(":BUS#:DISPlay[?]", kSwitch, [](const DC& d, int b) -> long long { return d.get_bus_switch(b); },
           set_display),
    // Every type the decode controller programs is applied.
    choice(":BUS#:TYPe[?]", kTypes, FIELD(decode_type)),
    choice(":BUS#:FORMat[?]", kFormat, FIELD(dis_format)),
    choice(":BUS#:EVENt[?]", kSwitch, [](const DC& d, int b) -> long long { return d.get_event_list_switch(b); },
           set_event),
    [] {
        Row r{":BUS#:DATA?", Kind::custom};
        r.own = scpi_bus_data;
        return r;
    }(),
    integer(":BUS#:POSition[?]", 0, 560, FIELD(bus_line_pos)),
    choice(":BUS#:LABel:ENABle[?]", kSwitch, FIELD(lable_switch)),
    // UART
    source(":BUS#:RS232:SOURce[?]", 0),
    level(":BUS#:RS232:LEVel[?]", 0),
    choice(":BUS#:RS232:POLarity[?]", kPolarity, FIELD(uart_polarity)),
    choice(":BUS#:RS232:ORDer[?]", kLsbFirst, FIELD(uart_bit_order)),
    in_hertz(integer(":BUS#:RS232:BAUDrate[?]", 100, 29491200, FIELD(uart_baudrate))),
    choice(":BUS#:RS232:WIDTh[?]", kUartWidth, FIELD(uart_data_bit)),
    choice(":BUS#:RS232:STOP[?]", kUartStop, FIELD(uart_stop_bit)),
    choice(":BUS#:RS232:PARity[?]", kUartParity, FIELD(uart_parity)),
    // I2C
    source(":BUS#:I2C:SDAe[?]", 1),
    source(":BUS#:I2C:SCL[?]", 0),
    level(":BUS#:I2C:DLEVel[?]", 1),
    level(":BUS#:I2C:CLEVel[?]", 0),
    choice(":BUS#:I2C:AWIDth[?]", kAddressWidth, FIELD(i2c_direction)),
    // SPI: three lines; the controller keeps no MISO source or threshold.
    source(":BUS#:SPI:SCL[?]", 0),
    source(":BUS#:SPI:SMOSI[?]", 1),
    noop(":BUS#:SPI:SMISO[?]", true),
    source(":BUS#:SPI:SCS[?]", 2),
    level(":BUS#:SPI:CLOCk:LEVel[?]", 0),
    level(":BUS#:SPI:MOSI:LEVel[?]", 1),
    noop(":BUS#:SPI:MISO:LEVel[?]", false),
    level(":BUS#:SPI:CS:LEVel[?]", 2),
    choice(":BUS#:SPI:CLOCk:POLarity[?]", kPolarity, FIELD(spi_clk_polarity)),
    choice(":BUS#:SPI:MOSI:POLarity[?]", kPolarity, FIELD(spi_mosi_polarity)),
    choice(":BUS#:SPI:MISO:POLarity[?]", kPolarity, FIELD(spi_miso_polarity)),
    choice(":BUS#:SPI:CS:POLarity[?]", kPolarity, FIELD(spi_cs_polarity)),
    integer(":BUS#:SPI:DWIDth[?]", 4, 32, FIELD(spi_bit_width)),
    choice(":BUS#:SPI:ORDer[?]", kLsbFirst, FIELD(spi_bit_order)),
    choice(":BUS#:SPI:MODe[?]", kSpiMode, FIELD(spi_idle)),
    time(":BUS#:SPI:TIMe[?]", spi_idle_count, 6.4, FIELD(spi_idle_time)),
    // CAN; CAN FD shares its arbitration rate and signal type
    source(":BUS#:CAN:SOURce[?]", 0),
    level(":BUS#:CAN:LEVel[?]", 0),
    choice(":BUS#:CAN:STYPe[?]", kSignalType, FIELD(can_signal_type)),
    in_hertz(integer(":BUS#:CAN:BAUDrate[?]", 10000, 10000000, FIELD(can_bit_rate))),
    source(":BUS#:CANFD:SOURce[?]", 0),
    level(":BUS#:CANFD:LEVel[?]", 0),
    choice(":BUS#:CANFD:STYPe[?]", kSignalType, FIELD(can_fd_signal_type)),
    in_hertz(integer(":BUS#:CANFD:BAUDrate[?]", 1000, 10000000, FIELD(can_fd_bit_rate))),
    in_hertz(integer(":BUS#:CANFD:FD:BAUDrate[?]", 1000, 10000000, FIELD(can_fd_fd_bit_rate))),
    sample_point(":BUS#:CANFD:SPOSition[?]", FIELD(can_fd_sample)),
    // CAN XL
    source(":BUS#:CANXL:SOURce[?]", 0),
    level(":BUS#:CANXL:LEVel[?]", 0),
    choice(":BUS#:CANXL:STYPe[?]", kSignalType, FIELD(can_xl_signal_type)),
    in_hertz(integer(":BUS#:CANXL:BAUDrate[?]", 10000, 10000000, FIELD(can_xl_std_bit_rate))),
    in_hertz(integer(":BUS#:CANXL:FD:BAUDrate[?]", 1000, 10000000, FIELD(can_xl_fd_bit_rate))),
    in_hertz(integer(":BUS#:CANXL:XL:BAUDrate[?]", 1000, 10000000, FIELD(can_xl_bit_rate))),
    sample_point(":BUS#:CANXL:SPOSition[?]", FIELD(can_xl_sample_pos)),
    // LIN
    source(":BUS#:LIN:SOURce[?]", 0),
    level(":BUS#:LIN:LEVel[?]", 0),
    choice(":BUS#:LIN:POLarity[?]", kNormalInvert, FIELD(lin_signal_type)),
    choice(":BUS#:LIN:VERSion[?]", kLinVersion, FIELD(lin_version)),
    in_hertz(integer(":BUS#:LIN:BAUDrate[?]", 1000, 10000000, FIELD(lin_bit_rate))),
    choice(":BUS#:LIN:ID:PARity[?]", kLinParity, FIELD(lin_id_parity)),
    choice(":BUS#:LIN:LENGth:CTL[?]", kSwitch, FIELD(lin_data_len_switch)),
    integer(":BUS#:LIN:LENGth[?]", 1, 8, FIELD(lin_data_len)),
    // FlexRay
    source(":BUS#:FR:SOURce[?]", 0),
    level(":BUS#:FR:LEVel[?]", 0),
    choice(":BUS#:FR:POLarity[?]", kFrPolarity, FIELD(flexray_polarity)),
    choice(":BUS#:FR:CHANnel[?]", kFrChannel, FIELD(flexray_ch_type)),
    in_hertz(integer(":BUS#:FR:BAUDrate[?]", 2500000, 10000000, FIELD(flexray_bit_rate))),
    // audio: BCLK line 0, DATA 1, WSEL 2, FSYNC 3
    choice(":BUS#:AUDio:FORMat[?]", kAudioFormat, FIELD(i2s_format)),
    choice(":BUS#:AUDio:ORDer[?]", kMsbFirst, FIELD(i2s_bit_order)),
    source(":BUS#:AUDio:BCLock:SOURce[?]", 0),
    source(":BUS#:AUDio:WSELect:SOURce[?]", 2),
    source(":BUS#:AUDio:DATA:SOURce[?]", 1),
    source(":BUS#:AUDio:FSYNc:SOURce[?]", 3),
    level(":BUS#:AUDio:BCLock:LEVel[?]", 0),
    level(":BUS#:AUDio:WSELect:LEVel[?]", 2),
    level(":BUS#:AUDio:DATA:LEVel[?]", 1),
    level(":BUS#:AUDio:FSYNc:LEVel[?]", 3),
    choice(":BUS#:AUDio:BCLock:POLarity[?]", kPolarity, FIELD(i2s_edge)),
    choice(":BUS#:AUDio:WSELect:POLarity[?]", kNormalInvert, FIELD(i2s_ws_polarity)),
    choice(":BUS#:AUDio:DATA:POLarity[?]", kDataPolarity, FIELD(i2s_data_polarity)),
    choice(":BUS#:AUDio:FSYNc:POLarity[?]", kPolarity, FIELD(i2s_sync_polarity)),
    integer(":BUS#:AUDio:DLENgth[?]", 4, 32, FIELD(i2s_bit_len)),
    integer(":BUS#:AUDio:TDM:CLOCk[?]", 4, 32, FIELD(i2s_clk_bit_per_ch)),
    integer(":BUS#:AUDio:TDM:NCHannel[?]", 2, 64, FIELD(i2s_ch_num_per_frame)),
    integer(":BUS#:AUDio:TDM:DLENgth[?]", 4, 32, FIELD(i2s_data_bit_per_ch)),
    integer(":BUS#:AUDio:TDM:DELay[?]", 0, 31, FIELD(i2s_bit_delay)),
    // MIL-STD-1553: two thresholds of an analog channel
    source(":BUS#:M1553:SOURce[?]", 0, true),
    level(":BUS#:M1553:LOW:LEVel[?]", 0, 1),
    level(":BUS#:M1553:HIGH:LEVel[?]", 0, 0),
    choice(":BUS#:M1553:POLarity[?]", kPolarity, FIELD(mil1553_polarity)),
    choice(":BUS#:M1553:BLOCk[?]", kBlock, FIELD(mil1553_block_ctrl)),
    choice(":BUS#:M1553:FORMat[?]", kWordFormat, FIELD(mil1553_type)),
    // Manchester
    source(":BUS#:MANC:SOURce[?]", 0),
    level(":BUS#:MANC:LEVel[?]", 0),
    choice(":BUS#:MANC:POLarity[?]", kPolarity, FIELD(man_polarity)),
    choice(":BUS#:MANC:MODe[?]", kMancMode, FIELD(man_mode)),
    in_hertz(integer(":BUS#:MANC:BAUDrate[?]", 500, 10000000, FIELD(man_baud_rate))),
    // Numbers reach this row's handler, which takes only its words.
    [] {
        Row r = choice(":BUS#:MANC:ORDer[?]", kMsbFirst, FIELD(man_bit_order));
        r.flags = SCPI_FLAG_VALUE;
        return r;
    }(),
    choice(":BUS#:MANC:IDLe[?]", kIdleBit, FIELD(man_idle_bit)),
    integer(":BUS#:MANC:STARt[?]", 1, 32, FIELD(man_start_bit)),
    integer(":BUS#:MANC:SYNC[?]", 0, 32, FIELD(man_sync_field)),
    integer(":BUS#:MANC:HEAD[?]", 0, 32, FIELD(man_title_field)),
    integer(":BUS#:MANC:DLENgth[?]", 1, 255, FIELD(man_data_len)),
    integer(":BUS#:MANC:WSIZe[?]", 1, 32, FIELD(man_byte_len)),
    integer(":BUS#:MANC:MID1[?]", 0, 32, FIELD(man_mid_field_one)),
    integer(":BUS#:MANC:MID2[?]", 0, 32, FIELD(man_mid_field_two)),
    integer(":BUS#:MANC:MID3[?]", 0, 32, FIELD(man_mid_field_three)),
    integer(":BUS#:MANC:TAIL[?]", 0, 32, FIELD(man_ender_field)),
    integer(":BUS#:MANC:INTerval[?]", 0, 32, FIELD(man_frame_space)),
    // SENT
    source(":BUS#:SENT:SOURce[?]", 0),
    level(":BUS#:SENT:LEVel[?]", 0),
    choice(":BUS#:SENT:MODe[?]", kSentMode, FIELD(sent_trg_select)),
    time(":BUS#:SENT:CPERiod[?]", sent_tick_ns, 1.0, FIELD(sent_clk_period)),
    in_percent(integer(":BUS#:SENT:TOLerance[?]", 3, 30, FIELD(sent_allowance))),
    integer(":BUS#:SENT:HALF[?]", 1, 6, FIELD(sent_half_byte_cnt)),
    choice(":BUS#:SENT:PAUSe[?]", kOffOn, FIELD(sent_stop_mode)),
    choice(":BUS#:SENT:FAST:DISPlay[?]", kSentFast, FIELD(sent_frame_type)),
    // ARINC 429: two thresholds of an analog channel
    source(":BUS#:A429:SOURce[?]", 0, true),
    level(":BUS#:A429:LOW:LEVel[?]", 0, 1),
    level(":BUS#:A429:HIGH:LEVel[?]", 0, 0),
    in_hertz(integer(":BUS#:A429:BAUDrate[?]", 10000, 1000000, FIELD(arinc429_speed))),
    // 1-Wire
    source(":BUS#:ONEWire:SOURce[?]", 0),
    level(":BUS#:ONEWire:LEVel[?]", 0),
    choice(":BUS#:ONEWire:SPEed[?]", kOneWireSpeed, FIELD(wire_1_speed_mode)),
    // I3C: SCL line 0, SDA 1
    source(":BUS#:I3C:SDA[?]", 1),
    source(":BUS#:I3C:SCL[?]", 0),
    level(":BUS#:I3C:DLEVel[?]", 1),
    level(":BUS#:I3C:CLEVel[?]", 0),
    choice(":BUS#:I3C:MODe[?]", kI3cMode, FIELD(i3c_mode)),
};

#undef FIELD

constexpr std::size_t kRowCount = sizeof kRows / sizeof kRows[0];

// ---------------------------------------------------------------- the shared skeleton

long long clamp_ll(long long v, long long lo, long long hi) { return v < lo ? lo : v > hi ? hi : v; }

bool digital(int source) { return source > DECODE_SRC_LAST_ANALOG && source <= DECODE_SRC_LAST; }

bool digital_channels_on() {
    const Logic_Analyzer_Control* la = Logic_Analyzer_Control::instance();
    return la && la->get_la_active(0);
}

int query(const Row& r, DC& dc, int bus, scpi_value_t* value) {
    switch (r.kind) {
    case Kind::choice: scpi_value_set_enum(value, static_cast<int>(r.get(dc, bus))); return 1;
    case Kind::integer: scpi_value_set_int(value, static_cast<int>(r.get(dc, bus)), 0); return 1;
    case Kind::time:
        scpi_value_set_double(value, static_cast<double>(r.get(dc, bus)) * r.count_ns / 1e9, 0);
        return 1;
    case Kind::sample_point: {
        // Answered as text with a lone line feed, as the instrument always has.
        char text[100];
        const int n = std::snprintf(text, sizeof text, "%e\n", static_cast<double>(r.get(dc, bus)));
        scpi_value_set_string(value, text, static_cast<unsigned>(n));
        return 1;
    }
    case Kind::source: scpi_value_set_enum(value, dc.get_decode_src(bus, r.line)); return 1;
    case Kind::level: {
        const int source = dc.get_decode_src(bus, r.line);
        double volts = 0.0;
        if (!digital(source))
            dc.bus_calc_voltage(source, r.threshold, &volts);
        scpi_value_set_double(value, volts, 0);
        return 1;
    }
    default: return -1;
    }
}

int set(const Row& r, DC& dc, int bus, scpi_context_t* ctx) {
    if (r.kind == Kind::level) {
        const int source = dc.get_decode_src(bus, r.line);
        scpi_main_lock lk("scpi_decode_level_multiple_sources");
        if (!lk.owns_lock())
            return -1;
        double volts = 0;
        if (!scpi_param_get_double(ctx, 1, &volts)) {
            scpi_error_push(ctx, kErrDataOutOfRange);
            return -1;
        }
        int code = 0;
        if (scpi_decode_level_code(source, volts, &code))
            dc.set_bus_pos(source, r.threshold, code, true);
        return 1;
    }
    scpi_main_lock lk(r.pattern);
    if (!lk.owns_lock())
        return -1;
    switch (r.kind) {
    case Kind::choice: {
        int v = 0;
        if (!scpi_param_get_enum(ctx, 1, &v))
            break;
        return r.set(dc, bus, v);
    }
    case Kind::integer:
    case Kind::sample_point: {
        int v = 0;
        if (!scpi_param_get_int(ctx, 1, &v))
            break;
        return r.set(dc, bus, clamp_ll(v, r.lo, r.hi));
    }
    case Kind::time: {
        double v = 0;
        if (!scpi_param_get_double(ctx, 1, &v))
            break;
        return r.set(dc, bus, r.to_count(v));
    }
    case Kind::source: {
        int v = 0;
        if (!scpi_param_get_enum(ctx, 1, &v))
            break;
        if (digital(v) && !digital_channels_on())
            return -1;
        dc.set_decode_src(bus, r.line, static_cast<std::uint8_t>(v), true);
        return 1;
    }
    default: return 1;
    }
    scpi_error_push(ctx, kErrDataOutOfRange);
    return -1;
}

int run_row(const Row& r, scpi_context_t* ctx, int op, scpi_value_t* value) {
    if (r.kind == Kind::noop) {
        // Nothing is kept for these rows: a set is accepted, a query has nothing to answer.
        if (op != 0)
            return 1;
        scpi_error_push(ctx, kErrSettingsConflict);
        return -1;
    }
    if (r.kind == Kind::custom)
        return r.own(ctx, op, value);
    DC* dc = DC::instance();
    if (!dc)
        return -1;
    if (!count_is(ctx, op == 0 ? 1 : 2))
        return -1;
    int n = 0;
    if (!scpi_param_get_suffix(ctx, 0, &n) || n < 1 || n > kBusCount) {
        scpi_error_push(ctx, kErrDataOutOfRange);
        return -1;
    }
    return op == 0 ? query(r, *dc, n - 1, value) : set(r, *dc, n - 1, ctx);
}

// What a row's numbers measure, by its kind: the dispatcher refuses a unit of another quantity.
// A row that stores nothing keeps the kind of its neighbours (a level).
constexpr std::uint64_t quantity_of(const Row& r) {
    if (r.quantity)
        return r.quantity;
    switch (r.kind) {
    case Kind::time: return SCPI_UNIT_SECOND;
    case Kind::level: return SCPI_UNIT_VOLT;
    case Kind::sample_point: return SCPI_QTY_PERCENT;
    case Kind::integer: return SCPI_QTY_COUNT;
    case Kind::noop: return r.choices ? SCPI_QTY_NONE : SCPI_UNIT_VOLT;
    default: return SCPI_QTY_NONE;
    }
}

constexpr scpi_cmd_entry_t entry_of(const Row& r, scpi_handler_t h) {
    const std::uint32_t flags = r.flags ? r.flags : r.choices ? SCPI_FLAG_CHOICE : SCPI_FLAG_VALUE;
    return {r.pattern, scpi_dispatch, h, flags, r.choice_count, r.choices, 0, nullptr, quantity_of(r)};
}

const std::array<scpi_cmd_entry_t, kRowCount + 1> kTable = make_row_table<kRows, run_row, entry_of>();

} // namespace

bool scpi_decode_level_code(int source, double volts, int* code) {
    YControl* y = get_y_controller();
    if (source < 0 || source > DECODE_SRC_LAST_ANALOG || !y || !code)
        return false;
    const double scale = y->get_scale_value(source);
    if (!(scale > 0))
        return false;
    double x = volts / scale * kUnitsPerDiv;
    x = x > 0 ? x + 0.5 : x - 0.5;
    if (!(x == x))
        return false;
    *code = static_cast<int>(std::trunc(std::fmax(-32768.0, std::fmin(32767.0, x))));
    return true;
}

const scpi_cmd_entry_t* scpi_bus_table() { return kTable.data(); }
int scpi_bus_table_size() { return static_cast<int>(kRowCount); }

void scpi_cmd_bus_register() {
    static scpi_cmd_group group(":BUS#", kTable.data());
}
