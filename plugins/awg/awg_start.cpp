#include "plugins/awg/awg_start.h"

#include "plugins/awg/awg_command_queue.h"
#include "plugins/awg/ka_awg_reg.h"
#include "plugins/awg/kel_awg_config.h"

#include <cstddef>
#include <cstdint>

static_assert(kAwgCalTextMax == kel_awg_config::kCalFileMax,
              "a calibration text sent by command is held to the size of the calibration file");

namespace {

std::uint8_t ch8(int ch) { return static_cast<std::uint8_t>(ch); }

} // namespace

scpi_awg_services awg_scpi_services() {
    using cfg = kel_awg_config;
    return {
        .set_reg_896 = [](int ch, int value) {
            if (cfg* c = cfg::instance())
                c->set_output_type(ch8(ch), value);
        },
        .set_freq = [](int ch, double f) {
            if (cfg* c = cfg::instance())
                c->set_frequency(ch8(ch), f);
        },
        .send_base_wave = [](int ch, const std::int16_t* samples, int count) {
            if (cfg* c = cfg::instance())
                c->reg()->send_base_wave(ch8(ch), ka_awg_reg::kTableBase, samples, count > 0 ? count : 0);
        },
        .set_reg_930 = [](int ch, int value) {
            if (cfg* c = cfg::instance())
                c->set_wave_source(ch8(ch), static_cast<std::uint16_t>(value));
        },
        .set_output_relay = [](int ch, bool on) {
            if (cfg* c = cfg::instance())
                c->set_output_onoff(ch8(ch), on);
        },
        .set_amp = [](int ch, int att, bool flat, double a) {
            if (cfg* c = cfg::instance())
                c->SetAmp(ch8(ch), att, flat, a);
        },
        .set_offset_dac = [](int ch, int att, bool raw, double o) {
            if (cfg* c = cfg::instance())
                c->SetDCOffset(ch8(ch), att, raw, o);
        },
        .cal_load = [] {
            cfg* c = cfg::instance();
            return c && c->LoadCalFile();
        },
        .cal_save = [] {
            cfg* c = cfg::instance();
            return c && c->SaveCalFile();
        },
        .cal_delete = [] {
            cfg* c = cfg::instance();
            return c && c->ClearCal();
        },
        .cal_parse = [](const char* text, std::size_t length) {
            cfg* c = cfg::instance();
            return c && c->ParseCalText(text, length) == 1;
        },
    };
}

void awg_start() {
    awg_command_queue::start_sender();
    kel_awg_config* cfg = kel_awg_config::create();
    cfg->SyncSN();
}
