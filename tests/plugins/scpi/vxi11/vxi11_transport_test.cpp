// The VXI-11 procedures as a client sees them over TCP and UDP: links and their sessions,
// write framing, reads in pieces, block collection and parallel clients.
#include <arpa/inet.h>
#include <malloc.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/global_mutexes.h"
#include "plugins/scpi/parser/scpi_parser.h"
#include "plugins/scpi/scpi_app/SCPI_LAN.h"
#include "plugins/scpi/scpi_app/scpi_app.h"
#include "plugins/scpi/scpi_app/scpi_cmd_registry.h"
#include "plugins/scpi/scpi_app/scpi_main_lock.h"
#include "platform/mono_clock.h"
#include "tests/support/patience.h"
#include "vxi11_gen.h"
#include "tests/plugins/scpi/vxi11/vxi11_server_fixture.h"

using vxi11_test::Client;

namespace {

// Waits (bounded) for the server thread to act on a closed connection.
bool eventually(const std::function<bool()>& cond) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        if (cond())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return cond();
}

// A setting that changes the instrument under "mtxMainThread", as every setting handler does.
std::atomic<bool> g_setting_waits{false};
long g_setting = 0;

int lock_setting(scpi_context_t* ctx, const scpi_cmd_entry_t*) {
    g_setting_waits = true;
    scpi_main_lock lk(__func__);
    g_setting_waits = false;
    if (!lk.owns_lock())
        return -1;
    scpi_token_t t;
    if (!scpi_next_param(ctx, &t, true))
        return -1;
    g_setting = strtol(std::string(t.text, t.len).c_str(), nullptr, 10);
    return 1;
}

// A long unit that holds "mtxMainThread" for the given milliseconds, as an autoset does for
// seconds.
std::atomic<int> g_holds_done{0};

int lock_hold(scpi_context_t* ctx, const scpi_cmd_entry_t*) {
    scpi_token_t t;
    if (!scpi_next_param(ctx, &t, true))
        return -1;
    const long ms = strtol(std::string(t.text, t.len).c_str(), nullptr, 10);
    return scpi_run_long_unit(ctx, [ms] {
        scpi_main_lock lk("lock_hold");
        if (!lk.owns_lock())
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        ++g_holds_done;
        return 1;
    });
}

// A long unit that holds "mtxMainThread" for the given milliseconds of the instrument's clock
// (a test clock, moved on by the unit in steps) once a setting waits for the lock: an autoset on
// a loaded machine holds it for longer than a handler's 5 s.
int lock_hold_clock(scpi_context_t* ctx, const scpi_cmd_entry_t*) {
    scpi_token_t t;
    if (!scpi_next_param(ctx, &t, true))
        return -1;
    const long ms = strtol(std::string(t.text, t.len).c_str(), nullptr, 10);
    return scpi_run_long_unit(ctx, [ms] {
        scpi_main_lock lk("lock_hold_clock");
        if (!lk.owns_lock())
            return -1;
        const auto give_up = std::chrono::steady_clock::now() + osc::test::ceiling(std::chrono::seconds(30));
        while (!g_setting_waits.load() && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        for (long done = 0; done < ms; done += 100) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            osc::sleep_ms(100);
        }
        ++g_holds_done;
        return 1;
    });
}

const scpi_cmd_entry_t kLockTable[] = {
    {":LOCKtest:SET", lock_setting, nullptr, 0, 0, nullptr, 0, nullptr, 0},
    {":LOCKtest:HOLD", lock_hold, nullptr, 0, 0, nullptr, 0, nullptr, 0},
    {":LOCKtest:CLOCkhold", lock_hold_clock, nullptr, 0, 0, nullptr, 0, nullptr, 0},
    {nullptr, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0},
};

} // namespace

