#include "base/ElapseTimer.h"

#include "base/console_log.h"
#include "platform/mono_clock.h"

ElapseTimer::ElapseTimer(const char* tag, const char* func, int line)
    : tag_(tag ? tag : ""), func_(func ? func : ""), line_(line), start_us_(osc::mono_us()) {}

ElapseTimer::~ElapseTimer() {
    float elapsed_ms = static_cast<float>(osc::mono_us() - start_us_) / 1000.0f;
    log_error("%s:%s(%d) Elapse: %.4fms\r\n", tag_, func_, line_, static_cast<double>(elapsed_ms));
}
