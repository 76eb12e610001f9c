#include "power_analysis_lib/pa_internal.h"

#include "meas_lib/meas_lib.h"

#include <mutex>

namespace {

std::mutex g_mtx;
pa_table g_table;

bool in_range(int index) { return index >= 0 && index < PA_RESULT_COUNT; }

} // namespace

void pa_table::clear() {
    for (pa_result_entry& x : e)
        x = {0, 0.0f};
}

pa_table pa_snapshot() {
    std::lock_guard<std::mutex> lk(g_mtx);
    return g_table;
}

void pa_publish(const pa_table& t) {
    std::lock_guard<std::mutex> lk(g_mtx);
    g_table = t;
}

pa_source::pa_source(uint8_t ch)
    : data(meas_src_data(ch)), start(meas_src_start(ch)), end(meas_src_end(ch)), scale(meas_src_scale(ch)),
      dt(meas_src_dt(ch)), offset(meas_src_offset(ch)), centre(meas_src_zero(ch)) {}

bool pa_channels_ok(std::initializer_list<uint8_t> chs) {
    const uint8_t n = meas_channel_count();
    for (uint8_t c : chs)
        if (c >= n)
            return false;
    return true;
}

int pa_get_result(int index, float* out) {
    if (!out || !in_range(index))
        return 0;
    std::lock_guard<std::mutex> lk(g_mtx);
    const pa_result_entry& e = g_table.e[index];
    if (e.valid == 1)
        *out = e.value;
    return e.valid;
}

void pa_copy_results(pa_result_entry out[PA_RESULT_COUNT]) {
    std::lock_guard<std::mutex> lk(g_mtx);
    for (int i = 0; i < PA_RESULT_COUNT; ++i)
        out[i] = g_table.e[i];
}

void pa_set_result(int index, float value) {
    if (!in_range(index))
        return;
    std::lock_guard<std::mutex> lk(g_mtx);
    g_table.e[index] = {1, value};
}

void pa_set_result_valid(int index, uint8_t flag) {
    if (!in_range(index))
        return;
    std::lock_guard<std::mutex> lk(g_mtx);
    g_table.e[index].valid = flag;
}

uint8_t pa_result_valid(int index) {
    if (!in_range(index))
        return 0;
    std::lock_guard<std::mutex> lk(g_mtx);
    return g_table.e[index].valid;
}

float pa_result_value(int index) {
    if (!in_range(index))
        return 0.0f;
    std::lock_guard<std::mutex> lk(g_mtx);
    return g_table.e[index].value;
}

void pa_clear_results() {
    std::lock_guard<std::mutex> lk(g_mtx);
    g_table.clear();
}
