#include "core/mso/UtilityOutput.h"

#include "core/hardware/HW_TaskManager.h"
#include "data/sys_param/cell_factory.h"
#include "data/sys_param/cell_hooks.h"

void UtilityOutput::init() {
    if (cells_[0])
        return;
    cells_[0] = newDataCellIO<SquareSel_t>(CELL_STORE_EEPROM, "SquareSel0", &sel_[0], SQUARE_SEL_DEFAULT,
                                           SQUARE_SEL_MIN, SQUARE_SEL_MAX, clamp_to_limits<SquareSel_t>);
    cells_[1] = newDataCellIO<SquareSel_t>(CELL_STORE_EEPROM, "SquareSel1", &sel_[1], SQUARE_SEL_DEFAULT,
                                           SQUARE_SEL_MIN, SQUARE_SEL_MAX, clamp_to_limits<SquareSel_t>);
}

DataCellIO<SquareSel_t>* UtilityOutput::cell(int output) {
    init();
    return cells_[output == 0 ? 0 : 1];
}

std::uint8_t UtilityOutput::get_square_sel(int output) { return cell(output)->get(); }

bool UtilityOutput::set_square_sel(int output, std::uint8_t value, bool notify) {
    const bool r = cell(output)->set(static_cast<SquareSel_t>(value), notify);
    hw_push_command(kHwCmdIoAndLeds);
    return r;
}

int UtilityOutput::bind_square_sel(int output, kel_obj* obj) { return obj ? cell(output)->bind(obj) : -1; }
int UtilityOutput::unbind_square_sel(int output, kel_obj* obj) { return obj ? cell(output)->unbind(obj) : -1; }
