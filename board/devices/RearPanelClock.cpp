#include "board/api/RearPanelClock.h"
#include "platform/write_table.h"
#include "platform/command_policy.h"

#include "data/language/PromptManager.h"
#include "base/console_log.h"
#include "platform/sys_path.h"
#include "platform/sysfs_gpio.h"

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

constexpr int GPIO_REF_DIR = 37;
constexpr int GPIO_REF_LOCK = 33;
constexpr int MSG_NORMAL_CLK_SYNC_SUCCESS = 25;
constexpr int MSG_WARNING_NO_SYNC_CLK = 46;

void prompt(int id) {
    auto& p = RearPanelClock::port();
    if (p.prompt)
        p.prompt(id);
    else
        show_prompt(id, 2, 6, 5);
}

void default_writer(std::uint32_t reg, std::uint32_t value) {
#ifdef OSC_BOARD_SIM
    std::string path = osc::sys_path("/sim-state/hmc7044.log");
    // Appended by design: the simulated chip's record of register writes.
    if (FILE* f = osc::open_appended("clock chip record", path)) {
        std::fprintf(f, "%u=0x%X\n", reg, value);
        std::fclose(f);
    } else {
        std::perror("open");
    }
#else
    int fd = ::open("/dev/hmc7044", O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        std::perror("open");
        return;
    }
    std::uint32_t rec[2] = {reg, value};
    if (::ioctl(fd, 0, rec) < 0)
        std::perror("read");
    ::close(fd);
#endif
}

} // namespace

RearPanelClock& RearPanelClock::instance() {
    static RearPanelClock c;
    return c;
}

RearPanelPort& RearPanelClock::port() {
    static RearPanelPort p;
    return p;
}

RearPanelClock::reg_writer& RearPanelClock::chip_writer() {
    static reg_writer w = default_writer;
    return w;
}

void RearPanelClock::start() {
    reset();
    gpio_export(GPIO_REF_DIR);
    gpio_direction(GPIO_REF_DIR, 1);
    gpio_export(GPIO_REF_LOCK);
    auto& p = port();
    if (p.add_task)
        p.add_task([this] { lock_monitor(); }, 100000, "lock");
    set_clk_sync_mode(p.stored_mode ? p.stored_mode() : 0);
}

void RearPanelClock::set_clk_sync_mode(int mode) {
    auto w = chip_writer();
    switch (mode) {
    case 1:
        gpio_set_val(GPIO_REF_DIR, 0);
        w(10, 0x10);
        w(250, 0xD0);
        state_[3] = 1;
        break;
    case 2:
        DEBUG_PRINT("KAE_10MHZ_SYNC_OUT+++++++++++++++++++++++++++");
        gpio_set_val(GPIO_REF_DIR, 1);
        w(250, 0xD1);
        w(10, 0x11);
        state_[3] = 0;
        break;
    case 0:
        gpio_set_val(GPIO_REF_DIR, 0);
        w(250, 0xD1);
        w(10, 0xD1);
        state_[3] = 0;
        break;
    default:
        break;
    }
}

int RearPanelClock::get_clk_lock() {
    std::ifstream in(osc::sys_path("/sys/class/gpio/gpio33/value"));
    int v = 0;
    if (!(in >> v))
        return 0;
    return v;
}

void RearPanelClock::lock_monitor() {
    if (!state_[3]) {
        state_[0] = state_[1] = state_[2] = 0;
        return;
    }
    bool locked = get_clk_lock() != 0;
    state_[0] = locked;
    auto& p = port();
    if (locked && state_[1]) {
        state_[2] = 0;
        state_[3] = 1;
    } else if (locked) {
        prompt(MSG_NORMAL_CLK_SYNC_SUCCESS);
        if (p.set_mode_setting)
            p.set_mode_setting(1);
        if (p.set_status_setting)
            p.set_status_setting(1);
        state_[1] = state_[0];
        state_[2] = 0;
        state_[3] = 1;
    } else if (++state_[2] > 10) {
        state_[0] = state_[1] = state_[3] = 0;
        if (p.set_mode_setting)
            p.set_mode_setting(0);
        if (p.set_status_setting)
            p.set_status_setting(0);
        prompt(MSG_WARNING_NO_SYNC_CLK);
        state_[2] = 0;
    }
}
