// Session rules of the command service, driven through its request handler with stand-in
// connection handles and a fake clock.
#include "plugins/web_ctrl_lib/CmdControlServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/mono_clock.h"
#include "tests/support/temp_root.h"
#include "plugins/web_ctrl_lib/web_password_hash.h"

namespace {

struct Fixture : ::testing::Test {
    osc::test::TempRoot root;
    osc::ScopedFakeClock clock;
    CmdControlServer& srv = CmdControlServer::instance();
    std::vector<std::shared_ptr<void>> closed;
    std::vector<std::string> forwarded;

    void SetUp() override {
        root.write("/run/media/mmcblk0p7/oscillograph//webServer/static/.keep", "");
        srv.reset_sessions();
        srv.set_close_fn([this](const std::shared_ptr<void>& c) { closed.push_back(c); });
        srv.set_ask_fn(nullptr);
        srv.set_cmd_callback([this](const std::string& req, bool) {
            forwarded.push_back(req);
            return std::string("{\"app\":1}");
        });
        ASSERT_TRUE(web_password_file_write("pw\"1", false));
    }
    static std::shared_ptr<void> conn() { return std::make_shared<int>(0); }
    std::string req(const std::string& type, const std::string& uuid, const std::shared_ptr<void>& c,
                    bool* close = nullptr, const std::string& extra = "") {
        bool cl = false;
        const std::string r =
            srv.handleRequest("{\"req_type\":\"" + type + "\",\"uuid\":\"" + uuid + "\"" + extra + "}", c, &cl);
        if (close)
            *close = cl;
        return r;
    }
    std::string login(const std::string& uuid, const std::shared_ptr<void>& c, const std::string& pw = "pw\\\"1",
                      bool* close = nullptr) {
        return req("login", uuid, c, close, ",\"user_name\":\"admin\",\"password\":\"" + pw + "\"");
    }
};

const char kSuccess[] = "{\"reply_type\":\"login_res\",\"status\":\"success\",\"password_default\":false}";
const char kWrong[] =
    "{\"reply_type\":\"login_res\",\"status\":\"failed\",\"reason\":\"user name or password is wrong\"}";

} // namespace

TEST_F(Fixture, LoginWithQuotedPasswordAndWrongOne) {
    const auto a = conn();
    EXPECT_EQ(login("a", a, "bad"), kWrong);
    EXPECT_EQ(srv.get_login_uuid(), "");
    clock->advance_ms(CmdControlServer::kLoginDelayFirstMs);
    EXPECT_EQ(login("a", a), kSuccess);
    EXPECT_EQ(srv.get_login_uuid(), "a");
    // The file holds a hash, never the password itself.
    EXPECT_EQ(root.read(WEB_PASSWORD_FILE).find("pw\\\"1"), std::string::npos);
}

TEST_F(Fixture, GateBeforeAndWhileAnotherHoldsTheLogin) {
    const auto a = conn(), b = conn();
    bool close = false;
    // Without a login: application requests other than info/language_query get nothing,
    // SCPI commands included.
    EXPECT_EQ(req("KEY_Press", "a", a, &close), "");
    EXPECT_EQ(req("scpi_cmd", "a", a, &close, ",\"cmd\":\"*IDN?\""), "");
    EXPECT_FALSE(close);
    EXPECT_EQ(req("info", "a", a), "{\"app\":1}");
    EXPECT_EQ(forwarded.size(), 1u);

    ASSERT_EQ(login("a", a), kSuccess);
    EXPECT_EQ(req("scpi_cmd", "a", a), "{\"app\":1}");
    EXPECT_EQ(login("b", b, "pw\\\"1", &close),
              "{\"reply_type\":\"login_res\",\"status\":\"failed\",\"reason\":\"already login\"}");
    EXPECT_TRUE(close);
    EXPECT_EQ(req("scpi_cmd", "b", b, &close), "{\"reply_type\":\"login_res\",\"status\":\"failed\",\"reason\":\"already login\"}");
    EXPECT_TRUE(close);
    EXPECT_EQ(req("ping", "b", b, &close), "{\"reply_type\":\"pong\"}");
    EXPECT_FALSE(close);
    EXPECT_EQ(req("login_state", "b", b), "{\"reply_type\":\"login_state\",\"state\":\"0\"}");
    EXPECT_EQ(req("login_state", "a", a), "{\"reply_type\":\"login_state\",\"state\":\"1\"}");
    EXPECT_EQ(req("login_state", "zz", b), "{\"reply_type\":\"login_state\",\"state\":\"0\"}");
    EXPECT_EQ(req("web_control_password_remember", "a", a, nullptr, ",\"password_remember\":true"),
              "{\"reply_type\": \"No Response For: web_control_password_remember\"}");
    EXPECT_EQ(root.read(WEB_PASSWORD_REMEMBER_FILE), "{\"password_remember\":true}");
}

