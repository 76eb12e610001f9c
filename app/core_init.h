#pragma once
// Start-up of the acquisition core, on the main thread before any worker thread exists:
// objects are created before the objects that look them up, every setting cell exists
// before the persisted settings are loaded, the hardware command table exists before the
// first full re-synchronisation, and the drift compensation runs last.
#include <functional>

class YControl;
struct AutoSetCounterLinks;
struct AutoSetFeatureLinks;
struct bode_close_links;
struct CalibrationLinks;
struct GestureAimQueries;
struct MeasCursorLinks;
struct PanelLedStateSource;
struct playback_links;
struct ProbeCalibrationOps;
struct ProbeGainSource;
struct TriggerFeatureLinks;
struct UtilityLinks;

void core_init();
// The feature controllers, created and initialised in their fixed order.
void init_feature_controls();
// After the settings load: when the current channel is not an open analog channel, the
// first open one of CH1..CH4 becomes current (none open: it stays). y null: the process's.
void select_first_open_channel(YControl* y = nullptr);
// Puts the window composition's FFT links and the overlays of the digital channels, the
// decoded buses and the search marks in place.
void connect_wave_views();
// The calibration object, its handler in the dispatcher and what its procedures reach outside the core.
void connect_calibration();
// The links the composition fills whole: the trigger's digital thresholds and persistence, the
// probe gains' source, the probe calibration's steps, autoset's frequency counter and the
// features autoset switches off.
TriggerFeatureLinks trigger_feature_links();
// The speed indicator's: it follows the navigation and the mark playback.
playback_links playback_program_links();
AutoSetCounterLinks autoset_counter_links();
AutoSetFeatureLinks autoset_feature_links();
ProbeGainSource probe_gain_source_links();
// The panel LEDs' state: the default one, with the digital key's LED lit while the analyzer is on.
PanelLedStateSource panel_led_state_links();
ProbeCalibrationOps probe_calibration_ops();
// Connects the offset conversion's probe gain to the probe lists and the calibration's busy
// flag.
void connect_probe_calibration();
// Gives the probe calibration procedure the program's acquisition, channel and output
// operations.
void connect_probe_calibration_ops();
// What the calibration procedures reach outside the acquisition core.
CalibrationLinks calibration_program_links();
// What the start of a Bode sweep switches off (the power analysis's step its own).
bode_close_links bode_program_close_links();
// The gesture-aim switch's questions to the time base and the acquisition.
GestureAimQueries gesture_aim_queries();
// The measurement control's cursor entries: the cursor control's type switch, indices and
// position cell.
MeasCursorLinks meas_cursor_program_links();
// The utility options' partners: the pass/fail and voltmeter AUX switches, the factory
// calibration starts and save, and the prompts.
UtilityLinks utility_program_links();
// A factory calibration start that frees the waiting remote factory session when the
// calibration core refuses it: with no calibration running nothing else would free it.
std::function<int(int)> freeing_refused_start(std::function<int(int)> start);
// What the hardware pass writes at its end: the square-wave selections, the relay word and
// the AUX output mode.
struct HwPassOutputLinks;
HwPassOutputLinks hw_pass_output_links();
