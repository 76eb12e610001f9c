#include "board/sim/frontend/SimHwmon.h"
#include "platform/command_policy.h"

#include "platform/sys_path.h"

#include <cstdio>
#include <filesystem>

namespace osc::sim {

std::string SimHwmon::file_of(int sensor) {
    if (sensor == 5)
        return "/sys/class/hwmon/hwmon0/temp1_input";
    return "/sys/class/hwmon/hwmon1/temp" + std::to_string(sensor + 1) + "_input";
}

bool SimHwmon::write_file(int sensor, const std::string& text) {
    std::string host = sys_path(file_of(sensor));
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(host).parent_path(), ec);
    std::FILE* f = std::fopen(host.c_str(), "w");
    if (!f)
        return false;
    bool ok = std::fputs(text.c_str(), f) >= 0;
    return (std::fclose(f) == 0) && ok;
}

bool SimHwmon::attach() {
    std::lock_guard<std::mutex> lk(mtx_);
    bool ok = true;
    for (int s = 0; s < kSensors; ++s)
        ok = write_file(s, std::to_string(value_[s]) + "\n") && ok;
    return ok;
}

void SimHwmon::set_millideg(int sensor, int value) {
    if (sensor < 0 || sensor >= kSensors)
        return;
    std::lock_guard<std::mutex> lk(mtx_);
    value_[sensor] = value;
    script_[sensor].clear();
    write_file(sensor, std::to_string(value) + "\n");
}

int SimHwmon::millideg(int sensor) const {
    if (sensor < 0 || sensor >= kSensors)
        return 0;
    std::lock_guard<std::mutex> lk(mtx_);
    return value_[sensor];
}

void SimHwmon::set_text(int sensor, const std::string& text) {
    if (sensor < 0 || sensor >= kSensors)
        return;
    std::lock_guard<std::mutex> lk(mtx_);
    write_file(sensor, text);
}

void SimHwmon::remove(int sensor) {
    if (sensor < 0 || sensor >= kSensors)
        return;
    std::lock_guard<std::mutex> lk(mtx_);
    osc::remove_checked(sys_path(file_of(sensor)));
}

void SimHwmon::set_script(int sensor, std::vector<int> values) {
    if (sensor < 0 || sensor >= kSensors)
        return;
    std::lock_guard<std::mutex> lk(mtx_);
    script_[sensor] = std::move(values);
    script_pos_[sensor] = 0;
}

void SimHwmon::step() {
    std::lock_guard<std::mutex> lk(mtx_);
    for (int s = 0; s < kSensors; ++s) {
        if (script_pos_[s] >= script_[s].size())
            continue;
        value_[s] = script_[s][script_pos_[s]++];
        write_file(s, std::to_string(value_[s]) + "\n");
    }
}

} // namespace osc::sim
