// The USBTMC transport on the simulated gadget: a host client framed by pyvisa-py's message
// classes, then single steps of the transport loop driven by hand.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "plugins/scpi/usb/SCPI_USBTMC.h"
#include "board/sim/usbtmc/SimUsbtmcGadget.h"
#include "plugins/scpi/parser/scpi_error.h"
#include "platform/mono_clock.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_special.h"
#include "plugins/scpi/scpi_cmd/scpi_special_services.h"
#include "tests/support/stand_ins.h"
#include "tests/support/temp_root.h"
#include "tests/plugins/scpi/vxi11/vxi11_test_commands.h"

namespace {

std::string out_msg(std::uint8_t tag, const std::string& payload, bool eom, std::uint8_t inverse_xor = 0xff) {
    std::string m(12, '\0');
    m[0] = 1;
    m[1] = static_cast<char>(tag);
    m[2] = static_cast<char>(tag ^ inverse_xor);
    const std::uint32_t n = static_cast<std::uint32_t>(payload.size());
    for (int i = 0; i < 4; ++i)
        m[4 + i] = static_cast<char>(n >> (8 * i));
    m[8] = eom ? 1 : 0;
    m += payload;
    m.append((4 - payload.size() % 4) % 4, '\0');
    return m;
}

std::string in_request(std::uint8_t tag, std::uint32_t size) {
    std::string m(12, '\0');
    m[0] = 2;
    m[1] = static_cast<char>(tag);
    m[2] = static_cast<char>(~tag);
    for (int i = 0; i < 4; ++i)
        m[4 + i] = static_cast<char>(size >> (8 * i));
    return m;
}

class Usbtmc : public ::testing::Test {
protected:
    void SetUp() override {
        scpi_cmd_special_register();
        vxi11_test::register_test_group();
        vxi11_test::collected_blocks().clear();
        vxi11_test::block_calls() = 0;
        ASSERT_TRUE(osc::test::install_stand_ins(root_));
        root_.write(std::string(USBTMC_DRIVER_DIR) + "f_usbtmc.ko", "module");
        root_.write(std::string(USBTMC_DRIVER_DIR) + "usbtmc.ko", "module");
        session_.set_device(&device_);
    }
    void TearDown() override { scpi_services().identity = scpi_default_identity; }