TEST_F(Fixture, FourthUuidDropsTheFirstSessionNotLoggedIn) {
    const auto a = conn(), b = conn(), c = conn(), d = conn();
    ASSERT_EQ(login("c", c), kSuccess);
    req("ping", "a", a);
    req("ping", "b", b);
    EXPECT_EQ(req("ping", "d", d), "{\"reply_type\":\"pong\"}");
    // "a" was dropped: its next ping creates it again, dropping "b".
    EXPECT_EQ(req("ping", "a", a), "{\"reply_type\":\"pong\"}");
    EXPECT_EQ(srv.get_login_uuid(), "c");
}

TEST_F(Fixture, SilentLoginIsClosedAndMustLogInAgain) {
    const auto a = conn();
    ASSERT_EQ(login("a", a), kSuccess);
    clock->advance_ms(3000);
    srv.checkSessionTimeout();
    EXPECT_TRUE(closed.empty());
    clock->advance_ms(2000);
    srv.checkSessionTimeout();
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0], a);
    EXPECT_EQ(srv.get_login_uuid(), "");
    srv.connection_closed(a);
    EXPECT_EQ(req("ping", "a", conn()), "{\"reply_type\":\"pong\"}");
    EXPECT_EQ(srv.get_login_uuid(), "");
}

// A page too busy to send its pings (a slow browser, a loaded machine) keeps its login while
// its browser answers the server's ask; a client that no longer answers loses it.
TEST_F(Fixture, SilentLoginIsAskedAndKeptWhileItsClientAnswers) {
    std::vector<std::shared_ptr<void>> asked;
    srv.set_ask_fn([&asked](const std::shared_ptr<void>& c) { asked.push_back(c); });
    const auto a = conn();
    ASSERT_EQ(login("a", a), kSuccess);

    // Ten seconds without a ping, each ask answered at once: the login stays.
    for (int tick = 0; tick < 4; ++tick) {
        clock->advance_ms(3000);
        srv.checkSessionTimeout();
        if (!asked.empty() && asked.back() == a)
            srv.connection_answered(a);
    }
    EXPECT_TRUE(closed.empty());
    EXPECT_EQ(srv.get_login_uuid(), "a");
    ASSERT_GE(asked.size(), 2u);

    // The pings come back: no more asks.
    EXPECT_EQ(req("ping", "a", a), "{\"reply_type\":\"pong\"}");
    const std::size_t asks = asked.size();
    clock->advance_ms(3000);
    srv.checkSessionTimeout();
    EXPECT_EQ(asked.size(), asks);

    // Silent again and the ask goes unanswered: closed once the answer is overdue, not before.
    clock->advance_ms(2000);
    srv.checkSessionTimeout();
    ASSERT_EQ(asked.size(), asks + 1);
    clock->advance_ms(CmdControlServer::kAskAnswerMs);
    srv.checkSessionTimeout();
    EXPECT_TRUE(closed.empty());
    EXPECT_EQ(srv.get_login_uuid(), "a");
    clock->advance_ms(1);
    srv.checkSessionTimeout();
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0], a);
    EXPECT_EQ(srv.get_login_uuid(), "");

    // A login whose connection is gone has nobody to ask: closed at once.
    const auto b = conn();
    srv.connection_closed(a);
    ASSERT_EQ(login("b", b), kSuccess);
    asked.clear();
    {
        const auto c = conn(); // dropped at the end of the block
        srv.connection_closed(b);
        ASSERT_EQ(login("c", c), kSuccess);
    }
    clock->advance_ms(5000);
    srv.checkSessionTimeout();
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(srv.get_login_uuid(), "");
}