TEST_F(Vxi11ServerTest, CreateLinkNamesTheDeviceAndCountsLinks) {
    Client c(port());
    ASSERT_TRUE(c.ok());
    long lid = 0;
    std::uint16_t abort_port = 0;
    std::uint32_t max_recv = 0;
    EXPECT_EQ(c.link("inst1", &lid, &abort_port, &max_recv), VXI11_DEVICE_NOT_ACCESSIBLE);
    EXPECT_EQ(lid, 8888888);
    EXPECT_EQ(abort_port, 0);

    long first = 0, second = 0;
    EXPECT_EQ(c.link("inst0", &first, &abort_port, &max_recv), 0);
    EXPECT_EQ(abort_port, port()) << "the abort port is the TCP port that serves DEVICE_ASYNC";
    EXPECT_EQ(max_recv, VXI11_MAX_RECV_SIZE);
    EXPECT_EQ(c.link("inst0", &second), 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(server_.link_count(), 2u);
    EXPECT_EQ(c.unlink(first), 0);
    EXPECT_EQ(c.unlink(first), VXI11_INVALID_LINK);
    EXPECT_EQ(c.write(first, "*IDN?").error, VXI11_INVALID_LINK);
    EXPECT_EQ(server_.link_count(), 1u);
}

// Clients that keep making links, sending a message on each and dropping it (by destroy_link or
// with their connection) run on the same few worker threads instead of a new thread per link;
// links at once each have their own.
TEST_F(Vxi11ServerTest, LinksComingAndGoingReuseTheirWorkers) {
    for (int round = 0; round < 20; ++round) {
        ASSERT_TRUE(eventually([&] { return server_.link_count() == 0; })) << round;
        Client c(port());
        long a = 0, b = 0;
        ASSERT_EQ(c.link("inst0", &a), 0);
        ASSERT_EQ(c.link("inst0", &b), 0);
        EXPECT_EQ(c.query(a, ":TEST:ECHO? a"), "a\r\n");
        EXPECT_EQ(c.query(b, ":TEST:ECHO? b"), "b\r\n");
        if (round % 2)
            EXPECT_EQ(c.unlink(a), 0);
    }
    EXPECT_EQ(server_.workers_made(), 2u) << "two links at a time";
}

TEST_F(Vxi11ServerTest, SixteenLinksAtMostAndAClosedConnectionFreesItsLinks) {
    std::vector<long> lids;
    {
        Client a(port());
        for (int i = 0; i < 10; ++i) {
            long lid = 0;
            ASSERT_EQ(a.link("inst0", &lid), 0);
        }
        Client b(port());
        for (int i = 0; i < 6; ++i) {
            long lid = 0;
            ASSERT_EQ(b.link("inst0", &lid), 0);
            lids.push_back(lid);
        }
        long refused = 0;
        EXPECT_EQ(b.link("inst0", &refused), VXI11_OUT_OF_RESOURCES);
        EXPECT_EQ(b.unlink(lids.back()), 0);
        long again = 0;
        EXPECT_EQ(b.link("inst0", &again), 0);
    }
    EXPECT_TRUE(eventually([&] { return server_.link_count() == 0; })) << server_.link_count();
    Client c(port());
    long lid = 0;
    EXPECT_EQ(c.link("inst0", &lid), 0);
}

TEST_F(Vxi11ServerTest, WriteAddsTheMissingLineEndInACopy) {
    Client c(port());
    long lid = 0;
    ASSERT_EQ(c.link("inst0", &lid), 0);
    struct Row {
        const char* name;
        std::string data;
        std::uint32_t size;
    } rows[] = {
        {"END without newline", "*IDN?", 6},
        {"END after newline", "*IDN?\n", 6},
    };
    for (const Row& r : rows) {
        const auto w = c.write(lid, r.data);
        EXPECT_EQ(w.error, 0) << r.name;
        EXPECT_EQ(w.size, r.size) << r.name;
        EXPECT_EQ(c.read(lid).data, "TEST,UNIT,0123456789,V1.00.0035\r\n") << r.name;
    }
}

TEST_F(Vxi11ServerTest, MessageInPiecesRunsOnceWhenComplete) {
    Client c(port());
    long lid = 0;
    ASSERT_EQ(c.link("inst0", &lid), 0);
    EXPECT_EQ(c.write(lid, ":TEST:ECHO? ab", false).size, 14u);
    EXPECT_EQ(c.read(lid).data, "") << "nothing parsed before the END";
    EXPECT_EQ(c.write(lid, "cd", true).size, 3u);
    EXPECT_EQ(c.read(lid).data, "abcd\r\n");

    // A zero-byte write with END ends a held message.
    EXPECT_EQ(c.write(lid, ":TEST:ECHO? held", false).error, 0);
    const auto w = c.write(lid, "", true);
    EXPECT_EQ(w.error, 0);
    EXPECT_EQ(w.size, 0u);
    EXPECT_EQ(c.read(lid).data, "held\r\n");
    // With nothing held it leaves the reply alone.
    EXPECT_EQ(c.write(lid, "", true).error, 0);
    EXPECT_EQ(c.read(lid).data, "held\r\n");
}

TEST_F(Vxi11ServerTest, ReadsInPiecesEndWithTheLastAndThenStartOver) {
    Client c(port());
    long lid = 0;
    ASSERT_EQ(c.link("inst0", &lid), 0);
    ASSERT_EQ(c.write(lid, ":TEST:BIG? 38").error, 0);
    const std::string whole = "01234567890123456789012345678901234567\r\n";
    auto r = c.read(lid, 10);
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(r.reason, VXI11_REASON_REQCNT);
    EXPECT_EQ(r.data, whole.substr(0, 10));
    r = c.read(lid, 1024);
    EXPECT_EQ(r.reason, VXI11_REASON_END);
    EXPECT_EQ(r.data, whole.substr(10));
    r = c.read(lid, 1024);
    EXPECT_EQ(r.reason, VXI11_REASON_END);
    EXPECT_EQ(r.data, whole) << "the reply stays until the next write";

    ASSERT_EQ(c.write(lid, ":TEST:BIG? 99998").error, 0);
    std::string all;
    int reads = 0;
    do {
        r = c.read(lid, 1024);
        ASSERT_EQ(r.error, 0);
        all += r.data;
        ++reads;
    } while (r.reason != VXI11_REASON_END && reads < 1000);
    EXPECT_EQ(all.size(), 100000u);
    EXPECT_EQ(reads, 98);
}

TEST_F(Vxi11ServerTest, NothingPendingReadsEmptyWithEnd) {
    Client c(port());
    long lid = 0;
    ASSERT_EQ(c.link("inst0", &lid), 0);
    const auto r = c.read(lid, 100);
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(r.reason, VXI11_REASON_END);
    EXPECT_EQ(r.data, "");
}

TEST_F(Vxi11ServerTest, FailedMessageAnswersZeroAndKeepsItsError) {
    Client c(port());
    long lid = 0;
    ASSERT_EQ(c.link("inst0", &lid), 0);
    const auto w = c.write(lid, ":NO:SUCH:CMD");
    EXPECT_EQ(w.error, 0);
    EXPECT_EQ(w.size, 13u);
    EXPECT_EQ(c.query(lid, ":SYST:ERR?").substr(0, 5), "-113,");
}

TEST_F(Vxi11ServerTest, LinksHaveTheirOwnReplies) {
    Client c(port());
    long a = 0, b = 0;
    ASSERT_EQ(c.link("inst0", &a), 0);
    ASSERT_EQ(c.link("inst0", &b), 0);
    ASSERT_EQ(c.write(a, ":TEST:ECHO? first").error, 0);
    ASSERT_EQ(c.write(b, ":TEST:ECHO? second").error, 0);
    EXPECT_EQ(c.read(a).data, "first\r\n");
    EXPECT_EQ(c.read(b).data, "second\r\n");
}

TEST_F(Vxi11ServerTest, BlockDataIsCollectedUntilEnd) {
    Client c(port());
    long lid = 0;
    ASSERT_EQ(c.link("inst0", &lid), 0);
    ASSERT_EQ(c.write(lid, ":TEST:BLOCk").error, 0);
    EXPECT_EQ(vxi11_test::block_calls(), 1);
    const std::string p1(1024, 'a'), p2(1024, 'b'), p3(500, 'c');
    for (const auto& [data, end] : {std::pair{p1, false}, std::pair{p2, false}, std::pair{p3, true}}) {
        const auto w = c.write(lid, data, end);
        EXPECT_EQ(w.error, 0);
        EXPECT_EQ(w.size, data.size());
    }
    EXPECT_EQ(vxi11_test::block_calls(), 2) << "the saved command ran once more";
    ASSERT_EQ(vxi11_test::collected_blocks().size(), 1u);
    EXPECT_EQ(vxi11_test::collected_blocks()[0], p1 + p2 + p3);
    EXPECT_EQ(c.query(lid, ":TEST:ECHO? idle"), "idle\r\n") << "the session is idle again";
}

// A definite-length block is whole once its declared length is in: a client that sends its
// last piece without END (as pyvisa-py does for a piece over 1,024 bytes) has the block taken
// before the write is answered, and its next message is a message again.
TEST_F(Vxi11ServerTest, SizedBlockEndsAtItsDeclaredLengthWithoutEnd) {
    Client c(port());
    long lid = 0;
    ASSERT_EQ(c.link("inst0", &lid), 0);
    const std::string data(40000, 'd');
    const std::string block = "#540000" + data;
    for (const std::string& tail : {std::string(), std::string("\n")}) {
        vxi11_test::collected_blocks().clear();
        ASSERT_EQ(c.write(lid, ":TEST:BLOCk SIZED").error, 0);
        const auto w = c.write(lid, block + tail, false);
        EXPECT_EQ(w.error, 0);
        EXPECT_EQ(w.size, block.size() + tail.size());
        ASSERT_EQ(vxi11_test::collected_blocks().size(), 1u) << "taken before the write was answered";
        EXPECT_EQ(vxi11_test::collected_blocks()[0], block + tail);
        EXPECT_EQ(c.query(lid, ":TEST:ECHO? next"), "next\r\n") << "the next message is parsed";
    }
    // In pieces, the block waits for the piece that completes it; without SIZED, for END.
    vxi11_test::collected_blocks().clear();
    ASSERT_EQ(c.write(lid, ":TEST:BLOCk SIZED").error, 0);
    ASSERT_EQ(c.write(lid, block.substr(0, 30000), false).error, 0);
    EXPECT_TRUE(vxi11_test::collected_blocks().empty());
    ASSERT_EQ(c.write(lid, block.substr(30000), false).error, 0);
    EXPECT_EQ(vxi11_test::collected_blocks().size(), 1u);
    vxi11_test::collected_blocks().clear();
    ASSERT_EQ(c.write(lid, ":TEST:BLOCk").error, 0);
    ASSERT_EQ(c.write(lid, block, false).error, 0);
    EXPECT_TRUE(vxi11_test::collected_blocks().empty()) << "data of no declared length waits for END";
    ASSERT_EQ(c.write(lid, "", true).error, 0);
    EXPECT_EQ(vxi11_test::collected_blocks().size(), 1u);
}

// pyvisa-py 0.5 sends the last piece of a message over 1,024 bytes without END: a piece of
// that shape ending with a line feed ends the message; pieces of up to 1,024 bytes still wait.
TEST_F(Vxi11ServerTest, ShortLastPieceWithLineEndEndsTheMessage) {
    Client c(port());
    long lid = 0;
    ASSERT_EQ(c.link("inst0", &lid), 0);
    const std::string text = std::string(3000, 't') + "\n";
    ASSERT_EQ(c.write(lid, ":TEST:BLOCk").error, 0);
    ASSERT_EQ(c.write(lid, text, false).error, 0);
    ASSERT_EQ(vxi11_test::collected_blocks().size(), 1u) << "taken before the write was answered";
    EXPECT_EQ(vxi11_test::collected_blocks()[0], text);
    EXPECT_EQ(c.query(lid, ":TEST:ECHO? next"), "next\r\n");

    vxi11_test::collected_blocks().clear();
    ASSERT_EQ(c.write(lid, ":TEST:BLOCk").error, 0);
    const std::string piece = std::string(1023, 'p') + "\n";
    ASSERT_EQ(c.write(lid, piece, false).error, 0);
    ASSERT_EQ(c.write(lid, piece, false).error, 0);
    EXPECT_TRUE(vxi11_test::collected_blocks().empty()) << "1,024-byte pieces wait for END";
    ASSERT_EQ(c.write(lid, "end", true).error, 0);
    ASSERT_EQ(vxi11_test::collected_blocks().size(), 1u);
    EXPECT_EQ(vxi11_test::collected_blocks()[0], piece + piece + "end");
}

// What create_link advertises holds both ways: a write of that size is taken in one call,
// and a reply of that size comes back whole from one read of that size.
TEST_F(Vxi11ServerTest, AdvertisedSizeIsOneWriteAndOneRead) {
    Client c(port());
    long lid = 0;
    std::uint32_t max_recv = 0;
    ASSERT_EQ(c.link("inst0", &lid, nullptr, &max_recv), 0);
    ASSERT_GE(max_recv, 50013u) << "a 25,000-point WORD waveform goes in one read";
    ASSERT_EQ(c.write(lid, ":TEST:BLOCk " + std::to_string(max_recv)).error, 0);
    const std::string data(max_recv, 'w');
    const auto w = c.write(lid, data, true);
    EXPECT_EQ(w.error, 0);
    EXPECT_EQ(w.size, max_recv);
    ASSERT_EQ(vxi11_test::collected_blocks().size(), 1u);
    EXPECT_EQ(vxi11_test::collected_blocks()[0].size(), max_recv);

    ASSERT_EQ(c.write(lid, ":TEST:BIG? " + std::to_string(max_recv - 2)).error, 0);
    const auto r = c.read(lid, max_recv);
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(r.reason, VXI11_REASON_END);
    EXPECT_EQ(r.data.size(), max_recv);

    Client u(server_.udp_port(), true);
    ASSERT_EQ(u.link("inst0", &lid, nullptr, &max_recv), 0);
    EXPECT_EQ(max_recv, VXI11_UDP_MAX_RECV_SIZE) << "a UDP call fits one datagram";
}

TEST_F(Vxi11ServerTest, OtherProceduresAnswerWithoutEffect) {
    Client c(port());
    long lid = 0;
    ASSERT_EQ(c.link("inst0", &lid), 0);
    EXPECT_TRUE(c.null_call());
    for (int proc : {device_trigger, device_clear, device_remote, device_local, device_lock, device_unlock})
        EXPECT_EQ(c.generic(proc, lid), 0) << proc;
    int stb = -1;
    EXPECT_EQ(c.readstb(lid, &stb), 0);
    EXPECT_EQ(stb, 0);
}

TEST_F(Vxi11ServerTest, UdpLinksWork) {
    Client c(server_.udp_port(), true);
    ASSERT_TRUE(c.ok());
    long lid = 0;
    ASSERT_EQ(c.link("inst0", &lid), 0);
    EXPECT_EQ(c.query(lid, "*IDN?"), "TEST,UNIT,0123456789,V1.00.0035\r\n");
    ASSERT_EQ(c.write(lid, ":TEST:BIG? 9998").error, 0);
    const auto r = c.read(lid, 1 << 20);
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(r.reason, VXI11_REASON_REQCNT) << "a UDP read is cut to what its datagram holds";

    // A message that outlasts the client's one-second retry: the call sent again while it
    // runs (same id) does not run it a second time.
    vxi11_test::waits_done() = 0;
    const vxi11_test::WriteResult w = c.write(lid, ":TEST:WAIT 2500;:TEST:ECHO? udp");
    EXPECT_EQ(w.error, 0);
    EXPECT_EQ(vxi11_test::waits_done().load(), 1);
    EXPECT_EQ(c.read(lid).data, "udp\r\n");
    EXPECT_EQ(c.unlink(lid), 0);
}

// Five clients, each on its own connection and link, query their own tokens in parallel.
TEST_F(Vxi11ServerTest, ParallelClientsNeverSeeEachOthersReplies) {
    constexpr int kClients = 5;
    constexpr int kQueries = 1000;
    {
        // Warm up the allocator's arenas and the RPC library once before measuring.
        Client c(port());
        long lid = 0;
        ASSERT_EQ(c.link("inst0", &lid), 0);
        c.query(lid, ":TEST:ECHO? warm");
        c.unlink(lid);
    }
    ASSERT_TRUE(eventually([&] { return server_.link_count() == 0; }));
    const size_t idle = mallinfo2().uordblks;

    std::atomic<int> wrong{0};
    std::atomic<int> done{0};
    std::atomic<size_t> peak_links{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kClients; ++t) {
        threads.emplace_back([&, t] {
            Client c(port());
            long lid = 0;
            if (c.link("inst0", &lid) != 0) {
                wrong += kQueries;
                return;
            }
            for (int i = 0; i < kQueries; ++i) {
                const std::string token = "c" + std::to_string(t) + "q" + std::to_string(i);
                if (c.query(lid, ":TEST:ECHO? " + token) != token + "\r\n")
                    ++wrong;
                ++done;
            }
            size_t n = server_.link_count();
            size_t p = peak_links.load();
            while (n > p && !peak_links.compare_exchange_weak(p, n)) {
            }
            // The connection closes without destroy_link.
        });
    }
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(done.load(), kClients * kQueries);
    EXPECT_TRUE(eventually([&] { return server_.link_count() == 0; }));
    const size_t after = mallinfo2().uordblks;
    // The sessions (reply buffers of 5 MB each) are gone; what stays is the RPC library's
    // per-call bookkeeping, well under one session.
    EXPECT_LT(after, idle + 256 * 1024) << "idle " << idle << " after " << after;
    RecordProperty("heap_idle_bytes", std::to_string(idle));
    RecordProperty("heap_after_bytes", std::to_string(after));
    std::printf("heap in use: idle %zu, after the parallel clients %zu\n", idle, after);
}

// ------------------------------------------------------------------------------------------
// Clients that misbehave: none of them may end the server or hold up the others.

namespace {

constexpr const char* kIdn = "TEST,UNIT,0123456789,V1.00.0035\r\n";

struct RawSocket {
    explicit RawSocket(std::uint16_t port) : fd(vxi11_test::connect_raw(port)) {}
    ~RawSocket() {
        if (fd >= 0)
            close(fd);
    }
    int fd;
};

} // namespace

namespace {

// The record with Unix credentials (stamp, machine name "h", uid 0, gid 0, no groups) in place
// of the empty ones.
std::string with_unix_credentials(const std::string& rec) {
    const std::string cred("\0\0\0\x01\0\0\0\x18"
                           "\0\0\0\x07\0\0\0\x01h\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0",
                           32);
    std::string body = rec.substr(4, 24) + cred + rec.substr(4 + 24 + 8);
    const std::uint32_t mark = htonl(0x80000000u | static_cast<std::uint32_t>(body.size()));
    return std::string(reinterpret_cast<const char*>(&mark), 4) + body;
}

// The reply records on fd until count came or the socket stays quiet: each one's call id and,
// for a read, its data.
std::vector<std::pair<std::uint32_t, std::string>> reply_records(int fd, std::size_t count) {
    std::string in;
    std::vector<std::pair<std::uint32_t, std::string>> out;
    char buf[65536];
    while (out.size() < count) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 30000) != 1)
            break;
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            break;
        in.append(buf, static_cast<std::size_t>(n));
        while (in.size() >= 4) {
            const std::uint32_t len = ntohl(*reinterpret_cast<const std::uint32_t*>(in.data())) & 0x7fffffffu;
            if (in.size() < 4 + len)
                break;
            XDR x;
            xdrmem_create(&x, &in[4], len, XDR_DECODE);
            rpc_msg m{};
            Device_ReadResp r{};
            m.acpted_rply.ar_verf = _null_auth;
            m.acpted_rply.ar_results.where = reinterpret_cast<caddr_t>(&r);
            m.acpted_rply.ar_results.proc = reinterpret_cast<xdrproc_t>(xdr_Device_ReadResp);
            // A write's answer (error, size) decodes as a read's first two fields and no data.
            std::string data;
            if (xdr_replymsg(&x, &m) && r.data.data_val)
                data.assign(r.data.data_val, r.data.data_len);
            xdr_free(reinterpret_cast<xdrproc_t>(xdr_Device_ReadResp), reinterpret_cast<char*>(&r));
            xdr_destroy(&x);
            out.emplace_back(m.rm_xid, data);
            in.erase(0, 4 + len);
        }
    }
    return out;
}

} // namespace

