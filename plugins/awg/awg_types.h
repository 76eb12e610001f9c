#pragma once
// The generator's setting enumerations. Their stored width is fixed where the cells declare
// them (cell_enums.h); this completes them with their values.
#include "data/sys_param/cell_enums.h"

#include <cstdint>

enum awg_ch_id_t : std::uint8_t { AWG_CH_1 = 0, AWG_CH_2 = 1 };

enum awg_output_sw_t : std::uint8_t { AWG_OUTPUT_OFF = 0, AWG_OUTPUT_ON = 1 };

// Work mode of a channel. The cell also accepts 6, which names no mode.
enum awg_output_type_t : std::uint8_t {
    AWG_MODE_CONTINUOUS = 0,
    AWG_MODE_AM = 1,
    AWG_MODE_FM = 2,
    AWG_MODE_ASK = 3,
    AWG_MODE_FSK = 4,
    AWG_MODE_SWEEP = 5,
};

enum awg_base_wave_t : std::uint8_t {
    AWG_WAVE_SINE = 0,
    AWG_WAVE_SQUARE = 1,
    AWG_WAVE_RAMP = 2,
    AWG_WAVE_PULSE = 3,
    AWG_WAVE_ARB = 4,
    AWG_WAVE_NOISE = 5,
    AWG_WAVE_DC = 6,
};

enum awg_mod_wave_t : std::uint8_t {
    AWG_MOD_SINE = 0,
    AWG_MOD_SQUARE = 1,
    AWG_MOD_UP_RAMP = 2,
    AWG_MOD_DOWN_RAMP = 3,
    AWG_MOD_ARB = 4,
    AWG_MOD_NOISE = 5,
};

enum awg_amp_unit_t : std::uint8_t { AWG_UNIT_VPP = 0, AWG_UNIT_VRMS = 1, AWG_UNIT_DBM = 2 };
