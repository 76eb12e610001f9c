// One SPI analysis pass and the judging of its 26 rows; the shown rows and the copies of the
// tables that the result list, the remote query and the reports take.
#include "plugins/timing_analyze/spi_analyzer/SPI_Analyzer.h"

#include "plugins/timing_analyze/spi_analyzer/spi_value_text.h"

#include <algorithm>
#include <cstring>

namespace {

enum Line { SCK = 0, CS = 1, SDI = 2, SDO = 3 };
constexpr int kPromptSrcDisable = 53;

float bits_float(std::uint32_t u) {
    float f = 0;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

// Index of the record giving the largest (or smallest) value; the first one on ties.
template <class List, class Value>
std::size_t pick(const List& list, bool largest, Value value) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < list.size(); ++i) {
        const double v = value(list[i]), b = value(list[best]);
        if (largest ? v > b : v < b)
            best = i;
    }
    return best;
}

} // namespace

int SPI_Analyzer::run_analysis() {
    SpiAnalyzerLinks& l = spi_analyzer_links();
    std::lock_guard<std::mutex> pass(pass_mtx_);
    const std::int16_t sck = get_sck_src();
    if (sck > 15 || !l.active || !l.active(sck)) {
        if (l.prompt)
            l.prompt(kPromptSrcDisable);
        return 0;
    }
    if (trace_samples[SCK].empty() || trace_count[SCK] == 0)
        return 0;
    {
        std::lock_guard<std::mutex> lk(result_mtx_);
        reset_result_texts();
    }
    clear_work_lists();
    CalculateVolts();
    GetSCKEdges();
    if (cs_is_analog) {
        GetCSEdges();
        CalculateCSSetupTime();
    }
    // The clock step picks the frames of this pass before the rise and fall times read them.
    GetClockFiltered();
    CalculateRiseFallTime();
    if (sdi_is_analog) {
        GetSDIEdges();
        CalculateSDISetupTime();
    }
    if (sdo_is_analog) {
        GetSDOEdges();
        clear_sdo_lists();
        if (get_sdo_dis_switch() == ANALYZE_ON)
            CalculateSDODisableTime();
    }
    GetResult();
    clear_work_lists();
    return 1;
}

