// The ":NAVigate" table: navigation needs a stopped acquisition (ENABle), the mode, speed, play
// state, play mode and direction cells, and the left and right requests.
#include "plugins/scpi/scpi_cmd/scpi_cmd_navigation.h"

#include "core/acquire/AcquireControl.h"
#include "core/trigger/TriggerControl.h"
#include "plugins/navigation/kel_navigation_control.h"
#include "plugins/navigation/navigation_event.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_record_common.h"
#include "plugins/scpi/scpi_app/scpi_cmd_registry.h"
#include "plugins/scpi/parser/scpi_dispatch.h"
#include "plugins/scpi/parser/scpi_units.h"

#include <cstdint>

using namespace scpi_record_cmd;

namespace {

constexpr int kModeMarker = 2;
constexpr int kSweepSingle = 2, kSweepAuto = 0, kRunReset = 6;

const scpi_choice_t kSwitch[] = {{"0", 0}, {"1", 1}, {"OFF", 0}, {"ON", 1}};
const scpi_choice_t kMode[] = {{"TIMe", 0}, {"SEARch", 1}, {"MARKer", 2}, {"TIM", 0}, {"SEAR", 1}, {"MARK", 2}};
const scpi_choice_t kSpeed[] = {{"LOW", 0}, {"NORMal", 1}, {"HIGH", 2}, {"NORM", 1}};
const scpi_choice_t kPlayMode[] = {{"SINGle", 0}, {"SING", 0}, {"LOOP", 1}};
const scpi_choice_t kDirection[] = {{"FORWard", 0}, {"BACKward", 1}, {"FORW", 0}, {"BACK", 1}};

kel_navigation_control& nav() { return kel_navigation_control::instance(); }

int acq_status() {
    AcquireControl* a = get_acquire_controller();
    return a ? static_cast<int>(a->get_acq_status()) : 0;
}

// The set-or-query skeleton of a one-cell row: the count, the lock, one choice value.
template <typename Get, typename Set>
int cell_row(scpi_context_t* ctx, int op, scpi_value_t* value, const char* name, Get get, Set set) {
    if (!count_is(ctx, op == 0 ? 0 : 1))
        return -1;
    if (op == 0) {
        scpi_value_set_enum(value, static_cast<int>(get()));
        return 1;
    }
    int v = 0;
    if (!read_enum(ctx, &v))
        return -1;
    scpi_main_lock lk(name);
    if (!lk.owns_lock())
        return -1;
    return set(ctx, v);
}

int scpi_navigation_enable(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return cell_row(
        ctx, op, value, __func__, [] { return acq_status() == 0 ? 1 : 0; },
        [](scpi_context_t*, int on) {
            AcquireControl* a = get_acquire_controller();
            if (!a)
                return -1;
            if (on && a->get_acq_status() != 0) {
                a->stop();
            } else if (!on && a->get_acq_status() == 0) {
                if (TriggerControl* t = get_trigger_controller(); t && t->get_trigger_mode(0) == kSweepSingle)
                    t->set_trigger_mode(0, kSweepAuto, true);
                a->run(kRunReset);
            }
            return 1;
        });
}

// The mode cell holds time (0) and search (1) only: MARKer has nothing to apply and is refused.
int scpi_navigation_mode(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return cell_row(
        ctx, op, value, __func__, [] { return nav().get_navi_mode(); },
        [](scpi_context_t* c, int v) {
            if (v == kModeMarker)
                return refuse(c);
            nav().set_navi_mode(static_cast<std::uint8_t>(v), true);
            nav().set_play_status(nav().get_play_status(), true);
            return 1;
        });
}

int scpi_navigation_time_speed(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return cell_row(ctx, op, value, __func__, [] { return nav().get_navi_speed(); }, [](scpi_context_t*, int v) {
        nav().set_navi_speed(static_cast<std::uint8_t>(v), true);
        return 1;
    });
}

int scpi_navigation_play(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return cell_row(ctx, op, value, __func__, [] { return nav().get_play_status(); }, [](scpi_context_t*, int v) {
        nav().set_play_status(static_cast<std::uint8_t>(v != 0), true);
        nav().set_play_status(nav().get_play_status(), true);
        return 1;
    });
}

int scpi_navigation_play_mode(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return cell_row(ctx, op, value, __func__, [] { return nav().get_play_mode(); }, [](scpi_context_t*, int v) {
        nav().set_play_mode(static_cast<std::uint8_t>(v), true);
        return 1;
    });
}

int scpi_navigation_play_direction(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return cell_row(ctx, op, value, __func__, [] { return nav().get_play_direction(); },
                    [](scpi_context_t*, int v) {
                        nav().set_play_direction(static_cast<std::uint8_t>(v), true);
                        return 1;
                    });
}

// The event list belongs to the acquisition thread: the step runs under its lock.
int step(bool next) {
    scpi_main_lock lk(next ? "scpi_navigation_play_next" : "scpi_navigation_play_back");
    if (!lk.owns_lock())
        return -1;
    if (next)
        navigation_right();
    else
        navigation_left();
    return 1;
}
int scpi_navigation_play_next(scpi_context_t*, int, scpi_value_t*) { return step(true); }
int scpi_navigation_play_back(scpi_context_t*, int, scpi_value_t*) { return step(false); }

template <std::size_t N>
constexpr scpi_cmd_entry_t row(const char* p, scpi_handler_t h, std::uint32_t flags, const scpi_choice_t (&c)[N]) {
    return {p, scpi_dispatch, h, flags, static_cast<std::uint32_t>(N), c, 0, nullptr, 0};
}

const scpi_cmd_entry_t kTable[] = {
    row(":NAVigate:ENABle[?]", scpi_navigation_enable, SCPI_FLAG_CHOICE, kSwitch),
    row(":NAVigate:MODe[?]", scpi_navigation_mode, SCPI_FLAG_CHOICE, kMode),
    row(":NAVigate:TIMe:SPEed[?]", scpi_navigation_time_speed, SCPI_FLAG_CHOICE, kSpeed),
    scpi_measuring(SCPI_QTY_NONE, row(":NAVigate:PLAY[?]", scpi_navigation_play, SCPI_FLAG_VALUE, kSwitch)),
    scpi_measuring(SCPI_QTY_NONE,
                   row(":NAVigate:PLAY:MODe[?]", scpi_navigation_play_mode, SCPI_FLAG_VALUE, kPlayMode)),
    scpi_measuring(SCPI_QTY_NONE,
                   row(":NAVigate:PLAY:DIRection[?]", scpi_navigation_play_direction, SCPI_FLAG_VALUE, kDirection)),
    {":NAVigate:PLAY:NEXT", scpi_dispatch, scpi_navigation_play_next, 0, 0, nullptr, 0, nullptr, 0},
    {":NAVigate:PLAY:BACK", scpi_dispatch, scpi_navigation_play_back, 0, 0, nullptr, 0, nullptr, 0},
    {nullptr, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0},
};

} // namespace

void scpi_cmd_navigation_register() {
    static scpi_cmd_group group(":NAVigate", kTable);
}
