// Clients that misbehave over VXI-11 (calls sent together, a close before the reply, a record
// left unfinished, replies never taken, idle connections, UDP link floods, a full window, a
// connection ending during a message): none of them may end the server or hold up the others.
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
#include <cstdio>
#include <cstdlib>
#include <fstream>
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

// With the link report asked for, each connection's end leaves its line. A client that waits
// for every answer is served once a round; so is one that sends its calls together: the loop
// reads one call of a connection a round, and a client cannot take more of a round by sending
// ahead.
struct WithLinkReport {
    WithLinkReport() : path(::testing::TempDir() + "vxi11_link_report.txt") {
        std::remove(path.c_str());
        setenv("OSC_VXI11_LINK_REPORT", path.c_str(), 1);
    }
    std::string path;
};

class Vxi11LinkReportTest : public WithLinkReport, public Vxi11ServerTest {
protected:
    Vxi11LinkReportTest() { unsetenv("OSC_VXI11_LINK_REPORT"); }
    ~Vxi11LinkReportTest() override { std::remove(path.c_str()); }
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        std::ifstream f(path);
        for (std::string l; std::getline(f, l);)
            out.push_back(l);
        return out;
    }
};

// The number after `key` in a report line.
double field(const std::string& line, const std::string& key) {
    const auto at = line.find(" " + key + " ");
    return at == std::string::npos ? -1 : std::stod(line.substr(at + key.size() + 2));
}

TEST_F(Vxi11LinkReportTest, EachConnectionEndsWithItsCallsAndRounds) {
    long lid = 0;
    {
        Client c(port());
        ASSERT_EQ(c.link("inst0", &lid), 0);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(c.query(lid, "*IDN?"), kIdn);
    }
    ASSERT_TRUE(eventually([&] { return lines().size() == 1; }));
    const std::string waited = lines()[0];
    EXPECT_EQ(waited.rfind("link " + std::to_string(lid) + " ", 0), 0u) << waited;
    EXPECT_EQ(field(waited, "calls"), 7) << "create_link and three writes and reads: " << waited;
    EXPECT_EQ(field(waited, "most"), 1) << waited;
    EXPECT_GE(field(waited, "ready"), 6) << waited;
    EXPECT_GE(field(waited, "rounds"), field(waited, "ready")) << waited;

    Client owner(port());
    ASSERT_EQ(owner.link("inst0", &lid), 0);
    {
        RawSocket s(port());
        ASSERT_GE(s.fd, 0);
        std::string calls;
        for (std::uint32_t i = 0; i < 3; ++i)
            calls += vxi11_test::write_record(0x2001 + i, lid, "*IDN?");
        ASSERT_TRUE(vxi11_test::send_all(s.fd, calls));
        ASSERT_EQ(reply_records(s.fd, 3).size(), 3u);
    }
    ASSERT_TRUE(eventually([&] { return lines().size() == 2; }));
    const std::string together = lines()[1];
    EXPECT_EQ(together.rfind("link - ", 0), 0u) << "it held no link of its own: " << together;
    EXPECT_EQ(field(together, "calls"), 3) << together;
    EXPECT_EQ(field(together, "most"), 1) << "one call a round: " << together;
    EXPECT_EQ(field(together, "ready"), 3) << together;

    // A client that destroys its link before it closes is still named by it.
    long ended = 0;
    {
        Client c(port());
        ASSERT_EQ(c.link("inst0", &ended), 0);
        EXPECT_EQ(c.query(ended, "*IDN?"), kIdn);
        ASSERT_EQ(c.unlink(ended), 0);
    }
    ASSERT_TRUE(eventually([&] { return lines().size() == 3; }));
    const std::string destroyed = lines()[2];
    EXPECT_EQ(destroyed.rfind("link " + std::to_string(ended) + " ", 0), 0u) << destroyed;
    EXPECT_EQ(field(destroyed, "calls"), 4) << "create_link, a write, a read, destroy_link: " << destroyed;
}

