#pragma once
// The decode windows' rig: the memory display with the installed assets, the process's decode
// controller with every bus on UART in hexadecimal, an empty record store, a main dock window as
// the root of the dock tree, and the UI thread's pass (deliver).
#include "data/lvgl_interface/kel_custom_events.h"
#include "plugins/decode/DecodeControl.h"
#include "plugins/decode/DecodeRecordStore.h"
#include "core/hardware/DeferredActions.h"
#include "data/language/PromptManager.h"
#include "base/global_mutexes.h"
#include "widgets/kel_dock_cont.h"
#include "ui/10_3_inch/decode/kel_event_list_dcd_monitor.h"
#include "ui/10_3_inch/decode/kel_event_list_dcd_uart.h"
#include "base/lock_order.h"
#include "base/named_lock.h"
#include "tests/widgets/window_fixture.h"

namespace osc::test {

class DecodeUiTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        create_decode_control();
        dc = DecodeControl::instance();
        store = decode_bus_init();
        for (int bus = 0; bus < 4; ++bus) {
            dc->set_decode_type(bus, DECODE_TYPE_UART, false);
            dc->set_dis_format(bus, DECODE_FMT_HEX, false);
            dc->set_uart_data_bit(bus, UART_DATA_8, false);
            dc->set_event_list_switch(bus, DECODE_OFF, false);
            dc->set_i2s_format(bus, 0, false);
            store->publish(bus, {});
        }
        dc->set_decode_bus_id(0, false);
        event_list_windows() = {};
        register_event_list_classes();
        event_list_scan_running() = [this] { return scan; };
        split_window_list().clear();
        focus_win = nullptr;
        main_win = new kel_dock_window("MAIN");
        root_dock_cont = new kel_dock_cont(main_win);
        root_dock_cont->set_def_pos_size(7, 44, 1006, 463);
        root_dock_cont->execute_def_pos_size();
        root_dock_cont->update();
        drain_prompts();
    }
    void TearDown() override {
        event_list_windows() = {};
        event_list_scan_running() = [] { return false; };
        obj_destroy_release();
        WindowTest::TearDown();
        split_window_list().clear();
        focus_win = nullptr;
        root_dock_cont = nullptr; // the tree goes with the test's screen
        deferred_actions().run_pending();
    }
    // The UI thread's pass: queued cell notifications (with the UI lock held, as the program
    // delivers them), then the steps they left for the UI timer.
    static void deliver() {
        for (int i = 0; i < 3; ++i) {
            {
                named_lock g(mtx_lvgl, "mtx_lvgl", "deliver");
                kel_obj::exeListUpdate();
            }
            lv_timer_handler();
            // The wrappers closed in this pass go, as at the end of the program's UI cycle.
            named_lock g(mtx_lvgl, "mtx_lvgl", "deliver");
            obj_destroy_release();
        }
    }
    kel_event_list_dcd_uart* open_uart(int bus = 0) {
        auto* w = new kel_event_list_dcd_uart(static_cast<std::uint8_t>(bus));
        deliver();
        return w;
    }
    std::vector<int> drain_prompts() {
        std::vector<int> ids;
        PromptItem item;
        while (PromptManager::instance().pop_all(&item, false) || PromptManager::instance().pop_all(&item, true))
            ids.push_back(0);
        return ids;
    }
    std::string last_prompt() {
        PromptItem item, last;
        bool any = false;
        while (PromptManager::instance().pop_all(&item, false) || PromptManager::instance().pop_all(&item, true)) {
            last = item;
            any = true;
        }
        return any ? last.text : "";
    }

    DecodeControl* dc = nullptr;
    DecodeRecordStore* store = nullptr;
    kel_dock_window* main_win = nullptr;
    bool scan = false;
};


} // namespace osc::test
