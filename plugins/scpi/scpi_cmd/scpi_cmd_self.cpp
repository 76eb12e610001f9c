// The ":SELF" table. ON opens a test window that is closed and OFF closes one that is open;
// anything else changes nothing. The key and LED tests share one window, so either query
// reports it whichever mode opened it, and OFF on either closes it. A window that could not be
// made reads as closed.
#include "plugins/scpi/scpi_cmd/scpi_cmd_self.h"

#include "base/global_mutexes.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_record_common.h"
#include "plugins/scpi/scpi_app/scpi_cmd_registry.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_table_rows.h"
#include "plugins/scpi/scpi_cmd/scpi_factory_services.h"

#include <functional>

using namespace scpi_record_cmd;

namespace {

const scpi_choice_t kSwitch[] = {{"OFF", 0}, {"ON", 1}, {"0", 0}, {"1", 1}};

struct TestWindow {
    std::function<bool()> scpi_factory_services::*is_open;
    std::function<void()> toggle;
};

int test_window_row(scpi_context_t* ctx, int op, scpi_value_t* value, const char* site, const TestWindow& w) {
    if (!count_is(ctx, op == 0 ? 0 : 1))
        return -1;
    const auto& is_open = get_scpi_factory_services().*w.is_open;
    if (!is_open)
        return -1;
    if (op == 0) {
        scpi_value_set_enum(value, is_open() ? 1 : 0);
        return 1;
    }
    int on = 0;
    if (!read_enum(ctx, &on))
        return -1;
    scpi_main_lock lk(site);
    if (!lk.owns_lock() || !w.toggle)
        return -1;
    named_lock<timed_recursive_mutex> ui(mtx_lvgl, "mtx_lvgl", site);
    if ((on == 1) != is_open())
        w.toggle();
    return 1;
}

// An empty toggle provider leaves the command failing.
std::function<void()> keyboard_toggle(bool led) {
    const auto& t = get_scpi_factory_services().toggle_keyboard_test;
    if (!t)
        return {};
    return [led] { get_scpi_factory_services().toggle_keyboard_test(led); };
}

int scpi_keyboard_test(scpi_context_t* ctx, int op, scpi_value_t* v) {
    return test_window_row(ctx, op, v, __func__, {&scpi_factory_services::keyboard_test_open, keyboard_toggle(false)});
}

int scpi_led_test(scpi_context_t* ctx, int op, scpi_value_t* v) {
    return test_window_row(ctx, op, v, __func__, {&scpi_factory_services::keyboard_test_open, keyboard_toggle(true)});
}

int scpi_touch_test(scpi_context_t* ctx, int op, scpi_value_t* v) {
    return test_window_row(ctx, op, v, __func__,
                           {&scpi_factory_services::touch_test_open, get_scpi_factory_services().toggle_touch_test});
}

int scpi_screen_test(scpi_context_t* ctx, int op, scpi_value_t* v) {
    return test_window_row(ctx, op, v, __func__,
                           {&scpi_factory_services::screen_test_open, get_scpi_factory_services().toggle_screen_test});
}

const scpi_cmd_entry_t kTable[] = {
    choice_entry(":SELF:TEST:KEYBoard[?]", scpi_keyboard_test, kSwitch),
    choice_entry(":SELF:TEST:LED[?]", scpi_led_test, kSwitch),
    choice_entry(":SELF:TEST:TOUch[?]", scpi_touch_test, kSwitch),
    choice_entry(":SELF:TEST:SCReen[?]", scpi_screen_test, kSwitch),
    {nullptr, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0},
};

} // namespace

void scpi_cmd_self_register() {
    static scpi_cmd_group group(":SELF#", kTable);
}
