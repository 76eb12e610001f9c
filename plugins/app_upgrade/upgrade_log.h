#pragma once
// Progress lines of the upgrade engine and the microcontroller flasher. The upgrade program
// shows them in its screen log; the instrument application sends them to its console. Until a
// program connects a sink they go to standard output.
#include <functional>
#include <string>

using UpgradeLogSink = std::function<void(const std::string&)>;

// Installs the sink (an empty function restores standard output). Safe from any thread.
void set_upgrade_log_sink(UpgradeLogSink sink);

// Formats one progress line (printf style) and hands it to the sink.
void upgrade_log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Progress of a microcontroller's flashing: the part ("key panel", "power board"), the step
// ("erasing", "writing", "written") and the share of the image written, 0..100. The upgrade
// program shows it on its screen; without a sink nothing is reported.
using UpgradeProgressSink = std::function<void(const std::string& part, const std::string& step, int percent)>;
void set_upgrade_progress_sink(UpgradeProgressSink sink);
void upgrade_progress(const std::string& part, const std::string& step, int percent);
