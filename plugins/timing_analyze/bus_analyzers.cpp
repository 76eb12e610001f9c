#include "plugins/timing_analyze/bus_analyzers.h"

#include "plugins/decode/DecodeControl.h"
#include "plugins/decode/decode_enums.h"

#include <cstring>
#include <type_traits>

namespace {

bool is_time_cell(const char* n) {
    for (const char* w : {"time", "width", "delay", "jitter", "wd_out"})
        if (std::strstr(n, w))
            return true;
    return false;
}

// Limit rows of a parameter file: keyed by the cell's name without its prefix; times in
// whole nanoseconds, voltages and frequencies as numbers, thresholds in percent.
template <typename T>
void add_row(std::vector<ParamFileRow>& rows, const char* key, DataCellIO<T>* cell) {
    if constexpr (std::is_floating_point_v<T>) {
        ParamFileRow r;
        r.key = key;
        const bool time = std::is_same_v<T, double> && is_time_cell(key);
        r.kind = time ? ParamFileRow::Nanoseconds : ParamFileRow::Value;
        if (std::strstr(key, "thres"))
            r.kind = ParamFileRow::Percent;
        r.unit = time ? "ns" : std::strstr(key, "thres") ? "PCT" : std::strstr(key, "frequency") ? "Hz" : "V";
        r.get = [cell] { return static_cast<double>(cell->get()); };
        r.set = [cell](double v) { cell->set(static_cast<T>(v), true); };
        rows.push_back(r);
    }
}

template <typename T>
void to_default(DataCellIO<T>* c) {
    c->set(*c->default_value(), true);
}

// Reads the last `digits` binary digits of bits (padded with "0" on the left); false for any
// character but 0 and 1.
bool binary_text_value(const char* bits, std::size_t digits, std::uint32_t* out) {
    std::string t = bits;
    if (t.size() < digits)
        t.insert(0, digits - t.size(), '0');
    else
        t = t.substr(t.size() - digits);
    std::uint32_t v = 0;
    for (char c : t) {
        if (c != '0' && c != '1')
            return false;
        v = (v << 1) | (c == '1' ? 1u : 0u);
    }
    *out = v;
    return true;
}

std::vector<stAnalyzeParamPosition> positions(std::size_t n) { return std::vector<stAnalyzeParamPosition>(n); }

const std::vector<const char*> kIicRows = {
    "VIH.SDA", "VIL.SDA", "VIH.SCL", "VIL.SCL", "Freq.SCL(1st)", "Freq.SCL(avg)", "tHIGH(min)",
    "tLOW(min)", "tR.SCL(max)", "tF.SCL(max)", "tR.SDA(max)", "tF.SDA(max)", "tSU.STA(min)",
    "tHD.STA(min)", "tSU.DAT(min)", "tHD.DAT", "tSU.STO(min)", "tBUF(min)", "Glitch.SCL",
    "Glitch.SDA", "Over+.SCL", "Over-.SCL", "Over+.SDA", "Over-.SDA", "Monot.SCL", "Monot.SDA"};

} // namespace

// ------------------------------------------------------------------------------- I2C

IIC_Analyzer* IIC_Analyzer::instance() {
    static IIC_Analyzer* a = new IIC_Analyzer(); // lives for the process
    return a;
}

IIC_Analyzer::IIC_Analyzer() {
#define MAKE(n, T, d, lo, hi) ANA_CELL_MAKE("iic_ana_", n, T, d, lo, hi)
    IIC_ANA_CELLS(MAKE)
#undef MAKE
    speed = newDataCellIO<eAnalyzeIICSpeed>(CELL_STORE_FILE, "iic_ana_speed", &speed_value, IIC_SPEED_STANDARD,
                                            IIC_SPEED_STANDARD, IIC_SPEED_HIGH, clamp_to_limits<eAnalyzeIICSpeed>);
    rows_ = blank_rows(kIicRows);
    positions_ = positions(rows_.size());
}

bool IIC_Analyzer::set_speed(eAnalyzeIICSpeed v, bool notify) {
    static const char* const labels[3] = {"Standard: Standard Speed", "Standard: Fast Speed",
                                          "Standard: High Speed"};
    const int i = v >= 0 && v <= 2 ? v : 0;
    standard_label = labels[i];
    const bool changed = speed->get() != v;
    const bool r = speed->set(v, notify);
    if (changed)
        load_default_limits();
    return r;
}