    void host_write(const std::string& bytes) {
        ASSERT_EQ(write(gadget_.host_out_fd(), bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // The next Bulk-IN transfer; "<none>" when nothing came.
    std::string host_read() {
        pollfd p{gadget_.host_in_fd(), POLLIN, 0};
        if (poll(&p, 1, 5000) != 1)
            return "<none>";
        char buf[1 << 16];
        const ssize_t n = recv(gadget_.host_in_fd(), buf, sizeof buf, 0);
        return n < 0 ? "<none>" : std::string(buf, static_cast<size_t>(n));
    }
    // Drives the loop by hand until the state stays put with nothing left to read.
    void open_for_steps() {
        ASSERT_EQ(session_.init(), 0);
        ASSERT_TRUE(device_.open());
        session_.context()->usb_state = USBTMC_RECEIVE;
    }

    osc::test::TempRoot root_;
    osc::sim::SimUsbtmcGadget gadget_;
    UsbtmcPairDevice device_{[this](int* r, int* w) { return gadget_.open_device(r, w); }};
    SCPI_USBTMC session_;
};

} // namespace

TEST_F(Usbtmc, HostFramedByPyvisaPy) {
    if (system("/usr/bin/python3 -c 'import pyvisa_py.protocols.usbtmc' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pyvisa-py with python3-usb is not installed";
    // A serial a shell would split: the module loader must pass it as one argument.
    scpi_services().identity = [](scpi_identity* id) {
        *id = {"M", "P", "SN1;touch INJECTED"};
        return true;
    };
    std::thread transport([this] { session_.run(); });
    const char* src = getenv("OSC_TEST_SRC");
    const std::string cmd = "/usr/bin/python3 " + std::string(src ? src : ".") +
                            "/tests/plugins/scpi/usb/usbtmc_host.py " + std::to_string(gadget_.host_out_fd()) + " " +
                            std::to_string(gadget_.host_in_fd()) + " 2>&1";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        // Read through the descriptor: the command runner flushes every stream before it
        // starts a program, which would wait for a stream locked by a blocking fread.
        char buf[4096];
        ssize_t n;
        while ((n = read(fileno(p), buf, sizeof buf)) > 0)
            out.append(buf, static_cast<size_t>(n));
        pclose(p);
    }
    gadget_.unplug();
    session_.request_stop();
    transport.join();

    for (const char* name : {"idn", "short reply", "512-byte reply", "pieces", "repeat", "split command",
                             "large reply"})
        EXPECT_NE(out.find(std::string("OK ") + name + "\n"), std::string::npos) << name << "\n" << out;
    EXPECT_EQ(out.find("FAIL"), std::string::npos) << out;

    const std::string modules = root_.read("/sim-state/modules");
    EXPECT_NE(modules.find("usbtmc 6 USB_SN=SN1;touch INJECTED\n"), std::string::npos) << modules;
    EXPECT_NE(modules.find("f_usbtmc 6"), std::string::npos) << modules;
    EXPECT_FALSE(root_.exists("/INJECTED"));
    EXPECT_FALSE(root_.exists("/run/media/mmcblk0p7/oscillograph/driver/INJECTED"));
}

TEST_F(Usbtmc, LargeTransferGrowsTheReceiveBufferAndWaitsForAllOfIt) {
    open_for_steps();
    scpi_context_t* ctx = session_.context();
    const std::string msg = out_msg(1, ":TEST:ECHO? " + std::string(2987, 'x') + "\n", true);
    ASSERT_EQ(msg.size(), 3012u);
    host_write(msg.substr(0, 1000));
    EXPECT_EQ(session_.receive(), 1);
    EXPECT_EQ(ctx->recv_cap, 3072u);
    host_write(msg.substr(1000));
    int r = 1;
    while (r == 1 && ctx->recv_size < 3012)
        r = session_.receive();
    EXPECT_EQ(r, 0) << "handled once all 3012 bytes are in";
    EXPECT_EQ(ctx->recv_size, 0u);
    EXPECT_EQ(ctx->send_len, 2989u);
}

TEST_F(Usbtmc, BadTagMeansErrorStateAndAReopen) {
    osc::ScopedFakeClock clock;
    open_for_steps();
    host_write(out_msg(5, "*IDN?", true, 0x00)); // bTag 5, bTagInverse 5
    EXPECT_EQ(session_.receive(), -1);
    EXPECT_EQ(session_.context()->usb_state, USBTMC_ERROR);
    const std::int64_t before = clock->now_ns();
    session_.step();
    EXPECT_EQ(clock->now_ns() - before, 20'000'000) << "the reopen waits 20 ms";
    EXPECT_EQ(session_.context()->usb_state, USBTMC_RECEIVE);
    EXPECT_EQ(session_.context()->recv_size, 0u) << "the received bytes are dropped";
}

TEST_F(Usbtmc, BlockDataIsCollectedOverTransfers) {
    open_for_steps();
    host_write(out_msg(1, ":TEST:BLOCk\n", true));
    EXPECT_EQ(session_.receive(), 0);
    ASSERT_EQ(session_.context()->block_pending, 1);
    host_write(out_msg(2, std::string(700, 'a'), false));
    EXPECT_EQ(session_.receive(), 1);
    host_write(out_msg(3, std::string(300, 'b'), true));
    EXPECT_EQ(session_.receive(), 0);
    EXPECT_EQ(vxi11_test::block_calls(), 2);
    ASSERT_EQ(vxi11_test::collected_blocks().size(), 1u);
    EXPECT_EQ(vxi11_test::collected_blocks()[0], std::string(700, 'a') + std::string(300, 'b'));
    EXPECT_EQ(session_.context()->block_pending, 0);
}

TEST_F(Usbtmc, BlockDataPastTheCommandsLimitIsDropped) {
    open_for_steps();
    host_write(out_msg(1, ":TEST:BLOCk 1000\n", true));
    EXPECT_EQ(session_.receive(), 0);
    host_write(out_msg(2, std::string(700, 'a'), false));
    EXPECT_EQ(session_.receive(), 1);
    host_write(out_msg(3, std::string(700, 'b'), false));
    EXPECT_EQ(session_.receive(), 1);
    EXPECT_EQ(session_.context()->block_cap, 0u) << "nothing is kept";
    host_write(out_msg(4, std::string(100, 'c'), true));
    EXPECT_EQ(session_.receive(), 1) << "the rest of the message is dropped";
    EXPECT_EQ(vxi11_test::block_calls(), 1);
    EXPECT_TRUE(vxi11_test::collected_blocks().empty());
    scpi_error_entry e{0, nullptr};
    scpi_error_pop(session_.context(), &e);
    EXPECT_EQ(e.code, -223);
    free(e.info);
    host_write(out_msg(5, ":TEST:ECHO? next\n", true));
    EXPECT_EQ(session_.receive(), 0);
    EXPECT_EQ(vxi11_test::block_calls(), 1) << "the next message is parsed as a message";
}

TEST_F(Usbtmc, TransferWithAWholeWordPayloadLeavesTheNextTransferAlone) {
    open_for_steps();
    // Eight payload bytes fill their words exactly: the added line end must not eat the
    // first byte of the request behind them.
    host_write(out_msg(1, ":TEST:EC", true) + in_request(2, 100));
    EXPECT_EQ(session_.receive(), 0);
    EXPECT_EQ(session_.receive(), 0);
    EXPECT_EQ(session_.context()->usb_state, USBTMC_ANSWER) << "the request behind is found whole";
}
