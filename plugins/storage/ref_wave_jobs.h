#pragma once
// What the REF windows do to the acquisition records: fill a reference channel (8..11) from a
// live channel, write a channel's waveform to a .dat file, load a .dat file into a reference.
// Each reports its outcome as a prompt and answers 0 or the id of the prompt it showed.
//
// They read or write acquisition records, so they run on the acquisition thread with
// "mtxMainThread" held: a UI handler posts them with post_ref_job, never calls them itself.
#include <functional>
#include <string>

inline constexpr int kPromptRefSourceOff = 53;
inline constexpr int kPromptRefDataInvalid = 51;
inline constexpr int kPromptRefSaveFail = 67;
inline constexpr int kPromptRefFileMissing = 79;
inline constexpr int kPromptRefPathMissing = 80;
inline constexpr int kPromptRefNameEmpty = 88;
inline constexpr int kPromptRefRollScan = 90;


// Copies the waveform and header of channel src into reference channel ref, which then
// takes the recorded scale and position and is switched on. 53 when src is off or not a
// channel, 51 when the copy cannot be applied; nothing changes then.
int copy_channel_to_ref(int src, int ref);

// Writes channel src into real_dir as base + ".dat" (with an index suffix when that name is
// taken) and shows the written path as shown_dir joined with the name. 90 in scan or roll
// acquisition, 80 a missing folder, 88/67 a refused name, 53 the source off, 67 a failed write.
int export_ref_wave(int src, const std::string& real_dir, const std::string& shown_dir, const std::string& base,
                    std::string* written = nullptr);

// Loads the .dat file at real_path into reference channel ref: 79 when it does not exist, 51
// when it cannot be read or applied (the channel keeps what it had).
int recall_ref_wave(const std::string& real_path, int ref);

// Hands job to the acquisition thread; done (if any) runs there right after it with the
// job's result. A refused post shows refused_prompt and answers false.
bool post_ref_job(std::function<int()> job, std::function<void(int)> done, const char* name, int refused_prompt);
