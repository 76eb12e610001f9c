#include "utility_basic_control.h"

#include "cell_factory.h"
#include "cell_hooks.h"
#include "language_package.h"

utility_basic_control::utility_basic_control() {
    // The user's language survives a factory default (not resettable).
    language_cell_ = newDataCellIO<unsigned char>(CELL_STORE_EEPROM, "language", &language_, 0,
                                                  0, 7, clamp_to_limits<unsigned char>, false,
                                                  false);
}

unsigned char utility_basic_control::get_language() { return language_cell_->get(); }

int utility_basic_control::set_language(unsigned char index, bool) {
    language_cell_->set(index, false);
    load_language_texts();
    language_cell_->set(index, true);
    return 1;
}

void utility_basic_control::bind_language(kel_obj* obj) { language_cell_->bind(obj); }