TEST_F(Fixture, DroppedLoginResumesOnlyWithinTenSeconds) {
    const auto a = conn();
    ASSERT_EQ(login("a", a), kSuccess);
    srv.connection_closed(a);
    EXPECT_EQ(srv.get_login_uuid(), "");
    clock->advance_ms(9000);
    const auto back = conn();
    req("ping", "a", back);
    EXPECT_EQ(srv.get_login_uuid(), "a");

    srv.connection_closed(back);
    clock->advance_ms(10001);
    req("ping", "a", conn());
    EXPECT_EQ(srv.get_login_uuid(), "");
}

// A page that comes back (reloaded, or its connection dropped) holds its login on its new
// connection: that one is asked when the login falls silent, and its close ends the login.
TEST_F(Fixture, ALoginThatComesBackOnANewConnectionLivesOnThatConnection) {
    const struct {
        const char* way;
        bool password;
    } ways[] = {{"logs in again", true}, {"resumes within the window", false}};
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        srv.reset_sessions();
        closed.clear();
        std::vector<std::shared_ptr<void>> asked;
        srv.set_ask_fn([&asked](const std::shared_ptr<void>& c) { asked.push_back(c); });
        {
            const auto first = conn();
            ASSERT_EQ(login("a", first), kSuccess);
            srv.connection_closed(first);
        } // the first connection is gone
        const auto again = conn();
        if (w.password)
            ASSERT_EQ(login("a", again), kSuccess);
        else
            ASSERT_EQ(req("ping", "a", again), "{\"reply_type\":\"pong\"}");
        ASSERT_EQ(srv.get_login_uuid(), "a");

        // Silent: asked on the new connection, and kept while it answers.
        clock->advance_ms(4000);
        srv.checkSessionTimeout();
        EXPECT_EQ(asked, std::vector<std::shared_ptr<void>>{again});
        srv.connection_answered(again);
        clock->advance_ms(CmdControlServer::kAskAnswerMs + 1000);
        srv.checkSessionTimeout();
        EXPECT_EQ(srv.get_login_uuid(), "a");
        EXPECT_TRUE(closed.empty());

        // Silent and unanswered: the new connection is the one closed.
        clock->advance_ms(CmdControlServer::kAskAnswerMs + 1000);
        srv.checkSessionTimeout();
        EXPECT_EQ(srv.get_login_uuid(), "");
        EXPECT_EQ(closed, std::vector<std::shared_ptr<void>>{again});

        // Logged in again on it, its close ends the login.
        ASSERT_EQ(login("a", again), kSuccess);
        srv.connection_closed(again);
        EXPECT_EQ(srv.get_login_uuid(), "");
    }
}

TEST_F(Fixture, MalformedRequestsGetNoReplyOrThrowForThePrintout) {
    bool close = false;
    EXPECT_EQ(srv.handleRequest("{not json", conn(), &close), "");
    EXPECT_ANY_THROW(srv.handleRequest("{\"req_type\":1,\"uuid\":\"a\"}", conn(), &close));
    EXPECT_ANY_THROW(srv.handleRequest("[1]", conn(), &close));
}

TEST_F(Fixture, PasswordChangeReportsAFileThatCannotBeWritten) {
    const auto a = conn();
    ASSERT_EQ(login("a", a), kSuccess);
    EXPECT_EQ(req("web_control_password_config", "a", a, nullptr, ",\"password\":\"n\\\"ew\""),
              "{\"reply_type\":\"web_control_password_config\",\"status\":\"success\"}");
    EXPECT_EQ(root.read(WEB_PASSWORD_REMEMBER_FILE), "{\"password_remember\":false}");
    EXPECT_EQ(login("a", a, "n\\\"ew"), kSuccess);
    // password.json as a link to a file outside the instrument's files: refused, the
    // outside file untouched, the failure reported.
    const std::string outside = root.path() + "-outside";
    { std::ofstream(outside) << "outside"; }
    std::filesystem::remove(root.host(WEB_PASSWORD_FILE));
    std::filesystem::create_symlink(outside, root.host(WEB_PASSWORD_FILE));
    EXPECT_EQ(req("web_control_password_config", "a", a, nullptr, ",\"password\":\"x\""),
              "{\"reply_type\":\"web_control_password_config\",\"status\":\"failed\"}");
    std::ifstream in(outside);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "outside");
    std::filesystem::remove(outside);
}

TEST_F(Fixture, AnEmptyNewPasswordIsRefusedAndTheOldOneStays) {
    const auto a = conn();
    ASSERT_EQ(login("a", a), kSuccess);
    EXPECT_EQ(req("web_control_password_config", "a", a, nullptr, ",\"password\":\"\""),
              "{\"reply_type\":\"web_control_password_config\",\"status\":\"failed\"}");
    EXPECT_EQ(login("a", a), kSuccess);
}

