#include "SPI_Analyzer.h"

#include "DecodeControl.h"
#include "decode_enums.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

SPI_Analyzer* g_spi = nullptr;

const char* const kRowNames[SPI_Analyzer::kRows] = {
    "VIH.SCK",      "VIL.SCK",      "VIH.CS",       "VIL.CS",        "VIH.SDI",     "VIL.SDI",
    "VIH.SDO",      "VIL.SDO",      "Freq.SCK",     "tHIGH(min)",    "tLOW(min)",   "tR.SCK(max)",
    "tF.SCK(max)",  "tSU.CS(min)",  "tHD.CS(min)",  "tSU.SDI(min)",  "tHD.SDI(min)", "tV.SDO(max)",
    "tHD.SDO(min)", "tDIS.SDO(min)", "Over+.SCK",   "Over-.SCK",     "Glitch.SCK",  "Glitch.CS",
    "Glitch.SDI",   "Glitch.SDO"};

// How a parameter-file row is written and read.
enum class RowKind { Volt, Time, Switch, Freq, Percent };

struct ParamRow {
    const char* key;
    RowKind kind;
    const char* unit;
};

const ParamRow kParamRows[] = {
    {"Level", RowKind::Volt, "V"},           {"Vih(max)", RowKind::Volt, "V"},
    {"Vih(min)", RowKind::Volt, "V"},        {"Vil(max)", RowKind::Volt, "V"},
    {"Vil(min)", RowKind::Volt, "V"},        {"tHIGH(min)", RowKind::Time, "ns"},
    {"tLOW(min)", RowKind::Time, "ns"},      {"tR(max)", RowKind::Time, "ns"},
    {"tF(max)", RowKind::Time, "ns"},        {"tSU.CS(min)", RowKind::Time, "ns"},
    {"tHD.CS(min)", RowKind::Time, "ns"},    {"tSU.SDI(min)", RowKind::Time, "ns"},
    {"tHD.SDI(min)", RowKind::Time, "ns"},   {"tV.SDO(max)", RowKind::Time, "ns"},
    {"tHD.SDO(min)", RowKind::Time, "ns"},   {"tDIS.SDO", RowKind::Switch, ""},
    {"tDIS.SDO(min)", RowKind::Time, "ns"},  {"Speed Filter", RowKind::Switch, ""},
    {"Freq(max)", RowKind::Freq, "Hz"},      {"Freq(min)", RowKind::Freq, "Hz"},
    {"High Thresh", RowKind::Percent, "PCT"}, {"Low Thresh", RowKind::Percent, "PCT"},
    {"Overshoot", RowKind::Volt, "V"},
};
constexpr int kParamRowCount = sizeof kParamRows / sizeof kParamRows[0];

// The cell of parameter-file row i, read as a double.
double row_value(SPI_Analyzer& a, int i) {
    switch (i) {
    case 0: return a.get_level();
    case 1: return a.get_vih_max();
    case 2: return a.get_vih_min();
    case 3: return a.get_vil_max();
    case 4: return a.get_vil_min();
    case 5: return a.get_high_time();
    case 6: return a.get_low_time();
    case 7: return a.get_rise_time();
    case 8: return a.get_fall_time();
    case 9: return a.get_cs_su();
    case 10: return a.get_cs_hd();
    case 11: return a.get_sdi_su();
    case 12: return a.get_sdi_hd();
    case 13: return a.get_sdo_avl();
    case 14: return a.get_sdo_hd();
    case 15: return a.get_sdo_dis_switch();
    case 16: return a.get_sdo_dis_time();
    case 17: return a.get_speed_filter();
    case 18: return a.get_speed_max();
    case 19: return a.get_speed_min();
    case 20: return a.get_threshold_high();
    case 21: return a.get_threshold_low();
    default: return a.get_overshoot();
    }
}

void set_row_value(SPI_Analyzer& a, int i, double v) {
    switch (i) {
    case 0: a.set_level(v, true); break;
    case 1: a.set_vih_max(v, true); break;
    case 2: a.set_vih_min(v, true); break;
    case 3: a.set_vil_max(v, true); break;
    case 4: a.set_vil_min(v, true); break;
    case 5: a.set_high_time(v, true); break;
    case 6: a.set_low_time(v, true); break;
    case 7: a.set_rise_time(v, true); break;
    case 8: a.set_fall_time(v, true); break;
    case 9: a.set_cs_su(v, true); break;
    case 10: a.set_cs_hd(v, true); break;
    case 11: a.set_sdi_su(v, true); break;
    case 12: a.set_sdi_hd(v, true); break;
    case 13: a.set_sdo_avl(v, true); break;
    case 14: a.set_sdo_hd(v, true); break;
    case 15: a.set_sdo_dis_switch(static_cast<eAnalyzeSwitch>(static_cast<int>(v)), true); break;
    case 16: a.set_sdo_dis_time(v, true); break;
    case 17: a.set_speed_filter(static_cast<eAnalyzeSwitch>(static_cast<int>(v)), true); break;
    case 18: a.set_speed_max(v, true); break;
    case 19: a.set_speed_min(v, true); break;
    case 20: a.set_threshold_high(static_cast<float>(v), true); break;
    case 21: a.set_threshold_low(static_cast<float>(v), true); break;
    default: a.set_overshoot(v, true); break;
    }
}

