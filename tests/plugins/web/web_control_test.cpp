#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/plugins/scpi/scpi_test_table.h"
#include "tests/support/temp_root.h"
#include "plugins/web/web_cmd.h"
#include "plugins/web/web_control.h"
#include "plugins/web_ctrl_lib/web_password_hash.h"
#include "board/api/utility_network_control.h"


namespace {

struct WebFiles : ::testing::Test {
    osc::test::TempRoot root;
    void SetUp() override {
        root.write("/run/media/mmcblk0p7/oscillograph//webServer/static/.keep", "");
        root.write(std::string(WEB_FRP_DIR) + ".keep", "");
    }
};

} // namespace

TEST_F(WebFiles, StartupCheckRepairsOrKeepsThePasswordFile) {
    // No file: the device default goes in, hashed, flagged default.
    web_password_check();
    const std::string stored = web_password_read();
    EXPECT_TRUE(web_password_is_default());
    EXPECT_TRUE(web_password_matches(web_default_password(), stored));
    EXPECT_EQ(root.read(WEB_PASSWORD_FILE).find(web_default_password()), std::string::npos);
    // Unchanged on the next start.
    web_password_check();
    EXPECT_EQ(web_password_read(), stored);

    // The user's own password survives.
    ASSERT_TRUE(web_password_file_write("mine", false));
    const std::string mine = web_password_read();
    web_password_check();
    EXPECT_EQ(web_password_read(), mine);
    EXPECT_FALSE(web_password_is_default());

    // A stale default is replaced; "default" before "password" reads as nothing and is reset.
    ASSERT_TRUE(web_password_file_write("old", true));
    web_password_check();
    EXPECT_TRUE(web_password_matches(web_default_password(), web_password_read()));
    root.write(WEB_PASSWORD_FILE, "{\"default\": false, \"password\":\"x\"}");
    EXPECT_EQ(web_password_read(), "");
    web_password_check();
    EXPECT_TRUE(web_password_is_default());
}

TEST_F(WebFiles, TunnelFilesRoundTripAndRefuseBadTexts) {
    FrpConfig cfg{"relay.example.net", "9000", "9002", "9001"};
    ASSERT_TRUE(frp_config_write(cfg));
    const std::string ini = root.read(WEB_FRPC_INI);
    EXPECT_NE(ini.find("[9000]\ntype = tcp\nlocal_ip = 127.0.0.1\nlocal_port = 80\nremote_port = 9000\n"),
              std::string::npos);
    EXPECT_NE(ini.find("token = fawn@5807\n"), std::string::npos);
    EXPECT_EQ(root.read(WEB_CONFIG_JSON),
              "{\n\t\"show_material_download_page\":\tfalse,\n\t\"proxy_web_port\":\t9000,\n\t\"proxy_pic_port\":\t9002,"
              "\n\t\"proxy_ctrl_port\":\t9001,\n\t\"pic_port\":\t9002,\n\t\"ctrl_port\":\t9001\n}");
    const FrpConfig back = _GetFrpConfig();
    EXPECT_EQ(back.server_addr, cfg.server_addr);
    EXPECT_EQ(back.web_port, "9000");
    EXPECT_EQ(back.pic_port, "9002");
    EXPECT_EQ(back.ctrl_port, "9001");

    const FrpConfig bad[] = {{"h", "abc", "1", "2"},       {"h", "9000\n[x]", "1", "2"}, {"h", "0", "1", "2"},
                             {"h", "65536", "1", "2"},     {"h", " 80", "1", "2"},       {"a b", "1", "2", "3"},
                             {"x\ntoken = y", "1", "2", "3"}, {"", "1", "2", "3"}};
    for (const auto& b : bad) {
        EXPECT_FALSE(frp_config_write(b)) << b.server_addr << "/" << b.web_port;
        EXPECT_EQ(root.read(WEB_FRPC_INI), ini);
    }

    // A file that cannot be written is reported, not passed off as success.
    std::filesystem::remove_all(root.host("/run/media/mmcblk0p7/oscillograph//webServer/static"));
    root.write("/run/media/mmcblk0p7/oscillograph//webServer/static", "a file where the folder belongs");
    EXPECT_FALSE(frp_config_write(cfg));

    root.write(WEB_FRPC_INI, std::string(299, '#'));
    const FrpConfig damaged = _GetFrpConfig();
    EXPECT_EQ(damaged.server_addr, "0.0.0.0");
    EXPECT_EQ(damaged.web_port + damaged.pic_port + damaged.ctrl_port, "000");
}