int SPI_Analyzer::GetResult() {
    std::lock_guard<std::mutex> lk(result_mtx_);
    SpiAnalyzerLinks& links = spi_analyzer_links();
    const std::int16_t src[kLines] = {get_sck_src(), get_cs_src(), get_sdi_src(), get_sdo_src()};
    auto unit = [&](int line) -> std::int16_t {
        const int s = src[line];
        return s > 15 || s < 0 || !links.unit ? 0 : links.unit(s);
    };
    bool overall = true;
    int counted = 0;
    auto set_limits = [&](int row, const std::string& dmin, const std::string& dmax, const std::string& pmin,
                          const std::string& pmax) {
        display_items[row].ParamMin = dmin;
        display_items[row].ParamMax = dmax;
        plain_items[row].ParamMin = pmin;
        plain_items[row].ParamMax = pmax;
    };
    auto set_values = [&](int row, const std::string& dmin, const std::string& dmax, const std::string& dval,
                          const std::string& pmin, const std::string& pmax, const std::string& pval) {
        display_items[row].ValueMin = dmin;
        display_items[row].ValueMax = dmax;
        display_items[row].Value = dval;
        plain_items[row].ValueMin = pmin;
        plain_items[row].ValueMax = pmax;
        plain_items[row].Value = pval;
    };
    auto set_status = [&](int row, bool fail) {
        display_items[row].Status = plain_items[row].Status = fail ? "Fail" : "Pass";
    };
    auto sci = [](double v) { return format_scientific(6, v); };

    // Levels.
    for (int row = 0; row < 8; ++row) {
        const int line = row / 2;
        const bool vih = row % 2 == 0;
        const double p = probe_factor[line];
        const double hi = p * (vih ? get_vih_max() : get_vil_max());
        const double lo = p * (vih ? get_vih_min() : get_vil_min());
        const std::int16_t u = unit(line);
        set_limits(row, format_level(u, static_cast<float>(lo)), format_level(u, static_cast<float>(hi)), sci(lo), sci(hi));
        stAnalyzeParamPosition& pos = param_positions[static_cast<std::size_t>(row)];
        if (!pos.found)
            continue;
        const float v = level_values[row].value;
        const std::string t = format_level(u, v), pt = sci(v);
        set_values(row, t, t, t, pt, pt, pt);
        const bool fail = v < lo || v > hi;
        set_status(row, fail);
        overall = overall && !fail;
        pos.first = level_values[2 * line + 1].value;
        pos.second = level_values[2 * line].value;
        pos.source_a = pos.source_b = src[line];
        ++counted;
    }

    // Clock frequency.
    {
        const int row = 8;
        const bool filter = get_speed_filter() == ANALYZE_ON;
        if (filter)
            set_limits(row, format_frequency(static_cast<float>(get_speed_min())),
                       format_frequency(static_cast<float>(get_speed_max())), sci(get_speed_min()), sci(get_speed_max()));
        if (!clock_periods.empty()) {
            auto f = [](const stSpiInterval& r) { return r.value; };
            const std::size_t imax = pick(clock_periods, true, f), imin = pick(clock_periods, false, f);
            const double fmax = clock_periods[imax].value, fmin = clock_periods[imin].value;
            set_values(row, format_frequency(static_cast<float>(fmin)), format_frequency(static_cast<float>(fmax)),
                       format_frequency(static_cast<float>(fmax)), sci(fmin), sci(fmax), sci(fmax));
            if (filter) {
                const bool fail = get_speed_max() < fmax || get_speed_min() > fmin;
                set_status(row, fail);
                overall = overall && !fail;
            }
            const stSpiInterval& r = clock_periods[imax];
            stAnalyzeParamPosition& pos = param_positions[row];
            pos.found = 1;
            pos.first = r.first;
            pos.second = r.second;
            pos.first_time = r.first_time;
            pos.second_time = r.second_time;
            pos.source_a = src[SCK];
            pos.source_b = src[CS];
            ++counted;
        }
    }

    // Times: list, limit, whether the value is the largest, sources.
    struct TimeRow {
        const std::vector<stSpiInterval>* list;
        double limit;
        bool max;
        int a, b;
    };
    const TimeRow times[11] = {
        {&high_times, get_high_time(), false, SCK, SCK},   {&low_times, get_low_time(), false, SCK, SCK},
        {&rise_times, get_rise_time(), true, SCK, SCK},    {&fall_times, get_fall_time(), true, SCK, SCK},
        {&cs_setup_times, get_cs_su(), false, CS, SCK},    {&cs_hold_times, get_cs_hd(), false, SCK, CS},
        {&sdi_setup_times, get_sdi_su(), false, SDI, SCK}, {&sdi_hold_times, get_sdi_hd(), false, SCK, SDI},
        {&sdo_valid_times, get_sdo_avl(), true, SCK, SDO}, {&sdo_hold_times, get_sdo_hd(), false, SCK, SDO},
        {&sdo_disable_times, get_sdo_dis_time(), false, SCK, SDO},
    };
    for (int k = 0; k < 11; ++k) {
        const int row = 9 + k;
        const TimeRow& t = times[k];
        if (t.max)
            set_limits(row, "---", format_time_s(t.limit), "---", sci(t.limit));
        else
            set_limits(row, format_time_s(t.limit), "---", sci(t.limit), "---");
        if (t.list->empty())
            continue;
        auto v = [](const stSpiInterval& r) { return r.value; };
        const std::vector<stSpiInterval>& list = *t.list;
        const std::size_t imax = pick(list, true, v), imin = pick(list, false, v);
        const double vmax = list[imax].value, vmin = list[imin].value;
        const double value = t.max ? vmax : vmin;
        set_values(row, format_time_ps(vmin), format_time_ps(vmax), format_time_ps(value), sci(vmin / 1e12),
                   sci(vmax / 1e12), sci(value / 1e12));
        const double L = t.limit * 1e12;
        const bool fail = t.max ? L < vmax : L > vmin;
        set_status(row, fail);
        overall = overall && !fail;
        const stSpiInterval& r = list[t.max ? imax : imin];
        stAnalyzeParamPosition& pos = param_positions[static_cast<std::size_t>(row)];
        pos.found = 1;
        pos.first = r.first;
        pos.second = r.second;
        pos.first_time = r.first_time;
        pos.second_time = r.second_time;
        pos.source_a = src[t.a];
        pos.source_b = src[t.b];
        ++counted;
    }

    // Overshoot of SCK.
    for (int k = 0; k < 2; ++k) {
        const int row = 20 + k;
        const double limit = probe_factor[SCK] * get_overshoot();
        const std::int16_t u = unit(SCK);
        set_limits(row, "---", format_level(u, static_cast<float>(limit)), "---", sci(limit));
        if (!param_positions[static_cast<std::size_t>(row)].found)
            continue;
        const float v = level_values[8 + k].value;
        const std::string t = format_level(u, v), pt = sci(v);
        set_values(row, t, t, t, pt, pt, pt);
        const bool fail = v > limit;
        set_status(row, fail);
        overall = overall && !fail;
        ++counted;
    }

    // Glitches: their size is a step in codes, shown in volts of the line.
    const std::vector<stSpiEdge>* glitches[kLines] = {&sck_glitches, &cs_glitches, &sdi_glitches, &sdo_glitches};
    for (int line = 0; line < kLines; ++line) {
        const int row = 22 + line;
        const std::vector<stSpiEdge>& list = *glitches[line];
        if (list.empty())
            continue;
        auto size = [](const stSpiEdge& e) { return static_cast<double>(bits_float(e.kind)); };
        const std::size_t imax = pick(list, true, size), imin = pick(list, false, size);
        const double vpc = volts_per_code[line];
        const double gmax = size(list[imax]) * vpc, gmin = size(list[imin]) * vpc;
        const std::int16_t u = unit(line);
        set_values(row, format_level(u, static_cast<float>(gmin)), format_level(u, static_cast<float>(gmax)),
                   format_level(u, static_cast<float>(gmax)), sci(gmin), sci(gmax), sci(gmax));
        set_status(row, true);
        const stSpiEdge& e = list[imax];
        stAnalyzeParamPosition& pos = param_positions[static_cast<std::size_t>(row)];
        pos.found = 1;
        pos.first = e.start;
        pos.second = e.end;
        pos.first_time = e.departure;
        pos.second_time = e.arrival;
        pos.source_a = pos.source_b = src[line];
        ++counted;
    }

    result_state = counted == 0 ? 0 : overall ? 1 : 2;
    return counted == 0 ? 0 : 1;
}

