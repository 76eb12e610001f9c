// Real VISA clients against the VXI-11 server registered with the system's portmapper:
// rpcinfo, lxi-tools and pyvisa-py under Debian's python3. Skipped when no portmapper can run.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <atomic>
#include <chrono>
#include <thread>

#include "plugins/scpi/scpi_app/scpi_cmd_registry.h"
#include "plugins/scpi/scpi_app/scpi_factory_state.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_special.h"
#include "plugins/scpi/parser/scpi_reply.h"
#include "plugins/scpi/parser/scpi_parser.h"
#include "tests/support/vxi11_portmapped_server.h"

namespace {

std::string run(const std::string& cmd) {
    std::string out;
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    if (!p)
        return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    pclose(p);
    return out;
}

// ":TEST:BIG? <n>" answers n digits and a line end.
int big(scpi_context_t* ctx, const scpi_cmd_entry_t*) {
    scpi_token_t t;
    if (!scpi_next_param(ctx, &t, true))
        return -1;
    const long n = strtol(std::string(t.text, t.len).c_str(), nullptr, 10);
    std::string reply;
    for (long i = 0; i < n; ++i)
        reply += static_cast<char>('0' + i % 10);
    reply += "\r\n";
    scpi_result_text(ctx, reply.data(), reply.size());
    return 1;
}

// ":TEST:FACTory" stands for a factory calibration command: its session becomes the factory
// session and is marked busy, as when a calibration has been requested.
std::atomic<bool> g_factory_busy{false};
int factory_busy(scpi_context_t* ctx, const scpi_cmd_entry_t*) {
    scpi_factory_record_session(ctx);
    scpi_factory_set_session_busy(1);
    g_factory_busy = true;
    return 1;
}

const scpi_cmd_entry_t kTestTable[] = {
    {":TEST:BIG?", big, nullptr, 0, 0, nullptr, 0, nullptr, 0},
    {":TEST:FACTory", factory_busy, nullptr, 0, 0, nullptr, 0, nullptr, 0},
    {nullptr, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0},
};

class Vxi11Interop : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        bench_ = new osc::test::PortmappedVxi11Server;
        scpi_cmd_special_register();
        static scpi_cmd_group test_group(":TEST", kTestTable, 0);
        if (!bench_->start())
            return;
        server_ = bench_->server();
    }
    static void TearDownTestSuite() {
        delete bench_;
        bench_ = nullptr;
        server_ = nullptr;
    }
    void SetUp() override {
        if (!server_)
            GTEST_SKIP() << "no portmapper on 127.0.0.1";
    }

    static osc::test::PortmappedVxi11Server* bench_;
    static Vxi11Server* server_;
};

osc::test::PortmappedVxi11Server* Vxi11Interop::bench_ = nullptr;
Vxi11Server* Vxi11Interop::server_ = nullptr;

} // namespace

TEST_F(Vxi11Interop, PortmapperListsTheThreeProgramsOnBothTransports) {
    const std::string list = run("rpcinfo -p 127.0.0.1");
    // Rows "program version protocol port service", columns apart by blanks.
    std::set<std::string> rows;
    std::istringstream lines(list);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string prog, vers, proto, port;
        if (words >> prog >> vers >> proto >> port)
            rows.insert(prog + " " + vers + " " + proto + " " + port);
    }
    for (const char* prog : {"395183", "395184", "395185"}) {
        for (const char* proto : {"udp", "tcp"}) {
            const std::uint16_t port = std::string(proto) == "tcp" ? server_->tcp_port() : server_->udp_port();
            const std::string row = std::string(prog) + " 1 " + proto + " " + std::to_string(port);
            EXPECT_EQ(rows.count(row), 1u) << row << "\n" << list;
        }
    }
}

TEST_F(Vxi11Interop, LxiToolsQueriesTheIdentification) {
    const std::string out = run("timeout 20 lxi scpi --address 127.0.0.1 '*IDN?'");
    EXPECT_NE(out.find(",V1.00.0035"), std::string::npos) << out;
}

TEST_F(Vxi11Interop, PyvisaQueriesAndReadsALongReplyInPieces) {
    const std::string script =
        "import pyvisa\n"
        "rm = pyvisa.ResourceManager('@py')\n"
        "i = rm.open_resource('TCPIP::127.0.0.1::inst0::INSTR')\n"
        "print(i.query('*IDN?').strip())\n"
        "r = i.query(':TEST:BIG? 99998')\n"
        "ok = len(r) == 100000 and r.endswith('\\r\\n') and all(r[k] == str(k % 10) for k in range(99998))\n"
        "print('BIG', len(r), ok)\n"
        "i.close()\n";
    const std::string out = run("timeout 60 /usr/bin/python3 -c \"" + [&] {
        std::string s;
        for (char c : script) {
            if (c == '"' || c == '\\' || c == '$' || c == '`')
                s += '\\';
            s += c;
        }
        return s;
    }() + "\"");
    EXPECT_NE(out.find(",V1.00.0035\n"), std::string::npos) << out;
    EXPECT_NE(out.find("BIG 100000 True"), std::string::npos) << out;
}

namespace {

// While the calibration holds the factory session busy, *OPC? answers 0; once the procedure
// frees it (from another thread, as the acquisition thread does), 1.
TEST_F(Vxi11Interop, OpcAnswersZeroWhileTheFactorySessionIsBusy) {
    g_factory_busy = false;
    const std::string marker = ::testing::TempDir() + "opc_busy_answered";
    std::remove(marker.c_str());
    const std::string script =
        "import pyvisa, time\n"
        "rm = pyvisa.ResourceManager('@py')\n"
        "i = rm.open_resource('TCPIP::127.0.0.1::inst0::INSTR')\n"
        "i.write(':TEST:FACTory')\n"
        "print('BUSY', i.query('*OPC?').strip(), flush=True)\n"
        "open('" + marker + "', 'w').close()\n"
        "t = time.time()\n"
        "while i.query('*OPC?').strip() != '1' and time.time() - t < 20: time.sleep(0.05)\n"
        "print('FREE', i.query('*OPC?').strip())\n"
        "i.close()\n";
    std::string quoted;
    for (char c : script) {
        if (c == '"' || c == '\\' || c == '$' || c == '`')
            quoted += '\\';
        quoted += c;
    }
    std::string out;
    std::thread client([&] { out = run("timeout 60 /usr/bin/python3 -c \"" + quoted + "\""); });
    // The procedure ends after the station has asked once.
    for (int i = 0; i < 800; ++i) {
        if (FILE* f = std::fopen(marker.c_str(), "r")) {
            std::fclose(f);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    scpi_factory_set_session_busy(0);
    client.join();
    ASSERT_TRUE(g_factory_busy.load()) << out;
    EXPECT_NE(out.find("BUSY 0"), std::string::npos) << out;
    EXPECT_NE(out.find("FREE 1"), std::string::npos) << out;
    scpi_factory_record_session(nullptr);
}

} // namespace