bool IIC_Analyzer::load_default_limits() {
    struct Std {
        double high, low, rise_max, rise_min, fall_max, fall_min, sta_su, sta_hd, dat_su, dat_hd_max,
            sto_su, buf;
    };
    static const Std stds[3] = {
        {4e-6, 4.7e-6, 1e-6, 0, 3e-7, 0, 4.7e-6, 4e-6, 2.5e-7, 3.45e-6, 4e-6, 4.7e-6},
        {6e-7, 1.3e-6, 3e-7, 2e-8, 3e-7, 2e-8, 6e-7, 6e-7, 1e-7, 9e-7, 6e-7, 1.3e-6},
        {6e-8, 1.6e-7, 4e-8, 1e-8, 4e-8, 1e-8, 1.6e-7, 1.6e-7, 1e-8, 7e-8, 1.6e-7, 1e-7}};
    const int sp = speed->get();
    const Std& s = stds[sp >= 0 && sp <= 2 ? sp : 0];
    set_level(3.3, true);
    set_vih_max(3.8, true);
    set_vih_min(2.31, true);
    set_vil_max(0.99, true);
    set_vil_min(-0.5, true);
    set_high_time_min(s.high, true);
    set_low_time_min(s.low, true);
    set_rising_time_max(s.rise_max, true);
    set_rising_time_min(s.rise_min, true);
    set_falling_time_max(s.fall_max, true);
    set_falling_time_min(s.fall_min, true);
    set_start_setup_time(s.sta_su, true);
    set_start_hold_time(s.sta_hd, true);
    set_data_setup_time(s.dat_su, true);
    set_data_hold_time_max(s.dat_hd_max, true);
    set_data_hold_time_min(0, true);
    set_stop_setup_time(s.sto_su, true);
    set_buffer_time(s.buf, true);
    static const char* const labels[3] = {"Standard: Standard Speed", "Standard: Fast Speed",
                                          "Standard: High Speed"};
    standard_label = labels[sp >= 0 && sp <= 2 ? sp : 0];
    set_frequency_deviation(1000.0f, true);
    set_threshold_high(70.0f, true);
    set_threshold_low(30.0f, true);
    set_overshoot(0.7, true);
    set_monot(0.4, true);
    return true;
}

void IIC_Analyzer::clear() {
    verdict_ = 0;
    rows_ = blank_rows(kIicRows);
    positions_ = positions(rows_.size());
    speed->set(IIC_SPEED_STANDARD, true);
    load_default_limits();
}

bool IIC_Analyzer::get_address_text(char* dest) const {
    if (!dest)
        return false;
    const int digits = get_address_length() == 1 ? 10 : 7;
    const unsigned v = static_cast<unsigned>(get_address()) & (digits == 10 ? 0x3FFu : 0x7Fu);
    for (int i = 0; i < digits; ++i)
        dest[i] = (v >> (digits - 1 - i)) & 1u ? '1' : '0';
    dest[digits] = '\0';
    return true;
}

bool IIC_Analyzer::set_address_text(const char* bits) {
    if (!bits)
        return false;
    std::uint32_t v = 0;
    if (!binary_text_value(bits, get_address_length() == 1 ? 10 : 7, &v))
        return false;
    return set_address(static_cast<std::int16_t>(v), true);
}

bool IIC_Analyzer::apply_decode_settings() {
    DecodeControl* dc = DecodeControl::instance();
    if (!dc)
        return false;
    const int b = dc->get_decode_bus_id();
    dc->set_decode_type(b, DECODE_TYPE_I2C, true);
    dc->set_decode_src(b, 0, static_cast<std::uint8_t>(get_scl_source()), true);
    dc->set_decode_src(b, 1, static_cast<std::uint8_t>(get_sda_source()), true);
    if (!dc->get_bus_switch(b))
        dc->set_decode_bus_switch(b, true, true);
    return true;
}