void SPI_Analyzer::update_shown_rows_locked() {
    shown_rows.clear();
    const bool dis = get_sdo_dis_switch() == ANALYZE_ON;
    auto add = [this](std::initializer_list<int> rows, bool when) {
        if (when)
            shown_rows.insert(shown_rows.end(), rows);
    };
    add({0, 1}, true);
    add({2, 3}, cs_is_analog);
    add({4, 5}, sdi_is_analog);
    add({6, 7}, sdo_is_analog);
    add({8, 9, 10, 11, 12}, true);
    add({13, 14}, cs_is_analog);
    add({15, 16}, sdi_is_analog);
    add({17, 18}, sdo_is_analog);
    add({19}, dis);
    for (int row = 20; row < kRows; ++row)
        if (display_items[static_cast<std::size_t>(row)].Status == "Fail")
            shown_rows.push_back(row);
}

void SPI_Analyzer::update_shown_rows() {
    std::lock_guard<std::mutex> lk(result_mtx_);
    update_shown_rows_locked();
}

std::vector<stAnalyzeParamPosition> SPI_Analyzer::get_shown_positions() {
    std::lock_guard<std::mutex> lk(result_mtx_);
    update_shown_rows_locked();
    std::vector<stAnalyzeParamPosition> out;
    for (int row : shown_rows)
        out.push_back(param_positions[static_cast<std::size_t>(row)]);
    return out;
}

void SPI_Analyzer::build_report_rows() {
    std::lock_guard<std::mutex> lk(result_mtx_);
    result_items.clear();
    update_shown_rows_locked();
    for (int row : shown_rows) {
        result_items.push_back(display_items[static_cast<std::size_t>(row)]);
        result_items.back().Index = std::to_string(result_items.size());
    }
}

std::vector<stAnalyzeResultItem> SPI_Analyzer::get_report_rows() {
    build_report_rows();
    std::lock_guard<std::mutex> lk(result_mtx_);
    return result_items;
}

std::vector<stAnalyzeResultItem> SPI_Analyzer::get_plain_rows() {
    std::lock_guard<std::mutex> lk(result_mtx_);
    update_shown_rows_locked();
    std::vector<stAnalyzeResultItem> out;
    for (int row : shown_rows) {
        out.push_back(plain_items[static_cast<std::size_t>(row)]);
        out.back().Index = std::to_string(out.size());
    }
    return out;
}

std::vector<stAnalyzeResultItem> SPI_Analyzer::get_result_rows() const {
    std::lock_guard<std::mutex> lk(result_mtx_);
    return display_items;
}

std::vector<stAnalyzeParamPosition> SPI_Analyzer::get_positions() const {
    std::lock_guard<std::mutex> lk(result_mtx_);
    return param_positions;
}