TEST(WebFreshRoot, StartupCheckCreatesTheWebFolder) {
    osc::test::TempRoot root;
    web_password_check();
    EXPECT_TRUE(web_password_is_default());
    EXPECT_TRUE(web_password_matches(web_default_password(), web_password_read()));
}

TEST_F(WebFiles, StartupCheckRepairsOldAndDamagedPasswordFiles) {
    struct Case {
        const char* file;
        const char* log;           // the line the start-up check prints
        const char* password;      // the password that logs in afterwards
        bool is_default;
    };
    const std::string def = web_default_password();
    const Case cases[] = {
        // An older firmware's plain-text password is kept, now as a hash.
        {"{\r\n    \"user_name\":\"admin\",\r\n    \"password\":\"old pw\",\r\n    \"default\": false\r\n}",
         "plain password", "old pw", false},
        {"{\"user_name\":\"admin\",\"password\":\"old pw\",\"default\":false}", "plain password", "old pw", false},
        // Damaged files go back to the device default.
        {"{\"user_name\":\"admin\",\"password\":\"$6$x$y\",\"default\": false", "damaged", nullptr, true},
        {"{\"password\":\"$6$x$y\",\"default\": false}", "damaged", nullptr, true},
    };
    for (const Case& c : cases) {
        root.write(WEB_PASSWORD_FILE, c.file);
        testing::internal::CaptureStdout();
        web_password_check();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(c.log), std::string::npos) << c.file << "\n" << out;
        EXPECT_TRUE(web_password_matches(c.password ? c.password : def, web_password_read())) << c.file;
        EXPECT_EQ(web_password_is_default(), c.is_default) << c.file;
    }
    // A plain-text default that is the device's own stays the default, hashed.
    root.write(WEB_PASSWORD_FILE, "{\"user_name\":\"admin\",\"password\":\"" + def + "\",\"default\": true}");
    web_password_check();
    EXPECT_TRUE(web_password_is_default());
    EXPECT_TRUE(web_password_matches(def, web_password_read()));
}

TEST_F(WebFiles, StartupCheckNeverWritesThroughALinkOutOfTheRoot) {
    const std::string outside = root.path() + "-outside.json";
    { std::ofstream(outside) << "{\"user_name\":\"admin\",\"password\":\"$6$x$y\",\"default\": true}"; }
    std::filesystem::create_symlink(outside, root.host(WEB_PASSWORD_FILE));
    testing::internal::CaptureStdout();
    web_password_check();
    const std::string out = testing::internal::GetCapturedStdout();
    std::ifstream in(outside);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
              "{\"user_name\":\"admin\",\"password\":\"$6$x$y\",\"default\": true}");
    EXPECT_NE(out.find("webCtrl reset passwd failed"), std::string::npos) << out;
    std::filesystem::remove(outside);
}

TEST_F(WebFiles, UnusableSettingsAreNamedAndDefaulted) {
    struct Case {
        const char* ini;
        const char* address;
        std::uint16_t ctrl, pic;
        const char* log;
    };
    const Case cases[] = {
        {"[web]\naddress = 999.1.2.3\n", "", 9001, 9002, "address \"999.1.2.3\" is not an IPv4 address"},
        {"[web]\nctrl_port = 99999\npic_port = 19002\n", "", 9001, 19002, "ctrl_port \"99999\" is not a port"},
        {"[web]\nctrl_port = 19001\npic_port = 19001\n", "", 9001, 9002, "ctrl_port and pic_port are both 19001"},
        {"[web]\naddress = 127.0.0.1\nctrl_port = 19001\npic_port = 19002\n", "127.0.0.1", 19001, 19002, ""},
    };
    for (const Case& c : cases) {
        root.write(WEB_CONTROL_SETTINGS, c.ini);
        testing::internal::CaptureStdout();
        const WebControlSettings s = web_control_settings();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(s.address, c.address) << c.ini;
        EXPECT_EQ(s.ctrl_port, c.ctrl) << c.ini;
        EXPECT_EQ(s.pic_port, c.pic) << c.ini;
        if (*c.log)
            EXPECT_NE(out.find(c.log), std::string::npos) << c.ini << out;
        else
            EXPECT_EQ(out, "") << c.ini;
    }
}

TEST_F(WebFiles, TokenAndPortsComeFromTheSettings) {
    root.write(WEB_CONTROL_SETTINGS, "[web]\naddress = 127.0.0.1\nctrl_port = 19001\npic_port = bad\ntunnel_token = t0k\n");
    const WebControlSettings s = web_control_settings();
    EXPECT_EQ(s.address, "127.0.0.1");
    EXPECT_EQ(s.ctrl_port, 19001);
    EXPECT_EQ(s.pic_port, 9002);
    ASSERT_TRUE(frp_config_write({"10.0.0.1", "1", "2", "3"}));
    EXPECT_NE(root.read(WEB_FRPC_INI).find("token = t0k\n"), std::string::npos);
}