// The whole text must be the number (trailing blanks and line ends aside).
bool rest_is_blank(const char* end) {
    while (*end == ' ' || *end == '\t' || *end == '\r' || *end == '\n')
        ++end;
    return *end == '\0';
}

bool parse_row(RowKind kind, const char* text, double* out) {
    char* end = nullptr;
    errno = 0;
    if (kind == RowKind::Time || kind == RowKind::Switch) {
        long v = std::strtol(text, &end, 10);
        if (end == text || errno || !rest_is_blank(end))
            return false;
        if (kind == RowKind::Switch) {
            if (v < INT16_MIN || v > INT16_MAX)
                return false;
            *out = static_cast<double>(v);
        } else {
            *out = static_cast<double>(v) / 1e9;
        }
        return true;
    }
    double v = std::strtod(text, &end);
    if (end == text || !rest_is_blank(end) || !std::isfinite(v))
        return false;
    *out = v;
    return true;
}

} // namespace

SPI_Analyzer* SPI_Analyzer::instance() {
    if (!g_spi)
        g_spi = new SPI_Analyzer(); // lives for the process
    return g_spi;
}

bool spi_analyzer_init() { return SPI_Analyzer::instance() != nullptr; }

SPI_Analyzer::SPI_Analyzer() : model(new SPI_AnalyzeModel()) {
    build_result_rows();
    for (int l = 0; l < kLines; ++l) {
        trace_samples[l].assign(10, 0);
        probe_factor[l] = 1.0f;
    }
}

#define SPI_ACCESSOR_DEFS(n, T, d, lo, hi)                                                       \
    T SPI_Analyzer::get_##n() const { return model->n->get(); }                                  \
    int SPI_Analyzer::bind_##n(kel_obj* obj) { return model->n->bind(obj); }                     \
    int SPI_Analyzer::unbind_##n(kel_obj* obj) { return model->n->unbind(obj); }
SPI_ANA_SCALAR_CELLS(SPI_ACCESSOR_DEFS)
#undef SPI_ACCESSOR_DEFS

#define SPI_PLAIN_SET(n)                                                                         \
    bool SPI_Analyzer::set_##n(decltype(SPI_AnalyzeModel::n##_value) v, bool notify) {           \
        return model->n->set(v, notify);                                                         \
    }
SPI_PLAIN_SET(sck_src)
SPI_PLAIN_SET(edge)
SPI_PLAIN_SET(level)
SPI_PLAIN_SET(vih_max)
SPI_PLAIN_SET(vih_min)
SPI_PLAIN_SET(vil_max)
SPI_PLAIN_SET(vil_min)
SPI_PLAIN_SET(high_time)
SPI_PLAIN_SET(low_time)
SPI_PLAIN_SET(rise_time)
SPI_PLAIN_SET(fall_time)
SPI_PLAIN_SET(cs_su)
SPI_PLAIN_SET(cs_hd)
SPI_PLAIN_SET(sdi_su)
SPI_PLAIN_SET(sdi_hd)
SPI_PLAIN_SET(sdo_avl)
SPI_PLAIN_SET(sdo_hd)
SPI_PLAIN_SET(sdo_dis_switch)
SPI_PLAIN_SET(sdo_dis_time)
SPI_PLAIN_SET(speed_filter)
SPI_PLAIN_SET(speed_max)
SPI_PLAIN_SET(speed_min)
SPI_PLAIN_SET(quality)
SPI_PLAIN_SET(overshoot)
SPI_PLAIN_SET(monot)
SPI_PLAIN_SET(threshold_high)
SPI_PLAIN_SET(threshold_low)
#undef SPI_PLAIN_SET

// The optional lines' flags follow the value as passed, before the cell clamps it.
bool SPI_Analyzer::set_cs_src(std::int16_t v, bool notify) {
    cs_is_analog = v <= 3;
    return model->cs_src->set(v, notify);
}
bool SPI_Analyzer::set_sdi_src(std::int16_t v, bool notify) {
    sdi_is_analog = v <= 3;
    return model->sdi_src->set(v, notify);
}
bool SPI_Analyzer::set_sdo_src(std::int16_t v, bool notify) {
    sdo_is_analog = v <= 3;
    return model->sdo_src->set(v, notify);
}

