#pragma once
// A private runtime root, an empty cell registry and a fresh EEPROM allocation at the start
// of each test (as at program start), optionally with the simulated I2C EEPROM.
#include "DataCellBase.h"
#include "SimI2cTransport.h"
#include "dev_eeprom.h"
#include "eeprom_region.h"
#include "i2c_transport.h"
#include "kel_obj.h"
#include "mono_clock.h"
#include "sys_param.h"
#include "temp_root.h"

#include <filesystem>
#include <gtest/gtest.h>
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
