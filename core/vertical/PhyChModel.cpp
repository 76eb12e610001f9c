#include "core/vertical/PhyChModel.h"

#include "data/sys_param/cell_factory.h"
#include "data/sys_param/cell_hooks.h"

#include <cstdio>

PhyChModel::PhyChModel(const char* name, int id, std::uint32_t colour) : YModel(name, id, colour, true) {
    if (id < 0 || id >= PHY_CH_COUNT) {
        std::printf("error: _id >= PHY_CH_COUNT\r\n");
        return;
    }
    const int ee = CELL_STORE_EEPROM;
    active_ = newDataCellIO<bool>(ee, cell_name("[%d]Active").c_str(), &v_.active, false, false, true,
                                  clamp_to_limits<bool>);
    scale_ = newDataCellIO<signed char>(ee, cell_name("[%d]yScale").c_str(), &v_.scale, 7, -1, 20,
                                        clamp_to_limits<signed char>);
    fine_ = newDataCellIO<short>(ee, cell_name("[%d]Fine").c_str(), &v_.fine, 0, -200, 200, clamp_to_limits<short>);
    offset_ = newDataCellIO<float>(ee, cell_name("[%d]Offset").c_str(), &v_.offset, 0.0f, -16383.0f, 16383.0f,
                                   clamp_to_limits<float>);
    position_ = newDataCellIO<short>(ee, cell_name("[%d]ZeroPosition").c_str(), &v_.position, 0, -4000, 4000,
                                     clamp_to_limits<short>);
    zscale_ = newDataCellIO<signed char>(ee, cell_name("[%d]zScale").c_str(), &v_.zscale, 7, -1, 20,
                                         clamp_to_limits<signed char>);
    zfine_ = newDataCellIO<short>(ee, cell_name("[%d]zFine").c_str(), &v_.zfine, 0, -200, 200, clamp_to_limits<short>);
    zoffset_ = newDataCellIO<float>(ee, cell_name("[%d]zOffset").c_str(), &v_.zoffset, 0.0f, -16383.0f, 16383.0f,
                                    clamp_to_limits<float>);
    zposition_ = newDataCellIO<short>(ee, cell_name("[%d]zPosition").c_str(), &v_.zposition, 0, -4000, 4000,
                                      clamp_to_limits<short>);
    coupling_ = newDataCellIO<unsigned char>(ee, cell_name("[%d]Coupling").c_str(), &v_.coupling, 0, 0, 3,
                                             clamp_to_limits<unsigned char>);
    bandwidth_ = newDataCellIO<unsigned char>(ee, cell_name("[%d]Bandwith").c_str(), &v_.bandwidth, 0, 0, 2,
                                              clamp_to_limits<unsigned char>);
    coarse_en_ = newDataCellIO<unsigned char>(ee, cell_name("[%d]CorseEn").c_str(), &v_.coarse_en, 0, 0, 1,
                                              clamp_to_limits<unsigned char>);
    probe_ = newDataCellIO<float>(ee, cell_name("[%d]vProbe").c_str(), &v_.probe, 1.0f, 0.001f, 20000.0f,
                                  clamp_to_limits<float>);
    invert_ = newDataCellIO<bool>(ee, cell_name("[%d]Invert").c_str(), &v_.invert, false, false, true,
                                  clamp_to_limits<bool>);
    unit_ = newDataCellIO<unsigned char>(ee, cell_name("[%d]Unit").c_str(), &v_.unit, 0, 0, 3,
                                         clamp_to_limits<unsigned char>);
    impedance_ = newDataCellIO<unsigned char>(ee, cell_name("[%d]Impedance").c_str(), &v_.impedance, 0, 0, 1,
                                              clamp_to_limits<unsigned char>);
    bias_value_ = newDataCellIO<float>(ee, cell_name("[%d]BiasValue").c_str(), &v_.bias_value, 0.0f, -400000.0f,
                                       400000.0f, clamp_to_limits<float>);
    probe_state_ = newDataCellIO<bool>(CELL_STORE_FILE, cell_name("[%d]probe_state").c_str(), &v_.probe_state, false,
                                       false, true, clamp_to_limits<bool>);
    create_label_cells();
    hidden_ = newDataCellIO<bool>(CELL_STORE_VOLATILE, cell_name("[%d]channel_hid").c_str(), &v_.hidden, false,
                                  false, true, clamp_to_limits<bool>);
    custom_bw_ = newDataCellIO<std::uint32_t>(CELL_STORE_FILE, cell_name("[%d]channel_custom_bw").c_str(),
                                              &v_.custom_bw, 50u, 50u, 1000000000u,
                                              clamp_to_limits<std::uint32_t>);
}

bool PhyChModel::set_wave_valid(bool v) {
    wave_valid_.store(v);
    return true;
}

bool PhyChModel::get_wave_valid() { return wave_valid_.load(); }
