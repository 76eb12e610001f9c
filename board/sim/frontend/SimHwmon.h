#pragma once
// The board's six temperature files under the runtime root, in thousandths of a degree:
// sensors 0..4 are "/sys/class/hwmon/hwmon1/temp1_input".."temp5_input", sensor 5 is
// "/sys/class/hwmon/hwmon0/temp1_input". They hold steady values unless a test or the
// running program changes them; a script gives a sensor one value per step.
#include <array>
#include <mutex>
#include <string>
#include <vector>

namespace osc::sim {

class SimHwmon {
public:
    static constexpr int kSensors = 6;
    static std::string file_of(int sensor);  // instrument path

    // Writes every file with its current value below the current runtime root.
    bool attach();

    void set_millideg(int sensor, int value);
    // The sensor's value as its file holds it (thousandths of a degree).
    int millideg(int sensor) const;
    // Replaces the file's content as it stands (for unreadable readings).
    void set_text(int sensor, const std::string& text);
    void remove(int sensor);
    // The sensor takes these values one per step(), then keeps the last.
    void set_script(int sensor, std::vector<int> values);
    void step();

private:
    bool write_file(int sensor, const std::string& text);

    mutable std::mutex mtx_;
    std::array<int, kSensors> value_{41000, 43500, 45000, 44000, 42500, 52000};
    std::array<std::vector<int>, kSensors> script_;
    std::array<std::size_t, kSensors> script_pos_{};
};

} // namespace osc::sim
