#include "plugins/awg/awg_start.h"

#include "plugins/awg/awg_command_queue.h"
#include "plugins/awg/ka_awg_reg.h"
#include "plugins/awg/kel_awg_config.h"

#include <cstdint>
#include <utility>

static_assert(kAwgCalTextMax == kel_awg_config::kCalFileMax,
              "a calibration text sent by command is held to the size of the calibration file");

scpi_awg_services awg_scpi_services(kel_awg_config* cfg, std::function<void(int)> apply_channel,
                                    std::function<void(int, bool)> output_switch) {
    scpi_awg_services s;
    if (!cfg)
        return s;
    auto ch8 = [](int ch) { return static_cast<std::uint8_t>(ch); };
    s.set_reg_896 = [cfg, ch8](int ch, int value) { cfg->set_output_type(ch8(ch), value); };
    s.set_freq = [cfg, ch8](int ch, double f) { cfg->set_frequency(ch8(ch), f); };
    s.send_base_wave = [cfg, ch8](int ch, const std::int16_t* samples, int count) {
        cfg->reg()->send_base_wave(ch8(ch), ka_awg_reg::kTableBase, samples, count > 0 ? count : 0);
    };
    s.set_reg_930 = [cfg, ch8](int ch, int value) { cfg->set_wave_source(ch8(ch), static_cast<std::uint16_t>(value)); };
    if (output_switch)
        s.set_output_switch = std::move(output_switch);
    else
        s.set_output_switch = [cfg, ch8](int ch, bool on) { cfg->set_output_onoff(ch8(ch), on); };
    s.set_amp = [cfg, ch8](int ch, int att, bool flat, double a) { cfg->SetAmp(ch8(ch), att, flat, a); };
    s.set_offset_dac = [cfg, ch8](int ch, int att, bool raw, double o) { cfg->SetDCOffset(ch8(ch), att, raw, o); };
    s.cal_load = [cfg] { return cfg->LoadCalFile(); };
    s.cal_save = [cfg] { return cfg->SaveCalFile(); };
    s.cal_delete = [cfg] { return cfg->ClearCal(); };
    s.cal_parse = [cfg](const char* text, std::size_t length) { return cfg->ParseCalText(text, length) == 1; };
    s.apply_channel = std::move(apply_channel);
    return s;
}

void awg_start(std::function<void(int)> apply_channel, std::function<void(int, bool)> output_switch) {
    awg_command_queue::start_sender();
    kel_awg_config* cfg = kel_awg_config::create();
    cfg->SyncSN();
    scpi_services().awg = awg_scpi_services(cfg, std::move(apply_channel), std::move(output_switch));
}
