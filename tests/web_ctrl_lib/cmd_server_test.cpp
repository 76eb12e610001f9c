// Session rules of the command service, driven through its request handler with stand-in
// connection handles and a fake clock.
#include "CmdControlServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "mono_clock.h"
#include "temp_root.h"
#include "web_password_hash.h"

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
        srv.set_cmd_callback([this](const std::string& req) {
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

const char kSuccess[] = "{\"reply_type\":\"login_res\",\"status\":\"success\"}";

} // namespace

TEST_F(Fixture, LoginWithQuotedPasswordAndWrongOne) {
    const auto a = conn();
    EXPECT_EQ(login("a", a, "bad"),
              "{\"reply_type\":\"login_res\",\"status\":\"failed\",\"reason\":\"user name or password is wrong\"}");
    EXPECT_EQ(srv.get_login_uuid(), "");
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

TEST_F(Fixture, DroppedLoginResumesOnlyWithinTenSeconds) {
    const auto a = conn();
    ASSERT_EQ(login("a", a), kSuccess);
    srv.connection_closed(a);
    EXPECT_EQ(srv.get_login_uuid(), "");
    clock->advance_ms(9000);
    req("ping", "a", conn());
    EXPECT_EQ(srv.get_login_uuid(), "a");

    srv.connection_closed(a);
    clock->advance_ms(10001);
    req("ping", "a", conn());
    EXPECT_EQ(srv.get_login_uuid(), "");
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
    std::filesystem::remove_all(root.host("/run/media/mmcblk0p7/oscillograph//webServer/static"));
    EXPECT_EQ(req("web_control_password_config", "a", a, nullptr, ",\"password\":\"x\""),
              "{\"reply_type\":\"web_control_password_config\",\"status\":\"failed\"}");
}