// The application is told whether a request comes from the client holding the login, and
// that client's connection leaves the share of connections without it.
TEST_F(Fixture, TheOwnersRequestsAndConnectionAreKnownAsSuch) {
    std::vector<bool> owner_flags;
    srv.set_cmd_callback([&owner_flags](const std::string&, bool logged_in) {
        owner_flags.push_back(logged_in);
        return std::string("{}");
    });
    const auto a = conn(), b = conn();
    ASSERT_TRUE(srv.connections().accept(a, "10.0.0.1", osc::mono_ms()));
    ASSERT_TRUE(srv.connections().accept(b, "10.0.0.2", osc::mono_ms()));
    req("info", "a", a);
    ASSERT_EQ(login("a", a), kSuccess);
    req("info", "a", a);
    req("info", "b", b);
    EXPECT_EQ(owner_flags, (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(srv.connections().trusted(a));
    EXPECT_FALSE(srv.connections().trusted(b));
}

TEST_F(Fixture, LoginWithoutAPasswordFileIsRefusedAloud) {
    std::filesystem::remove(root.host(WEB_PASSWORD_FILE));
    const std::string unavailable =
        "{\"reply_type\":\"login_res\",\"status\":\"failed\",\"reason\":\"password file unavailable\"}";
    EXPECT_EQ(login("a", conn()), unavailable);
    root.write(WEB_PASSWORD_FILE, "{\"user_name\":\"admin\",\"password\":");
    EXPECT_EQ(login("a", conn()), unavailable);
    EXPECT_EQ(srv.get_login_uuid(), "");
}

// Requests that read one way at the gate and another in the application handlers (which look
// member names up regardless of letter case, first match) are refused whole: nothing reaches
// the application and nobody is logged in.
TEST_F(Fixture, AmbiguousRequestsNeverPassTheGate) {
    const char* bypass[] = {
        R"({"REQ_TYPE":"scpi_cmd","req_type":"info","uuid":"x","cmd":":TRIG1:POS 0.61"})",
        R"({"req_type":"info","REQ_TYPE":"scpi_cmd","uuid":"x","cmd":":SYSTem:CLEar"})",
        R"({"req_type":"scpi_cmd","req_type":"info","uuid":"x","cmd":":SYSTem:CLEar"})",
        R"({"Req_Type":"frp_config","req_type":"ping","uuid":"x","frp_server_ip":"203.0.113.9"})",
        R"({"req_type\u0000":"scpi_cmd","req_type":"info","uuid":"x","cmd":"*RST"})",
        R"({"req_type":"info","uuid":"x","UUID":"y","cmd":"*RST"})",
        R"({"req_type":"info","uuid":"x","cmd":"*IDN?","CMD":":SYSTem:CLEar"})",
    };
    for (const char* r : bypass) {
        bool close = false;
        EXPECT_THROW(srv.handleRequest(r, conn(), &close), std::invalid_argument) << r;
    }
    const char* not_json[] = {
        R"({"req_type":"info","uuid":"x"}{"req_type":"scpi_cmd","uuid":"x","cmd":"*RST"})",
        R"({"req_type":"info","uuid":"x",})",
    };
    for (const char* r : not_json) {
        bool close = false;
        EXPECT_EQ(srv.handleRequest(r, conn(), &close), "") << r;
    }
    EXPECT_TRUE(forwarded.empty());
    EXPECT_EQ(srv.get_login_uuid(), "");
    // An unambiguous request reaches the application as the gate read it.
    EXPECT_EQ(req("info", "x", conn(), nullptr, ",\"Cmd\":\"a\\u0041\""), "{\"app\":1}");
    ASSERT_EQ(forwarded.size(), 1u);
    EXPECT_EQ(forwarded[0], "{\"req_type\":\"info\",\"uuid\":\"x\",\"Cmd\":\"aA\"}");
}

TEST_F(Fixture, FailedLoginsDelayTheNextLoginOfTheSameAddress) {
    const std::int64_t expected[] = {100, 200, 400, 800, 1000, 1000};
    for (unsigned f = 1; f <= 6; ++f)
        EXPECT_EQ(CmdControlServer::login_delay_ms(f), expected[f - 1]) << f;

    const auto a = conn();
    bool close = false;
    std::int64_t retry = 0;
    const std::string bad = R"({"req_type":"login","uuid":"a","user_name":"admin","password":"bad"})";
    const std::string good = R"({"req_type":"login","uuid":"a","user_name":"admin","password":"pw\"1"})";
    EXPECT_EQ(srv.handleRequest(bad, a, &close, "10.0.0.1", &retry), kWrong);
    EXPECT_EQ(retry, 0);
    // Within the delay even the right password is not looked at.
    EXPECT_EQ(srv.handleRequest(good, a, &close, "10.0.0.1", &retry), "");
    EXPECT_EQ(retry, 100);
    EXPECT_EQ(srv.get_login_uuid(), "");
    // Another address is not held back.
    EXPECT_EQ(srv.login_wait_ms("10.0.0.2"), 0);
    clock->advance_ms(100);
    EXPECT_EQ(srv.handleRequest(bad, a, &close, "10.0.0.1", &retry), kWrong);
    EXPECT_EQ(srv.login_wait_ms("10.0.0.1"), 200);
    clock->advance_ms(200);
    EXPECT_EQ(srv.handleRequest(good, a, &close, "10.0.0.1", &retry), kSuccess);
    // A success forgets the failures.
    EXPECT_EQ(srv.login_wait_ms("10.0.0.1"), 0);
}