// Calls sent back to back in one piece, one of them with Unix credentials: each reply carries
// its own call's id and answer, in order.
TEST_F(Vxi11ServerTest, CallsSentTogetherAreAnsweredWithTheirOwnIds) {
    Client c(port());
    long lid = 0;
    ASSERT_EQ(c.link("inst0", &lid), 0);
    RawSocket s(port());
    ASSERT_GE(s.fd, 0);
    std::string calls;
    calls += vxi11_test::write_record(0x1001, lid, ":TEST:ECHO? one");
    calls += vxi11_test::read_record(0x1002, lid, 1000);
    calls += with_unix_credentials(vxi11_test::write_record(0x1003, lid, ":TEST:ECHO? two"));
    calls += with_unix_credentials(vxi11_test::read_record(0x1004, lid, 1000));
    calls += vxi11_test::write_record(0x1005, lid, ":TEST:BIG? 100000");
    calls += vxi11_test::read_record(0x1006, lid, 1u << 20);
    ASSERT_TRUE(vxi11_test::send_all(s.fd, calls));
    const auto replies = reply_records(s.fd, 6);
    ASSERT_EQ(replies.size(), 6u);
    for (std::uint32_t i = 0; i < 6; ++i)
        EXPECT_EQ(replies[i].first, 0x1001 + i) << "reply " << i;
    EXPECT_EQ(replies[1].second, "one\r\n");
    EXPECT_EQ(replies[3].second, "two\r\n");
    ASSERT_EQ(replies[5].second.size(), 100002u);
    EXPECT_EQ(replies[5].second.substr(0, 12), "012345678901");
    EXPECT_EQ(c.query(lid, "*IDN?"), kIdn) << "the link still answers its own client";
}

