#include "board/devices/HidDevCheck.h"

#include "platform/sys_path.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

HidDevCheck::HidDevCheck() { std::memset(rec_, 0, sizeof rec_); }

bool HidDevCheck::scan() {
    HidDevRecord rec[2];
    std::memset(rec, 0, sizeof rec);
    int found = 0;
    std::ifstream in(osc::sys_path("/proc/bus/input/devices"));
    if (!in) {
        std::lock_guard<std::mutex> lk(mtx_);
        std::memcpy(rec_, rec, sizeof rec_);
        return false;
    }
    std::string line;
    int state = 0;
    int idx = -1;
    while (std::getline(in, line)) {
        if (line.size() > 255)
            line.resize(255);
        if (state == 0) {
            std::size_t k = line.find("N: Name=\"");
            if (k == std::string::npos)
                continue;
            std::string name = line.substr(k);
            if (name.find("Keyboard System Control") != std::string::npos ||
                name.find("Keyboard Consumer Control") != std::string::npos)
                continue;
            if (name.find("Mouse") != std::string::npos || name.find("MOUSE") != std::string::npos)
                idx = 0;
            else if (name.find("Keyboard") != std::string::npos)
                idx = 1;
            else
                continue;
            rec[idx].present = 1;
            rec[idx].kind = idx;
            std::snprintf(rec[idx].name_line, sizeof rec[idx].name_line, "%s", name.c_str());
            state = 1;
            continue;
        }
        if (state == 1) {
            if (line.find("S: Sysfs=") != std::string::npos)
                state = 2;
            continue;
        }
        if (state == 2) {
            std::size_t h = line.find("H: Handlers=");
            std::size_t e = h == std::string::npos ? h : line.find("event", h);
            if (e != std::string::npos) {
                int n = std::atoi(line.c_str() + e + 5);
                std::snprintf(rec[idx].event_path, sizeof rec[idx].event_path, "/dev/input/event%d", n);
                ++found;
                std::printf("str+++++=%s\r\n", line.c_str() + h);
                state = 3;
                continue;
            }
        }
        // state 3, and state 2 lines that are not the handler line
        std::size_t b = line.find("B: EV=");
        if (b != std::string::npos) {
            unsigned ev = 0;
            std::sscanf(line.c_str() + b, "B: EV=%u", &ev);
            if (ev == 17)
                break;
            state = 0;
        }
    }
    std::lock_guard<std::mutex> lk(mtx_);
    std::memcpy(rec_, rec, sizeof rec_);
    return found != 0;
}

bool HidDevCheck::get_devices(HidDevRecord* dest, int n) {
    if (!dest || n < 2)
        return false;
    std::lock_guard<std::mutex> lk(mtx_);
    std::memcpy(dest, rec_, sizeof rec_);
    return true;
}