TEST(WebConnectionsTable, CountsFromAcceptPerAddressAndInAll) {
    using T = WebConnections;
    T t;
    std::vector<std::shared_ptr<void>> keep;
    auto fresh = [&keep] {
        keep.push_back(std::make_shared<int>(0));
        return keep.back();
    };
    // One address: its share of connections without the login, then the newest is shed.
    for (std::size_t i = 0; i < T::kMaxUntrustedPerAddress; ++i)
        ASSERT_TRUE(t.accept(fresh(), "10.0.0.1", 0));
    EXPECT_FALSE(t.accept(fresh(), "10.0.0.1", 0));
    // Logged in, they leave that share; the address's own cap still holds.
    for (std::size_t i = 0; i < T::kMaxUntrustedPerAddress; ++i)
        t.trust(keep[i]);
    keep.resize(T::kMaxUntrustedPerAddress);
    for (std::size_t i = T::kMaxUntrustedPerAddress; i < T::kMaxPerAddress; ++i)
        ASSERT_TRUE(t.accept(fresh(), "10.0.0.1", 0));
    EXPECT_FALSE(t.accept(fresh(), "10.0.0.1", 0));
    // The share of all connections without the login: full, the newest is shed while
    // everyone is within the grace.
    for (std::size_t i = 0; i < T::kMaxUntrusted - (T::kMaxPerAddress - T::kMaxUntrustedPerAddress); ++i)
        ASSERT_TRUE(t.accept(fresh(), "10.0.3." + std::to_string(i), 0));
    EXPECT_EQ(t.untrusted(), T::kMaxUntrusted);
    auto other = fresh();
    EXPECT_FALSE(t.accept(other, "10.0.0.2", T::kLoginGraceMs - 1));
    // Connections that showed the login leave the share; counted in all still.
    for (const auto& c : keep)
        if (c != other)
            t.trust(c);
    EXPECT_EQ(t.untrusted(), 0u);
    std::size_t peer = 2;
    while (t.size() < T::kMaxConnections) {
        auto c = fresh();
        ASSERT_TRUE(t.accept(c, "10.0.1." + std::to_string(peer++), 0));
        t.trust(c);
    }
    EXPECT_FALSE(t.accept(fresh(), "10.0.2.1", 0));
    // A closed connection makes room, and so does one gone without its close.
    t.remove(keep[0]);
    EXPECT_TRUE(t.accept(fresh(), "10.0.2.1", 0));
    EXPECT_FALSE(t.accept(fresh(), "10.0.2.2", 0));
    keep[1].reset();
    EXPECT_TRUE(t.accept(fresh(), "10.0.2.2", 0));
    EXPECT_EQ(t.size(), T::kMaxConnections);
}

