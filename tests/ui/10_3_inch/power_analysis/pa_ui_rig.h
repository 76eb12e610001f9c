#pragma once
// The power-analysis windows on the memory display: one runtime root for the process with the
// generated pictures, fonts and language packages, the program's power-analysis and
// measurement controls created in it once (their cells live for the process), and a fresh UI
// per test with the power-analysis settings put back to their defaults.
#include <gtest/gtest.h>

#include <string>

#include "widgets/kel_drop_btn_title.h"
#include "data/lvgl_interface/kel_obj.h"
#include "plugins/power_analysis/kel_power_analysis_control.h"
#include "toolkit/lvgl.h"
#include "tests/support/temp_root.h"

class kel_knob_box;

namespace osc::test {

class PaUi : public ::testing::Test {
protected:
    static TempRoot& process_root();
    void SetUp() override;
    void TearDown() override;

    // The queued cell updates and the deferred steps, as the UI cycle runs them.
    static void deliver();
    static void choose(kel_drop_btn_title* d, int i) {
        d->set_selected(i);
        d->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    }
    static void knob(kel_knob_box* box, uint8_t state);
    static void click(kel_obj* o) { o->send_event(LV_EVENT_CLICKED, nullptr); }
    static bool hidden(kel_obj* o) { return o->has_flag(LV_OBJ_FLAG_HIDDEN); }
    // The newest prompt's key ("" when none), draining the queue.
    static std::string last_prompt_text();
    static std::string prompt_text(const char* key);
    // Writes the screen to the build's gallery and checks it with pngcheck.
    static void save_png(const std::string& name);
    // Instrument path of the active package's Menu.txt.
    static std::string menu_file();

    TempRoot& root = process_root();
    kel_power_analysis_control& pa = kel_power_analysis_control::instance();
};

} // namespace osc::test
