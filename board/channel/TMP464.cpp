#include "board/channel/TMP464.h"

#include "board/api/FPGA_Ctrl.h"
#include "platform/sys_path.h"

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

std::atomic<TMP464*> g_reader{nullptr};

} // namespace

TMP464::TMP464() {
    for (int i = 0; i < 5; ++i)
        paths[i] = "/sys/class/hwmon/hwmon1/temp" + std::to_string(i + 1) + "_input";
    paths[5] = "/sys/class/hwmon/hwmon0/temp1_input";
}

double TMP464::fpga_celsius(std::uint16_t raw) { return raw * 503.975 / 4096 - 273.15; }

bool TMP464::read_raw(int index, long* value) const {
    auto it = paths.find(index);
    if (it == paths.end())
        return false;
    std::ifstream f(osc::sys_path(it->second));
    if (!f)
        return false;
    std::stringstream ss;
    ss << f.rdbuf();
    const std::string text = ss.str();
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(begin, &end, 10);
    if (end == begin || errno == ERANGE)
        return false;
    *value = v;
    return true;
}

int TMP464::get_temperature(int index, int* out) {
    if (!out)
        return 0;
    if (index == kFpgaIndex) {
        float t = static_cast<float>(fpga_celsius(FPGA_Ctrl::get_instance()->read16(kFpgaTempRegister)));
        *out = static_cast<int>(std::trunc(t));
        return 1;
    }
    long v = 0;
    if (!read_raw(index, &v))
        return 0;
    if (v < 0) {
        *out = static_cast<int>(v);
        return 0;
    }
    *out = static_cast<int>(v / 1000);
    return 1;
}

int TMP464::get_temperature(int index, float* out) {
    if (!out)
        return 0;
    if (index == kFpgaIndex) {
        *out = static_cast<float>(fpga_celsius(FPGA_Ctrl::get_instance()->read16(kFpgaTempRegister)));
        return 1;
    }
    long v = 0;
    if (!read_raw(index, &v))
        return 0;
    const float x = static_cast<float>(v);
    if (x < 0) {
        *out = x;
        return 0;
    }
    *out = x / 1000;
    return 1;
}

TEMPRATURE_Read* get_tmp464() {
    if (!g_reader.load())
        create_tmp464();
    return g_reader.load();
}

TMP464* create_tmp464() {
    // A replaced reader is kept: another thread may still be reading through it.
    TMP464* r = new TMP464();
    g_reader.store(r);
    return r;
}
