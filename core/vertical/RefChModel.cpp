#include "core/vertical/RefChModel.h"

#include "data/sys_param/cell_factory.h"
#include "data/sys_param/cell_hooks.h"

RefChModel::RefChModel(const char* name, int id, std::uint32_t colour) : YModel(name, id, colour, false) {
    const int vol = CELL_STORE_VOLATILE;
    v_.scale = -17;
    active_ = newDataCellIO<bool>(vol, cell_name("[%d]Active").c_str(), &v_.active, false, false, true,
                                  clamp_to_limits<bool>);
    scale_ = newDataCellIO<signed char>(vol, cell_name("[%d]yScale").c_str(), &v_.scale, -17, -17, 20,
                                        clamp_to_limits<signed char>);
    position_ = newDataCellIO<short>(vol, cell_name("[%d]ZeroPosition").c_str(), &v_.position, 0, -4000, 4000,
                                     clamp_to_limits<short>);
    probe_ = newDataCellIO<float>(vol, cell_name("[%d]Probe").c_str(), &v_.probe, 1.0f, 0.001f, 1000.0f,
                                  clamp_to_limits<float>);
    invert_ = newDataCellIO<bool>(vol, cell_name("[%d]Invert").c_str(), &v_.invert, false, false, true,
                                  clamp_to_limits<bool>);
    unit_ = newDataCellIO<unsigned char>(vol, cell_name("[%d]Unit").c_str(), &v_.unit, 0, 0, 3,
                                         clamp_to_limits<unsigned char>);
    create_label_cells();
    create_colour_cell();
}
