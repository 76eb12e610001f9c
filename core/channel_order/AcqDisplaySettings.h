#pragma once
// Acquisition and display settings kept in the EEPROM as seven byte cells. Their creation
// order is part of the EEPROM layout and of its signature, so it must never change.
#include "data/sys_param/DataCellIO.h"

#include <cstdint>

class AcqDisplaySettings {
public:
    struct CellDef {
        const char* name;
        std::uint8_t def;
        std::uint8_t min;
        std::uint8_t max;
    };
    // In creation (EEPROM) order.
    static constexpr CellDef kCells[] = {
        {"acq_mode", 0, 0, 3},   {"acq_aver_num", 5, 5, 50}, {"disp_mode", 0, 0, 1},
        {"persist_time", 0, 0, 1}, {"backlight", 0, 0, 1},   {"zoom", 0, 0, 1},
        {"multi_scope", 0, 0, 1},
    };
    static constexpr int kCellCount = sizeof(kCells) / sizeof(kCells[0]);

    AcqDisplaySettings();
    AcqDisplaySettings(const AcqDisplaySettings&) = delete;
    AcqDisplaySettings& operator=(const AcqDisplaySettings&) = delete;

    DataCellIO<unsigned char>* cell(int i) const { return i >= 0 && i < kCellCount ? cells_[i] : nullptr; }
    unsigned char value(int i) const { return i >= 0 && i < kCellCount ? values_[i] : 0; }

    // Hardware-command callback of the backlight setting: the backlight is not driven
    // through the FPGA, so nothing is written.
    void set_backlight_to_hw() {}

private:
    unsigned char values_[kCellCount] = {};
    DataCellIO<unsigned char>* cells_[kCellCount] = {};
};

// Creates the record once (later calls return it) and binds its hardware callback.
AcqDisplaySettings* create_acq_display_settings();
AcqDisplaySettings* get_acq_display_settings();