// A client that asks for a long reply and closes before it is sent: the send fails, the
// connection is dropped, and the server answers the next client.
TEST_F(Vxi11ServerTest, ClientClosingBeforeItsReplyLeavesTheServerRunning) {
    Client owner(port());
    long big = 0;
    ASSERT_EQ(owner.link("inst0", &big), 0);
    std::string many;
    for (int i = 0; i < 40000; ++i)
        many += "*IDN?;";
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(owner.write(big, ":TEST:ECHO? idle").error, 0);
        {
            RawSocket raw(port());
            ASSERT_GE(raw.fd, 0);
            ASSERT_TRUE(vxi11_test::send_all(raw.fd, vxi11_test::write_record(1, big, many) +
                                                         vxi11_test::read_record(2, big, 1u << 24)));
        }
        // The long reply stands once the server has taken the closed client's calls.
        EXPECT_TRUE(eventually([&] { return owner.read(big, 1u << 24).data.size() > 1000000; })) << round;
    }
    Client c(port());
    long lid = 0;
    ASSERT_EQ(c.link("inst0", &lid), 0);
    EXPECT_EQ(c.query(lid, "*IDN?"), kIdn);
}

// A record announced but never finished must not hold up the other clients.
TEST_F(Vxi11ServerTest, PartialRecordDoesNotStallOtherClients) {
    std::vector<std::unique_ptr<RawSocket>> stalled;
    for (int i = 0; i < 3; ++i) {
        stalled.push_back(std::make_unique<RawSocket>(port()));
        std::string part = "\x80\x00\x03\xe8" + std::string(10, 'x');  // 1000 bytes announced
        ASSERT_TRUE(vxi11_test::send_all(stalled.back()->fd, part));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Client c(port());
    c.set_timeout(5);
    long lid = 0;
    ASSERT_EQ(c.link("inst0", &lid), 0);
    EXPECT_EQ(c.query(lid, "*IDN?"), kIdn);
}

// A client that sends reads but never takes the replies: once a reply cannot be sent for the
// library's send deadline its connection is dropped, and the others are served again.
TEST_F(Vxi11ServerTest, ClientNotReadingItsRepliesIsDropped) {
    Client c(port());
    long lid = 0;
    ASSERT_EQ(c.link("inst0", &lid), 0);
    RawSocket greedy(port());
    ASSERT_GE(greedy.fd, 0);
    // A small receive window fills at once.
    const int window = 4096;
    setsockopt(greedy.fd, SOL_SOCKET, SO_RCVBUF, &window, sizeof window);
    std::string calls = vxi11_test::write_record(1, lid, ":TEST:BIG? 1000000");
    for (std::uint32_t i = 0; i < 8; ++i)
        calls += vxi11_test::read_record(2 + i, lid, 1u << 21);
    ASSERT_TRUE(vxi11_test::send_all(greedy.fd, calls));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Client other(port());
    long other_lid = 0;
    ASSERT_EQ(other.link("inst0", &other_lid), 0);
    EXPECT_EQ(other.query(other_lid, "*IDN?"), kIdn);
}

// Idle connections beyond the cap are closed, quietest first, so the files of the process
// are never used up by them. The file limit is lowered so that holding every connection
// would run out of files.
TEST_F(Vxi11ServerTest, IdleConnectionsBeyondTheCapAreClosed) {
    struct FileLimit {
        rlimit saved{};
        explicit FileLimit(rlim_t n) {
            getrlimit(RLIMIT_NOFILE, &saved);
            rlimit low = saved;
            low.rlim_cur = std::min<rlim_t>(n, saved.rlim_max);
            setrlimit(RLIMIT_NOFILE, &low);
        }
        ~FileLimit() { setrlimit(RLIMIT_NOFILE, &saved); }
    } limit(340);
    std::vector<std::unique_ptr<RawSocket>> idle;
    for (int i = 0; i < 200; ++i) {
        idle.push_back(std::make_unique<RawSocket>(port()));
        ASSERT_GE(idle.back()->fd, 0) << i;
    }
    EXPECT_TRUE(eventually([&] { return server_.connection_count() == VXI11_MAX_CONNECTIONS; }))
        << server_.connection_count();
    Client c(port());
    ASSERT_TRUE(c.ok());
    long lid = 0;
    ASSERT_EQ(c.link("inst0", &lid), 0);
    EXPECT_EQ(c.query(lid, "*IDN?"), kIdn);
    EXPECT_LE(server_.connection_count(), VXI11_MAX_CONNECTIONS);
}

// UDP has no close: links made over it have a share of their own beside the TCP clients', a
// further one taking over the least recently used, and one unused for the idle limit ends. 16
// UDP links made and abandoned leave every TCP slot; TCP links live as long as their connection.
TEST_F(Vxi11ServerTest, AbandonedUdpLinksLeaveTheTcpSlotsAndEndWhenIdle) {
    osc::ScopedFakeClock clock;
    std::vector<long> udp_lids;
    {
        Client udp(server_.udp_port(), true);
        for (int i = 0; i < VXI11_MAX_LINKS; ++i) {
            long lid = 0;
            ASSERT_EQ(udp.link("inst0", &lid), 0) << i;
            udp_lids.push_back(lid);
            clock->advance_ms(1);
        }
        EXPECT_EQ(server_.link_count(), static_cast<std::size_t>(VXI11_MAX_UDP_LINKS));
        EXPECT_EQ(udp.query(udp_lids.back(), "*IDN?"), kIdn) << "the newest link works";
        EXPECT_EQ(udp.write(udp_lids.front(), "*IDN?").error, VXI11_INVALID_LINK) << "the oldest was taken over";
    }
    Client c(port());
    std::vector<long> tcp_lids;
    long lid = 0;
    while (c.link("inst0", &lid) == 0)
        tcp_lids.push_back(lid);
    EXPECT_EQ(tcp_lids.size(), static_cast<std::size_t>(VXI11_MAX_LINKS)) << "the abandoned UDP links hold no TCP slot";
    EXPECT_EQ(c.query(tcp_lids.back(), "*IDN?"), kIdn);
    EXPECT_EQ(server_.link_count(), static_cast<std::size_t>(VXI11_MAX_LINKS + VXI11_MAX_UDP_LINKS));

    // Unused for the idle limit, the UDP links end at the server's next round.
    clock->advance_ms(VXI11_UDP_LINK_IDLE_MS);
    EXPECT_EQ(c.query(tcp_lids.front(), "*IDN?"), kIdn);
    EXPECT_TRUE(eventually([&] { return server_.link_count() == static_cast<std::size_t>(VXI11_MAX_LINKS); }))
        << server_.link_count();
    {
        Client udp(server_.udp_port(), true);
        EXPECT_EQ(udp.write(udp_lids.back(), "*IDN?").error, VXI11_INVALID_LINK) << "the idle UDP link ended";
    }

    // With only TCP links in use, idle or not, the TCP share stays full.
    clock->advance_ms(10 * VXI11_UDP_LINK_IDLE_MS);
    EXPECT_EQ(c.link("inst0", &lid), VXI11_OUT_OF_RESOURCES);
}

// A flood of UDP create_links, never destroyed, while a TCP client opens, uses and closes its
// links: the TCP client is never refused.
TEST_F(Vxi11ServerTest, UdpLinkFloodLeavesTcpClientsTheirLinks) {
    std::atomic<bool> flooding{true};
    std::atomic<int> udp_made{0};
    std::thread flooder([&] {
        Client udp(server_.udp_port(), true);
        while (flooding.load()) {
            long lid = 0;
            if (udp.link("inst0", &lid) == 0)
                ++udp_made;
        }
    });
    ASSERT_TRUE(eventually([&] { return udp_made.load() > VXI11_MAX_LINKS; }));
    Client c(port());
    std::vector<int> refused;
    // At least 50 rounds, and on until the flood has taken over the UDP links twice more
    // meanwhile (a loaded machine may run the flooder seldom).
    const int flood_start = udp_made.load();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int i = 0; i < 50 || (udp_made.load() - flood_start <= 2 * VXI11_MAX_LINKS &&
                               std::chrono::steady_clock::now() < deadline);
         ++i) {
        std::vector<long> mine;
        for (int k = 0; k < 4; ++k) {
            long lid = 0;
            const int e = c.link("inst0", &lid);
            if (e != 0)
                refused.push_back(e);
            else
                mine.push_back(lid);
        }
        if (!mine.empty() && c.query(mine[0], "*IDN?") != kIdn)
            refused.push_back(-1);
        for (long lid : mine)
            c.unlink(lid);
    }
    flooding = false;
    flooder.join();
    EXPECT_TRUE(refused.empty()) << refused.size() << " refusals, first " << refused.front();
    EXPECT_GT(udp_made.load() - flood_start, 2 * VXI11_MAX_LINKS) << "the flood went on meanwhile";
}

