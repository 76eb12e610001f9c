#pragma once
// The five basic instrument settings and their cells, created in this order (the two EEPROM
// cells take their addresses in it): "language", "power_on_status", "restore_status",
// "voice_status", "expand_status".
#include "data/sys_param/DataCellIO.h"

#include <cstdint>

class utility_basic_model {
public:
    utility_basic_model();
    utility_basic_model(const utility_basic_model&) = delete;
    utility_basic_model& operator=(const utility_basic_model&) = delete;

    struct Values {
        std::uint8_t language = 0;         // index of the active language package
        std::uint8_t power_on_status = 1;  // power-on behaviour code of the power board
        std::uint8_t restore_status = 0;
        std::uint8_t voice_status = 0;     // key and touch beep
        std::uint8_t expand_status = 0;    // vertical expansion about the screen centre
    };

    DataCellIO<unsigned char>* language;
    DataCellIO<unsigned char>* power_on_status;
    DataCellIO<unsigned char>* restore_status;
    DataCellIO<unsigned char>* voice_status;
    DataCellIO<unsigned char>* expand_status;

private:
    Values values_;
};
