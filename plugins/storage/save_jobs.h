#pragma once
// The checks, names, writers and reports of the two savers bound to the storage request cell:
// the waveform save (request 2) and the screenshot (request 1). The windows of the savers
// (overwrite question, progress box) live with the UI; what runs here touches no UI object
// and may run on the long-task worker.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

// Where a save goes: the folder as shown and as a real path, the name with its extension,
// and the name actually written.
struct SaveTarget {
    std::string display_dir;
    std::string real_dir;
    std::string name_ext;
    std::string final_name;
    std::string full_path() const;
};

// Name of the long-task job that both savers use: one save at a time.
inline constexpr const char* kWaveSaveTask = "wave_save_task";

// Prompt ids of the savers.
inline constexpr int kPromptSaveFail = 67;
inline constexpr int kPromptPath = 78;
inline constexpr int kPromptPathMissing = 80;
inline constexpr int kPromptSourceOff = 53;
inline constexpr int kPromptRollScan = 90;
inline constexpr int kPromptNameEmpty = 88;

// 0 when name can be a file's base name; 88 when empty, 67 when it holds a folder separator,
// names a folder ("." or "..") or is otherwise no plain file name.
int check_base_name(const std::string& name);
// Fills the target: folder as shown and real, name with its extension, and the final name by
// the naming rule (0 index suffix, 1 date and time, 2 unchanged). 0, or the prompt id of the
// failure (check_base_name, 78 no folder, 80 folder missing).
int prepare_save_target(SaveTarget& t, const std::string& display_dir, const std::string& name,
                        const char* ext, int rule);

// Fills the target from the waveform (or image) settings and its naming rule (prepare_save_target).
int prepare_wave_target(SaveTarget& t);
int prepare_image_target(SaveTarget& t);
// After a confirmed overwrite: a file whose name differs only in letter case is never
// replaced; the target moves to an indexed name instead.
void settle_overwrite_name(SaveTarget& t);

// 0, or prompt 53 when the chosen source is off (0..7 a channel, 8 digital, 9 any analog).
int check_wave_source(int wave_source);
// 0, or prompt 90 while the acquisition runs in roll or scan mode: the waveform savers take no
// record then (the panel's save says so; a remote save is refused with it).
int check_wave_mode();
// The analog channels of source 9 that are on, ascending; one channel otherwise.
std::vector<std::uint16_t> wave_source_channels(int wave_source);

// The writer for the format and source; its result (0, 1 cancelled, 2 full, other failure).
// Saves whose write failed (refused, medium full, cancelled) since the start, counted by the
// writers: a remote save compares the count around its own write to report the failure.
std::uint64_t save_failures();
void note_save_failure();
// Of those, the waveform saves that found no record to write (kSaveNoRecord).
std::uint64_t save_missing_records();

int run_wave_writer(const SaveTarget& t, int data_source, int wave_source, std::atomic<bool>* keep_going);
// The prompt of a waveform writer's result.
void report_wave_result(int result, const SaveTarget& t);
// Writes the screenshot with the image settings and reports it; the save_screen_image result.
int run_screenshot(const SaveTarget& t);
