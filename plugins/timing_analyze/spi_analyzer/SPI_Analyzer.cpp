#include "plugins/timing_analyze/spi_analyzer/SPI_Analyzer.h"

#include "plugins/decode/DecodeControl.h"
#include "plugins/timing_analyze/analyzer_cells.h"
#include "plugins/decode/decode_enums.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <unistd.h>

namespace {

SPI_Analyzer* g_spi = nullptr;

const char* const kRowNames[SPI_Analyzer::kRows] = {
    "VIH.SCK",      "VIL.SCK",      "VIH.CS",       "VIL.CS",        "VIH.SDI",     "VIL.SDI",
    "VIH.SDO",      "VIL.SDO",      "Freq.SCK",     "tHIGH(min)",    "tLOW(min)",   "tR.SCK(max)",
    "tF.SCK(max)",  "tSU.CS(min)",  "tHD.CS(min)",  "tSU.SDI(min)",  "tHD.SDI(min)", "tV.SDO(max)",
    "tHD.SDO(min)", "tDIS.SDO(min)", "Over+.SCK",   "Over-.SCK",     "Glitch.SCK",  "Glitch.CS",
    "Glitch.SDI",   "Glitch.SDO"};

// The parameter file's rows, in file order: key, kind, unit and the cell behind it.
std::vector<ParamFileRow> spi_param_rows(SPI_Analyzer& a) {
    SPI_AnalyzeModel& m = *a.model;
    std::vector<ParamFileRow> rows;
    auto add = [&rows](const char* key, ParamFileRow::Kind kind, const char* unit, auto* cell) {
        using T = std::remove_pointer_t<decltype(cell->value_ptr())>;
        rows.push_back({key, kind, unit, [cell] { return static_cast<double>(cell->get()); },
                        [cell](double v) {
                            if constexpr (std::is_enum_v<T>)
                                cell->set(static_cast<T>(static_cast<int>(v)), true);
                            else
                                cell->set(static_cast<T>(v), true);
                        }});
    };
    const auto V = ParamFileRow::Value, NS = ParamFileRow::Nanoseconds, I = ParamFileRow::Integer,
               P = ParamFileRow::Percent;
    add("Level", V, "V", m.level);
    add("Vih(max)", V, "V", m.vih_max);
    add("Vih(min)", V, "V", m.vih_min);
    add("Vil(max)", V, "V", m.vil_max);
    add("Vil(min)", V, "V", m.vil_min);
    add("tHIGH(min)", NS, "ns", m.high_time);
    add("tLOW(min)", NS, "ns", m.low_time);
    add("tR(max)", NS, "ns", m.rise_time);
    add("tF(max)", NS, "ns", m.fall_time);
    add("tSU.CS(min)", NS, "ns", m.cs_su);
    add("tHD.CS(min)", NS, "ns", m.cs_hd);
    add("tSU.SDI(min)", NS, "ns", m.sdi_su);
    add("tHD.SDI(min)", NS, "ns", m.sdi_hd);
    add("tV.SDO(max)", NS, "ns", m.sdo_avl);
    add("tHD.SDO(min)", NS, "ns", m.sdo_hd);
    add("tDIS.SDO", I, "", m.sdo_dis_switch);
    add("tDIS.SDO(min)", NS, "ns", m.sdo_dis_time);
    add("Speed Filter", I, "", m.speed_filter);
    add("Freq(max)", V, "Hz", m.speed_max);
    add("Freq(min)", V, "Hz", m.speed_min);
    add("High Thresh", P, "PCT", m.threshold_high);
    add("Low Thresh", P, "PCT", m.threshold_low);
    add("Overshoot", V, "V", m.overshoot);
    return rows;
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
    std::lock_guard<std::mutex> pass(pass_mtx_);
    {
        std::lock_guard<std::mutex> lk(result_mtx_);
        reset_result_texts();
    }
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

int SPI_Analyzer::save_params(const char* path) { return save_param_file(path, "SPI Params", spi_param_rows(*this)); }

int SPI_Analyzer::load_params(const char* path) {
    if (load_param_file(path, spi_param_rows(*this)) != 0)
        return -1;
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
