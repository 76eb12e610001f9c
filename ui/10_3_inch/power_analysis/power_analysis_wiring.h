#pragma once
#include "plugins/bode/bode_control.h"
#include "plugins/power_analysis/power_analysis_links.h"

// Joins the power analysis to the instrument: its links to the measurement list, channels,
// timebase, trigger, acquisition, math, autoset, counter, prompts and buzzer; the measurement
// thread's per-cycle steps; the measurement control's power entries; the SOA view's sources;
// the default setup's mask step and the Bode sweep's switch-off.
void connect_power_analysis();
// The Bode sweep's closing step for the analysis: off, and nothing given back.
bode_give_back power_analysis_off_for_sweep();
// The analysis's links, filled whole.
PowerAnalysisLinks power_analysis_links();
// The measurement thread's per-cycle steps of the analysis, filled whole.
struct MeasPowerLinks;
MeasPowerLinks power_analysis_meas_links();
// The SOA view's sources, filled whole.
struct WaveSoaSources;
WaveSoaSources soa_view_sources();
