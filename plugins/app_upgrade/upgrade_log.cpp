#include "plugins/app_upgrade/upgrade_log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace {

std::mutex sink_mtx;
UpgradeLogSink current_sink;
UpgradeProgressSink current_progress;

} // namespace

void set_upgrade_log_sink(UpgradeLogSink sink) {
    std::lock_guard<std::mutex> g(sink_mtx);
    current_sink = std::move(sink);
}

void upgrade_log(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    va_list again;
    va_copy(again, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, ap);
    va_end(ap);
    std::string line;
    if (n > 0) {
        std::vector<char> buf(static_cast<size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), fmt, again);
        line.assign(buf.data(), static_cast<size_t>(n));
    }
    va_end(again);

    UpgradeLogSink sink;
    {
        std::lock_guard<std::mutex> g(sink_mtx);
        sink = current_sink;
    }
    if (sink) {
        sink(line);
    } else {
        std::fputs(line.c_str(), stdout);
        std::fflush(stdout);
    }
}

void set_upgrade_progress_sink(UpgradeProgressSink sink) {
    std::lock_guard<std::mutex> g(sink_mtx);
    current_progress = std::move(sink);
}

void upgrade_progress(const std::string& part, const std::string& step, int percent) {
    UpgradeProgressSink sink;
    {
        std::lock_guard<std::mutex> g(sink_mtx);
        sink = current_progress;
    }
    if (sink)
        sink(part, step, percent);
}