// Two connections with a call waiting in every round take turns at being answered first: the
// one first in the server's table is not served first in every round (its client, answered
// first, would then be ready for the next round more often than the other). The test drives
// the server's loop itself, one round at a time, so both calls wait in each round.
TEST(Vxi11LinkReport, ConnectionsReadyTogetherTakeTurnsAtBeingServedFirst) {
    const std::string path = ::testing::TempDir() + "vxi11_link_turns.txt";
    std::remove(path.c_str());
    setenv("OSC_VXI11_LINK_REPORT", path.c_str(), 1);
    Vxi11Server server;
    unsetenv("OSC_VXI11_LINK_REPORT");
    ASSERT_TRUE(server.start(false));
    const int round_ms = static_cast<int>(osc::test::ceiling(std::chrono::milliseconds(2000)).count());
    auto report = [&] {
        std::vector<std::string> out;
        std::ifstream f(path);
        for (std::string l; std::getline(f, l);)
            out.push_back(l);
        return out;
    };
    {
        RawSocket a(server.tcp_port()), b(server.tcp_port());
        ASSERT_GE(a.fd, 0);
        ASSERT_GE(b.fd, 0);
        for (int i = 0; i < 100 && server.connection_count() < 2; ++i)
            ASSERT_TRUE(server.serve_once(round_ms / 20));
        ASSERT_EQ(server.connection_count(), 2u);
        for (std::uint32_t round = 0; round < 9; ++round) {
            // Calls on a link no one holds: each is answered at once (invalid link).
            ASSERT_TRUE(vxi11_test::send_all(a.fd, vxi11_test::write_record(0x4000 + round, 99, "*IDN?")));
            ASSERT_TRUE(vxi11_test::send_all(b.fd, vxi11_test::write_record(0x5000 + round, 99, "*IDN?")));
            ASSERT_TRUE(server.serve_once(round_ms));
            ASSERT_EQ(reply_records(a.fd, 1).size(), 1u) << "round " << round;
            ASSERT_EQ(reply_records(b.fd, 1).size(), 1u) << "round " << round;
        }
    }
    for (int i = 0; i < 100 && report().size() < 2; ++i)
        ASSERT_TRUE(server.serve_once(round_ms / 20));
    const std::vector<std::string> lines = report();
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string& line : lines) {
        EXPECT_EQ(field(line, "calls"), 9) << line;
        EXPECT_EQ(field(line, "most"), 1) << line;
        EXPECT_GT(field(line, "place"), 0.0) << "served second in some rounds: " << line;
        EXPECT_LT(field(line, "place"), 1.0) << "served first in some rounds: " << line;
    }
    std::remove(path.c_str());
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
// further one refused while every link of the share is in use, and one unused for the idle
// limit ends. 16 UDP links asked for and abandoned leave every TCP slot; TCP links live as long
// as their connection.
TEST_F(Vxi11ServerTest, AbandonedUdpLinksLeaveTheTcpSlotsAndEndWhenIdle) {
    osc::ScopedFakeClock clock;
    std::vector<long> udp_lids;
    {
        Client udp(server_.udp_port(), true);
        std::vector<int> refused;
        for (int i = 0; i < VXI11_MAX_LINKS; ++i) {
            long lid = 0;
            const int e = udp.link("inst0", &lid);
            if (e == 0)
                udp_lids.push_back(lid);
            else
                refused.push_back(e);
            clock->advance_ms(1);
        }
        ASSERT_EQ(udp_lids.size(), static_cast<std::size_t>(VXI11_MAX_UDP_LINKS));
        EXPECT_EQ(refused, std::vector<int>(VXI11_MAX_LINKS - VXI11_MAX_UDP_LINKS, VXI11_OUT_OF_RESOURCES));
        EXPECT_EQ(server_.link_count(), static_cast<std::size_t>(VXI11_MAX_UDP_LINKS));
        EXPECT_EQ(udp.query(udp_lids.front(), "*IDN?"), kIdn) << "the oldest link was not taken over";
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

// A UDP client in use (an identification query every half second on its own link) while
// strangers ask for 200 UDP links over 20 s and abandon them: it keeps its link and every answer,
// the strangers get the rest of the share and then error 9, and the TCP share stays whole. Once
// the strangers' links have been idle past the limit, a new UDP link takes one of their places,
// never the one in use.
TEST_F(Vxi11ServerTest, UdpLinkInUseOutlastsStrangersTakingLinks) {
    osc::ScopedFakeClock clock;
    Client mine(server_.udp_port(), true);
    long lid = 0;
    ASSERT_EQ(mine.link("inst0", &lid), 0);
    Client strangers(server_.udp_port(), true);
    std::vector<std::string> answers;
    std::vector<int> granted, refused;
    for (int i = 0; i < 200; ++i) {
        long theirs = 0;
        const int e = strangers.link("inst0", &theirs);
        (e == 0 ? granted : refused).push_back(e);
        clock->advance_ms(100);
        if (i % 5 == 4)
            answers.push_back(mine.query(lid, "*IDN?"));
    }
    EXPECT_EQ(answers, std::vector<std::string>(40, kIdn)) << "the link in use kept answering";
    EXPECT_EQ(granted.size(), static_cast<std::size_t>(VXI11_MAX_UDP_LINKS - 1)) << "the rest of the share";
    EXPECT_EQ(refused, std::vector<int>(200 - (VXI11_MAX_UDP_LINKS - 1), VXI11_OUT_OF_RESOURCES));

    Client c(port());
    std::vector<long> tcp_lids;
    long tcp = 0;
    while (c.link("inst0", &tcp) == 0)
        tcp_lids.push_back(tcp);
    EXPECT_EQ(tcp_lids.size(), static_cast<std::size_t>(VXI11_MAX_LINKS));
    for (long t : tcp_lids)
        c.unlink(t);

    // The strangers' links go idle past the limit while the client in use keeps querying.
    for (std::int64_t t = 0; t <= VXI11_UDP_LINK_IDLE_MS; t += 500) {
        clock->advance_ms(500);
        ASSERT_EQ(mine.query(lid, "*IDN?"), kIdn) << t;
    }
    long theirs = 0;
    EXPECT_EQ(strangers.link("inst0", &theirs), 0) << "an idle link gave up its place";
    EXPECT_EQ(mine.query(lid, "*IDN?"), kIdn);
}

// A flood of UDP create_links, never destroyed, while a TCP client opens, uses and closes its
// links: the TCP client is never refused.
TEST_F(Vxi11ServerTest, UdpLinkFloodLeavesTcpClientsTheirLinks) {
    std::atomic<bool> flooding{true};
    std::atomic<int> udp_asked{0};
    std::thread flooder([&] {
        Client udp(server_.udp_port(), true);
        while (flooding.load()) {
            long lid = 0;
            const int e = udp.link("inst0", &lid);
            if (e == 0 || e == VXI11_OUT_OF_RESOURCES)
                ++udp_asked;
        }
    });
    ASSERT_TRUE(eventually([&] { return udp_asked.load() > VXI11_MAX_LINKS; }));
    Client c(port());
    std::vector<int> refused;
    // At least 50 rounds, and on until the flood has asked for the whole table twice more
    // meanwhile (a loaded machine may run the flooder seldom).
    const int flood_start = udp_asked.load();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int i = 0; i < 50 || (udp_asked.load() - flood_start <= 2 * VXI11_MAX_LINKS &&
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
    EXPECT_GT(udp_asked.load() - flood_start, 2 * VXI11_MAX_LINKS) << "the flood went on meanwhile";
    EXPECT_LE(server_.link_count(), static_cast<std::size_t>(VXI11_MAX_UDP_LINKS)) << "the flood kept to its share";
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
