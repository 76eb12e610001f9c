#include "MathChModel.h"

#include "cell_factory.h"
#include "cell_hooks.h"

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
