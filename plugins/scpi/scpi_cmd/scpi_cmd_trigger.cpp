// The ":TRIGger" table, in the order the registry matches it. Every row names a handler kind
// and its own data; one generated entry function per row runs the shared skeleton of its
// kind: parameter count, lock, reading and converting the parameter, the TriggerControl
// setter. Rows of the protocol types join the table in their places when their commands land.
#include "plugins/scpi/scpi_cmd/scpi_cmd_trigger.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "core/acquire/AcquireControl.h"
#include "core/channel_order/ChannelOrder.h"
#include "data/language/GestureAimModel.h"
#include "core/trigger/TriggerControl.h"
#include "core/trigger/TriggerSystemLinks.h"
#include "core/horizontal/XControl.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YModel.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_record_common.h"
#include "plugins/scpi/scpi_app/scpi_cmd_registry.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_row_table.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_special.h"
#include "plugins/scpi/parser/scpi_dispatch.h"
#include "plugins/scpi/parser/scpi_error.h"
#include "plugins/scpi/scpi_app/scpi_main_lock.h"
#include "plugins/scpi/parser/scpi_units.h"
#include "plugins/scpi/parser/scpi_value.h"

using namespace scpi_record_cmd;

namespace {

using TC = TriggerControl;

constexpr int kPatternBytes = 31;  // the widest pattern text: 248 characters
constexpr int kCellBytes = 16;     // the widest pattern cell: 128 bits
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

// Protocol rows.
const scpi_choice_t kUartQualifier[] = {{"STARt", 0}, {"ERRor", 1}, {"CERRor", 2}, {"DATA", 3},
                                        {"STAR", 0},  {"ERR", 1},   {"CERR", 2}};
const scpi_choice_t kLsbMsb[] = {{"LSB", 0}, {"MSB", 1}};
const scpi_choice_t kMsbLsb[] = {{"MSB", 0}, {"LSB", 1}};
const scpi_choice_t kUartWidth[] = {{"5", 0}, {"6", 1}, {"7", 2}, {"8", 3}};
const scpi_choice_t kUartStop[] = {{"1", 0}, {"2", 1}};
const scpi_choice_t kUartParity[] = {{"NONE", 0}, {"ODD", 1}, {"EVEN", 2}};
const scpi_choice_t kReadWrite[] = {{"READ", 0}, {"WRITe", 1}, {"WRIT", 1}};
const scpi_choice_t kI2cQualifier[] = {{"STARt", 0}, {"RESTart", 1}, {"STOP", 2}, {"NACK", 3}, {"ADDRess", 4},
                                       {"DATA", 5},  {"ADATA", 6},   {"STAR", 0}, {"REST", 1}, {"ADDR", 4}};
const scpi_choice_t kI2cAddressWidth[] = {{"7", 0}, {"10", 1}};
const scpi_choice_t kByteCount5[] = {{"1", 0}, {"2", 1}, {"3", 2}, {"4", 3}, {"5", 4}};
const scpi_choice_t kByteCount8[] = {{"1", 0}, {"2", 1}, {"3", 2}, {"4", 3}, {"5", 4}, {"6", 5}, {"7", 6}, {"8", 7}};
const scpi_choice_t kSpiQualifier[] = {{"STARt", 0}, {"DATA", 1}, {"STAR", 0}};
const scpi_choice_t kSpiMode[] = {{"TIMeout", 0}, {"CS", 1}, {"TIM", 0}};
const scpi_choice_t kSignalType[] = {{"L", 0}, {"H", 1}};
const scpi_choice_t kCanCondition[] = {
    {"SOF", 0},  {"DFRame", 1}, {"REMote", 2}, {"ERRor", 3},   {"OVERload", 4}, {"ID", 5},      {"DATA", 6},
    {"IDData", 7}, {"EOF", 8},  {"ACK", 9},    {"ERBit", 10},  {"CRCERRor", 11}, {"ALLERRor", 12}, {"DFR", 1},
    {"REM", 2},  {"ERR", 3},    {"OVER", 4},   {"IDD", 7},     {"ERB", 10},     {"CRCERR", 11}, {"ALLERR", 12}};
const scpi_choice_t kCanIdFormat[] = {{"STANdard", 0}, {"EXTended", 1}, {"STAN", 0}, {"EXT", 1}};
const scpi_choice_t kCanDirection[] = {{"WRITE", 0}, {"READ", 1}, {"ANY", 2}};
const scpi_choice_t kCanFdIdFormat[] = {{"STANdard", 0}, {"EXTended", 1}, {"FDSTandard", 2}, {"FDEXtended", 3},
                                        {"STAN", 0},     {"EXT", 1},      {"FDST", 2},       {"FDEX", 3}};
const scpi_choice_t kCanXlQualifier[] = {
    {"SOF", 0},   {"FORMat", 1},    {"ID", 2},        {"DATA", 3},      {"IDData", 4}, {"SDT", 5}, {"VCID", 6},
    {"AF", 7},    {"EOF", 8},       {"ACK", 9},       {"ERBit", 10},    {"ERFormat", 11}, {"CRCERRor", 12},
    {"ALLERRor", 13}, {"FORM", 1},  {"IDD", 4},       {"ERB", 10},      {"ERF", 11},   {"CRCERR", 12}, {"ALLERR", 13}};
const scpi_choice_t kCanXlFrameType[] = {{"DATA", 0},   {"REMote", 1}, {"FDData", 2},
                                         {"XLData", 3}, {"ERRor", 4},  {"OVERLoad", 5}};
const scpi_choice_t kCanXlIdFormat[] = {{"STANdard", 0}, {"EXTended", 1}};
const scpi_choice_t kNormalInvert[] = {{"NORMal", 0}, {"INVert", 1}, {"NORM", 0}, {"INV", 1}};
const scpi_choice_t kLinQualifier[] = {{"SYNC", 0}, {"ID", 1},   {"DATA", 2}, {"IDData", 3}, {"WAKe", 4}, {"SLEep", 5},
                                       {"ERRor", 6}, {"IDD", 3}, {"WAK", 4},  {"SLE", 5},    {"ERR", 6}};
const scpi_choice_t kLinVersion[] = {{"VER1", 0}, {"VER2", 1}, {"ANY", 2}};
// The cell holds 0 for an identifier with its parity bits.
const scpi_choice_t kLinParity[] = {{"1", 0}, {"0", 1}, {"ON", 0}, {"OFF", 1}};
const scpi_choice_t kLinError[] = {{"SYNC", 0}, {"ID", 1}, {"CHECk", 2}};
const scpi_choice_t kFrPolarity[] = {{"BP", 0}, {"BM", 1}};
const scpi_choice_t kAB[] = {{"A", 0}, {"B", 1}};
const scpi_choice_t kFrQualifier[] = {{"SOF", 0},  {"IND", 1},   {"ID", 2},  {"CYCLes", 3}, {"HEAD", 4}, {"DATA", 5},
                                      {"IDData", 6}, {"EOF", 7}, {"ERRor", 8}, {"CYCL", 3}, {"IDD", 6},  {"ERR", 8}};
const scpi_choice_t kFrIndicator[] = {{"NORMal", 0}, {"STATic", 1}, {"NULL", 2}, {"SYNC", 3},
                                      {"STARt", 4},  {"NORM", 0},   {"STAT", 1}, {"STAR", 4}};
const scpi_choice_t kFrEof[] = {{"STATic", 0}, {"DYNamic", 1}, {"ALL", 2}, {"STAT", 0}, {"DYN", 1}};
const scpi_choice_t kFrError[] = {{"HEAD", 0},  {"END", 1},  {"STATic", 2}, {"DYNamic", 3}, {"SYNC", 4},
                                  {"STARt", 5}, {"STAT", 2}, {"DYN", 3},    {"STAR", 5}};
const scpi_choice_t kAudioFormat[] = {{"STANdard", 0}, {"MSB", 1}, {"LSB", 2}, {"TDM", 3}, {"STAN", 0}};
const scpi_choice_t kAudioDataPolarity[] = {{"H1", 0}, {"H0", 1}};
const scpi_choice_t kAudioType[] = {{"WSELect", 0}, {"DATA", 1}, {"WSEL", 0}};
const scpi_choice_t kAudioChannel[] = {{"ANY", 0}, {"LEFT", 1}, {"RIGHt", 2}, {"RIGH", 2}};
const scpi_choice_t kTdmType[] = {{"FSYNc", 0}, {"DATA", 1}, {"CDATA", 2}, {"FSYN", 0}, {"CDAT", 2}};
const scpi_choice_t kM1553Block[] = {{"DATA", 0}, {"DBLock", 1}, {"DBL", 1}};
const scpi_choice_t kM1553Format[] = {{"CWORd", 0}, {"SWORd", 1}, {"CWOR", 0}, {"SWOR", 1}};
const scpi_choice_t kM1553Type[] = {{"SYNC", 0}, {"COMMand", 1}, {"STATus", 2}, {"DATA", 3},
                                    {"ERRor", 4}, {"COMM", 1},   {"STAT", 2},   {"ERR", 4}};
// A bit that is not compared, must be 0 or must be 1.
const scpi_choice_t kThreeState[] = {{"X", 0}, {"0", 1}, {"1", 2}};
const scpi_choice_t kM1553Qualifier[] = {{"EQU", 0}, {"NEQ", 1}, {"LSS", 2},  {"GTR", 3},
                                         {"LEQ", 4}, {"GER", 5}, {"IRNG", 6}, {"ORNG", 7}};
const scpi_choice_t kM1553Error[] = {{"PARity", 0}, {"SYNC", 1}, {"MANChester", 2}, {"NCData", 3},
                                     {"PAR", 0},    {"MANC", 2}, {"NCD", 3}};
const scpi_choice_t kA429Type[] = {{"SOF", 0},     {"EOF", 1},     {"MARK", 2},   {"SDI", 3},     {"DATA", 4},
                                   {"SSM", 5},     {"MBIT", 6},    {"CERRor", 7}, {"BERRor", 8},  {"SERRor", 9},
                                   {"AERRor", 10}, {"CERR", 7},    {"BERR", 8},   {"SERR", 9},    {"AERR", 10}};
const scpi_choice_t kMancMode[] = {{"IEEE", 0}, {"GE", 1}};
const scpi_choice_t kBit[] = {{"0", 0}, {"1", 1}};
const scpi_choice_t kMancQualifier[] = {{"SOF", 0}, {"HEAD", 1}, {"DATA", 2}, {"EOF", 3}, {"ERRor", 4}, {"ERR", 4}};
const scpi_choice_t kSentMode[] = {{"FAST", 0}, {"SLOW", 1}};
const scpi_choice_t kOffOn[] = {{"OFF", 0}, {"ON", 1}};
const scpi_choice_t kSentFastType[] = {{"SYNC", 0},   {"STATus", 1}, {"DATA", 2}, {"CRC", 3},  {"SDATA", 4},
                                       {"SDC", 5},    {"CERRor", 6}, {"PERRor", 7}, {"STAT", 1}, {"SDAT", 4},
                                       {"CERR", 6},   {"PERR", 7}};
const scpi_choice_t kSentSlowType[] = {{"SYNC", 0}, {"ID", 1},    {"DATA", 2},   {"CRC", 3},  {"IDData", 4},
                                       {"SID", 5},  {"SDATA", 6}, {"SCRC", 7},   {"SIDD", 8}, {"CERRor", 9},
                                       {"IDD", 4},  {"SDAT", 6},  {"CERR", 9}};
const scpi_choice_t kSentDisplay[] = {{"DATA", 0}, {"FAST", 1}};
const scpi_choice_t kOneWireMode[] = {{"STARt", 0}, {"CMD", 1},  {"DEVCMD", 2}, {"ID", 3},
                                      {"DATA", 4},  {"CUSTom", 5}, {"STAR", 0}, {"CUST", 5}};
const scpi_choice_t kOneWireSpeed[] = {{"NORMal", 0}, {"DRIVe", 1}, {"NORM", 0}, {"DRIV", 1}};
const scpi_choice_t kOneWireCommand[] = {{"MATCh", 0}, {"READ", 1}, {"SKIP", 2}, {"SEARch", 3},
                                         {"ALARm", 4}, {"MATC", 0}, {"SEAR", 3}, {"ALAR", 4}};
const scpi_choice_t kI3cMode[] = {{"I3C", 0}, {"I2C", 1}};
// SDRRestart and SDRReset share the short form SDRR: the first match, 1, wins.
const scpi_choice_t kI3cQualifier[] = {
    {"SDRSTA", 0},        {"SDRRestart", 1},   {"SDRSTP", 2},       {"SDRBroadcast", 3}, {"SDRCCC", 4},
    {"SDRAddr", 5},       {"SDRData", 6},      {"SDRAData", 7},     {"SDRERead", 8},     {"SDRReset", 9},
    {"SDRLost", 10},      {"SDRVErr", 11},     {"HDRENT", 12},      {"HDRRestart", 13},  {"HDREXT", 14},
    {"HDRDDRBroadcast", 15}, {"HDRDDRCCC", 16}, {"HDRDDRCWord", 17}, {"HDRDDRDWord", 18}, {"HDRDDRCDWord", 19},
    {"HDRDDRLost", 20},   {"HDRDDRVErr", 21},  {"HDRDDRCErr", 22},  {"SDRR", 1},         {"SDRB", 3},
    {"SDRA", 5},          {"SDRD", 6},         {"SDRAD", 7},        {"SDRER", 8},        {"SDRL", 10},
    {"SDRVE", 11},        {"HDRR", 13},        {"HDRDDRB", 15},     {"HDRDDRCCC", 16},   {"HDRDDRCW", 17},
    {"HDRDDRDW", 18},     {"HDRDDRCDW", 19},   {"HDRDDRL", 20},     {"HDRDDRVE", 21},    {"HDRDDRCE", 22}};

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
    // Bit-pattern rows: the value and mask cells (the field's bytes, least significant first,
    // read whole and stored mask first), the bytes a text is parsed into, the size of the
    // parameter text the row takes and the characters a query answers (-1: no reply at all).
    void (*get_bits)(const TC&, std::uint8_t* value, std::uint8_t* mask) = nullptr;
    void (*set_bits)(TC&, const std::uint8_t* value, const std::uint8_t* mask) = nullptr;
    int (*width)(const TC&) = nullptr;
    int bits_bytes = 0;
    std::size_t text_size = 0;
    // What the row's numbers measure (scpi_units.h): the dispatcher refuses another unit.
    std::uint64_t quantity = SCPI_QTY_UNNAMED;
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
    r.quantity = SCPI_QTY_COUNT;
    return r;
}
constexpr Row real(const char* p, std::uint64_t quantity, double (*g)(const TC&), bool (*s)(TC&, double)) {
    Row r{p, Kind::real};
    r.get_real = g;
    r.set_real = s;
    r.quantity = quantity;
    return r;
}
constexpr Row time(const char* p, scpi_trigger_timer t, long long (*g)(const TC&), bool (*s)(TC&, long long)) {
    Row r{p, Kind::time};
    r.get = g;
    r.set = s;
    r.timer = t;
    r.quantity = SCPI_UNIT_SECOND;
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
    r.quantity = SCPI_UNIT_VOLT;
    return r;
}
constexpr Row bits(const char* p, int bytes, std::size_t text_size, void (*g)(const TC&, std::uint8_t*, std::uint8_t*),
                   void (*s)(TC&, const std::uint8_t*, const std::uint8_t*), int (*w)(const TC&)) {
    Row r{p, Kind::bits};
    r.get_bits = g;
    r.set_bits = s;
    r.width = w;
    r.bits_bytes = bytes;
    r.text_size = text_size;
    r.quantity = SCPI_QTY_TEXT;
    return r;
}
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
// A row that stores nothing: a choice row (its list given) or a number row.
template <std::size_t N>
constexpr Row noop(const char* p, const scpi_choice_t (&c)[N]) {
    return Row{p, Kind::noop, c, static_cast<std::uint32_t>(N)};
}
constexpr Row noop(const char* p, std::uint64_t quantity) {
    Row r{p, Kind::noop};
    r.quantity = quantity;
    return r;
}
template <std::size_t N>
constexpr Row custom(const char* p, scpi_handler_t h, const scpi_choice_t (&c)[N]) {
    Row r{p, Kind::custom, c, static_cast<std::uint32_t>(N)};
    r.own = h;
    return r;
}
constexpr Row custom(const char* p, scpi_handler_t h, std::uint64_t quantity) {
    Row r{p, Kind::custom};
    r.own = h;
    r.quantity = quantity;
    return r;
}

