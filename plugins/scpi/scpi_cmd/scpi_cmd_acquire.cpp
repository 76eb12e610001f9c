// The ":ACQuire" table over the acquisition controller. Sets take "mtxMainThread"; a setting
// the controller puts back (a mode the scan display or an open filter refuses, enhanced
// resolution while averaging) keeps the controller's prompt and is reported with -221.
#include "plugins/scpi/scpi_cmd/scpi_cmd_acquire.h"

#include "core/acquire/AcquireControl.h"
#include "core/channel_order/ChannelOrder.h"
#include "core/hardware/DATA_ZOOM_INFO.h"
#include "core/horizontal/XControl.h"
#include "plugins/math/FFTControl.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_record_common.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_table_rows.h"
#include "plugins/scpi/scpi_app/scpi_cmd_registry.h"

using namespace scpi_record_cmd;

namespace {

const scpi_choice_t kType[] = {{"NORMal", 0}, {"PEAKdetect", 1}, {"HRESolution", 2}, {"AVERage", 3},
                               {"ENHanced", 4}, {"NORM", 0},     {"PEAK", 1},        {"HRES", 2},
                               {"AVER", 3},     {"ENH", 4}};
const scpi_choice_t kAverages[] = {{"2", 0},    {"4", 1},    {"8", 2},    {"16", 3},   {"32", 4},
                                   {"64", 5},   {"128", 6},  {"256", 7},  {"512", 8},  {"1024", 9},
                                   {"2048", 10}, {"4096", 11}, {"8192", 12}};
const scpi_choice_t kDepth[] = {{"AUTO", 0}, {"25K", 1}, {"250K", 2}, {"500K", 3},
                                {"5M", 4},   {"50M", 5}, {"100M", 6}, {"MAX", 7}};
const scpi_choice_t kInterpolation[] = {{"SINC", 0}, {"LINear", 1}, {"LIN", 1}};
const scpi_choice_t kEnhanced[] = {{"OFF", 0}, {"1", 1}, {"1.5", 2}, {"2", 3}, {"2.5", 4}, {"3", 5}, {"4", 6}};

constexpr int kDepthAuto = 0;
constexpr int kDepthMax = 7;
// Fixed depths of the choices 1..6, then the two depths that answer MAX.
constexpr std::uint32_t kFixedDepth[] = {25000, 250000, 500000, 5000000, 50000000, 100000000};
constexpr std::uint32_t kMaxDepths[] = {250000000, 500000000};

AcquireControl* acq() { return get_acquire_controller(); }

// One acquisition cell: its query value and its setter; the set is reported as refused when
// the cell does not hold the value afterwards.
struct Cell {
    int (*get)(AcquireControl* a);
    bool (*set)(AcquireControl* a, int v);
};

template <const Cell& C>
int cell(scpi_context_t* ctx, int op, scpi_value_t* value) {
    if (!count_is(ctx, op == 0 ? 0 : 1))
        return -1;
    AcquireControl* a = acq();
    if (!a)
        return -1;
    if (op == 0) {
        scpi_value_set_enum(value, C.get(a));
        return 1;
    }
    int v = 0;
    if (!read_enum(ctx, &v))
        return -1;
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    C.set(a, v);
    return C.get(a) == v ? 1 : refuse(ctx);
}

constexpr Cell kModeCell{[](AcquireControl* a) { return static_cast<int>(a->get_acq_mode()); },
                         [](AcquireControl* a, int v) { return a->set_acq_mode(v, true); }};
constexpr Cell kAverCell{[](AcquireControl* a) { return static_cast<int>(a->get_acq_aver_num()); },
                         [](AcquireControl* a, int v) { return a->set_acq_aver_num(v, true); }};
constexpr Cell kInterpCell{[](AcquireControl* a) { return static_cast<int>(a->get_acq_interp_mode()); },
                           [](AcquireControl* a, int v) { return a->set_acq_interp_mode(v, true); }};
constexpr Cell kEnhancedCell{[](AcquireControl* a) { return static_cast<int>(a->get_enhanced_res()); },
                             [](AcquireControl* a, int v) { return a->set_enhanced_res(v, true); }};

int scpi_acquire_memory_depth(scpi_context_t* ctx, int op, scpi_value_t* value) {
    if (!count_is(ctx, op == 0 ? 0 : 1))
        return -1;
    AcquireControl* a = acq();
    if (!a)
        return -1;
    if (op == 0) {
        scpi_value_set_enum(value, scpi_acquire_depth_choice(a->get_acq_depth(), a->get_memory_depth()));
        return 1;
    }
    int choice = 0;
    if (!read_enum(ctx, &choice))
        return -1;
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    // The acquired record's depth, which the acquisition thread rewrites under the lock.
    const DATA_ZOOM_INFO* info = a->get_source_info(ChannelOrder::instance().get_current_channel());
    const std::int64_t acquired = info ? info->DataDepth : 0;
    const std::uint32_t auto_points =
        static_cast<std::uint32_t>(acquired < 0 ? 0 : acquired > UINT32_MAX ? UINT32_MAX : acquired);
    const scpi_acquire_depth_cells cells =
        scpi_acquire_depth_for_choice(choice, a->get_max_memory_depth(), auto_points);
    // An open FFT takes its length from the record: a depth that cannot hold it, or the
    // automatic depth (which falls below it at fast time bases), leaves the FFT without a
    // spectrum. The panel's depth list puts the FFT's depth in the place of such a choice; a
    // remote set of one is refused and the depth the FFT set stays.
    if (FFTControl* f = get_fft_controller(); f && f->any_fft_open()) {
        const int need = f->get_max_points();
        if (cells.acq_depth == 0 || static_cast<std::int64_t>(cells.points) < need)
            return refuse(ctx);
    }
    a->set_acq_depth(cells.acq_depth, true);
    a->set_memory_depth(cells.points, true);
    if (XControl* x = get_x_controller())
        x->update_scale(0, 0);
    return 1;
}

const scpi_cmd_entry_t kTable[] = {
    choice_entry(":ACQuire:TYPE[?]", cell<kModeCell>, kType),
    choice_entry(":ACQuire:AVERages:COUNt[?]", cell<kAverCell>, kAverages),
    choice_entry(":ACQuire:MEMory:DEPTh[?]", scpi_acquire_memory_depth, kDepth),
    choice_entry(":ACQuire:INTerpolation:MODe[?]", cell<kInterpCell>, kInterpolation),
    choice_entry(":ACQuire:ENHanced:RESolution[?]", cell<kEnhancedCell>, kEnhanced),
    {nullptr, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0},
};

} // namespace

scpi_acquire_depth_cells scpi_acquire_depth_for_choice(int choice, std::uint32_t max_points,
                                                       std::uint32_t auto_points) {
    if (choice >= 1 && choice <= 6)
        return {1, kFixedDepth[choice - 1]};
    if (choice == kDepthMax && max_points != 0)
        return {1, max_points};
    return {0, auto_points};
}

int scpi_acquire_depth_choice(int acq_depth, std::uint32_t points) {
    if (acq_depth == 0)
        return kDepthAuto;
    for (int i = 0; i < 6; ++i)
        if (points == kFixedDepth[i])
            return i + 1;
    for (std::uint32_t m : kMaxDepths)
        if (points == m)
            return kDepthMax;
    return kDepthAuto;
}

void scpi_cmd_acquire_register() {
    static scpi_cmd_group group(":ACQuire", kTable);
}