TEST(WebConnectionsTable, ACrowdWithoutLoginMakesRoomForTheOwner) {
    using T = WebConnections;
    T t;
    std::vector<std::shared_ptr<void>> crowd;
    for (std::size_t i = 0; i < T::kMaxUntrusted; ++i) {
        crowd.push_back(std::make_shared<int>(0));
        ASSERT_TRUE(t.accept(crowd.back(), "10.0.0." + std::to_string(i), static_cast<std::int64_t>(i)));
        ASSERT_TRUE(t.admit(crowd.back(), static_cast<std::int64_t>(i)));  // a client's handshake
    }
    std::shared_ptr<void> evicted;
    auto owner = std::make_shared<int>(0);
    // Within the grace nobody is pushed out.
    EXPECT_FALSE(t.accept(owner, "10.9.9.9", T::kLoginGraceMs - 1, &evicted));
    EXPECT_FALSE(evicted);
    // Past it the oldest one makes room, and the newcomer is safe for its own grace.
    const std::int64_t now = T::kLoginGraceMs + 5;
    EXPECT_TRUE(t.accept(owner, "10.9.9.9", now, &evicted));
    EXPECT_EQ(evicted, crowd[0]);
    EXPECT_TRUE(t.admit(owner, now));
    auto next = std::make_shared<int>(0);
    EXPECT_TRUE(t.accept(next, "10.9.9.8", now, &evicted));
    EXPECT_EQ(evicted, crowd[1]);
    EXPECT_EQ(t.untrusted(), T::kMaxUntrusted);
    t.trust(owner);
    EXPECT_FALSE(t.admit(crowd[0], now)) << "a connection being pushed out gets no handshake";
    EXPECT_TRUE(t.admit(owner, now));
}

TEST(WebConnectionsTable, AFewAddressesThatKeepOpeningCannotShutOutASingleOne) {
    using T = WebConnections;
    T t;
    // Two addresses fill the share of all with connections they keep renewing, so that every
    // one is within its grace whenever the owner's page opens its connection.
    std::vector<std::shared_ptr<void>> flood;
    for (const char* addr : {"10.0.0.2", "10.0.0.3"})
        for (std::size_t i = 0; i < T::kMaxUntrustedPerAddress; ++i) {
            flood.push_back(std::make_shared<int>(0));
            ASSERT_TRUE(t.accept(flood.back(), addr, static_cast<std::int64_t>(flood.size())));
            ASSERT_TRUE(t.admit(flood.back(), static_cast<std::int64_t>(flood.size())));
        }
    ASSERT_EQ(t.untrusted(), T::kMaxUntrusted);
    const std::int64_t now = T::kLoginGraceMs - 1;
    std::shared_ptr<void> evicted;
    auto page = std::make_shared<int>(0), pictures = std::make_shared<int>(0);
    EXPECT_TRUE(t.accept(page, "10.9.9.9", now, &evicted));
    EXPECT_EQ(evicted, flood[0]) << "the oldest of the address holding the most";
    EXPECT_TRUE(t.admit(page, now));
    // The flood address that gave one up holds one less than the other and wins nothing back.
    EXPECT_FALSE(t.accept(std::make_shared<int>(0), "10.0.0.2", now, &evicted));
    EXPECT_FALSE(evicted);
    // The page's second connection (its pictures) gets in too, from the fuller address.
    EXPECT_TRUE(t.accept(pictures, "10.9.9.9", now, &evicted));
    EXPECT_EQ(evicted, flood[T::kMaxUntrustedPerAddress]);
    EXPECT_EQ(t.untrusted(), T::kMaxUntrusted);
    EXPECT_TRUE(t.admit(page, now));
    EXPECT_TRUE(t.admit(pictures, now));
}

