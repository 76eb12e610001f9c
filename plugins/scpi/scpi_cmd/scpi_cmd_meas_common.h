#pragma once
// The handler shapes the measurement groups (measure, counter, voltmeter, cursor, area
// histogram) share: table rows, a choice setting, a counter or voltmeter setting, and the
// statistic and histogram queries of a meter readout.
#include "core/counter/MeterReadouts.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_record_common.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_table_rows.h"
#include "plugins/scpi/parser/scpi_dispatch.h"
#include "plugins/scpi/scpi_cmd/scpi_stat_block.h"

#include <cmath>
#include <cstddef>

namespace scpi_record_cmd {

// A setting read as a choice and answered by its name: the set takes "mtxMainThread".
struct ChoiceSetting {
    int (*query)();
    void (*set)(int v);
};

template <const ChoiceSetting& S>
int choice_setting(scpi_context_t* ctx, int op, scpi_value_t* value) {
    if (!count_is(ctx, op == 0 ? 0 : 1))
        return -1;
    if (op == 0) {
        scpi_value_set_enum(value, S.query());
        return 1;
    }
    int v = 0;
    if (!read_enum(ctx, &v))
        return -1;
    scpi_main_lock lk("scpi_choice_setting");
    if (!lk.owns_lock())
        return -1;
    S.set(v);
    return 1;
}

// The counter and voltmeter settings: the parameter count (-226), then either the query's value
// or the set's parameter (a choice of the entry's list, or a number; -222 otherwise) applied
// under "mtxMainThread".
template <typename Query, typename Set>
int meter_setting(scpi_context_t* ctx, int op, scpi_value_t* value, const char* site, Query query, Set set) {
    if (!count_is(ctx, op == 0 ? 0 : 1))
        return -1;
    if (op == 0) {
        query(value);
        return 1;
    }
    int e = 0;
    double v = 0;
    if (scpi_param_get_enum(ctx, 0, &e))
        v = e;
    else if (!scpi_param_get_double(ctx, 0, &v) || std::isnan(v))
        return refuse(ctx, kErrDataOutOfRange);
    scpi_main_lock lk(site);
    if (!lk.owns_lock())
        return -1;
    return set(v);
}

// One statistic (0 current, 1 maximum, 2 minimum, 3 average, 4 deviation) of a copy of the
// readout; the set form with two parameters is accepted and does nothing.
inline int meter_statistic(scpi_context_t* ctx, int op, scpi_value_t* value, const MeterReadout& r) {
    if (!count_is(ctx, op == 0 ? 1 : 2))
        return -1;
    if (op == 1)
        return 1;
    int which = 0;
    if (!read_enum(ctx, &which))
        return -1;
    const osc::MeasStatistics& s = r.statistics;
    const float values[] = {s.current, s.max, s.min, s.mean, s.deviation};
    scpi_value_set_double(value, which >= 0 && which < 5 ? values[which] : SCPI_NO_VALUE, 0);
    return 1;
}

// The statistics block of a copy of the readout, empty while the statistics are off.
inline int meter_histogram(scpi_context_t* ctx, int op, const MeterReadout& r, bool statistics_on) {
    if (op == 1)
        return 1;
    return scpi_stat_histogram_reply(ctx, statistics_on ? &r.statistics : nullptr);
}

} // namespace scpi_record_cmd
