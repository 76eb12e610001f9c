#include "board/channel/dac_ctrl.h"

#include "base/console_log.h"
#include "platform/mono_clock.h"
#include "base/named_lock.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace {

std::atomic<DAC*> g_dac{nullptr};

} // namespace

void dac_init() {
    std::printf("dac_init start\n");
    static std::mutex mtx;
    named_lock<std::mutex> lk(mtx, "mtx", "dac_init");
    if (g_dac.load())
        return;
    auto dac = std::make_unique<DAC_MS5268_DUAL_CHIP>();
    if (!dac->init()) {
        ERROR_HEADER();
        log_error("DAC Module init failed!\n");
        osc::sleep_ms(1000);
        return;
    }
    g_dac.store(dac.release());
}

DAC* get_dac_ctrl() {
    while (!g_dac.load())
        dac_init();
    return g_dac.load();
}
