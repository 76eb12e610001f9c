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
#include "tests/plugins/scpi/vxi11/vxi11_transport_helpers.h"

using vxi11_test::Client;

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