// Hundreds of addresses, each holding one connection at a time and opening a new one as soon
// as one of its own is closed or refused, a newcomer every millisecond: the share of connections
// without the login is full of young ones at every moment, and no address holds more than the
// owner's would. The owner's page, from an address that has left nothing behind, gets in at
// once, and the flood cannot push it out before it has shown the login.
TEST(WebConnectionsTable, ManyAddressesThatKeepOpeningCannotShutOutTheOwner) {
    using T = WebConnections;
    T t;
    std::map<std::string, std::shared_ptr<void>> held;
    std::int64_t now = 0;
    std::size_t next = 0;
    auto flood_step = [&] {
        const std::string addr = "10.1." + std::to_string(next % 500 / 250) + "." + std::to_string(next % 250);
        ++next;
        ++now;
        if (held.count(addr))
            return;
        auto c = std::make_shared<int>(0);
        std::shared_ptr<void> evicted;
        if (t.accept(c, addr, now, &evicted))
            held[addr] = c;
        if (evicted) {
            t.remove(evicted);
            for (auto it = held.begin(); it != held.end(); ++it)
                if (it->second == evicted) {
                    held.erase(it);
                    break;
                }
        }
    };
    for (int i = 0; i < 5000; ++i)
        flood_step();
    ASSERT_EQ(t.untrusted(), T::kMaxUntrusted);
    EXPECT_EQ(t.strikes("10.9.9.9", now), 0.0);

    auto page = std::make_shared<int>(0);
    std::shared_ptr<void> evicted;
    EXPECT_TRUE(t.accept(page, "10.9.9.9", now, &evicted)) << "the owner gets in at once";
    ASSERT_TRUE(evicted);
    t.remove(evicted);
    for (auto it = held.begin(); it != held.end(); ++it)
        if (it->second == evicted) {
            held.erase(it);
            break;
        }
    EXPECT_TRUE(t.admit(page, now)) << "its handshake";
    for (int i = 0; i < 1000; ++i)
        flood_step();
    EXPECT_TRUE(t.admit(page, now)) << "not pushed out before its login";
    t.trust(page);
    EXPECT_TRUE(t.trusted(page));
    // Its page's picture connection, and a second page, get in the same way.
    auto pictures = std::make_shared<int>(0);
    EXPECT_TRUE(t.accept(pictures, "10.9.9.9", now, &evicted));
}

// A half-open flood from 5,000 addresses, each new and holding one connection that never begins
// its handshake, renewed as soon as it is pushed out: no record tells the flood's addresses from
// a client's, and every connection is young. An owner from an address never seen gets in at his
// first try each time, and his connection, once its handshake has begun, is not pushed out
// before his login, however many of the flood's arrive meanwhile.
TEST(WebConnectionsTable, AHalfOpenFloodFromThousandsOfAddressesLeavesTheOwnerIn) {
    using T = WebConnections;
    T t;
    std::map<std::string, std::shared_ptr<void>> held;
    std::int64_t now = 0;
    std::size_t next = 0;
    auto forget = [&](const std::shared_ptr<void>& gone) {
        t.remove(gone);
        for (auto it = held.begin(); it != held.end(); ++it)
            if (it->second == gone) {
                held.erase(it);
                break;
            }
    };
    auto flood_step = [&] {
        const std::size_t i = next++ % 5000;
        const std::string addr = "10.2." + std::to_string(i / 250) + "." + std::to_string(i % 250);
        ++now;
        if (held.count(addr))
            return;
        auto c = std::make_shared<int>(0);
        std::shared_ptr<void> evicted;
        if (t.accept(c, addr, now, &evicted))
            held[addr] = c;
        if (evicted)
            forget(evicted);
    };
    for (int i = 0; i < 3000; ++i)
        flood_step();
    ASSERT_EQ(t.untrusted(), T::kMaxUntrusted);
    int logged_in = 0;
    for (int attempt = 0; attempt < 10; ++attempt) {
        SCOPED_TRACE(attempt);
        const std::string owner = "10.9.9." + std::to_string(attempt);
        auto page = std::make_shared<int>(0);
        std::shared_ptr<void> evicted;
        const bool in = t.accept(page, owner, now, &evicted);
        if (evicted)
            forget(evicted);
        for (int i = 0; i < 3; ++i)  // the flood goes on while the page's handshake travels
            flood_step();
        if (!in || !t.admit(page, now))
            continue;
        for (int i = 0; i < 200; ++i)  // and while its login is checked
            flood_step();
        if (!t.trusted(page) && t.admit(page, now)) {
            t.trust(page);
            ++logged_in;
            // The page's picture connection, slow to begin its handshake on a loaded machine,
            // is not pushed out by the flood: its address showed the login.
            auto pictures = std::make_shared<int>(0);
            EXPECT_TRUE(t.accept(pictures, owner, now, &evicted));
            if (evicted)
                forget(evicted);
            for (int i = 0; i < 200; ++i)
                flood_step();
            EXPECT_TRUE(t.admit(pictures, now));
            t.remove(pictures);
        }
        t.remove(page);
        for (int i = 0; i < 500; ++i)
            flood_step();
    }
    EXPECT_EQ(logged_in, 10);
}

