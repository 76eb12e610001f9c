// The ":HISTogram:" table over the area histogram controller, which holds every setting and
// the collected data. Sets take "mtxMainThread", so the histogram is never cleared or re-aimed
// in the middle of an acquisition pass; the queries and the statistics reset take no lock.
#include "plugins/scpi/scpi_cmd/scpi_cmd_area_hist.h"

#include "core/area_zoom/kel_area_histo_control.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_meas_common.h"
#include "plugins/scpi/scpi_app/scpi_cmd_registry.h"
#include "plugins/scpi/parser/scpi_dispatch.h"
#include "plugins/scpi/parser/scpi_reply.h"
#include "plugins/scpi/parser/scpi_units.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace scpi_record_cmd;

namespace {

const scpi_choice_t kSwitch[] = {{"0", 0}, {"1", 1}, {"OFF", 0}, {"ON", 1}};
const scpi_choice_t kType[] = {{"HORizontal", 0}, {"VERTical", 1}, {"HOR", 0}, {"VERT", 1}};
const scpi_choice_t kSource[] = {{"CHANnel1", 0}, {"CHANnel2", 1}, {"CHANnel3", 2}, {"CHANnel4", 3},
                                 {"CHAN1", 0},    {"CHAN2", 1},    {"CHAN3", 2},    {"CHAN4", 3}};

kel_area_histo_control& histo() { return kel_area_histo_control::instance(); }

constexpr ChoiceSetting kEnable{[] { return static_cast<int>(histo().get_is_on()); },
                          [](int v) { histo().set_is_on(v ? 1 : 0, true); }};
constexpr ChoiceSetting kTypeSetting{[] { return static_cast<int>(histo().get_type()); },
                               [](int v) { histo().set_type(static_cast<std::uint8_t>(v), true); }};
constexpr ChoiceSetting kSourceSetting{[] { return static_cast<int>(histo().get_ch_id()); },
                                 [](int v) { histo().set_ch_id(static_cast<std::uint8_t>(std::clamp(v, 0, 3)), true); }};
constexpr ChoiceSetting kStatistics{[] { return static_cast<int>(histo().get_is_statistics()); },
                              [](int v) { histo().set_is_statistics(v ? 1 : 0, true); }};

int scpi_histogram_area(scpi_context_t* ctx, int op, scpi_value_t*) {
    if (op == 0) {
        char text[100];
        const int n = std::snprintf(text, sizeof text, "%e,%e,%e,%e\n", histo().get_left_time(),
                                    histo().get_top_voltage(), histo().get_right_time(), histo().get_bottom_voltage());
        const auto len = static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(sizeof text) - 1));
        return scpi_result_text(ctx, text, len) >= len ? 2 : -1;
    }
    if (!count_is(ctx, 4))
        return -1;
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    double v[4];
    for (int i = 0; i < 4; ++i)
        if (!scpi_param_get_double(ctx, i, &v[i]) || std::isnan(v[i]))
            return refuse(ctx, kErrDataOutOfRange);
    // Each edge is limited to the screen and to the opposite edge as it stands then.
    histo().set_left_time(v[0], true);
    histo().set_top_voltage(v[1], true);
    histo().set_right_time(v[2], true);
    histo().set_bottom_voltage(v[3], true);
    return 1;
}

int scpi_histogram_statistic_result(scpi_context_t* ctx, int op, scpi_value_t*) {
    if (op != 0 || !count_is(ctx, 0))
        return -1;
    char text[1024];
    const int n = histo().format_result_block(text, sizeof text);
    if (n < 0)
        return -1;
    return scpi_result_text(ctx, text, static_cast<std::size_t>(n)) >= static_cast<std::size_t>(n) ? 2 : -1;
}

int scpi_histogram_statistic_reset(scpi_context_t*, int, scpi_value_t*) {
    histo().clear_data();
    return 1;
}

const scpi_cmd_entry_t kTable[] = {
    choice_entry(":HISTogram:ENABle[?]", choice_setting<kEnable>, kSwitch),
    choice_entry(":HISTogram:TYPe[?]", choice_setting<kTypeSetting>, kType),
    choice_entry(":HISTogram:SOURce[?]", choice_setting<kSourceSetting>, kSource),
    scpi_measuring(scpi_quantities(SCPI_UNIT_SECOND, SCPI_UNIT_VOLT, SCPI_UNIT_SECOND, SCPI_UNIT_VOLT),
                   value_entry(":HISTogram:AREa[?]", scpi_histogram_area)),
    choice_entry(":HISTogram:STATistic:ENABle[?]", choice_setting<kStatistics>, kSwitch),
    scpi_measuring(SCPI_QTY_NONE, value_entry(":HISTogram:STATistic:RESult?", scpi_histogram_statistic_result)),
    scpi_measuring(SCPI_QTY_NONE, value_entry(":HISTogram:STATistic:RESet", scpi_histogram_statistic_reset)),
    {nullptr, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0},
};

} // namespace

void scpi_cmd_area_hist_register() {
    static scpi_cmd_group group(":HISTogram:", kTable);
}
