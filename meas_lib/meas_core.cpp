// Library instance, configuration, source descriptions, tables and accessors.
#include "meas_lib/MeasContext.h"

#include <cstring>
#include <new>

namespace {

MeasContext* g_selected = nullptr;

MeasContext& process_context() {
    static MeasContext ctx;
    return ctx;
}

template <typename T>
std::unique_ptr<T, MeasFreeDeleter> zeroed(size_t n) {
    return std::unique_ptr<T, MeasFreeDeleter>(static_cast<T*>(std::calloc(n, sizeof(T))));
}

bool allocate_tables(MeasContext& c, const meas_common_resources& res) {
    const size_t n = size_t(res.channel_count) + 1;
    const size_t codes = size_t(res.max_adc) + 1;
    c.thresh.assign(n, meas_thresh_cfg{});
    c.src.assign(n, meas_source_info{});
    c.work = zeroed<meas_work_area>(n);
    if (!c.work)
        return false;
    for (size_t i = 0; i < n; ++i) {
        c.code_count.push_back(zeroed<int32_t>(codes));
        c.code_sum.push_back(zeroed<double>(codes));
        c.code_smoothed.push_back(zeroed<float>(codes));
        if (!c.code_count.back() || !c.code_sum.back() || !c.code_smoothed.back())
            return false;
        meas_work_area& w = c.work.get()[i];
        w.code_count = c.code_count.back().get();
        w.code_sum = c.code_sum.back().get();
        w.code_smoothed = c.code_smoothed.back().get();
    }
    c.stats.assign(n, meas_level_stats{});
    c.sums.assign(n, MeasSums{});
    c.params.assign(n, std::array<float, MEAS_PARAM_COUNT>{});
    c.results.assign(n, std::array<meas_result_slot, MEAS_TYPE_COUNT>{});
    c.sorted.reserve(MEAS_MAX_DATA_LEN);
    c.lane_count.assign(codes * MeasContext::kHistLanes, 0);
    c.lane_sum.assign(codes * MeasContext::kHistLanes, 0.0);
    c.lane_frac.assign(codes * MeasContext::kHistLanes, 0);
    c.code_frac.assign(codes, 0);
    c.grid_bin.reserve(MEAS_MAX_DATA_LEN);
    c.grid_count_prefix.reserve(MEAS_MAX_DATA_LEN + 1);
    c.grid_sum_prefix.reserve(MEAS_MAX_DATA_LEN + 1);
    c.cycle_list.reserve(MEAS_MAX_EDGES);
    return true;
}

void release_tables(MeasContext& c) {
    c.thresh.clear();
    c.src.clear();
    c.work.reset();
    c.code_count.clear();
    c.code_sum.clear();
    c.code_smoothed.clear();
    c.stats.clear();
    c.sums.clear();
    c.params.clear();
    c.results.clear();
}

float marker_of(int index) { return index < MEAS_LEVEL_PARAM_COUNT ? MEAS_INVALID_LEVEL : MEAS_INVALID_POS; }

void clear_work_area(MeasContext& c, uint8_t s) {
    meas_work_area& w = c.wa(s);
    w.max = FLT_MAX;
    w.min = FLT_MAX;
    // Only the used parts of the large lists ever hold data; clearing those keeps a reset
    // cheap while every reader still sees an all-zero list beyond the counts.
    std::memset(w.bins, 0, sizeof(meas_float_bin) * w.bin_count);
    w.bin_count = 0;
    w.plateau = meas_plateau_results{};
    const size_t codes = size_t(c.max_adc) + 1;
    std::memset(w.code_count, 0, codes * sizeof(int32_t));
    std::memset(w.code_sum, 0, codes * sizeof(double));
    std::memset(w.code_smoothed, 0, codes * sizeof(float));
    std::memset(w.edges, 0, sizeof(meas_edge) * size_t(w.edge_count));
    w.edge_count = w.rise_count = w.fall_count = w.cycle_count = 0;
    std::memset(w.gaps, 0, sizeof(meas_gap) * size_t(w.gap_count));
    w.gap_count = 0;
    w.burst_width = w.burst_idle = w.burst_period = w.burst_count = 0;
}

} // namespace

void meas_clear_work_area(uint8_t s) { clear_work_area(meas_ctx(), s); }

MeasContext& meas_ctx() { return g_selected ? *g_selected : process_context(); }

