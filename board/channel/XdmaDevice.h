#pragma once
// The PCIe link to an FPGA through the DMA driver: load the bitstream with the loader tool,
// make the device appear (rescan), load the driver module and open its eight channel nodes.
// One device object per process, created on the first request; only the ADC's phase
// operation asks for it. Every step runs through an XdmaBringUpHost, so the order of the
// steps can be followed without a PCIe device.
#include "board/api/FPGA_Ctrl.h"

#include <cstdint>
#include <map>
#include <string>

class XdmaBringUpHost {
public:
    virtual ~XdmaBringUpHost() = default;
    // A shell line through the command runner: 0 when it ran and ended with status 0. Its
    // output is appended to *out when out is not null. timeout_ms 0: no limit.
    virtual int run(const std::string& line, std::string* out, std::uint64_t timeout_ms) = 0;
    // Module load / unload: 0 on success.
    virtual int load_module(const std::string& directory, const std::string& file, const std::string& params) = 0;
    virtual int unload_module(const std::string& file) = 0;
    // A descriptor, or a negative value when the node does not open.
    virtual int open_node(const std::string& path) = 0;
    virtual void close_node(int fd) = 0;
    virtual void sleep_ms(int ms) = 0;
    // A fixed settling time of the hardware (shrinks on the simulated board).
    virtual void settle_ms(int ms) = 0;
    virtual bool fpga_run_switch() = 0;
    virtual unsigned hw_version() = 0;
};

// The process's host: the command runner, the module commands, the PCIe node transport,
// the run switches and the board version.
XdmaBringUpHost& default_xdma_host();

class XdmaDevice {
public:
    static constexpr const char* kLoader = "/run/media/mmcblk0p7/oscillograph/fpga_load";
    static constexpr const char* kBitstream = "/run/media/mmcblk0p7/oscillograph/fpga/CORVAN.bit";
    static constexpr const char* kBitstreamV103 = "/run/media/mmcblk0p7/oscillograph/fpga/CORVAN_V103.bit";
    static constexpr const char* kDriverDir = "/run/media/mmcblk0p7/oscillograph/driver";
    static constexpr const char* kModule = "xdma.ko";
    static constexpr const char* kModuleParams = "interrupt_mode=0";
    static constexpr const char* kRescan = "/usr/bin/rescan";
    static constexpr const char* kNodes[8] = {
        "/dev/xdma0_h2c_0",        "/dev/xdma0_h2c_1",        "/dev/xdma0_c2h_0",        "/dev/xdma0_c2h_1",
        "/dev/xdma0_bypass_c2h_0", "/dev/xdma0_bypass_c2h_1", "/dev/xdma0_bypass_h2c_0", "/dev/xdma0_bypass_h2c_1"};
    static constexpr int kPcieRounds = 10;

    explicit XdmaDevice(XdmaBringUpHost& host) : host(host) {}
    // Closes every node it opened.
    ~XdmaDevice();
    XdmaDevice(const XdmaDevice&) = delete;
    XdmaDevice& operator=(const XdmaDevice&) = delete;

    // A brought-up device, or null (nothing left open) when the bring-up failed.
    static XdmaDevice* create(XdmaBringUpHost& host);

    bool bring_up();
    bool load_pcie();
    void load_fpga_bitstream(int flag);
    bool is_pcie_ready();
    bool load_xdma_driver();
    // 0, or -22 at the first node that does not open.
    int open_channels();

    bool ready() const { return ready_flag; }
    const std::map<std::string, int>& channels() const { return channel_table; }

private:
    void close_channels();

    XdmaBringUpHost& host;
    std::map<std::string, int> channel_table;
    bool ready_flag = false;
};

// Bring-up attempts of one request before it gives up.
inline constexpr int kXdmaInitAttempts = 3;

// Runs up to kXdmaInitAttempts bring-ups with a rescan and a 10 ms pause between them.
int xdma_dev_init();
// The same on a host of a test's own; the device it made (or null). The caller owns it.
XdmaDevice* xdma_dev_init_on(XdmaBringUpHost& host, int attempts);
