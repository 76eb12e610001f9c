#include "data/language/utility_basic_model.h"

#include "data/sys_param/cell_factory.h"
#include "data/sys_param/cell_hooks.h"

namespace {

DataCellIO<unsigned char>* cell(int storage, const char* name, std::uint8_t* value, int def, int max,
                                bool resettable) {
    return newDataCellIO<unsigned char>(storage, name, value, def, 0, max, clamp_to_limits<unsigned char>,
                                        false, resettable);
}

} // namespace

utility_basic_model::utility_basic_model()
    // The user's language survives a factory default (not resettable).
    : language(cell(CELL_STORE_EEPROM, "language", &values_.language, 0, 7, false)),
      power_on_status(cell(CELL_STORE_EEPROM, "power_on_status", &values_.power_on_status, 1, 2, true)),
      restore_status(cell(CELL_STORE_FILE, "restore_status", &values_.restore_status, 0, 1, true)),
      voice_status(cell(CELL_STORE_FILE, "voice_status", &values_.voice_status, 0, 1, true)),
      expand_status(cell(CELL_STORE_FILE, "expand_status", &values_.expand_status, 0, 1, true)) {}