// A flood that has only just begun: the share is full of young connections whose addresses have
// left nothing behind yet. A stranger waits for the grace to pass; the owner's address, known by
// an earlier login, gets in at once, and its connections do not count against it when they leave.
TEST(WebConnectionsTable, AnAddressThatShowedTheLoginGetsInAtOnce) {
    using T = WebConnections;
    T t;
    auto earlier = std::make_shared<int>(0);
    ASSERT_TRUE(t.accept(earlier, "10.9.9.9", 0));
    t.trust(earlier);
    t.remove(earlier);
    std::vector<std::shared_ptr<void>> flood;
    for (std::size_t i = 0; i < T::kMaxUntrusted; ++i) {
        flood.push_back(std::make_shared<int>(0));
        ASSERT_TRUE(t.accept(flood.back(), "10.1.0." + std::to_string(i), 100 + static_cast<std::int64_t>(i)));
        ASSERT_TRUE(t.admit(flood.back(), 100 + static_cast<std::int64_t>(i)));  // their handshakes began
    }
    const std::int64_t now = 200;
    std::shared_ptr<void> evicted;
    EXPECT_FALSE(t.accept(std::make_shared<int>(0), "10.2.0.1", now, &evicted)) << "a stranger waits";
    auto page = std::make_shared<int>(0);
    EXPECT_TRUE(t.accept(page, "10.9.9.9", now, &evicted));
    EXPECT_EQ(evicted, flood[0]);
    t.remove(page); // the page reloaded before its login: no mark against the owner's address
    EXPECT_EQ(t.strikes("10.9.9.9", now), 0.0);
    EXPECT_TRUE(t.accept(std::make_shared<int>(0), "10.9.9.9", now + 1, &evicted));
}

TEST(WebConnectionsTable, LoginDeadlineAndSilence) {
    using T = WebConnections;
    T t;
    auto owner = std::make_shared<int>(0), guest = std::make_shared<int>(0), trying = std::make_shared<int>(0),
         quiet = std::make_shared<int>(0);
    for (const auto& c : {owner, guest, trying, quiet})
        ASSERT_TRUE(t.accept(c, "10.0.0.1", 0));
    t.trust(owner);
    t.trust(quiet);
    const std::int64_t late = T::kLoginDeadlineMs + 1;
    t.touch(owner, late);
    t.touch(guest, late); // pinging without the login does not keep the connection
    t.attempt(trying, 2000); // a login attempt (perhaps held by the login delay) restarts the deadline
    auto has = [](const std::vector<std::shared_ptr<void>>& v, const std::shared_ptr<void>& c) {
        return std::find(v.begin(), v.end(), c) != v.end();
    };
    EXPECT_EQ(t.idle(late), std::vector<std::shared_ptr<void>>{guest});
    const auto later = t.idle(2000 + T::kLoginDeadlineMs + 1);
    EXPECT_TRUE(has(later, trying));
    EXPECT_FALSE(has(later, owner));
    // Silence closes any connection, the owner's too.
    const auto closing = t.idle(T::kIdleCloseMs + 1);
    EXPECT_TRUE(has(closing, quiet));
    EXPECT_FALSE(has(closing, owner));
}

TEST(WebConnectionsTable, ANewConnectionWhereAGoneOneWasIsAStranger) {
    using T = WebConnections;
    // Two connections at one address, one after the other: the first is gone without its close
    // notice, and the second is allocated where it was.
    int place = 0;
    auto at_place = [&place] { return std::shared_ptr<void>(std::make_shared<int>(0), &place); };
    struct Case {
        const char* what;
        bool trust_first, idle_first;
    };
    for (const Case& c : {Case{"the first had logged in", true, false}, Case{"the first was being closed", false, true}}) {
        SCOPED_TRACE(c.what);
        T t;
        auto first = at_place();
        ASSERT_TRUE(t.accept(first, "10.0.0.1", 0));
        if (c.trust_first)
            t.trust(first);
        if (c.idle_first)
            ASSERT_EQ(t.idle(T::kIdleCloseMs + 1).size(), 1u);
        first.reset();
        auto second = at_place();
        ASSERT_EQ(second.get(), &place);
        // Taken as new: without the login, counted, with a deadline of its own.
        EXPECT_TRUE(t.accept(second, "10.0.0.2", T::kIdleCloseMs + 2));
        EXPECT_TRUE(t.admit(second, T::kIdleCloseMs + 2));
        EXPECT_FALSE(t.trusted(second));
        EXPECT_EQ(t.untrusted(), 1u);
        EXPECT_EQ(t.idle(T::kIdleCloseMs + 3).size(), 0u);
    }
}
