#pragma once
// Finds the mouse and keyboard event nodes in the kernel's input-device list. The monitor
// rewrites the records while the mouse reader copies them: both happen under one lock.
#include "runtime_utils/Singleton_template.h"

#include <cstdint>
#include <mutex>

struct HidDevRecord {
    std::uint8_t present;
    std::int32_t kind;
    char event_path[128];
    char name_line[128];
};

class HidDevCheck : public Singleton_template<HidDevCheck> {
public:
    bool scan();
    bool get_devices(HidDevRecord* dest, int n);

private:
    friend class Singleton_template<HidDevCheck>;
    HidDevCheck();
    std::mutex mtx_;
    HidDevRecord rec_[2];
};
