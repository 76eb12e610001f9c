#pragma once
// A private runtime root, an empty cell registry and a fresh EEPROM allocation at the start
// of each test (as at program start), optionally with the simulated I2C EEPROM.
#include "data/sys_param/DataCellBase.h"
#include "board/sim/eeprom/SimI2cTransport.h"
#include "core/trigger/TriggerControl.h"
#include "data/sys_param/dev_eeprom.h"
#include "data/sys_param/eeprom_region.h"
#include "platform/i2c_transport.h"
#include "data/lvgl_interface/kel_obj.h"
#include "platform/mono_clock.h"
#include "data/sys_param/sys_param.h"
#include "tests/support/temp_root.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

class TriggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        sys_param_reset_for_restart();
        std::filesystem::create_directories(root.host("/run/media/mmcblk0p7"));
    }
    void TearDown() override {
        sys_param_reset_for_restart();
        if (eeprom_on_) {
            dev_eeprom_reset_for_restart();
            sim_i2c().eeprom().clear_faults();
            osc::set_i2c_transport(nullptr);
        }
    }
    // The simulated EEPROM, erased.
    void use_eeprom() {
        eeprom_on_ = true;
        root.write(SimI2cTransport::DEVICE_NODE, "");
        sim_i2c().eeprom().clear_faults();
        sim_i2c().eeprom().power_on();
        sim_i2c().eeprom().fill(0xFF);
        sim_i2c().fail_open(false);
        sim_install_i2c();
        create_dev_eeprom();
    }
    // A restart: registry and allocation as at program start; the caller drops its models
    // before creating new ones.
    void restart() {
        sys_param_reset_for_restart();
        if (eeprom_on_) {
            dev_eeprom_reset_for_restart();
            create_dev_eeprom();
        }
    }

    osc::test::TempRoot root;
    osc::ScopedFakeClock clock;

private:
    bool eeprom_on_ = false;
};

// A UI object with a toolkit object attached (the toolkit itself is not needed here).
struct TestView : kel_obj {
    TestView() { obj = reinterpret_cast<lv_obj_t*>(this); }
};

// Number of queued refreshes for one view (drains the queue).
inline int drain_updates_for(kel_obj* view) {
    int n = 0;
    kel_obj::update_entry e;
    while (kel_obj::pop_update(&e))
        if (e.target == view)
            ++n;
    return n;
}

// A trigger controller whose marked slots, prompts and questions to other parts are
// recorded, with channel, timebase and feature answers the tests set.
class LinkedTriggerTest : public TriggerTest {
protected:
    void SetUp() override {
        TriggerTest::SetUp();
        tc.reset(new TriggerControl([this](int id) {
            pushed.push_back(id);
            return true;
        }));
        for (auto& ch : channels)
            ch.exists = true;
        TriggerLevelLinks l;
        l.channel = [this](int ch) {
            return ch >= 0 && ch < 16 ? channels[ch] : TriggerChannelState{};
        };
        l.prompt = [this](int id) { prompts.push_back(id); };
        l.tip = [this](const char* text) { tips.push_back(text); };
        l.pass_fail_running = [this] { return test_running; };
        l.record_running = [this] { return recording; };
        l.update_acquire_status = [this] { ++status_updates; };
        l.scan_running = [this] { return scanning; };
        l.roll_enabled = [this] { return roll; };
        l.counter_set_digital_source = [this](int src) { counter.push_back("source " + std::to_string(src)); };
        l.counter_clear = [this](int src) { counter.push_back("clear " + std::to_string(src)); };
        l.channel_levels = [this](int ch, int* average, int* min, int* max) {
            if (!levels_readable)
                return false;
            read_channel = ch;
            *average = level_codes[0];
            *min = level_codes[1];
            *max = level_codes[2];
            return true;
        };
        l.force_trigger = [this](int flag) { force_writes.push_back(flag); };
        l.timebase = [this](int, bool) { return timebase; };
        l.current_channel = [] { return 0; };
        tc->set_level_links(l);
        tc->set_acquire_links({.run = [this](int request) { runs.push_back(request); }});
        tc->set_feature_links({
            .digital_threshold = [this](int group, double* mv) {
                if (!logic_analyzer)
                    return false;
                *mv = thresholds_mv[group];
                return true;
            },
            .set_afterglow = [this](int v) { afterglow.push_back(v); },
        });
    }
    void TearDown() override {
        tc.reset();
        TriggerTest::TearDown();
    }
    // Type and row-0 source through the model, so that no rule runs.
    void use(int type, int src) {
        tc->model().set_trigger_type(0, static_cast<std::uint8_t>(type), false);
        tc->model().set_trigger_src(0, 0, static_cast<std::uint8_t>(src), false);
    }
    void clear_records() {
        pushed.clear();
        prompts.clear();
        runs.clear();
    }

    TriggerChannelState channels[16];
    TriggerTimebase timebase;
    std::vector<int> pushed, prompts, runs, afterglow, force_writes;
    std::vector<std::string> tips, counter;
    bool test_running = false, recording = false, scanning = false, roll = false;
    bool logic_analyzer = false, levels_readable = true;
    double thresholds_mv[2] = {0, 0};
    int level_codes[3] = {2048, 2048, 2048};  // average, minimum, maximum
    int read_channel = -1;
    int status_updates = 0;
    std::unique_ptr<TriggerControl> tc;
};
