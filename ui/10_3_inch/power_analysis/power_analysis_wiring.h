#pragma once
#include "ui/10_3_inch/power_analysis/power_analysis_links.h"

// Joins the power analysis to the instrument: its links to the measurement list, channels,
// timebase, trigger, acquisition, math, autoset, counter, prompts and buzzer; the measurement
// thread's per-cycle steps; the measurement control's power entries; the SOA view's sources;
// the default setup's mask step and the Bode sweep's switch-off.
void connect_power_analysis();
// The analysis's links, filled whole.
PowerAnalysisLinks power_analysis_links();
