#include "board/api/ChannelSet.h"

#include "board/api/FPGA_Ctrl.h"
#include "base/console_log.h"

#include <mutex>

namespace {

std::mutex g_set_mtx;
ChannelSet* g_set = nullptr;

} // namespace

std::uint64_t sample_rate_for_open_channels(int n) {
    if (n == 2)
        return 625000000ull;
    if (n == 3 || n == 4)
        return 312500000ull;
    return 1250000000ull;
}

int channel_set_instantiate(ChannelSet* set) {
    if (!set)
        return 0;
    std::lock_guard<std::mutex> lk(g_set_mtx);
    if (g_set) {
        ERROR_PRINT("channel set module has been instantiated!\n");
        return 0;
    }
    g_set = set;
    return 1;
}

ChannelSet* get_channel_set() {
    std::lock_guard<std::mutex> lk(g_set_mtx);
    return g_set;
}

int channel_set_init() {
    FPGA_Ctrl::get_instance();
    if (ChannelSet* set = get_channel_set())
        set->init_reference_dacs();
    return 1;
}