bool IIC_Analyzer::copy_decode_param() {
    DecodeControl* dc = DecodeControl::instance();
    if (!dc)
        return false;
    const int b = dc->get_decode_bus_id();
    set_scl_source(dc->get_decode_src(b, 0), true);
    set_sda_source(dc->get_decode_src(b, 1), true);
    return true;
}

std::vector<ParamFileRow> IIC_Analyzer::param_rows() {
    std::vector<ParamFileRow> rows;
#define ROW(n, T, d, lo, hi) add_row(rows, #n, cells.n);
    IIC_ANA_CELLS(ROW)
#undef ROW
    return rows;
}

int IIC_Analyzer::save_params(const char* path) { return save_param_file(path, "IIC Params", param_rows()); }
int IIC_Analyzer::load_params(const char* path) { return load_param_file(path, param_rows()); }

// The first 18 rows always, then the judged-bad ones among the rest, renumbered.
std::vector<stAnalyzeResultItem> IIC_Analyzer::get_result_list() const {
    std::vector<stAnalyzeResultItem> out(rows_.begin(), rows_.begin() + 18);
    for (std::size_t i = 18; i < rows_.size(); ++i)
        if (rows_[i].Status == "Fail") {
            out.push_back(rows_[i]);
            out.back().Index = std::to_string(out.size());
        }
    return out;
}

void IIC_Analyzer::store_result(std::vector<stAnalyzeResultItem> rows, int verdict) {
    if (rows.size() != rows_.size())
        return;
    rows_ = std::move(rows);
    verdict_ = verdict;
}

// ------------------------------------------------------------------------------- CAN

CAN_Analyzer* CAN_Analyzer::instance() {
    static CAN_Analyzer* a = new CAN_Analyzer(); // lives for the process
    return a;
}

CAN_Analyzer::CAN_Analyzer() {
#define MAKE(n, T, d, lo, hi) ANA_CELL_MAKE("can_ana_", n, T, d, lo, hi)
    CAN_ANA_CELLS(MAKE)
#undef MAKE
    type = newDataCellIO<eAnalyzeCANType>(CELL_STORE_FILE, "can_ana_type", &type_value, CAN_TYPE_L, CAN_TYPE_L,
                                          CAN_TYPE_DIFF, clamp_to_limits<eAnalyzeCANType>);
    rows_ = blank_rows({"Dominant.CAN_L", "Recessive.CAN_L", "bit_time"});
    positions_ = positions(rows_.size());
}

bool CAN_Analyzer::set_type(eAnalyzeCANType v, bool notify) {
    const bool r = type->set(v, notify);
    load_default_limits();
    return r;
}

bool CAN_Analyzer::load_default_limits() {
    static const double win[3][4] = {{2.25, 0.5, 3.0, 2.0}, {4.5, 2.75, 3.0, 2.0}, {3.0, 1.5, 0.012, -0.12}};
    const int t = type->get();
    const double* w = win[t >= 0 && t <= 2 ? t : 0];
    set_dominant_max(w[0], true);
    set_dominant_min(w[1], true);
    set_rescessive_max(w[2], true);
    set_recessive_min(w[3], true);
    return true;
}

void CAN_Analyzer::clear() {
    verdict_ = 0;
    rows_ = blank_rows({"Dominant.CAN_L", "Recessive.CAN_L", "bit_time"});
    positions_ = positions(rows_.size());
    load_default_limits();
}

bool CAN_Analyzer::copy_decode_param() {
    DecodeControl* dc = DecodeControl::instance();
    if (!dc)
        return false;
    const int b = dc->get_decode_bus_id();
    set_source(dc->get_decode_src(b, 0), true);
    return true;
}

std::vector<ParamFileRow> CAN_Analyzer::param_rows() {
    std::vector<ParamFileRow> rows;
#define ROW(n, T, d, lo, hi) add_row(rows, #n, cells.n);
    CAN_ANA_CELLS(ROW)
#undef ROW
    return rows;
}

int CAN_Analyzer::save_params(const char* path) { return save_param_file(path, "CAN Params", param_rows()); }
int CAN_Analyzer::load_params(const char* path) { return load_param_file(path, param_rows()); }

void CAN_Analyzer::store_result(std::vector<stAnalyzeResultItem> rows, int verdict) {
    if (rows.size() != rows_.size())
        return;
    rows_ = std::move(rows);
    verdict_ = verdict;
}

