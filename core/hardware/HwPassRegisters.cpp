#include "HwPassRegisters.h"

#include "FPGA_Ctrl.h"
#include "HwPassHooks.h"
#include "fpga_reg.h"

#include <cstdio>

namespace hw_pass_regs {

void set_system_reset(bool flag) {
    std::printf("draw_tvn set_system_reset => %d\n", flag ? 1 : 0);
    FPGA_Ctrl::get_instance()->write16(fpga_reg::sys_rst, flag ? 15 : 0);
}

void set_acq_en(int flag) {
    FPGA_Ctrl::get_instance()->write16(fpga_reg::acq_en, static_cast<std::uint16_t>((flag & 0xFF) ^ 1));
}

void set_ad_data_en(int flag) {
    FPGA_Ctrl::get_instance()->write16(fpga_reg::ad_data_en, static_cast<std::uint16_t>(flag));
}

void set_ch_order(std::uint16_t value) { FPGA_Ctrl::get_instance()->write16(fpga_reg::ch_order, value); }

void set_square_sel(std::uint16_t value) { FPGA_Ctrl::get_instance()->write16(fpga_reg::SquareSel, value); }

void acq_clean() {
    FPGA_Ctrl* f = FPGA_Ctrl::get_instance();
    f->write16(fpga_reg::ACQ_CLEAN, 0);
    f->write16(fpga_reg::ACQ_CLEAN, 1);
}

void update_aux_output() {
    const HwPassHooks& h = hw_pass_hooks();
    int mode = h.aux_out_mode ? h.aux_out_mode() : 0;
    FPGA_Ctrl::get_instance()->write16(fpga_reg::Output, static_cast<std::uint16_t>(mode * 2 + 1));
}

} // namespace hw_pass_regs
