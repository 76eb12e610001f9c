#pragma once
// A runtime root with the simulated board's I2C bus and EEPROM, a fake clock for the
// chip's write cycle, an empty cell registry and the process-wide EEPROM device.
#include "board/sim/eeprom/SimI2cTransport.h"
#include "data/sys_param/cell_factory.h"
#include "data/sys_param/cell_hooks.h"
#include "tests/data/sys_param/cell_fixture.h"
#include "data/sys_param/dev_eeprom.h"
#include "data/sys_param/eeprom_region.h"
#include "platform/mono_clock.h"

class EepromTest : public CellTest {
protected:
    void SetUp() override {
        CellTest::SetUp();
        root.write(SimI2cTransport::DEVICE_NODE, "");
        sim_i2c().eeprom().clear_faults();
        sim_i2c().eeprom().power_on();
        sim_i2c().eeprom().set_write_cycle_ms(0);
        sim_i2c().fail_open(false);
        sim_install_i2c();
        create_dev_eeprom();
    }
    void TearDown() override {
        CellTest::TearDown();
        dev_eeprom_reset_for_restart();
        sim_i2c().eeprom().clear_faults();
        osc::set_i2c_transport(nullptr);
    }
    // A power cycle: registry and device gone, cells destroyed by the caller after this.
    void power_cycle() {
        sys_param_reset_for_restart();
        dev_eeprom_reset_for_restart();
        create_dev_eeprom();
    }
    std::vector<std::uint8_t> eeprom_bytes(std::uint32_t addr, std::uint32_t len) {
        auto all = sim_i2c().eeprom().contents();
        return std::vector<std::uint8_t>(all.begin() + addr, all.begin() + addr + len);
    }

    osc::ScopedFakeClock clock;
};