bool CAN_Analyzer::set_frame_id_str(const char* bits) {
    std::uint32_t v = 0;
    if (!bits || !binary_text_value(bits, get_screening() == CAN_SCREEN_EXTENDED ? 29 : 11, &v))
        return false;
    return set_frame_id(static_cast<std::int32_t>(v), true);
}

// ------------------------------------------------------------------------------- I2S

IIS_Analyzer* IIS_Analyzer::instance() {
    static IIS_Analyzer* a = new IIS_Analyzer(); // lives for the process
    return a;
}

IIS_Analyzer::IIS_Analyzer() {
#define MAKE(n, T, d, lo, hi) ANA_CELL_MAKE("iis_ana_", n, T, d, lo, hi)
    IIS_ANA_CELLS(MAKE)
#undef MAKE
}

bool IIS_Analyzer::load_default_limits() {
    for (auto* c : {cells.level, cells.vih_max, cells.vih_min, cells.vil_max, cells.vil_min, cells.jitter,
                    cells.high_time, cells.low_time, cells.rising_time, cells.falling_time, cells.setup_time,
                    cells.hold_time, cells.hold_time_delay, cells.delay_max, cells.delay_min,
                    cells.overshoot, cells.monot})
        to_default(c);
    to_default(cells.high_thres);
    to_default(cells.low_thres);
    to_default(cells.mid_thres);
    return true;
}

bool IIS_Analyzer::apply_decode_settings() {
    DecodeControl* dc = DecodeControl::instance();
    if (!dc)
        return false;
    const int b = dc->get_decode_bus_id();
    dc->set_decode_type(b, DECODE_TYPE_I2S, false);
    dc->set_decode_src(b, 0, static_cast<std::uint8_t>(get_sck_src()), false);
    dc->set_decode_src(b, 2, static_cast<std::uint8_t>(get_ws_src()), false);
    dc->set_decode_src(b, 1, static_cast<std::uint8_t>(get_sd_src()), false);
    if (!dc->get_bus_switch(b))
        dc->set_decode_bus_switch(b, true, true);
    return true;
}

std::vector<ParamFileRow> IIS_Analyzer::param_rows() {
    std::vector<ParamFileRow> rows;
#define ROW(n, T, d, lo, hi) add_row(rows, #n, cells.n);
    IIS_ANA_CELLS(ROW)
#undef ROW
    return rows;
}

int IIS_Analyzer::save_params(const char* path) { return save_param_file(path, "IIS Params", param_rows()); }
int IIS_Analyzer::load_params(const char* path) { return load_param_file(path, param_rows()); }

// ------------------------------------------------------------------------------- reset

Reset_Analyzer* Reset_Analyzer::instance() {
    static Reset_Analyzer* a = new Reset_Analyzer(); // lives for the process
    return a;
}

Reset_Analyzer::Reset_Analyzer() {
    reset_src = newDataCellIO<std::int16_t>(CELL_STORE_FILE, "reset_nan_reset_src", &reset_src_value, 0, 0, 3,
                                            clamp_to_limits<std::int16_t>);
#define MAKE(n, T, d, lo, hi) ANA_CELL_MAKE("reset_ana_", n, T, d, lo, hi)
    RESET_ANA_CELLS(MAKE)
#undef MAKE
}

bool Reset_Analyzer::load_default_limits() {
    for (auto* c : {cells.vdd, cells.voh_min, cells.vol_max, cells.rise_time, cells.fall_time, cells.pulse_width,
                    cells.wdi_pulse_width, cells.mr_pulse_width, cells.mr_delay, cells.overshoot, cells.monot})
        to_default(c);
    to_default(cells.threshold_high);
    to_default(cells.threshold_low);
    return true;
}

std::vector<ParamFileRow> Reset_Analyzer::param_rows() {
    std::vector<ParamFileRow> rows;
#define ROW(n, T, d, lo, hi) add_row(rows, #n, cells.n);
    RESET_ANA_CELLS(ROW)
#undef ROW
    return rows;
}

int Reset_Analyzer::save_params(const char* path) { return save_param_file(path, "Reset Params", param_rows()); }
int Reset_Analyzer::load_params(const char* path) { return load_param_file(path, param_rows()); }
