#include "board/channel/XdmaDevice.h"
#include "base/run_switches.h"
#include "tests/support/stand_ins.h"
#include "tests/support/temp_root.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Every step of the bring-up, answered as the test wants.
class FakeHost : public XdmaBringUpHost {
public:
    int run(const std::string& line, std::string* out, std::uint64_t timeout_ms) override {
        steps.push_back("run " + line);
        if (line.rfind("lspci", 0) == 0) {
            if (pcie && out)
                *out += "Region 0: Memory at f0000000\n";
            return pcie ? 0 : -1;
        }
        if (line.rfind("ls -l", 0) == 0 && out && nodes_listed)
            *out += "crw------- 1 root root /dev/xdma0_h2c_0\n";
        return 0;
    }
    int load_module(const std::string& d, const std::string& f, const std::string& p) override {
        steps.push_back("insmod " + d + "/" + f + " " + p);
        return module_rc;
    }
    int unload_module(const std::string& f) override {
        steps.push_back("rmmod " + f);
        return 0;
    }
    int open_node(const std::string& path) override {
        opened.push_back(path);
        if (path == missing)
            return -2;
        int fd = next_fd++;
        open_fds.insert(fd);
        return fd;
    }
    void close_node(int fd) override { open_fds.erase(fd); }
    void sleep_ms(int ms) override { steps.push_back("sleep " + std::to_string(ms)); }
    void settle_ms(int ms) override { steps.push_back("settle " + std::to_string(ms)); }
    bool fpga_run_switch() override { return fpga_on; }
    unsigned hw_version() override { return version; }

    int count(const std::string& prefix) const {
        int n = 0;
        for (const auto& s : steps)
            n += s.rfind(prefix, 0) == 0;
        return n;
    }

    bool pcie = true;
    bool nodes_listed = true;
    bool fpga_on = false;
    unsigned version = 101;
    int module_rc = 0;
    std::string missing;
    int next_fd = 10;
    std::vector<std::string> steps;
    std::vector<std::string> opened;
    std::set<int> open_fds;
};

TEST(XdmaDevice, BringUpOpensTheEightNodesInOrder) {
    FakeHost host;
    XdmaDevice* dev = XdmaDevice::create(host);
    ASSERT_NE(dev, nullptr);
    EXPECT_TRUE(dev->ready());
    EXPECT_EQ(host.opened, std::vector<std::string>(std::begin(XdmaDevice::kNodes), std::end(XdmaDevice::kNodes)));
    EXPECT_EQ(host.count("insmod /run/media/mmcblk0p7/oscillograph/driver/xdma.ko interrupt_mode=0"), 1);
    EXPECT_EQ(host.open_fds.size(), 8u);
    delete dev;
    EXPECT_TRUE(host.open_fds.empty());
}

TEST(XdmaDevice, AMissingNodeFailsAndClosesTheOthers) {
    FakeHost host;
    host.missing = "/dev/xdma0_c2h_1";
    XdmaDevice dev(host);
    testing::internal::CaptureStdout();
    EXPECT_EQ(dev.open_channels(), -22);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("/dev/xdma0_c2h_1 open error"), std::string::npos);
    EXPECT_FALSE(dev.ready());
    EXPECT_EQ(host.opened.size(), 4u);

    host.opened.clear();
    EXPECT_EQ(XdmaDevice::create(host), nullptr);
    // The failed bring-up closed its own nodes; only those of `dev` stay open, until it goes.
    EXPECT_EQ(host.open_fds.size(), 3u);
}

TEST(XdmaDevice, BitstreamRoundsAndDriverRetry) {
    FakeHost host;
    host.pcie = false;
    host.fpga_on = true;
    host.version = 103;
    host.nodes_listed = false;
    XdmaDevice dev(host);
    EXPECT_FALSE(dev.bring_up());
    // Two rounds of ten loads, each with the settling time and a time-limited rescan.
    EXPECT_EQ(host.count("run lspci  -vvv | grep Region"), 20);
    EXPECT_EQ(host.count("settle 2000"), 20);
    EXPECT_EQ(host.count("run chmod a+x"), 20);
    int v103 = 0;
    for (const auto& s : host.steps)
        v103 += s.find("CORVAN_V103.bit") != std::string::npos;
    EXPECT_EQ(v103, 20);
    // Driver loaded twice, unloaded each time the nodes did not appear.
    EXPECT_EQ(host.count("insmod"), 2);
    EXPECT_EQ(host.count("rmmod xdma.ko"), 2);
}

TEST(XdmaDevice, InitGivesUpAfterBoundedAttempts) {
    FakeHost host;
    host.module_rc = 1;
    EXPECT_EQ(xdma_dev_init_on(host, 3), nullptr);
    EXPECT_EQ(host.count("sleep 10"), 3);
    EXPECT_TRUE(host.open_fds.empty());
}

TEST(XdmaDevice, SimulatedBoardHasNoPcieDevice) {
    osc::test::TempRoot root;
    ASSERT_TRUE(osc::test::install_stand_ins(root));
    std::uint8_t was = get_run_switches()->enFpga;
    get_run_switches()->enFpga = 0;
    EXPECT_EQ(get_xdma_device(), nullptr);
    get_run_switches()->enFpga = was;
}

} // namespace