#define SPI_TEXT_DEFS(n)                                                                         \
    bool SPI_Analyzer::get_##n(char* dest) const {                                               \
        if (!dest)                                                                               \
            return false;                                                                        \
        std::memcpy(dest, model->n##_text, SPI_AnalyzeModel::kText);                             \
        return true;                                                                             \
    }                                                                                            \
    bool SPI_Analyzer::set_##n(const char* text, bool notify) {                                  \
        if (!text)                                                                               \
            return false;                                                                        \
        return model->n->set(const_cast<char*>(text),                                            \
                             static_cast<std::uint32_t>(std::strlen(text)), notify);             \
    }                                                                                            \
    int SPI_Analyzer::bind_##n(kel_obj* obj) { return model->n->bind(obj); }                     \
    int SPI_Analyzer::unbind_##n(kel_obj* obj) { return model->n->unbind(obj); }
SPI_ANA_TEXT_CELLS(SPI_TEXT_DEFS)
#undef SPI_TEXT_DEFS

int SPI_Analyzer::GetResult() {
    // Nothing of a pass is judged yet: no row got a value.
    result_state = 0;
    return 0;
}

bool SPI_Analyzer::load_default_limits() {
    SPI_AnalyzeModel& m = *model;
#define SPI_DEFAULT(n) m.n->set(*m.n->default_value(), true);
    SPI_DEFAULT(level) SPI_DEFAULT(vih_max) SPI_DEFAULT(vih_min) SPI_DEFAULT(vil_max)
    SPI_DEFAULT(vil_min) SPI_DEFAULT(high_time) SPI_DEFAULT(low_time) SPI_DEFAULT(rise_time)
    SPI_DEFAULT(fall_time) SPI_DEFAULT(cs_su) SPI_DEFAULT(cs_hd) SPI_DEFAULT(sdi_su)
    SPI_DEFAULT(sdi_hd) SPI_DEFAULT(sdo_avl) SPI_DEFAULT(sdo_hd) SPI_DEFAULT(sdo_dis_switch)
    SPI_DEFAULT(sdo_dis_time) SPI_DEFAULT(speed_filter) SPI_DEFAULT(speed_max)
    SPI_DEFAULT(speed_min) SPI_DEFAULT(overshoot) SPI_DEFAULT(threshold_high)
    SPI_DEFAULT(threshold_low)
#undef SPI_DEFAULT
    return true;
}

void SPI_Analyzer::clear() {
    reset_result_texts();
    clear_work_lists();
    clear_data();
    set_sck_src(0, true);
    set_cs_src(kUnused, true);
    set_sdi_src(kUnused, true);
    set_sdo_src(kUnused, true);
    set_edge(ANALYZE_EDGE_RISING, true);
    load_default_limits();
}

bool SPI_Analyzer::apply_decode_settings() {
    DecodeControl* dc = DecodeControl::instance();
    if (!dc)
        return false;
    const int b = dc->get_decode_bus_id();
    dc->set_decode_type(b, DECODE_TYPE_SPI, true);
    dc->set_spi_clk_polarity(b, static_cast<eDecodePolarity>(get_edge()), false);
    dc->set_decode_src(b, 0, static_cast<std::uint8_t>(get_sck_src()), true);
    if (get_cs_src() <= 3) {
        dc->set_spi_idle(b, static_cast<eDecodeIdleEn>(1), false);
        dc->set_decode_src(b, 2, static_cast<std::uint8_t>(get_cs_src()), true);
    }
    if (get_sdi_src() <= 3)
        dc->set_decode_src(b, 1, static_cast<std::uint8_t>(get_sdi_src()), true);
    if (!dc->get_bus_switch(b))
        dc->set_decode_bus_switch(b, true, true);
    return true;
}

bool SPI_Analyzer::copy_decode_param() {
    DecodeControl* dc = DecodeControl::instance();
    if (!dc)
        return false;
    const int b = dc->get_decode_bus_id();
    set_sck_src(dc->get_decode_src(b, 0), true);
    set_cs_src(dc->get_decode_src(b, 2), true);
    set_edge(static_cast<eAanlyzeEdge>(static_cast<int>(dc->get_spi_clk_polarity(b))), true);
    set_sdi_src(dc->get_decode_src(b, 1), true);
    return true;
}

