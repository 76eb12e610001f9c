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
// The default setup's steps of the analysis (the default SOA mask, the noted set-up dropped),
// filled whole.
struct default_setup_power_steps;
default_setup_power_steps power_analysis_default_steps();
// The measurement control's power entries: the analysis's sources, ripple source, item values
// and trend switch, filled whole.
struct MeasPowerLinks;
MeasPowerLinks meas_power_program_links();
// The measurement thread's per-cycle steps of the analysis, filled whole.
struct MeasEnginePowerLinks;
MeasEnginePowerLinks power_analysis_meas_links();
// The SOA view's sources, filled whole.
struct WaveSoaSources;
WaveSoaSources soa_view_sources();