// A zone's corners: x0, y0, x1, y1 in seconds and volts.
constexpr std::uint64_t kZoneCorners =
    scpi_quantities(SCPI_UNIT_SECOND, SCPI_UNIT_VOLT, SCPI_UNIT_SECOND, SCPI_UNIT_VOLT);

#define GET(expr) [](const TC& t) -> long long { return static_cast<long long>(expr); }
#define SET(call) [](TC& t, long long v) -> bool { return (call); }
#define U8(v) static_cast<std::uint8_t>(v)
#define U32(v) static_cast<std::uint32_t>(v)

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

// ---------------------------------------------------------------- protocol rows' helpers

long long clamp_ll(long long v, long long lo, long long hi) { return v < lo ? lo : v > hi ? hi : v; }

template <std::size_t N>
void put_bytes(const std::array<unsigned char, N>& a, std::uint8_t* out) {
    std::memcpy(out, a.data(), N);
}
template <class T>
void put_le(T v, std::uint8_t* out) {
    for (std::size_t i = 0; i < sizeof(T); ++i)
        out[i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(v) >> (8 * i));
}
std::uint32_t get_le(const std::uint8_t* in) {
    return in[0] | static_cast<std::uint32_t>(in[1]) << 8 | static_cast<std::uint32_t>(in[2]) << 16 |
           static_cast<std::uint32_t>(in[3]) << 24;
}

