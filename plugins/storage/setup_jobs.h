#pragma once
// Setup files (".set"): every registered setting as a line of text. The save composes its
// folder and name from the setup cells and writes on the UI thread; the load imports the file
// and brings back what the cells alone do not (channels, FFT, measurement indicator, counter
// readouts, language, hardware), and runs where "mtxMainThread" is held: on the acquisition
// thread, as a deferred action.
#include "plugins/storage/save_jobs.h"
#include "runtime_utils/hook_members.h"

#include <functional>
#include <string>

inline constexpr const char* kSetupExt = ".set";
inline constexpr int kPromptFileMissing = 79;
inline constexpr int kPromptLoadFail = 72;
inline constexpr int kPromptLoadDone = 27;

// The parts of a setup load owned by subsystems above storage; an empty step is skipped.
struct setup_load_steps {
    std::function<void()> clear_meas_items;        // displayed measurement items released
    std::function<void()> reapply_fft;             // FFT engines take the loaded cells; channels switched so
    std::function<void()> reapply_meas_indicator;  // snapshot off when both displays on; items; indicator
    std::function<void()> update_counter_precision;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = setup_load_steps;
        OSC_FILLS(clear_meas_items);
        OSC_FILLS(reapply_fft);
        OSC_FILLS(reapply_meas_indicator);
        OSC_FILLS(update_counter_precision);
    }
};
setup_load_steps& get_setup_load_steps();

// Folder and final name of a setup save ("setting_save_path", "setting_save_name",
// "setting_name_suffix"). A naming rule outside 0..2 keeps previous_final, the final name of
// the previous save. 0 or the prompt id (prepare_save_target).
int prepare_setup_target(SaveTarget& t, const std::string& previous_final);
// Exports every setting into the target and reports it: the saved path as a prompt, the
// full-medium text (the partial file removed), or prompt 67. The export's result.
int write_setup(const SaveTarget& t);

// The real path of "setting_load_file"; empty when the file is not there (prompt 79 then).
std::string setup_load_path();
// Imports a setup file (instrument path) when its whole content is valid, then re-applies what
// the cells alone do not: channels, FFT, measurement items and indicator, counter readouts,
// hardware, language. A refused file changes nothing. Caller holds "mtxMainThread". The
// import's result (0 loaded, -1 no setup file, > 0 values not valid).
int import_setup(const std::string& path);
// import_setup of a file with its prompt; hardware is synchronised in every case. Caller holds
// "mtxMainThread". 0, or the prompt shown (72).
int load_setup_file(const std::string& real);
