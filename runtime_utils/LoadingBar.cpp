#include "runtime_utils/LoadingBar.h"

#include <cstdio>

bool LoadingBar::start(std::uint8_t progress_mode, std::uint8_t auto_advance) {
    std::lock_guard<std::mutex> g(mtx_);
    if (!idle_)
        return false;
    idle_ = false;
    percent_ = 0;
    mode_ = progress_mode;
    auto_advance_ = auto_advance != 0;
    return true;
}

bool LoadingBar::finish() {
    std::lock_guard<std::mutex> g(mtx_);
    idle_ = true;
    return true;
}

bool LoadingBar::set_loading_percent(float percent) {
    std::lock_guard<std::mutex> g(mtx_);
    if (idle_ || !(percent >= 0 && percent <= 100))
        return false;
    percent_ = percent;
    std::printf("loading_percent = %%%f\r\n", percent);
    return true;
}

std::uint8_t LoadingBar::get_mode() {
    std::lock_guard<std::mutex> g(mtx_);
    return mode_;
}

bool LoadingBar::get_auto_advance() {
    std::lock_guard<std::mutex> g(mtx_);
    return auto_advance_;
}

bool LoadingBar::try_get_percent(float* out) {
    std::unique_lock<std::mutex> g(mtx_, std::try_to_lock);
    if (!g.owns_lock())
        return false;
    if (out)
        *out = percent_;
    return true;
}

int LoadingBar::try_state() {
    std::unique_lock<std::mutex> g(mtx_, std::try_to_lock);
    if (!g.owns_lock())
        return -1;
    return idle_ ? 0 : 1;
}
