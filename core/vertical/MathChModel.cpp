#include "core/vertical/MathChModel.h"

#include "data/sys_param/cell_factory.h"
#include "data/sys_param/cell_hooks.h"
#include "core/vertical/YLinks.h"

MathChModel::MathChModel(const char* name, int id, std::uint32_t colour) : YModel(name, id, colour, false) {
    const int ee = CELL_STORE_EEPROM;
    active_ = newDataCellIO<bool>(ee, cell_name("[%d]Active").c_str(), &v_.active, false, false, true,
                                  clamp_to_limits<bool>);
    scale_ = newDataCellIO<signed char>(ee, cell_name("[%d]yScale").c_str(), &v_.scale, 7, -17, 20,
                                        clamp_to_limits<signed char>);
    position_ = newDataCellIO<short>(ee, cell_name("[%d]ZeroPosition").c_str(), &v_.position, 0, -4000, 4000,
                                     clamp_to_limits<short>);
    create_label_cells();
    create_colour_cell();
}

std::uint8_t MathChModel::get_unit() {
    int u = 0;
    if (id() >= 12) {
        if (!y_links().fft_unit(id(), &u))
            return 0;
        return u == 1 ? 0 : 4;
    }
    if (!y_links().math_unit(id(), false, &u))
        return 0;
    switch (u) {
    case 3: return 0;
    case 12: return 1;
    case 16: return 2;
    case 4: return 4;
    default: return 3;
    }
}