TEST_F(WebFiles, ApplicationRequests) {
    EXPECT_EQ(web_cmd_callback("{\"req_type\":\"screen_size\",\"uuid\":\"a\"}"),
              "{\"reply_type\":\"screen_size\",\"screen_width\":\"1024\",\"screen_height\":\"600\"}");
    EXPECT_EQ(web_cmd_callback("{\"req_type\":\"Info\",\"uuid\":\"a\"}"), "{\"undefined\": \"Info\"}");
    // Names given twice, in any letter case, are not handled at all.
    EXPECT_EQ(web_cmd_callback("{\"REQ_TYPE\":\"screen_size\",\"req_type\":\"info\"}"), "");
    EXPECT_EQ(web_cmd_callback("{\"req_type\":\"screen_size\",\"req_type\":\"info\"}"), "");
    // An address or port the tunnel cannot use: nothing written, and the client is told so.
    const char* kRefused = "{\"reply_type\":\"frp_config\",\"status\":\"failed\",\"reason\":\"invalid address or port\"}";
    for (const char* bad : {"\"frp_server_ip\":\"1.2.3.4\",\"web_port\":\"abc\",\"pic_port\":\"2\",\"ctrl_port\":\"3\"",
                            "\"frp_server_ip\":\"1.2.3.4\",\"web_port\":\"1\",\"pic_port\":\"70000\",\"ctrl_port\":\"3\"",
                            "\"frp_server_ip\":\"a b;c\",\"web_port\":\"1\",\"pic_port\":\"2\",\"ctrl_port\":\"3\"",
                            "\"web_port\":\"1\",\"pic_port\":\"2\",\"ctrl_port\":\"3\""}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(web_cmd_callback(std::string("{\"req_type\":\"frp_config\",") + bad + "}"), kRefused);
    }
    EXPECT_FALSE(root.exists(WEB_FRPC_INI));
    EXPECT_EQ(web_cmd_callback("{\"req_type\":\"KEY_Press\",\"keyValue\":\"5\"}"), "");
    // The key goes to the on-screen keys through the web keyboard link, caption as sent.
    std::vector<std::string> pressed;
    get_web_keyboard_links().press = [&pressed](const char* caption) {
        pressed.emplace_back(caption);
        return true;
    };
    EXPECT_EQ(web_cmd_callback("{\"req_type\":\"KEY_Press\",\"keyValue\":\"Enter\"}"), "");
    get_web_keyboard_links() = {};
    EXPECT_EQ(pressed, std::vector<std::string>{"Enter"});
    // The address mode comes from the network settings.
    utility_network_control::instance().init();
    const std::string lan = web_cmd_callback("{\"req_type\":\"lan_info\"}");
    EXPECT_EQ(lan.rfind("{\"reply_type\":\"lan_info\"", 0), 0u) << lan;
    const bool dhcp = utility_network_control::instance().get_eth_mode() == 1;
    EXPECT_NE(lan.find(dhcp ? "\"type\":\"DHCP\"" : "\"type\":\"STATIC\""), std::string::npos) << lan;
    const std::string scpi_list = web_cmd_callback("{\"req_type\":\"scpi_list\"}");
    EXPECT_EQ(scpi_list.rfind("{\"reply_type\":\"scpi_list\"", 0), 0u) << scpi_list;
}

TEST(ScpiWebPort, AnswersAsBase64AndStaysSilentForSettingsAndErrors) {
    scpi_test::register_tables();
    scpi_test::recorder().reset();
    const std::string idn = web_cmd_callback("{\"req_type\":\"scpi_cmd\",\"cmd\":\":TEST:A?\",\"messageId\":\"7\"}");
    EXPECT_EQ(idn, "{\"reply_type\":\"scpi_ret\",\"ret_cmd\":\":TEST:A?\",\"ret_str\":\"YQ0K\",\"messageId\":\"7\"}");
    EXPECT_EQ(web_cmd_callback("{\"req_type\":\"scpi_cmd\",\"CMD\":\":TEST:A?\\n\"}"),
              "{\"reply_type\":\"scpi_ret\",\"ret_cmd\":\":TEST:A?\\n\",\"ret_str\":\"YQ0K\"}");
    EXPECT_EQ(web_cmd_callback("{\"req_type\":\"scpi_cmd\",\"cmd\":\"NOSUCH\"}"), "");
}