// A pattern in two byte-array cells, value and mask, stored mask first.
#define ARRAY(cell, mask)                                                                                  \
    [](const TC& t, std::uint8_t* v, std::uint8_t* m) {                                                   \
        put_bytes(t.get_##cell(), v);                                                                      \
        put_bytes(t.get_##mask(), m);                                                                      \
    },                                                                                                     \
        [](TC& t, const std::uint8_t* v, const std::uint8_t* m) {                                          \
            const auto n = static_cast<std::uint32_t>(t.get_##cell().size());                              \
            t.set_##mask(m, n, false);                                                                     \
            t.set_##cell(v, n, true);                                                                      \
        }
// A pattern in two number cells (the cells clamp what they get).
#define NUMBER(cell, mask)                                                                                 \
    [](const TC& t, std::uint8_t* v, std::uint8_t* m) {                                                   \
        put_le(t.get_##cell(), v);                                                                         \
        put_le(t.get_##mask(), m);                                                                         \
    },                                                                                                     \
        [](TC& t, const std::uint8_t* v, const std::uint8_t* m) {                                          \
            using T = decltype(t.get_##cell());                                                            \
            t.set_##mask(static_cast<T>(get_le(m)), false);                                                \
            t.set_##cell(static_cast<T>(get_le(v)), true);                                                 \
        }
// A byte without a mask: an X stores 0.
#define VALUE_ONLY(cell)                                                                                   \
    [](const TC& t, std::uint8_t* v, std::uint8_t*) { v[0] = t.get_##cell(); },                          \
        [](TC& t, const std::uint8_t* v, const std::uint8_t*) { t.set_##cell(v[0], true); }
// The two audio pattern rows share the cells; five bytes are parsed, the cells keep four.
#define AUDIO_DATA                                                                                         \
    [](const TC& t, std::uint8_t* v, std::uint8_t* m) {                                                   \
        put_bytes(t.get_i2s_data(), v);                                                                    \
        put_bytes(t.get_i2s_data_mask(), m);                                                               \
    },                                                                                                     \
        [](TC& t, const std::uint8_t* v, const std::uint8_t* m) {                                          \
            t.set_i2s_data_mask(m, 5, false);                                                              \
            t.set_i2s_data(v, 5, true);                                                                    \
        }
#define WIDTH(expr) [](const TC& t) -> int { return static_cast<int>(expr); }

// The SPI pattern cells hold 128 bits: width x count stays within them.
bool set_spi_word_width(TC& t, long long v) {
    const bool ok = t.set_spi_bit_wide(static_cast<std::uint8_t>(v), true);
    const long long most = 128 / v;
    if (most < t.get_spi_frame_len())
        t.set_spi_frame_len(static_cast<std::uint8_t>(most), true);
    return ok;
}
bool set_spi_word_count(TC& t, long long v) {
    const long long width = std::max<long long>(1, t.get_spi_bit_wide());
    v = std::min(v, 128 / width);
    return t.set_spi_frame_len(static_cast<std::uint8_t>(v <= 0 ? 1 : v), true);
}
// Whole counts of 6.4 ns (the fraction dropped), 96 ns to 1 s.
bool set_spi_idle_time(TC& t, double seconds) {
    const double ns = seconds * 1e9;
    double c = ns == ns ? ns / 6.4 : 0.0;
    c = std::fmin(std::fmax(c, 15.0), 156250000.0);
    return t.set_spi_idle_time(static_cast<std::uint64_t>(c), true);
}

// TDM: the data bits and the delay follow the clock bits down.
bool set_tdm_clock_bits(TC& t, long long v) {
    const long long data = t.get_i2s_data_bit_per_ch(), delay = t.get_i2s_bit_delay();
    const bool ok = t.set_i2s_clk_bit_per_ch(static_cast<std::uint8_t>(v), true);
    if (v < data)
        t.set_i2s_data_bit_per_ch(static_cast<std::uint8_t>(v), true);
    if (v < delay)
        t.set_i2s_bit_delay(static_cast<std::uint8_t>(v), true);
    return ok;
}
bool set_tdm_data_bits(TC& t, long long v) {
    v = clamp_ll(std::min<long long>(v, t.get_i2s_clk_bit_per_ch()), 4, 32);
    return t.set_i2s_data_bit_per_ch(static_cast<std::uint8_t>(v), true);
}
bool set_tdm_delay(TC& t, long long v) {
    const long long clock = t.get_i2s_clk_bit_per_ch();
    if (v >= clock)
        v = clock - 1;
    return t.set_i2s_bit_delay(static_cast<std::uint8_t>(clamp_ll(v, 0, 31)), true);
}

// Manchester: the condition chooses the pattern cells (none for SOF and errors).
void get_manchester_pattern(const TC& t, std::uint8_t* v, std::uint8_t* m) {
    switch (t.get_man_condition()) {
    case 1: put_le(t.get_man_header(), v), put_le(t.get_man_header_mask(), m); break;
    case 2: put_le(t.get_man_data(), v), put_le(t.get_man_data_mask(), m); break;
    case 3: put_le(t.get_man_ender(), v), put_le(t.get_man_ender_mask(), m); break;
    default: break;
    }
}
void set_manchester_pattern(TC& t, const std::uint8_t* v, const std::uint8_t* m) {
    switch (t.get_man_condition()) {
    case 1: t.set_man_header_mask(get_le(m), false), t.set_man_header(get_le(v), true); break;
    case 2: t.set_man_data_mask(get_le(m), false), t.set_man_data(get_le(v), true); break;
    case 3: t.set_man_ender_mask(get_le(m), false), t.set_man_ender(get_le(v), true); break;
    default: break;
    }
}
int manchester_width(const TC& t) {
    switch (t.get_man_condition()) {
    case 1: return t.get_man_title_field();
    case 2: return t.get_man_bit();
    case 3: return t.get_man_ender_field();
    default: return 0;
    }
}

// SENT slow channel: the condition chooses the short or the long field of each pattern. The
// condition numbers are those of the cell, the register and the keyword list: 1..4 (ID, DATA,
// CRC, IDData) compare the enhanced message, whose fields are the "long" cells; 5..8 (SID,
// SDATA, SCRC, SIDD) the short message and its "short" cells.
enum class SentField { none, short_field, long_field };
SentField sent_slow(const TC& t, int short_a, int short_b, int long_a, int long_b) {
    const int c = t.get_sent_type_slow();
    if (c == short_a || c == short_b)
        return SentField::short_field;
    if (c == long_a || c == long_b)
        return SentField::long_field;
    return SentField::none;
}
SentField sent_slow_id(const TC& t) { return sent_slow(t, 5, 8, 1, 4); }
SentField sent_slow_data(const TC& t) { return sent_slow(t, 6, 8, 2, 4); }
SentField sent_slow_crc(const TC& t) { return sent_slow(t, 7, 7, 3, 3); }

// The pattern of one slow field: the short cells take one parsed byte, the long ones two.
#define SENT_SLOW_FIELD(field)                                                                            \
    void get_sent_slow_##field(const TC& t, std::uint8_t* v, std::uint8_t* m) {                          \
        if (sent_slow_##field(t) == SentField::short_field)                                               \
            put_le(t.get_sent_##field##_short(), v), put_le(t.get_sent_##field##_short_mask(), m);        \
        else if (sent_slow_##field(t) == SentField::long_field)                                           \
            put_le(t.get_sent_##field##_long(), v), put_le(t.get_sent_##field##_long_mask(), m);          \
    }                                                                                                     \
    void set_sent_slow_##field(TC& t, const std::uint8_t* v, const std::uint8_t* m) {                    \
        using S = decltype(t.get_sent_##field##_short());                                                 \
        using L = decltype(t.get_sent_##field##_long());                                                  \
        if (sent_slow_##field(t) == SentField::short_field) {                                             \
            t.set_sent_##field##_short_mask(static_cast<S>(m[0]), false);                                 \
            t.set_sent_##field##_short(static_cast<S>(v[0]), true);                                       \
        } else if (sent_slow_##field(t) == SentField::long_field) {                                       \
            t.set_sent_##field##_long_mask(static_cast<L>(get_le(m) & 0xFFFFu), false);                   \
            t.set_sent_##field##_long(static_cast<L>(get_le(v) & 0xFFFFu), true);                         \
        }                                                                                                 \
    }
SENT_SLOW_FIELD(id)
SENT_SLOW_FIELD(data)
SENT_SLOW_FIELD(crc)
#undef SENT_SLOW_FIELD

int sent_slow_id_width(const TC& t) {
    return sent_slow_id(t) == SentField::long_field && t.get_sent_frame_type() == 0 ? 8 : 4;
}
int sent_slow_data_width(const TC& t) {
    switch (sent_slow_data(t)) {
    case SentField::short_field: return 8;
    case SentField::long_field: return t.get_sent_frame_type() == 0 ? 12 : 16;
    default: return -1;
    }
}
int sent_slow_crc_width(const TC& t) { return sent_slow_crc(t) == SentField::long_field ? 6 : 4; }

int canfd_sample_point(scpi_context_t* ctx, int op, scpi_value_t* value);
int canxl_sample_point(scpi_context_t* ctx, int op, scpi_value_t* value);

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
    real(":TRIGger:SENSitivity[?]", SCPI_QTY_NONE,
         [](const TC& t) -> double { return t.get_trigger_sensitive(); },
         [](TC& t, double v) -> bool { return t.set_trigger_sensitive(static_cast<std::int16_t>(std::trunc(v)), true); }),
    choice(":TRIGger:SENSitivity:ENABle[?]", kSwitch, GET(t.get_sensitive_en()), SET(t.set_sensitive_en(v != 0, true))),
    // zones
    custom(":TRIGger:AREa[?]", trigger_area, kSwitch),
    custom(":TRIGger:AREa:A[?]", trigger_area_a_draw, kZoneCorners),
    choice(":TRIGger:AREa:A:ENABle[?]", kSwitch, GET(t.get_area_trg_switch(0)),
           SET(t.set_area_trg_switch(0, U8(v), true))),
    choice(":TRIGger:AREa:A:SOURce[?]", kAreaSources, GET(t.get_area_trg_src(0)), SET(t.set_area_trg_src(0, U8(v), true))),
    choice(":TRIGger:AREa:A:INTersect[?]", kIntersect, GET(t.get_area_trg_mode(0)),
           SET(t.set_area_trg_mode(0, static_cast<TriggerAreaMode_>(v), true))),
    custom(":TRIGger:AREa:B[?]", trigger_area_b_draw, kZoneCorners),
    choice(":TRIGger:AREa:B:ENABle[?]", kSwitch, GET(t.get_area_trg_switch(1)),
           SET(t.set_area_trg_switch(1, U8(v), true))),
    choice(":TRIGger:AREa:B:SOURce[?]", kAreaSources, GET(t.get_area_trg_src(1)), SET(t.set_area_trg_src(1, U8(v), true))),
    choice(":TRIGger:AREa:B:INTersect[?]", kIntersect, GET(t.get_area_trg_mode(1)),
           SET(t.set_area_trg_mode(1, static_cast<TriggerAreaMode_>(v), true))),
// The trigger types' rows, then the buses' rows family by family, in the registry's order.
#include "plugins/scpi/scpi_cmd/scpi_cmd_trigger_rows_types.inc"
#include "plugins/scpi/scpi_cmd/scpi_cmd_trigger_rows_serial.inc"
#include "plugins/scpi/scpi_cmd/scpi_cmd_trigger_rows_vehicle.inc"
#include "plugins/scpi/scpi_cmd/scpi_cmd_trigger_rows_audio_1553_manchester.inc"
#include "plugins/scpi/scpi_cmd/scpi_cmd_trigger_rows_sent_arinc_onewire_i3c.inc"
};

#undef GET
#undef SET
#undef U8
#undef U32
#undef ARRAY
#undef NUMBER
#undef VALUE_ONLY
#undef AUDIO_DATA
#undef WIDTH

constexpr std::size_t kRowCount = sizeof kRows / sizeof kRows[0];

// ---------------------------------------------------------------- shared handlers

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
        // A digital source's level 0 is its group's threshold, which no probe scales.
        const double volts = lvl == 0 ? tc.get_voltage0(src, r) : tc.get_voltage1(0, r);
        scpi_value_set_double(value, volts * scpi_trigger_source_probe(src), 0);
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
            r.get_bits(*tc, v, m);
            const int w = std::min(r.width(*tc), 8 * kCellBytes);
            if (w < 0) {
                scpi_value_set_string(value, "", 0);
                return 1;
            }
            if (w == 0) {
                scpi_value_set_string(value, "\n", 1);
                return 1;
            }
            // The field's bytes, then the leading characters above its width cut.
            const int n = (w + 7) / 8;
            char text[8 * kPatternBytes + 2];
            const int len = scpi_trigger_format_bit_pattern(v, m, n, text);
            if (len <= 0)
                return -1;
            const int cut = 8 * n - w;
            scpi_value_set_string(value, text + cut, static_cast<unsigned>(len - cut));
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
        if (scpi_trigger_read_bit_pattern(ctx, 0, r.text_size, v, m, r.bits_bytes) < 0)
            return -1;
        r.set_bits(*tc, v, m);
        return 1;
    }
    default:
        return 1;  // a row that stores nothing accepts any value
    }
    scpi_error_push(ctx, kErrDataOutOfRange);
    return -1;
}

constexpr scpi_cmd_entry_t entry_of(const Row& r, scpi_handler_t h) {
    if (r.kind == Kind::force)
        return {r.pattern, scpi_trigger_force, nullptr, 0, 0, nullptr, 0, nullptr, 0};
    const std::uint32_t flags = r.choices ? SCPI_FLAG_CHOICE : SCPI_FLAG_VALUE;
    return {r.pattern, scpi_dispatch, h, flags, r.choice_count, r.choices, 0, nullptr, r.quantity};
}

const std::array<scpi_cmd_entry_t, kRowCount + 1> kTable = make_row_table<kRows, run_row, entry_of>();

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

// The sample point answers as text: "%e" and a line feed only.
int sample_point(scpi_context_t* ctx, int op, scpi_value_t* value, bool xl) {
    TC* tc = get_trigger_controller();
    if (!tc || !count_is(ctx, op == 0 ? 0 : 1))
        return -1;
    if (op == 0) {
        char text[32];
        const int n = std::snprintf(text, sizeof text, "%e\n",
                                    static_cast<double>(xl ? tc->get_can_xl_sample_pos() : tc->get_can_fd_sample()));
        scpi_value_set_string(value, text, static_cast<unsigned>(n));
        return 1;
    }
    scpi_main_lock lk(xl ? "scpi_trigger_prot_canxl_fposition" : "scpi_trigger_prot_canfd_fposition");
    if (!lk.owns_lock())
        return -1;
    int v = 0;
    if (!scpi_param_get_int(ctx, 0, &v)) {
        scpi_error_push(ctx, kErrDataOutOfRange);
        return -1;
    }
    const auto percent = static_cast<std::uint8_t>(clamp_ll(v, 30, 90));
    if (xl)
        tc->set_can_xl_sample_pos(percent, true);
    else
        tc->set_can_fd_sample(percent, true);
    return 1;
}

int canfd_sample_point(scpi_context_t* ctx, int op, scpi_value_t* value) { return sample_point(ctx, op, value, false); }
int canxl_sample_point(scpi_context_t* ctx, int op, scpi_value_t* value) { return sample_point(ctx, op, value, true); }

int trigger_duration_pattern(scpi_context_t* ctx, int op, scpi_value_t* value) { return pattern_row(ctx, op, value, false); }
int trigger_pattern_pattern(scpi_context_t* ctx, int op, scpi_value_t* value) { return pattern_row(ctx, op, value, true); }

} // namespace

// ---------------------------------------------------------------- public functions

int scpi_trigger_force(scpi_context_t* ctx, const scpi_cmd_entry_t*) {
    // The row has its own callback, so the dispatcher's refusal of a session that a factory
    // calibration holds does not run for it: refuse here the same way.
    if (!ctx || scpi_opc_pending(ctx) == 1)
        return -1;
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
