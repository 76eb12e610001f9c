#pragma once
// The shape the counter and voltmeter settings share: the parameter count (-226), then either
// the query's value or the set's parameter (a choice of the entry's list, or a number; -222
// otherwise) applied under "mtxMainThread".
#include "scpi_cmd_record_common.h"

#include <cmath>

namespace scpi_record_cmd {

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

} // namespace scpi_record_cmd