int SPI_Analyzer::save_params(const char* path) {
    if (!path)
        return -1;
    std::FILE* f = std::fopen(path, "w");
    if (!f)
        return -1;
    bool ok = std::fprintf(f, "SPI Params\nParam,Value,Unit,\n") > 0;
    for (int i = 0; i < kParamRowCount && ok; ++i) {
        const ParamRow& r = kParamRows[i];
        const double v = row_value(*this, i);
        int n = 0;
        switch (r.kind) {
        case RowKind::Volt:
        case RowKind::Freq: n = std::fprintf(f, "%s,%.9lf,%s,\n", r.key, v, r.unit); break;
        case RowKind::Percent: n = std::fprintf(f, "%s,%f,%s,\n", r.key, v, r.unit); break;
        case RowKind::Switch: n = std::fprintf(f, "%s,%hd,,\n", r.key, static_cast<short>(v)); break;
        case RowKind::Time:
            n = std::fprintf(f, "%s,%d,%s,\n", r.key, static_cast<int>(std::lround(v * 1e9)), r.unit);
            break;
        }
        ok = n > 0;
    }
    // A full medium shows only at the flush or the sync: the caller must hear of it.
    ok = ok && std::fflush(f) == 0 && ::fsync(fileno(f)) == 0;
    ok = (std::fclose(f) == 0) && ok;
    return ok ? 0 : -1;
}

int SPI_Analyzer::load_params(const char* path) {
    if (!path)
        return -1;
    std::FILE* f = std::fopen(path, "r");
    if (!f)
        return -1;
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
        const char* comma = std::strchr(line, ',');
        if (!comma)
            continue;
        const std::size_t key_len = static_cast<std::size_t>(comma - line);
        if (key_len == 0 || key_len > 127)
            continue;
        const char* vstart = comma + 1;
        std::size_t vlen = std::strcspn(vstart, ",");
        if (vlen > 127)
            vlen = 127;
        char value[128];
        std::memcpy(value, vstart, vlen);
        value[vlen] = '\0';
        if (vstart[vlen] == '\0')
            value[std::strcspn(value, "\r\n")] = '\0';
        if (!value[0])
            continue;
        for (int i = 0; i < kParamRowCount; ++i) {
            if (std::strlen(kParamRows[i].key) != key_len ||
                std::strncmp(kParamRows[i].key, line, key_len) != 0)
                continue;
            double v = 0;
            if (parse_row(kParamRows[i].kind, value, &v))
                set_row_value(*this, i, v);
            break;
        }
    }
    std::fclose(f);
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\')
            name = p + 1;
    standard_label = std::string("Standard: ") + name;
    return 0;
}

int SPI_Analyzer::count_analog_channels() {
    bool used[4] = {};
    used[get_sck_src() & 3] = true;
    const std::int16_t opt[3] = {get_cs_src(), get_sdi_src(), get_sdo_src()};
    for (std::int16_t s : opt)
        if (s >= 0 && s <= 3)
            used[s] = true;
    int n = 0;
    for (bool u : used)
        n += u ? 1 : 0;
    analog_channel_count = n;
    return n;
}

void SPI_Analyzer::build_result_rows() {
    display_items.clear();
    plain_items.clear();
    display_items.reserve(kRows);
    plain_items.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
        stAnalyzeResultItem r{std::to_string(i + 1), kRowNames[i], "---", "---", "---", "---", "---", "---"};
        display_items.push_back(r);
        plain_items.push_back(r);
    }
    param_positions.clear();
    param_positions.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
        stAnalyzeParamPosition p;
        p.kind = i < 8 ? 1 : 0;
        param_positions.push_back(p);
    }
}

void SPI_Analyzer::clear_data() {
    for (int l = 0; l < kLines; ++l) {
        std::vector<std::uint16_t>().swap(trace_samples[l]);
        trace_count[l] = 0;
    }
    for (auto* v : {&sck_edges, &cs_edges, &sdi_edges, &sdo_edges, &sck_glitches, &cs_glitches,
                    &sdi_glitches, &sdo_glitches})
        v->clear();
}

void SPI_Analyzer::reset_result_texts() {
    for (std::size_t i = 0; i < display_items.size(); ++i) {
        for (auto* t : {&display_items[i], &plain_items[i]}) {
            t->ParamMin = t->ParamMax = t->ValueMin = t->ValueMax = t->Value = t->Status = "---";
        }
        if (i < param_positions.size())
            param_positions[i].found = 0;
    }
}

void SPI_Analyzer::clear_work_lists() {
    for (auto* v : {&sck_edges, &cs_edges, &sdi_edges, &sdo_edges, &sck_glitches, &cs_glitches,
                    &sdi_glitches, &sdo_glitches})
        v->clear();
    for (auto* v : {&clock_periods, &high_times, &low_times, &rise_times, &fall_times,
                    &cs_setup_times, &cs_hold_times, &sdi_setup_times, &sdi_hold_times,
                    &sdo_valid_times, &sdo_hold_times, &sdo_disable_times})
        v->clear();
    for (auto& l : level_values)
        l.value = 0;
}

void SPI_Analyzer::clear_sdo_lists() {
    sdo_valid_times.clear();
    sdo_disable_times.clear();
}
