#include "board/channel/XdmaDevice.h"

#include "platform/command_runner.h"
#include "base/console_log.h"
#include "board/api/gpio_platform.h"
#include "board/channel/kernel_module.h"
#include "platform/mono_clock.h"
#include "base/run_switches.h"
#include "platform/shell_quote.h"
#include "platform/sys_path.h"
#include "platform/xdma/xdma_node_transport.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace {

using osc::shell_quoted;

class DefaultXdmaHost : public XdmaBringUpHost {
public:
    int run(const std::string& line, std::string* out, std::uint64_t timeout_ms) override {
        osc::CommandOptions opt;
        opt.timeout_ms = timeout_ms;
        osc::CommandResult r = osc::run_shell(line, out, opt);
        return r.rc == 0 && r.exit_status == 0 ? 0 : -1;
    }
    int load_module(const std::string& dir, const std::string& file, const std::string& params) override {
        return module_load(dir, file, params);
    }
    int unload_module(const std::string& file) override { return module_unload(file); }
    int open_node(const std::string& path) override { return osc::xdma_node_transport().open_node(path); }
    void close_node(int fd) override { osc::xdma_node_transport().close_node(fd); }
    void sleep_ms(int ms) override { osc::sleep_ms(ms); }
    void settle_ms(int ms) override { osc::hw_delay_ms(ms); }
    bool fpga_run_switch() override { return get_run_switches()->enFpga != 0; }
    unsigned hw_version() override { return get_hw_version(); }
};

} // namespace

XdmaBringUpHost& default_xdma_host() {
    static DefaultXdmaHost host;
    return host;
}

XdmaDevice::~XdmaDevice() { close_channels(); }

void XdmaDevice::close_channels() {
    for (auto& entry : channel_table)
        host.close_node(entry.second);
    channel_table.clear();
    ready_flag = false;
}

XdmaDevice* XdmaDevice::create(XdmaBringUpHost& host) {
    auto* dev = new XdmaDevice(host);
    if (!dev->bring_up()) {
        delete dev;
        return nullptr;
    }
    return dev;
}

bool XdmaDevice::bring_up() {
    load_pcie();
    bool ok = load_xdma_driver();
    if (!ok) {
        load_pcie();
        ok = load_xdma_driver();
    }
    if (open_channels() != 0)
        return false;
    return ok;
}

bool XdmaDevice::load_pcie() {
    for (int count = 0; count < kPcieRounds; ++count) {
        if (host.fpga_run_switch())
            load_fpga_bitstream(count);
        if (is_pcie_ready())
            return true;
        ERROR_PRINT("pcie not ready reload count = %d\n", count);
    }
    return false;
}

void XdmaDevice::load_fpga_bitstream(int flag) {
    const std::string loader = osc::sys_path(kLoader);
    host.run("chmod a+x " + shell_quoted(loader), nullptr, 0);
    unsigned v = host.hw_version();
    const char* bit = v == 103 || v == 104 ? kBitstreamV103 : kBitstream;
    host.run(shell_quoted(loader) + " " + shell_quoted(osc::sys_path(bit)), nullptr, 0);
    if (flag != 0 || host.fpga_run_switch()) {
        host.settle_ms(2000);
        std::string dropped;
        host.run(shell_quoted(osc::sys_path(kRescan)), &dropped, 10000);
    }
}

bool XdmaDevice::is_pcie_ready() {
    std::string out;
    // A refused or failed line appends its own message, which is no device: only a line
    // that ran and matched counts.
    return host.run("lspci  -vvv | grep Region", &out, 0) == 0 && !out.empty();
}

bool XdmaDevice::load_xdma_driver() {
    if (host.load_module(kDriverDir, kModule, kModuleParams) != 0)
        return false;
    std::string out;
    if (host.run("ls -l " + shell_quoted(osc::sys_path("/dev/xdma0_")) + "*", &out, 0) != 0 || out.empty()) {
        host.unload_module(kModule);
        return false;
    }
    return true;
}

int XdmaDevice::open_channels() {
    close_channels();
    for (const char* node : kNodes) {
        int fd = host.open_node(node);
        if (fd < 0) {
            std::printf("%s open error", node);
            return -22;
        }
        channel_table[node] = fd;
    }
    for (const auto& entry : channel_table)
        std::printf("Key: %s, Value: %d\n", entry.first.c_str(), entry.second);
    ready_flag = true;
    return 0;
}

XdmaDevice* xdma_dev_init_on(XdmaBringUpHost& host, int attempts) {
    for (int i = 0; i < attempts; ++i) {
        if (XdmaDevice* dev = XdmaDevice::create(host))
            return dev;
        ERROR_PRINT("xdma init failed\n");
        host.run(shell_quoted(osc::sys_path(XdmaDevice::kRescan)), nullptr, 0);
        host.sleep_ms(10);
    }
    return nullptr;
}

namespace {
std::atomic<XdmaDevice*> g_device{nullptr};
std::recursive_mutex g_mtx;
} // namespace

int xdma_dev_init() {
    std::lock_guard<std::recursive_mutex> lk(g_mtx);
    if (!g_device.load())
        g_device.store(xdma_dev_init_on(default_xdma_host(), kXdmaInitAttempts));
    return 1;
}

XdmaDevice* get_xdma_device() {
    if (XdmaDevice* d = g_device.load())
        return d;
    xdma_dev_init();
    return g_device.load();
}
