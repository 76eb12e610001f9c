// The vocabulary of measurements: one row per item, indexed by item number.
#include "meas_lib/meas_lib.h"

namespace {

constexpr uint32_t pack(uint32_t type, uint32_t group, uint32_t two_sources) {
    return type | (group << 8) | (two_sources << 16);
}

constexpr uint32_t kS = 1, kHz = 2, kV = 3, kDb = 4, kVs = 7, kDeg = 9, kPct = 10, kA = 12, kW = 16,
                   kNone = 23, kOhm = 31, kVA = 34, kVAR = 35, kJ = 42;
constexpr uint32_t M = MEAS_ITEM_KIND_MEAS, P = MEAS_ITEM_KIND_POWER, N = MEAS_GROUP_NONE;
constexpr uint32_t LV = MEAS_ITEM_LEVEL, AR = MEAS_ITEM_AREA, CT = MEAS_ITEM_COUNT_VALUE;

} // namespace

#define MI(p) "/run/media/mmcblk0p7/oscillograph/picture_suc/measure/param_icon/" p
#define PI(p) "/run/media/mmcblk0p7/oscillograph/picture_suc/power_analysis/param_icon/" p

const meas_item meas_item_table[MEAS_ITEM_COUNT] = {
    {M, "MAX", pack(0, N, 0), kV, LV, MI("max/big_max_off.png")},
    {M, "MIN", pack(1, N, 0), kV, LV, MI("min/big_min_off.png")},
    {M, "PK_PK", pack(2, N, 0), kV, LV, MI("pkpk/big_pkpk_off.png")},
    {M, "TOP", pack(3, N, 0), kV, LV, MI("top/big_top_off.png")},
    {M, "BASE", pack(4, N, 0), kV, LV, MI("bott/big_bott_off.png")},
    {M, "AMPL", pack(5, N, 0), kV, LV, MI("ampl/big_amp_off.png")},
    {M, "MID", pack(6, N, 0), kV, LV, MI("mid/big_mid_off.png")},
    {M, "AVG", pack(7, N, 0), kV, LV, MI("avg/big_avg_off.png")},
    {M, "AVG_CYC", pack(8, N, 0), kV, LV, MI("cycle_avg/big_cycle_avg_off.png")},
    {M, "RMS", pack(9, N, 0), kV, LV, MI("rms/big_rms_off.png")},
    {M, "RMS_CYC", pack(10, N, 0), kV, LV, MI("cycle_rms/big_cycle_rms_off.png")},
    {M, "ACRMS", pack(11, N, 0), kV, LV, MI("rms/big_rms_off.png")},
    {M, "ACRMS_CYC", pack(12, N, 0), kV, LV, MI("cycle_rms/big_cycle_rms_off.png")},
    {M, "AREA", pack(13, N, 0), kVs, AR, MI("area/big_area_off.png")},
    {M, "AREA_CYC", pack(14, N, 0), kVs, AR, MI("cycle_area/big_cycle_area_off.png")},
    {M, "P_AREA", pack(15, N, 0), kVs, AR, MI("p_area/big_off.png")},
    {M, "N_AREA", pack(16, N, 0), kVs, AR, MI("n_area/big_off.png")},
    {M, "P_AREA_CYC", pack(17, N, 0), kVs, AR, MI("cycle_p_area/big_off.png")},
    {M, "N_AREA_CYC", pack(18, N, 0), kVs, AR, MI("cycle_n_area/big_off.png")},
    {M, "P_OVERSHT", pack(21, N, 0), kPct, 0, MI("p_overshoot/big_off.png")},
    {M, "N_OVERSHT", pack(22, N, 0), kPct, 0, MI("n_overshoot/big_off.png")},
    {M, "P_PRESHT", pack(23, N, 0), kPct, 0, MI("p_preshoot/big_off.png")},
    {M, "N_PRESHT", pack(24, N, 0), kPct, 0, MI("n_preshoot/big_off.png")},
    {M, "PERIOD", pack(25, 0, 0), kS, 0, MI("cycle/big_cycle_off.png")},
    {M, "FREQ", pack(26, 1, 0), kHz, 0, MI("freq/big_freq_off.png")},
    {M, "RISE_TIME", pack(27, 2, 0), kS, 0, MI("rise_time/big_rise_time_off.png")},
    {M, "FALL_TIME", pack(28, 3, 0), kS, 0, MI("fall_time/big_fall_time_off.png")},
    {M, "P_PULSE_WIDTH", pack(29, 4, 0), kS, 0, MI("p_pulse_width/big_pp_width_off.png")},
    {M, "N_PULSE_WIDTH", pack(30, 5, 0), kS, 0, MI("n_pluse_width/big_np_width_off.png")},
    {M, "P_PULSE_DUTY", pack(31, 6, 0), kPct, 0, MI("p_duty/big_p_duty_off.png")},
    {M, "N_PULSE_DUTY", pack(32, 7, 0), kPct, 0, MI("n_duty/big_n_duty_off.png")},
    {M, "P_PULSE_CNT", pack(33, N, 0), kNone, CT, MI("p_pulse_num/big_off.png")},
    {M, "N_PULSE_CNT", pack(34, N, 0), kNone, CT, MI("n_pulse_num/big_off.png")},
    {M, "RISE_EDGE_CNT", pack(35, N, 0), kNone, CT, MI("rise_num/big_off.png")},
    {M, "FALL_EDGE_CNT", pack(36, N, 0), kNone, CT, MI("fall_num/big_off.png")},
    {M, "BURST_WIDTH", pack(37, N, 0), kS, 0, MI("burst_width/big_off.png")},
    {M, "BURST_INTERVAL", pack(38, N, 0), kS, 0, MI("burst_interval/big_off.png")},
    {M, "BURST_PERIOD", pack(39, N, 0), kS, 0, MI("burst_period/big_off.png")},
    {M, "BURST_PERIOD_CNT", pack(40, N, 0), kNone, CT, MI("burst_period_num/big_off.png")},
    {M, "RATIO", pack(41, N, 1), kDb, 0, MI("ratio/big_off.png")},
    {M, "RATIO_CYC", pack(42, N, 1), kDb, 0, MI("cycle_ratio/big_off.png")},
    {M, "SETUP", pack(43, N, 1), kS, 0, MI("setup_time/big_off.png")},
    {M, "HOLD", pack(44, N, 1), kS, 0, MI("hold_time/big_off.png")},
    {M, "SETUP_HOLD_RATIO", pack(45, N, 1), kPct, 0, MI("setup_hold_ratio/big_off.png")},
    {M, "FRFR", pack(46, N, 1), kS, 0, MI("frfr/big_frfr_off.png")},
    {M, "FRFF", pack(47, N, 1), kS, 0, MI("frff/big_frff_off.png")},
    {M, "FFFR", pack(48, N, 1), kS, 0, MI("fffr/big_fffr_off.png")},
    {M, "FFFF", pack(49, N, 1), kS, 0, MI("ffff/big_ffff_off.png")},
    {M, "FRLF", pack(50, N, 1), kS, 0, MI("frlf/big_frlf_off.png")},
    {M, "FRLR", pack(51, N, 1), kS, 0, MI("frlr/big_frlr_off.png")},
    {M, "FFLR", pack(52, N, 1), kS, 0, MI("fflr/big_fflr_off.png")},
    {M, "FFLF", pack(53, N, 1), kS, 0, MI("fflf/big_fflf_off.png")},
    {M, "DELAY_RR", pack(54, N, 1), kS, 0, MI("rise_delay/big.png")},
    {M, "DELAY_FF", pack(55, N, 1), kS, 0, MI("fall_delay/big.png")},
    {M, "PHASE_RR", pack(56, N, 1), kDeg, 0, MI("phase_r_r/big.png")},
    {M, "PHASE_FF", pack(57, N, 1), kDeg, 0, MI("phase_f_f/big.png")},
    {P, "VCREST", pack(0, N, 0), kV, LV, PI("quality/vcrest/big.png")},
    {P, "VRMS", pack(1, N, 0), kV, LV, PI("quality/vrms/big.png")},
    {P, "VCREST_FACTOR", pack(2, N, 0), kNone, 0, PI("quality/vcrest_factor/big.png")},
    {P, "ICREST", pack(3, N, 0), kA, LV, PI("quality/icrest/big.png")},
    {P, "IRMS", pack(4, N, 0), kA, LV, PI("quality/irms/big.png")},
    {P, "ICREST_FACTOR", pack(5, N, 0), kNone, 0, PI("quality/icrest_factor/big.png")},
    {P, "ACTIVE_POWER", pack(6, N, 1), kW, 0, PI("quality/active_power/big.png")},
    {P, "REACTIVE_POWER", pack(7, N, 1), kVAR, 0, PI("quality/reactive_power/big.png")},
    {P, "APPARENT_POWER", pack(8, N, 1), kVA, 0, PI("quality/apparent_power/big.png")},
    {P, "POWER_FACTOR", pack(9, N, 1), kNone, 0, PI("quality/power_factor/big.png")},
    {P, "PHASE_ANGLE", pack(10, N, 1), kDeg, 0, PI("quality/phase/big.png")},
    {P, "INRUSH", pack(11, N, 0), kV, LV, PI("inrush/big.png")},
    {P, "RDS", pack(12, N, 1), kOhm, 0, PI("rds_on/big.png")},
    {P, "SWITCHING_CNT", pack(13, N, 1), kNone, CT, PI("switching/period_cnt/big.png")},
    {P, "POWER_TON", pack(14, N, 1), kW, 0, PI("switching/power_ton/big.png")},
    {P, "POWER_TCOND", pack(15, N, 1), kW, 0, PI("switching/power_tcond/big.png")},
    {P, "POWER_TOFF", pack(16, N, 1), kW, 0, PI("switching/power_toff/big.png")},
    {P, "POWER_TOTAL", pack(17, N, 1), kW, 0, PI("switching/power_total/big.png")},
    {P, "ENERGY_TON", pack(18, N, 1), kJ, 0, PI("switching/energy_ton/big.png")},
    {P, "ENERGY_TCOND", pack(19, N, 1), kJ, 0, PI("switching/energy_tcond/big.png")},
    {P, "ENERGY_TOFF", pack(20, N, 1), kJ, 0, PI("switching/energy_toff/big.png")},
    {P, "ENERGY_TOTAL", pack(21, N, 1), kJ, 0, PI("switching/energy_total/big.png")},
    {P, "SLEW_RATE_V", pack(22, N, 0), kV, LV, PI("slew_rate/dv_dt/big.png")},
    {P, "SLEW_RATE_I", pack(23, N, 0), kA, LV, PI("slew_rate/di_dt/big.png")},
    {P, "RIPPLE_PKPK", pack(24, N, 0), kV, LV, PI("ripple/pkpk/big.png")},
    {P, "RIPPLE_RMS", pack(25, N, 0), kV, LV, PI("ripple/rms/big.png")},
    {P, "TURN_ON", pack(26, N, 1), kS, 0, PI("turn_onoff/turn_on/big.png")},
    {P, "TURN_OFF", pack(27, N, 1), kS, 0, PI("turn_onoff/turn_off/big.png")},
};

#undef MI
#undef PI