// Clients that fill their receive window with replies they never read, and reconnect to do it
// again, while another client queries: the replies wait in their connections' queues and the
// other client is served as usual.
TEST_F(Vxi11ServerTest, ClientsFillingTheirWindowDoNotHoldUpOthers) {
    Client victim(port());
    long lid = 0;
    ASSERT_EQ(victim.link("inst0", &lid), 0);
    Client owner(port());
    long big = 0;
    ASSERT_EQ(owner.link("inst0", &big), 0);
    ASSERT_EQ(owner.write(big, ":TEST:BIG? 1000000").error, 0);

    // A client that fills its window and stays connected for the whole check: a reply send that
    // waited for its window would hold every other client until it goes, whatever the machine.
    auto fill_window = [&](RawSocket& s) {
        const int window = 4096;
        setsockopt(s.fd, SOL_SOCKET, SO_RCVBUF, &window, sizeof window);
        std::string calls;
        for (std::uint32_t i = 0; i < 4; ++i)
            calls += vxi11_test::read_record(1 + i, big, 1u << 21);
        vxi11_test::send_all(s.fd, calls);
    };
    RawSocket held(port());
    ASSERT_GE(held.fd, 0);
    fill_window(held);
    ASSERT_TRUE(eventually([&] { return server_.queued_bytes() > 0; })) << "replies wait for the stalled client";

    std::atomic<bool> attacking{true};
    std::atomic<int> rounds{0};
    std::thread attacker([&] {
        // Each connection stays open a while after filling its window, the oldest closed as
        // the next one opens.
        std::deque<std::unique_ptr<RawSocket>> open;
        while (attacking.load()) {
            open.push_back(std::make_unique<RawSocket>(port()));
            if (open.back()->fd >= 0)
                fill_window(*open.back());
            if (open.size() > 6)
                open.pop_front();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ++rounds;
        }
    });
    ASSERT_TRUE(eventually([&] { return rounds.load() >= 3; }));
    // Every query is answered while the held client still stalls and the others come and go; the
    // ceiling only ends a check that is stuck.
    const auto start = std::chrono::steady_clock::now();
    const auto give_up = start + std::chrono::seconds(120);
    int answered = 0, wrong = 0;
    constexpr int kQueries = 200;
    while (answered + wrong < kQueries && std::chrono::steady_clock::now() < give_up) {
        const std::string token = "q" + std::to_string(answered + wrong);
        if (victim.query(lid, ":TEST:ECHO? " + token) == token + "\r\n")
            ++answered;
        else
            ++wrong;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    attacking = false;
    attacker.join();
    EXPECT_EQ(answered, kQueries) << wrong << " wrong answers, " << answered << " answered in " << seconds << " s";
    EXPECT_GT(server_.queued_bytes(), 0u) << "the held client's replies still wait";
    std::printf("%d queries in %.3f s beside %d window-filling rounds\n", answered, seconds, rounds.load());
    ::close(held.fd);
    held.fd = -1;
    EXPECT_TRUE(eventually([&] { return server_.queued_bytes() == 0; })) << "the closed clients' queues are gone";
}

// One client's long message (many units that take a while) and another client's query: the
// query is answered while the message runs, before it ends; the link of the running message
// is left alone meanwhile.
TEST_F(Vxi11ServerTest, LongMessageLeavesOtherClientsServedBetweenItsUnits) {
    constexpr int kUnits = 60;
    Client busy(port()), other(port());
    long busy_lid = 0, lid = 0;
    ASSERT_EQ(busy.link("inst0", &busy_lid), 0);
    ASSERT_EQ(other.link("inst0", &lid), 0);
    std::string message;
    for (int i = 0; i < kUnits; ++i)
        message += ":TEST:WAIT 20;";
    message += ":TEST:ECHO? done";
    vxi11_test::waits_done() = 0;
    std::atomic<bool> written{false};
    vxi11_test::WriteResult long_write;
    std::thread writer([&] {
        busy.set_timeout(60);
        long_write = busy.write(busy_lid, message);
        written = true;
    });
    ASSERT_TRUE(eventually([] { return vxi11_test::waits_done().load() > 0; }));

    EXPECT_EQ(other.query(lid, "*IDN?"), kIdn);
    const int units_by_then = vxi11_test::waits_done().load();
    const bool ended_by_then = written.load();
    EXPECT_EQ(other.write(busy_lid, "*IDN?").error, VXI11_DEVICE_LOCKED) << "the running message's link";
    EXPECT_EQ(other.read(busy_lid).error, VXI11_DEVICE_LOCKED);
    EXPECT_EQ(other.unlink(busy_lid), VXI11_DEVICE_LOCKED);
    writer.join();
    EXPECT_FALSE(ended_by_then) << "the query waited for the whole message";
    EXPECT_LT(units_by_then, kUnits) << "answered after " << units_by_then << " of " << kUnits << " units";
    EXPECT_EQ(long_write.error, 0);
    EXPECT_EQ(busy.read(busy_lid).data, "done\r\n") << "the message ran whole";
    EXPECT_EQ(vxi11_test::waits_done().load(), kUnits);
    EXPECT_EQ(busy.query(busy_lid, "*IDN?"), kIdn);
}

// One unit whose work takes long (a setup load): the write is answered when the work starts,
// another client is served while it holds, other connections' calls on its link answer error
// 11, and the message goes on with the unit's result once the work ends, its reply waiting
// for the link's read; a failed work is reported in the session's own error queue.
TEST_F(Vxi11ServerTest, LongUnitLeavesOtherClientsServedWhileItRuns) {
    Client busy(port());
    long busy_lid = 0;
    ASSERT_EQ(busy.link("inst0", &busy_lid), 0);
    busy.set_timeout(60);
    Client other(port());
    long lid = 0;
    ASSERT_EQ(other.link("inst0", &lid), 0);
    for (const bool fail : {false, true}) {
        SCOPED_TRACE(fail ? "failing work" : "work that succeeds");
        vxi11_test::LongUnit& u = vxi11_test::long_unit();
        u.started = u.ended = u.release = false;
        u.fail = fail;
        const vxi11_test::WriteResult long_write = busy.write(busy_lid, ":TEST:HOLD;:TEST:ECHO? done");
        EXPECT_EQ(long_write.error, 0);
        EXPECT_EQ(long_write.size, 28u) << "the message and the line end added to it";
        ASSERT_TRUE(eventually([&] { return u.started.load(); }));

        EXPECT_EQ(other.query(lid, "*IDN?"), kIdn);
        EXPECT_EQ(other.query(lid, ":TEST:ECHO? beside"), "beside\r\n");
        EXPECT_FALSE(u.ended.load()) << "the other client waited for the long unit";
        EXPECT_EQ(other.write(busy_lid, "*IDN?").error, VXI11_DEVICE_LOCKED) << "the running message's link";
        EXPECT_EQ(other.read(busy_lid).error, VXI11_DEVICE_LOCKED);
        EXPECT_EQ(other.unlink(busy_lid), VXI11_DEVICE_LOCKED);
        vxi11_test::ReadResult reply;
        std::thread reader([&] { reply = busy.read(busy_lid); });
        u.release = true;
        reader.join();
        EXPECT_EQ(reply.error, 0);
        EXPECT_EQ(reply.data, "done\r\n") << "the read waited for the rest of the message";
        const std::string err = busy.query(busy_lid, ":SYSTem:ERRor?");
        EXPECT_EQ(err.rfind(fail ? "-200," : "0,", 0), 0u) << err;
    }
}

// A message of one quick command alone runs on the server's thread, answered with its write,
// also while another link's long unit runs; with anything more (a parameter, a second unit, a
// message in parts) it runs on the link's worker like any other message.
TEST_F(Vxi11ServerTest, QuickCommandAloneRunsOnTheServerThread) {
    Client c(port()), busy(port());
    long lid = 0, busy_lid = 0;
    ASSERT_EQ(c.link("inst0", &lid), 0);
    ASSERT_EQ(busy.link("inst0", &busy_lid), 0);
    busy.set_timeout(60);
    for (const char* message : {":TEST:QUICk?", ":test:quic?\n", ":TEST:QUICK? \r\n"}) {
        EXPECT_EQ(c.query(lid, message), "quick\r\n") << message;
        EXPECT_EQ(vxi11_test::quick_thread().load(), thread_.get_id()) << message;
    }
    EXPECT_EQ(server_.workers_made(), 0u);

    vxi11_test::LongUnit& u = vxi11_test::long_unit();
    u.started = u.ended = u.release = false;
    u.fail = false;
    EXPECT_EQ(busy.write(busy_lid, ":TEST:HOLD").error, 0);
    ASSERT_TRUE(eventually([&] { return u.started.load(); }));
    EXPECT_EQ(c.query(lid, ":TEST:QUICk?"), "quick\r\n");
    EXPECT_EQ(vxi11_test::quick_thread().load(), thread_.get_id());
    EXPECT_FALSE(u.ended.load());
    u.release = true;
    ASSERT_TRUE(eventually([&] { return u.ended.load(); }));

    for (const char* message : {":TEST:QUICk? 1", ":TEST:QUICk?;:TEST:QUICk?", "*IDN?;:TEST:QUICk?"}) {
        vxi11_test::quick_thread() = std::thread::id();
        c.query(lid, message);
        EXPECT_NE(vxi11_test::quick_thread().load(), thread_.get_id()) << message;
    }
    vxi11_test::quick_thread() = std::thread::id();
    EXPECT_EQ(c.write(lid, ":TEST:QU", false).error, 0);
    EXPECT_EQ(c.query(lid, "ICk?"), "quick\r\n") << "the end of a message in parts";
    EXPECT_NE(vxi11_test::quick_thread().load(), thread_.get_id());
}

// A setting that waits for "mtxMainThread" (held elsewhere for seconds, as an autoset holds it)
// leaves the other clients served while it waits, its own link answering error 11; once the
// lock is free it runs, and the rest of its message after it.
TEST_F(Vxi11ServerTest, SettingWaitingForTheMainLockLeavesOtherClientsServed) {
    static scpi_cmd_group group(":LOCKtest", kLockTable);
    Client busy(port()), other(port());
    long busy_lid = 0, lid = 0;
    ASSERT_EQ(busy.link("inst0", &busy_lid), 0);
    ASSERT_EQ(other.link("inst0", &lid), 0);
    busy.set_timeout(60);
    g_setting = 0;
    mtxMainThread.lock();
    std::atomic<bool> written{false};
    vxi11_test::WriteResult write;
    std::thread writer([&] {
        write = busy.write(busy_lid, ":LOCKtest:SET 7;:TEST:ECHO? after");
        written = true;
    });
    ASSERT_TRUE(eventually([] { return g_setting_waits.load(); }));
    EXPECT_EQ(other.query(lid, "*IDN?"), kIdn);
    EXPECT_EQ(other.query(lid, ":TEST:ECHO? beside"), "beside\r\n");
    EXPECT_EQ(other.write(busy_lid, "*IDN?").error, VXI11_DEVICE_LOCKED) << "the waiting message's link";
    EXPECT_FALSE(written.load()) << "the other client was answered only after the setting gave up";
    EXPECT_EQ(g_setting, 0);
    mtxMainThread.unlock();
    writer.join();
    EXPECT_EQ(write.error, 0);
    EXPECT_EQ(g_setting, 7);
    EXPECT_EQ(busy.read(busy_lid).data, "after\r\n") << "the rest of the message ran";
    const std::string err = busy.query(busy_lid, ":SYSTem:ERRor?");
    EXPECT_EQ(err.rfind("0,", 0), 0u) << err;
}

// A message of several units that each hold "mtxMainThread" for a while: another client's
// setting that waits for the lock gets it between two of them, not after the whole message
// (nor does it run out of its 5 s, as it would behind many of them).
TEST_F(Vxi11ServerTest, SettingWaitingForTheMainLockGetsItBetweenAnotherMessagesUnits) {
    static scpi_cmd_group group(":LOCKtest", kLockTable);
    constexpr int kUnits = 10;
    Client busy(port()), setter(port());
    long busy_lid = 0, lid = 0;
    ASSERT_EQ(busy.link("inst0", &busy_lid), 0);
    ASSERT_EQ(setter.link("inst0", &lid), 0);
    busy.set_timeout(120);
    setter.set_timeout(60);
    std::string message;
    for (int i = 0; i < kUnits; ++i)
        message += ":LOCKtest:HOLD 300;";
    g_holds_done = 0;
    g_setting = 0;
    ASSERT_EQ(busy.write(busy_lid, message).error, 0);
    ASSERT_TRUE(eventually([] { return g_holds_done.load() > 0; }));
    EXPECT_EQ(setter.write(lid, ":LOCKtest:SET 9").error, 0);
    const int holds_by_then = g_holds_done.load();
    EXPECT_EQ(busy.read(busy_lid).error, 0) << "the message ran to its end";
    EXPECT_EQ(g_holds_done.load(), kUnits);
    EXPECT_EQ(g_setting, 9);
    EXPECT_LT(holds_by_then, kUnits) << "the setting waited for the whole message";
    EXPECT_EQ(setter.query(lid, ":SYSTem:ERRor?").substr(0, 2), "0,");
}

// Another client's long unit (an autoset) holding "mtxMainThread" for longer than a handler's
// 5 s is not the setting's own wait: it counts only while the lock is held by other work, so
// the setting runs once the unit lets the lock go, instead of failing with -200 behind it.
TEST_F(Vxi11ServerTest, SettingBehindAnotherClientsLongUnitIsNotChargedItsLength) {
    static scpi_cmd_group group(":LOCKtest", kLockTable);
    osc::ScopedFakeClock clock;
    Client busy(port()), setter(port());
    long busy_lid = 0, lid = 0;
    ASSERT_EQ(busy.link("inst0", &busy_lid), 0);
    ASSERT_EQ(setter.link("inst0", &lid), 0);
    busy.set_timeout(60);
    setter.set_timeout(60);
    g_holds_done = 0;
    g_setting = 0;
    g_setting_waits = false;
    ASSERT_EQ(busy.write(busy_lid, ":LOCKtest:CLOCkhold 8000;:TEST:ECHO? busy").error, 0);
    EXPECT_EQ(setter.write(lid, ":LOCKtest:SET 11").error, 0);
    EXPECT_EQ(g_holds_done.load(), 1) << "the setting ran only after the long unit";
    EXPECT_EQ(g_setting, 11);
    EXPECT_EQ(setter.query(lid, ":SYSTem:ERRor?").substr(0, 2), "0,");
    EXPECT_EQ(busy.read(busy_lid).data, "busy\r\n");
}

// Two clients' long units at once: the second runs beside the first, a third client is
// answered while both run, and each message then ends whole.
TEST_F(Vxi11ServerTest, LongUnitsOfTwoClientsLeaveAThirdServed) {
    Client a(port()), b(port()), other(port());
    long la = 0, lb = 0, lid = 0;
    ASSERT_EQ(a.link("inst0", &la), 0);
    ASSERT_EQ(b.link("inst0", &lb), 0);
    ASSERT_EQ(other.link("inst0", &lid), 0);
    a.set_timeout(60);
    b.set_timeout(60);
    vxi11_test::LongUnit& u = vxi11_test::long_unit();
    u.started = u.ended = u.release = u.fail = false;
    u.running = 0;
    vxi11_test::WriteResult wa = a.write(la, ":TEST:HOLD;:TEST:ECHO? a");
    ASSERT_TRUE(eventually([&] { return u.running.load() == 1; }));
    vxi11_test::WriteResult wb = b.write(lb, ":TEST:HOLD;:TEST:ECHO? b");
    EXPECT_TRUE(eventually([&] { return u.running.load() == 2; })) << "the second long unit runs beside the first";
    EXPECT_EQ(other.query(lid, "*IDN?"), kIdn);
    EXPECT_EQ(u.running.load(), 2) << "the query waited for a long unit";
    EXPECT_EQ(other.write(la, "*IDN?").error, VXI11_DEVICE_LOCKED);
    EXPECT_EQ(other.write(lb, "*IDN?").error, VXI11_DEVICE_LOCKED);
    u.release = true;
    EXPECT_EQ(wa.error, 0);
    EXPECT_EQ(wb.error, 0);
    EXPECT_EQ(a.read(la).data, "a\r\n");
    EXPECT_EQ(b.read(lb).data, "b\r\n");
    EXPECT_EQ(other.query(lid, "*IDN?"), kIdn);
}

// Each message ends with its own work: a message sent on another link while one runs does not
// hold the first one's end back until it ends too, and a third client is answered all along.
TEST_F(Vxi11ServerTest, MessagesOfTwoLinksEndEachWithItsOwnWork) {
    constexpr int kUnits = 300;
    Client a(port()), b(port()), other(port());
    long la = 0, lb = 0, lid = 0;
    ASSERT_EQ(a.link("inst0", &la), 0);
    ASSERT_EQ(b.link("inst0", &lb), 0);
    ASSERT_EQ(other.link("inst0", &lid), 0);
    a.set_timeout(60);
    b.set_timeout(60);
    vxi11_test::LongUnit& u = vxi11_test::long_unit();
    u.started = u.ended = u.release = u.fail = false;
    u.running = 0;
    ASSERT_EQ(a.write(la, ":TEST:HOLD;:TEST:ECHO? a").error, 0);
    std::string message;
    for (int i = 0; i < kUnits; ++i)
        message += ":TEST:WAIT 20;";
    message += ":TEST:ECHO? b";
    vxi11_test::waits_done() = 0;
    std::atomic<bool> b_written{false};
    std::thread tb([&] {
        b.write(lb, message);
        b_written = true;
    });
    ASSERT_TRUE(eventually([] { return vxi11_test::waits_done().load() > 0; }));
    EXPECT_EQ(other.query(lid, "*IDN?"), kIdn);
    u.release = true;
    EXPECT_EQ(a.read(la).data, "a\r\n");
    const int units_by_then = vxi11_test::waits_done().load();
    EXPECT_FALSE(b_written.load()) << "the first message waited for the second";
    EXPECT_LT(units_by_then, kUnits);
    EXPECT_EQ(other.query(lid, "*IDN?"), kIdn);
    tb.join();
    EXPECT_EQ(b.read(lb).data, "b\r\n");
}

// A read on a link whose message runs waits at most its io_timeout (error 15, the reply kept
// for a later read); calls of the link's own connection run in their order after the message.
TEST_F(Vxi11ServerTest, CallsOnABusyLinkWaitForItsMessageInOrder) {
    Client c(port());
    long lid = 0;
    ASSERT_EQ(c.link("inst0", &lid), 0);
    c.set_timeout(60);
    vxi11_test::LongUnit& u = vxi11_test::long_unit();
    u.started = u.ended = u.release = u.fail = false;
    ASSERT_EQ(c.write(lid, ":TEST:HOLD;:TEST:ECHO? first").error, 0);
    c.set_io_timeout(50);
    EXPECT_EQ(c.read(lid).error, VXI11_IO_TIMEOUT);
    EXPECT_FALSE(u.ended.load());
    c.set_io_timeout(60000);
    // The next message waits for the running one, which it then interrupts (its reply unread).
    vxi11_test::WriteResult second;
    std::thread writer([&] { second = c.write(lid, ":TEST:ECHO? second"); });
    u.release = true;
    writer.join();
    EXPECT_EQ(second.error, 0);
    EXPECT_TRUE(u.ended.load());
    EXPECT_EQ(c.read(lid).data, "second\r\n");
    EXPECT_EQ(c.query(lid, ":SYSTem:ERRor?").substr(0, 5), "-410,") << "the first reply was never read";
}

// What ends a busy link's message early: device_abort from anywhere (a call waiting on the
// link answers error 23), device_clear and destroy_link from the link's own connection. The
// running unit ends; the units behind it do not run.
TEST_F(Vxi11ServerTest, AbortClearAndDestroyReachABusyLink) {
    struct Case {
        const char* name;
        int stop;
    };
    enum { kAbort, kClear, kDestroy };
    for (const Case& k : {Case{"abort", kAbort}, Case{"clear", kClear}, Case{"destroy", kDestroy}}) {
        SCOPED_TRACE(k.name);
        Client c(port()), other(port());
        long lid = 0, other_lid = 0;
        ASSERT_EQ(c.link("inst0", &lid), 0);
        ASSERT_EQ(other.link("inst0", &other_lid), 0);
        c.set_timeout(60);
        vxi11_test::LongUnit& u = vxi11_test::long_unit();
        u.started = u.ended = u.release = u.fail = false;
        ASSERT_EQ(c.write(lid, ":TEST:HOLD;:TEST:ECHO? after").error, 0);
        EXPECT_EQ(other.generic(device_clear, lid), VXI11_DEVICE_LOCKED) << "another connection's clear";
        vxi11_test::ReadResult waiting;
        std::thread reader;
        if (k.stop == kAbort) {
            reader = std::thread([&] { waiting = c.read(lid); });
            ASSERT_TRUE(eventually([&] { return server_.waiting_calls() == 1; }));
            EXPECT_EQ(vxi11_test::abort_link(port(), lid), 0);
            reader.join();
            EXPECT_EQ(waiting.error, VXI11_ABORTED);
        } else if (k.stop == kClear) {
            EXPECT_EQ(c.generic(device_clear, lid), 0);
        } else {
            EXPECT_EQ(c.unlink(lid), 0);
        }
        u.release = true;
        if (k.stop == kDestroy) {
            EXPECT_TRUE(eventually([&] { return server_.link_count() == 1; }));
            EXPECT_EQ(c.write(lid, "*IDN?").error, VXI11_INVALID_LINK);
            continue;
        }
        EXPECT_EQ(c.read(lid).data, "") << "the unit behind the running one did not run";
        EXPECT_EQ(c.query(lid, "*IDN?"), kIdn);
    }

    // An abort while the write itself still waits: the write answers error 23.
    Client c(port());
    long lid = 0;
    ASSERT_EQ(c.link("inst0", &lid), 0);
    c.set_timeout(60);
    std::string message;
    for (int i = 0; i < 200; ++i)
        message += ":TEST:WAIT 20;";
    vxi11_test::waits_done() = 0;
    vxi11_test::WriteResult w;
    std::thread writer([&] { w = c.write(lid, message); });
    ASSERT_TRUE(eventually([] { return vxi11_test::waits_done().load() > 0; }));
    EXPECT_EQ(vxi11_test::abort_link(port(), lid), 0);
    writer.join();
    EXPECT_EQ(w.error, VXI11_ABORTED);
    EXPECT_EQ(c.query(lid, "*IDN?"), kIdn);
    EXPECT_LT(vxi11_test::waits_done().load(), 200);
}

// The connection that made a link closes while a message sent on that link over another
// connection runs: the message ends whole, and the link with it.
TEST_F(Vxi11ServerTest, LinkOfARunningMessageEndsWithTheMessage) {
    auto maker = std::make_unique<Client>(port());
    long lid = 0;
    ASSERT_EQ(maker->link("inst0", &lid), 0);
    Client sender(port());
    sender.set_timeout(60);
    std::string message;
    for (int i = 0; i < 40; ++i)
        message += ":TEST:WAIT 20;";
    vxi11_test::waits_done() = 0;
    vxi11_test::WriteResult long_write;
    std::thread writer([&] { long_write = sender.write(lid, message); });
    ASSERT_TRUE(eventually([] { return vxi11_test::waits_done().load() > 0; }));
    maker.reset();
    writer.join();
    EXPECT_EQ(long_write.error, 0);
    EXPECT_EQ(vxi11_test::waits_done().load(), 40);
    EXPECT_TRUE(eventually([&] { return server_.link_count() == 0; })) << server_.link_count();
    EXPECT_EQ(sender.write(lid, "*IDN?").error, VXI11_INVALID_LINK);
}

// Clients that send a long message and leave without its answer (their call gave up, or they
// never meant to read it): each message ends after its running unit, and each link, whose
// connection has gone, frees its slot, so that a new client links at once. Before, the links
// lived on for as long as their messages ran, and every create_link meanwhile answered 9. The
// same holds for a message already answered because it reached a long unit.
TEST_F(Vxi11ServerTest, ClientsThatLeaveTakeTheirMessagesAndFreeTheirSlots) {
    std::string message;
    for (int i = 0; i < 2000; ++i)
        message += ":TEST:WAIT 50;"; // 100 s of work in one write
    vxi11_test::waits_done() = 0;
    std::vector<std::thread> leaving;
    for (int i = 0; i < VXI11_MAX_LINKS; ++i)
        leaving.emplace_back([&] {
            Client c(port());
            long lid = 0;
            ASSERT_EQ(c.link("inst0", &lid), 0);
            c.set_timeout(1);
            c.write(lid, message); // gives up after a second; the client then leaves
        });
    for (std::thread& t : leaving)
        t.join();
    EXPECT_TRUE(eventually([&] { return server_.link_count() == 0; })) << server_.link_count();
    {
        Client next(port());
        long lid = 0;
        ASSERT_EQ(next.link("inst0", &lid), 0);
        EXPECT_EQ(next.query(lid, "*IDN?"), kIdn);
    }
    EXPECT_LT(vxi11_test::waits_done().load(), VXI11_MAX_LINKS * 2000) << "the messages ended early";

    // Answered at its long unit, then left: the rest of the message does not run.
    vxi11_test::LongUnit& u = vxi11_test::long_unit();
    u.started = u.ended = u.release = u.fail = false;
    auto client = std::make_unique<Client>(port());
    long lid = 0;
    ASSERT_EQ(client->link("inst0", &lid), 0);
    ASSERT_EQ(client->write(lid, ":TEST:HOLD;" + message).error, 0);
    client.reset();
    EXPECT_TRUE(eventually([&] { return u.started.load(); }));
    const int before = vxi11_test::waits_done().load();
    u.release = true;
    EXPECT_TRUE(eventually([&] { return server_.link_count() == 0; })) << server_.link_count();
    EXPECT_LE(vxi11_test::waits_done().load(), before + 1) << "at most the unit running when the client left";
}

TEST_F(Vxi11ServerTest, OverlongBlockIsRefusedAndDeviceClearEndsAPartialOne) {
    Client c(port());
    long lid = 0;
    ASSERT_EQ(c.link("inst0", &lid), 0);
    EXPECT_EQ(c.write(lid, ":WFPG #9999999999abc").error, 0);
    EXPECT_EQ(c.query(lid, "*IDN?"), kIdn);
    EXPECT_EQ(c.query(lid, ":SYST:ERR?").substr(0, 5), "-223,");

    // A block still arriving behind a reply not yet read: device clear drops both.
    ASSERT_EQ(c.write(lid, ":TEST:ECHO? x\n:TEST:ECHO? #15ab", false).error, 0);  // more of it to come
    EXPECT_EQ(c.generic(device_clear, lid), 0);
    EXPECT_EQ(c.read(lid).data, "") << "the unread reply is gone";
    EXPECT_EQ(c.query(lid, "*IDN?"), kIdn);
    EXPECT_EQ(c.query(lid, ":SYST:ERR?").substr(0, 2), "0,") << "a cleared reply is not an interrupted query";
}

// Block data beyond what the waiting command takes is dropped with the rest of its message.
TEST_F(Vxi11ServerTest, BlockDataPastTheCommandsLimitIsDropped) {
    Client c(port());
    long lid = 0;
    ASSERT_EQ(c.link("inst0", &lid), 0);
    ASSERT_EQ(c.write(lid, ":TEST:BLOCk 4096").error, 0);
    const std::string piece(1024, 'd');
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(c.write(lid, piece, false).error, 0);
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(c.write(lid, piece, false).size, 1024u) << "the stream is taken and dropped";
    EXPECT_EQ(server_.find_link(lid)->session->context()->block_cap, 0u) << "nothing is kept";
    ASSERT_EQ(c.write(lid, piece, true).error, 0);
    EXPECT_TRUE(vxi11_test::collected_blocks().empty());
    EXPECT_EQ(vxi11_test::block_calls(), 1) << "the command does not run on dropped data";
    EXPECT_EQ(c.query(lid, "*IDN?"), kIdn) << "the message after the dropped one is parsed";
    EXPECT_EQ(c.query(lid, ":SYST:ERR?").substr(0, 5), "-223,");

    // Up to the limit the data is taken.
    ASSERT_EQ(c.write(lid, ":TEST:BLOCk 4096").error, 0);
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(c.write(lid, piece, i == 3).error, 0);
    ASSERT_EQ(vxi11_test::collected_blocks().size(), 1u);
    EXPECT_EQ(vxi11_test::collected_blocks()[0].size(), 4096u);
}

TEST_F(Vxi11ServerTest, SecondQueryBeforeTheFirstReplyIsReadInterruptsIt) {
    Client c(port());
    long lid = 0;
    ASSERT_EQ(c.link("inst0", &lid), 0);
    ASSERT_EQ(c.write(lid, ":TEST:ECHO? first").error, 0);
    ASSERT_EQ(c.write(lid, ":TEST:ECHO? second").error, 0);
    EXPECT_EQ(c.read(lid).data, "second\r\n");
    EXPECT_EQ(c.query(lid, ":SYST:ERR?"), "-410,\"Query INTERRUPTED\"\r\n");
    EXPECT_EQ(c.query(lid, ":SYST:ERR?").substr(0, 2), "0,") << "a read reply interrupts nothing";
}

// A connection that ends while the others are served between the units of a running message,
// after the round that serves that message saw the connection ready: the round must not serve
// its closed socket afterwards (the RPC library aborted the program on it). The server is
// served on the test's thread here, so that both connections are ready in one round.
TEST(Vxi11ServerLoop, ConnectionEndedDuringAMessageIsNotServedAfterIt) {
    vxi11_test::register_test_commands();
    Vxi11Server server;
    ASSERT_TRUE(server.start(false));
    auto serve_until = [&server](const std::function<bool()>& cond) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!cond() && std::chrono::steady_clock::now() < deadline)
            server.serve_once(10);
        return cond();
    };
    // The running message's connection first, so the round serves it before the other.
    Client sender(server.tcp_port());
    sender.set_timeout(60);
    long lid = 0;
    std::atomic<bool> linked{false};
    std::thread linking([&] {
        sender.link("inst0", &lid);
        linked = true;
    });
    ASSERT_TRUE(serve_until([&] { return linked.load(); }));
    linking.join();
    auto leaving = std::make_unique<RawSocket>(server.tcp_port());
    ASSERT_TRUE(serve_until([&] { return server.connection_count() == 2; }));

    // The message arrives and the other client hangs up, before the next round.
    vxi11_test::waits_done() = 0;
    vxi11_test::WriteResult long_write;
    std::thread writer([&] { long_write = sender.write(lid, ":TEST:WAIT 20;:TEST:WAIT 20;:TEST:WAIT 20"); });
    leaving.reset();
    auto ready = [] {
        std::vector<pollfd> fds(svc_pollfd, svc_pollfd + svc_max_pollfd);
        return poll(fds.data(), fds.size(), 0) >= 2;
    };
    ASSERT_TRUE(eventually(ready));
    ASSERT_TRUE(server.serve_once(0));

    std::thread serving([&server] { server.run(); });
    writer.join();
    EXPECT_EQ(long_write.error, 0);
    EXPECT_EQ(vxi11_test::waits_done().load(), 3);
    EXPECT_TRUE(eventually([&] { return server.connection_count() == 1; })) << server.connection_count();
    Client next(server.tcp_port());
    long next_lid = 0;
    ASSERT_EQ(next.link("inst0", &next_lid), 0);
    EXPECT_EQ(next.query(next_lid, "*IDN?"), kIdn);
    server.stop();
    serving.join();
}
