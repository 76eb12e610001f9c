#pragma once
// Shared by the upgrade engine's suites: the engine's log collected in memory, and the build
// variant switched for one test.
#include "board/api/upgrade_build.h"
#include "plugins/app_upgrade/upgrade_log.h"

#include <mutex>
#include <string>
#include <vector>

namespace osc::test {

class LogCapture {
  public:
    LogCapture() {
        set_upgrade_log_sink([this](const std::string& line) {
            std::lock_guard<std::mutex> g(mtx_);
            lines_.push_back(line);
        });
    }
    ~LogCapture() { set_upgrade_log_sink({}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    int count(const std::string& line) const {
        std::lock_guard<std::mutex> g(mtx_);
        int n = 0;
        for (const auto& l : lines_)
            n += l == line;
        return n;
    }
    bool has(const std::string& line) const { return count(line) > 0; }
    std::vector<std::string> lines() const {
        std::lock_guard<std::mutex> g(mtx_);
        return lines_;
    }
    std::string text() const {
        std::string all;
        for (const auto& l : lines())
            all += l;
        return all;
    }

  private:
    mutable std::mutex mtx_;
    std::vector<std::string> lines_;
};

class ScopedBuild {
  public:
    explicit ScopedBuild(UpgradeBuild b) : before_(upgrade_build()) { set_upgrade_build(b); }
    ~ScopedBuild() {
        set_upgrade_build(before_);
        set_upgrade_hooks({});
    }
    ScopedBuild(const ScopedBuild&) = delete;
    ScopedBuild& operator=(const ScopedBuild&) = delete;

  private:
    UpgradeBuild before_;
};

} // namespace osc::test