MeasContext* meas_context_create() { return new (std::nothrow) MeasContext(); }
void meas_context_destroy(MeasContext* ctx) {
    if (ctx && g_selected == ctx)
        g_selected = nullptr;
    delete ctx;
}
MeasContext* meas_context_select(MeasContext* ctx) {
    MeasContext* prev = g_selected;
    g_selected = ctx;
    return prev;
}

int common_resources_init(const meas_common_resources* res) {
    MeasContext& c = meas_ctx();
    if (!res || res->channel_count == 0 || res->max_adc == 0 || c.initialised)
        return 0;
    bool ok = false;
    try {
        ok = allocate_tables(c, *res);
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    if (!ok) {
        release_tables(c);
        return 0;
    }
    if (res->thresh)
        std::memcpy(c.thresh.data(), res->thresh, sizeof(meas_thresh_cfg) * res->channel_count);
    c.channel_count = res->channel_count;
    c.max_adc = res->max_adc;
    c.initialised = true;
    meas_set_level_methods(res->level_methods);
    meas_set_burst_cfg(res->burst_idle_time, res->burst_polarity);
    meas_set_setup_hold_edges(res->setup_hold_edges);
    for (unsigned s = 0; s <= c.channel_count; ++s)
        meas_reset_analysis(uint8_t(s));
    return 1;
}

int meas_set_thresh_cfg(uint8_t s, const meas_thresh_cfg* cfg) {
    MeasContext& c = meas_ctx();
    if (!c.source_ok(s) || !cfg)
        return 0;
    c.thresh[s] = *cfg;
    return 1;
}

int meas_get_thresh_cfg(uint8_t s, meas_thresh_cfg* out) {
    MeasContext& c = meas_ctx();
    if (!c.source_ok(s) || !out)
        return 0;
    *out = c.thresh[s];
    return 1;
}

void meas_set_level_methods(uint64_t methods) {
    MeasContext& c = meas_ctx();
    c.top_method = uint32_t(methods & 0xffffffffu);
    c.base_method = uint32_t(methods >> 32);
}
uint64_t meas_get_level_methods() { return meas_pack_pair(meas_ctx().top_method, meas_ctx().base_method); }

void meas_set_burst_cfg(double idle_time, uint32_t polarity) {
    meas_ctx().burst_idle_time = idle_time;
    meas_ctx().burst_polarity = polarity;
}
void meas_get_burst_cfg(double* idle_time, uint32_t* polarity) {
    if (idle_time)
        *idle_time = meas_ctx().burst_idle_time;
    if (polarity)
        *polarity = meas_ctx().burst_polarity;
}

void meas_set_setup_hold_edges(uint64_t edges) {
    meas_ctx().clock_edge = uint32_t(edges & 0xffffffffu);
    meas_ctx().data_edge = uint32_t(edges >> 32);
}
uint64_t meas_get_setup_hold_edges() { return meas_pack_pair(meas_ctx().clock_edge, meas_ctx().data_edge); }

int meas_set_source(uint8_t s, const meas_source_info* info) {
    MeasContext& c = meas_ctx();
    if (!c.source_ok(s) || !info)
        return 0;
    c.src[s] = *info;
    return 1;
}

void meas_reset_analysis(uint8_t s) {
    MeasContext& c = meas_ctx();
    if (!c.initialised || s > c.channel_count)
        return;
    meas_level_stats& st = c.stats[s];
    st.max = st.min = st.pk_pk = st.top = st.base = st.amplitude = FLT_MAX;
    st.count = st.sum = st.sum_sq = -1.0f;
    c.sums[s] = MeasSums{};
    float* p = c.p(s);
    for (int i = 0; i < MEAS_PARAM_COUNT; ++i)
        p[i] = marker_of(i);
    clear_work_area(c, s);
}

int meas_reset_source(uint8_t s) {
    MeasContext& c = meas_ctx();
    if (!c.source_ok(s))
        return 0;
    const uint8_t digital = c.src[s].digital;
    c.src[s] = meas_source_info{};
    c.src[s].digital = digital;
    meas_reset_analysis(s);
    return 1;
}

float meas_param_get(uint8_t s, int index) {
    MeasContext& c = meas_ctx();
    if (index < 0 || index >= MEAS_PARAM_COUNT)
        return MEAS_INVALID_POS;
    if (!c.source_ok(s))
        return marker_of(index);
    return c.params[s][size_t(index)];
}

int meas_param_set(uint8_t s, int index, float value) {
    MeasContext& c = meas_ctx();
    if (!c.source_ok(s) || index < 0 || index >= MEAS_PARAM_COUNT)
        return 0;
    c.params[s][size_t(index)] = value;
    return 1;
}

uint8_t meas_channel_count() { return meas_ctx().channel_count; }
uint16_t meas_max_adc() { return meas_ctx().max_adc; }
uint32_t meas_adc_unit() {
    const uint32_t u = (uint32_t(meas_ctx().max_adc) + 255u) / 256u;
    return u < 1 ? 1 : u;
}

namespace {
const meas_source_info* src_or_null(uint8_t s) {
    MeasContext& c = meas_ctx();
    return c.source_ok(s) ? &c.src[s] : nullptr;
}
} // namespace

#define MEAS_SRC_FIELD(type, name, field, fallback)                                                    \
    type name(uint8_t s) {                                                                             \
        const meas_source_info* i = src_or_null(s);                                                    \
        return i ? i->field : fallback;                                                                \
    }
MEAS_SRC_FIELD(const float*, meas_src_data, data, nullptr)
MEAS_SRC_FIELD(uint32_t, meas_src_start, start, 0)
MEAS_SRC_FIELD(uint32_t, meas_src_end, end, 0)
MEAS_SRC_FIELD(uint32_t, meas_src_ref_pos, ref_pos, 0)
MEAS_SRC_FIELD(double, meas_src_dt, dt, 0.0)
MEAS_SRC_FIELD(double, meas_src_scale, scale, 0.0)
MEAS_SRC_FIELD(double, meas_src_offset, offset, 0.0)
MEAS_SRC_FIELD(float, meas_src_zero, zero, 0.0f)
MEAS_SRC_FIELD(const float*, meas_src_mid_data, mid_data, nullptr)
MEAS_SRC_FIELD(uint32_t, meas_src_mid_start, mid_start, 0)
MEAS_SRC_FIELD(uint32_t, meas_src_mid_end, mid_end, 0)
MEAS_SRC_FIELD(double, meas_src_mid_dt, mid_dt, 0.0)
MEAS_SRC_FIELD(uint8_t, meas_src_is_digital, digital, 0)
#undef MEAS_SRC_FIELD

double meas_src_zero_volt_code(uint8_t s) {
    const meas_source_info* i = src_or_null(s);
    if (!i)
        return 0.0;
    return i->scale != 0.0 ? double(i->zero) - i->offset / i->scale : double(i->zero);
}

int meas_copy_work_area(uint8_t s, meas_work_area* out) {
    MeasContext& c = meas_ctx();
    if (!c.source_ok(s) || !out)
        return 0;
    std::memcpy(out, &c.wa(s), sizeof(meas_work_area));
    return 1;
}

const meas_work_area* meas_work_area_of(uint8_t s) {
    MeasContext& c = meas_ctx();
    return c.source_ok(s) ? &c.wa(s) : nullptr;
}

int meas_get_level_stats(uint8_t s, meas_level_stats* out) {
    MeasContext& c = meas_ctx();
    if (!c.source_ok(s) || !out)
        return 0;
    *out = c.stats[s];
    return 1;
}

meas_result_slot meas_result_get(uint8_t s, int type) {
    MeasContext& c = meas_ctx();
    if (!c.source_ok(s) || type < 0 || type >= MEAS_TYPE_COUNT)
        return meas_result_slot{0, 0.0f};
    return c.results[s][size_t(type)];
}

int meas_pos_invalid(float v) { return v == MEAS_INVALID_POS ? 1 : 0; }
int meas_val_invalid(float v) { return v == MEAS_INVALID_LEVEL ? 1 : 0; }

int meas_argmax(const float* data, int from, int to, int* index) {
    if (!data || !index)
        return 1;
    const int step = to >= from ? 1 : -1;
    int best = from;
    for (int i = from; i != to; i += step)
        if (data[i] >= data[best])
            best = i;
    *index = best;
    return 1;
}

int meas_argmin(const float* data, int from, int to, int* index) {
    if (!data || !index)
        return 1;
    const int step = to >= from ? 1 : -1;
    int best = from;
    for (int i = from; i != to; i += step)
        if (data[i] <= data[best])
            best = i;
    *index = best;
    return 1;
}
